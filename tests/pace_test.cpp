// The pace: what the graphics services tally of their work, the pacer's decisions on a clock of
// the test's own, and the title picture at the PC's pace on a display that shows it live.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include "graphics/figures.h"
#include "graphics/fill.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "services/pacing.h"
#include "services/program_services.h"
#include "support/machine_fixture.h"
#include "title/title_picture.h"
#include "title/title_program.h"

namespace toerma {
namespace {

using namespace std::chrono_literals;
using testing::GraphicsMachine;

constexpr std::uint8_t box_mask = line_mask::first_point | line_mask::colour;

// A watch that is never due: the fill counts its pixels and tells nobody.
void watch_without_telling(Machine& m) {
  m.screen.watch = {[](void*) {}, nullptr, ~std::uint64_t{0}};
}

struct TallyCase {
  const char* name;
  std::function<void(Machine&)> work;
  WorkTally expected;
};

TEST(WorkTally, EachServiceCountsItsWork) {
  const std::vector<TallyCase> cases = {
      {"a line counts its longer side",
       [](Machine& m) { draw_line(m, box_mask, 10, 10, 109, 40, 1, solid_line); },
       {.pixels_drawn = 100}},
      {"a line counts only its part inside the clip",
       [](Machine& m) { draw_line(m, box_mask, -50, 5, 49, 5, 1, solid_line); },
       {.pixels_drawn = 50}},
      {"a styled line counts its steps",
       [](Machine& m) { draw_line(m, box_mask | line_mask::style, 0, 0, 0, 15, 1, 0x8888); },
       {.pixels_drawn = 16}},
      {"a filled box counts its area",
       [](Machine& m) {
         draw_line(m, box_mask | line_mask::outlined_box | line_mask::filled_box, 0, 0, 9, 4, 1,
                   solid_line);
       },
       {.pixels_drawn = 50}},
      {"a watched fill counts the pixels it paints, once each",
       [](Machine& m) {
         watch_without_telling(m);
         draw_line(m, box_mask | line_mask::outlined_box, 0, 0, 11, 11, 1, solid_line);
         fill_area(m, fill_mask::paint | fill_mask::border, 5, 5, 2, 1);
       },
       {.pixels_drawn = 48, .pixels_filled = 100, .fills = 1}},
      {"a fill not watched counts only itself",
       [](Machine& m) { fill_area(m, fill_mask::paint, 5, 5, 2, 1); },
       {.fills = 1}},
      {"a fill on its border colour paints nothing",
       [](Machine& m) {
         watch_without_telling(m);
         fill_area(m, fill_mask::paint, 0, 0, 0, 0);
       },
       {.fills = 1}},
      {"a circle counts four quarters of its radii",
       [](Machine& m) { draw_circle(m, circle_mask::colour, 100, 100, 10, 1, 0, 0, 0); },
       {.pixels_drawn = 4 * (10 + 8)}},
      {"characters and the scroll of the text area",
       [](Machine& m) {
         locate_text(m, 24, 39);
         const std::string three = "abc";
         write_text(m, {reinterpret_cast<const std::uint8_t*>(three.data()), three.size()});
       },
       {.characters = 3, .block_pixels = 320 * 192}},
      {"clearing the screen", [](Machine& m) { clear_screen(m); }, {.block_pixels = 64000}},
  };
  for (const TallyCase& c : cases) {
    GraphicsMachine t;
    const WorkTally before = t.m.screen.work;
    c.work(t.m);
    const WorkTally& w = t.m.screen.work;
    EXPECT_EQ(w.pixels_drawn - before.pixels_drawn, c.expected.pixels_drawn) << c.name;
    EXPECT_EQ(w.pixels_filled - before.pixels_filled, c.expected.pixels_filled) << c.name;
    EXPECT_EQ(w.fills - before.fills, c.expected.fills) << c.name;
    EXPECT_EQ(w.characters - before.characters, c.expected.characters) << c.name;
    EXPECT_EQ(w.block_pixels - before.block_pixels, c.expected.block_pixels) << c.name;
  }
}

TEST(PaceModel, TimeOfCycles) {
  EXPECT_EQ(pace_model::duration_of(pace_model::cycles_per_second), 1s);
  EXPECT_EQ(pace_model::duration_of(pace_model::cycles_per_second * 3600 * 24 * 365),
            std::chrono::hours(24 * 365));
  EXPECT_EQ(pace_model::cycles(2, {.pixels_drawn = 1, .characters = 1}),
            2 * pace_model::cycles_per_statement + pace_model::cycles_per_pixel_drawn +
                pace_model::cycles_per_character);
}

// Counts n statements; true when a checkpoint came due at the last of them.
bool count(Pacer& p, int n) {
  bool due = false;
  for (int i = 0; i < n; ++i) due = p.count_statement();
  return due;
}

TEST(Pacer, InstantWithoutLiveDisplayNeverStops) {
  Pacer p;
  p.set(Pace::instant, 0);
  for (int i = 0; i < 1000; ++i) ASSERT_FALSE(p.count_statement());
  EXPECT_EQ(p.statements(), 1000u);
}

TEST(Pacer, InstantShowsAtMostAtTheLiveRateAndOnlyAChangedFrame) {
  Pacer p;
  p.set(Pace::instant, 50);  // a period of 20 ms
  const Pacer::Clock::time_point t0{};
  WorkTally work{.pixels_drawn = 1};
  ASSERT_TRUE(count(p, 1));
  EXPECT_FALSE(p.checkpoint(t0 + 1s - 20ms, work).show) << "a period after the first checkpoint";
  count(p, Pacer::statements_between_clock_reads);
  EXPECT_TRUE(p.checkpoint(t0 + 1s, work).show);
  // The clock is read again only after statements_between_clock_reads statements.
  EXPECT_FALSE(count(p, Pacer::statements_between_clock_reads - 1));
  ASSERT_TRUE(count(p, 1));
  work.pixels_drawn = 2;
  EXPECT_FALSE(p.checkpoint(t0 + 1s + 19ms, work).show) << "sooner than the period";
  count(p, Pacer::statements_between_clock_reads);
  EXPECT_TRUE(p.checkpoint(t0 + 1s + 20ms, work).show);
  count(p, Pacer::statements_between_clock_reads);
  EXPECT_FALSE(p.checkpoint(t0 + 2s, work).show) << "nothing drawn since";
  count(p, Pacer::statements_between_clock_reads);
  const Pacer::Step step = p.checkpoint(t0 + 2s + 1ms, {.characters = 1});
  EXPECT_TRUE(step.show) << "a period without drawing is not used up";
  EXPECT_EQ(step.pause, Pacer::Clock::duration::zero());
}

TEST(Pacer, PcPauseKeepsRealTimeWithTheModel) {
  Pacer p;
  p.set(Pace::pc, 0);
  constexpr Pacer::Clock::duration none{};
  const Pacer::Clock::time_point t0 = Pacer::Clock::time_point{} + 1000s;
  // About a second of the model's work: a fill of that many pixels.
  const WorkTally second{.pixels_filled =
                             pace_model::cycles_per_second / pace_model::cycles_per_pixel_filled};
  ASSERT_TRUE(p.count_statement());
  const auto start = p.model_time({});
  EXPECT_EQ(p.checkpoint(t0, {}).pause, none) << "the start";
  ASSERT_TRUE(p.count_statement()) << "every statement is a checkpoint at the PC's pace";
  EXPECT_EQ(p.checkpoint(t0 + 1ms, second).pause, p.model_time(second) - start - 1ms);
  ASSERT_TRUE(p.count_statement());
  const auto caught_up = t0 + (p.model_time(second) - start) - 1ms;
  EXPECT_EQ(p.checkpoint(caught_up, second).pause, none) << "less than the shortest pause ahead";
  // After a long wait for a key the model goes on from the real time, without hurrying.
  ASSERT_TRUE(p.count_statement());
  const auto before_wait = p.model_time(second);
  EXPECT_EQ(p.checkpoint(t0 + 60s, second).pause, none);
  ASSERT_TRUE(p.count_statement());
  const WorkTally more{.pixels_filled = 2 * second.pixels_filled};
  EXPECT_EQ(p.checkpoint(t0 + 60s + 1ms, more).pause, p.model_time(more) - before_wait - 1ms);
}

TEST(Pacer, PcShowsOncePerLivePeriodOfTheModelsTime) {
  Pacer p;
  p.set(Pace::pc, 20);  // 50 ms
  const Pacer::Clock::time_point t0{};
  // Each step: one statement and this many pixels drawn more.
  const std::uint64_t pixels_per_10ms =
      pace_model::cycles_per_second / 100 / pace_model::cycles_per_pixel_drawn;
  WorkTally work;
  int shows = 0;
  for (int step = 0; step < 100; ++step) {  // about a second of the model's time
    work.pixels_drawn += pixels_per_10ms;
    ASSERT_TRUE(p.count_statement());
    if (p.checkpoint(t0, work).show) ++shows;
  }
  EXPECT_GE(shows, 19);
  EXPECT_LE(shows, 21);
}

// A display that shows the frame live and keeps what it was shown, with the model's time.
struct LiveDisplay : Display {
  const Machine* machine = nullptr;
  std::vector<FramePixels> frames;
  std::vector<std::chrono::nanoseconds> times;
  int live_rate() const override { return 20; }
  void show_frame(const FramePixels& f) override {
    frames.push_back(f);
    times.push_back(machine ? model_time(*machine) : std::chrono::nanoseconds{});
  }
};

// A keyboard that records the pauses it is asked for, and ends the run at the one given.
struct PausingKeyboard : Keyboard {
  std::vector<std::chrono::milliseconds> pauses;
  std::size_t end_at = 0;  // 0: never
  bool pause(std::chrono::milliseconds ms) override {
    pauses.push_back(ms);
    return pauses.size() == end_at;
  }
};

struct PcMachine {
  LiveDisplay display;
  PausingKeyboard keyboard;
  PosixSystem system{PosixSystem::Settings{}};
  Sound sound;
  Host host{display, keyboard, system, sound};
  Machine m{host};
  PcMachine() {
    display.machine = &m;
    set_pace(m, Pace::pc);
    set_screen_mode(m, 1);
    set_colours(m, 0, 1);
    clear_screen(m);
  }
};

TEST(Pace, TitlePictureBuildsUpAtThePcsPace) {
  PcMachine pc;
  draw_title_picture(pc.m);
  const auto total = model_time(pc.m);
  EXPECT_GT(total, 1s);
  EXPECT_LT(total, 15s);
  // Shown live as it builds up, also while a fill paints, a frame per period of the model's
  // time at most; and the picture is the same as at the instant pace.
  EXPECT_GE(pc.display.frames.size(), 20u);
  EXPECT_LE(pc.display.frames.size(), static_cast<std::size_t>(total / 50ms) + 2);
  testing::TestMachine instant;
  set_screen_mode(instant.m, 1);
  set_colours(instant.m, 0, 1);
  draw_title_picture(instant.m);
  EXPECT_EQ(pc.m.screen.frame, instant.m.screen.frame);
  for (std::size_t i = 1; i < pc.display.times.size(); ++i) {
    EXPECT_GE(pc.display.times[i] - pc.display.times[i - 1], 50ms) << "frame " << i;
  }
  EXPECT_FALSE(pc.keyboard.pauses.empty());
}

TEST(Pace, EndRequestedDuringAPauseEndsTheProgram) {
  PcMachine pc;
  pc.keyboard.end_at = 1;
  EXPECT_THROW(draw_title_picture(pc.m), ProgramEnded);
  EXPECT_EQ(pc.keyboard.pauses.size(), 1u);
}

TEST(Pace, InstantTitlePictureOnTheNullDisplayShowsNothingMore) {
  testing::TestMachine t;
  set_screen_mode(t.m, 1);
  const int before = t.headless.display.frames_shown;
  draw_title_picture(t.m);
  EXPECT_EQ(t.headless.display.frames_shown, before);
}

}  // namespace
}  // namespace toerma
