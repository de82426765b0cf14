// The frames of a recording: how long each stays, which are left out and which go on, from the
// times the display was shown them.
#include "platform/recording/frame_sequence.h"

#include <gtest/gtest.h>

#include <vector>

namespace toerma {
namespace {

// Frames told apart by their first pixel, colours by their first entry's red.
FramePixels frame_of(int id) {
  // The id is only a tag and may exceed the four colour numbers, as the 60 in the last test does.
  // It must stay below 256 to survive the cast.
  FramePixels f{};
  f[0] = static_cast<std::uint8_t>(id);
  return f;
}
ShownColours colours_of(int id) {
  ShownColours c{};
  c[0].r = static_cast<std::uint8_t>(id);
  return c;
}

// The frame and colours default to 0, so a finish event needs only its time.
struct Event {
  enum Kind { show, key_wait, finish } kind;
  std::int64_t at;  // microseconds
  int frame = 0;
  int colours = 0;
};

// Durations here are in hundredths of a second while event times are in microseconds: 300'000 in
// an event is 30 here.
struct Out {
  int frame, colours;
  std::int64_t duration;
  friend bool operator==(const Out&, const Out&) = default;
};
std::ostream& operator<<(std::ostream& o, const Out& f) {
  return o << "{frame " << f.frame << ", colours " << f.colours << ", " << f.duration << "}";
}

// Plays the events into a fresh sequence and boils each frame it hands over down to its two tags
// and its duration. The list is declared before the sequence, so the callback's reference to it
// stays good for as long as the sequence exists.
std::vector<Out> run(const std::vector<Event>& events) {
  std::vector<Out> out;
  FrameSequence sequence([&](const RecordedFrame& f) {
    out.push_back({f.frame[0], f.colours[0].r, f.duration});
  });
  for (const Event& e : events) {
    switch (e.kind) {
      case Event::show:
        sequence.show(e.at, frame_of(e.frame), colours_of(e.colours));
        break;
      case Event::key_wait:
        sequence.key_wait(e.at, frame_of(e.frame), colours_of(e.colours));
        break;
      case Event::finish:
        sequence.finish(e.at);
        break;
    }
  }
  return out;
}

TEST(FrameSequence, GivesEachFrameItsDurationInHundredths) {
  constexpr auto S = Event::show;
  constexpr auto K = Event::key_wait;
  constexpr auto F = Event::finish;
  struct Case {
    const char* name;
    std::vector<Event> events;
    std::vector<Out> frames;
  };
  // The hold of a key wait and of the end is 150 hundredths. In the key wait case, frame 1 lasts
  // 20 + 150 = 170, and frame 2, from 200'000 to 400'000, keeps its 20. In the case of the frame
  // too short to see, frame 2 would last from 10 to 11, so frame 3 starts at 10 instead and ends
  // at 20 + 150, which gives 160.
  const Case cases[] = {
      {"nothing shown, nothing recorded", {{F, 500'000}}, {}},
      {"a key wait holds its frame and the end holds the last",
       {{S, 0, 1}, {K, 0, 1}, {S, 0, 2}, {F, 0}},
       {{1, 0, 150}, {2, 0, 150}}},
      {"the blank frame of a mode drawn over at once is left out",
       {{S, 0, 0}, {S, 0, 0, 1}, {K, 0, 1, 1}, {F, 0}},
       {{1, 1, 300}}},
      {"a frame shown again lengthens the one before",
       {{S, 0, 1}, {S, 100'000, 1}, {S, 300'000, 2}, {F, 300'000}},
       {{1, 0, 30}, {2, 0, 150}}},
      {"new colours alone make a new frame",
       {{S, 0, 1}, {S, 100'000, 1, 1}, {F, 100'000}},
       {{1, 0, 10}, {1, 1, 150}}},
      {"a frame too short to see gives its start to the next",
       {{S, 0, 1}, {S, 100'000, 2}, {S, 110'000, 3}, {F, 200'000}},
       {{1, 0, 10}, {3, 0, 160}}},
      {"a frame too short between two alike: the first goes on",
       {{S, 0, 1}, {S, 100'000, 2}, {S, 105'000, 1}, {S, 300'000, 3}, {F, 300'000}},
       {{1, 0, 30}, {3, 0, 150}}},
      {"times after a key wait come later by its hold",
       {{S, 0, 1}, {K, 200'000, 1}, {S, 200'000, 2}, {S, 400'000, 3}, {F, 400'000}},
       {{1, 0, 170}, {2, 0, 20}, {3, 0, 150}}},
      {"the recording starts with its first frame",
       {{S, 2'000'000, 1}, {S, 2'500'000, 2}, {F, 2'500'000}},
       {{1, 0, 50}, {2, 0, 150}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.events), c.frames) << c.name;
  }
}

// Frames at the display's rate of 60 a second, in hundredths: each lasts at least two, and the
// durations add up to the time shown, however the boundaries round.
TEST(FrameSequence, FramesAtSixtyASecondKeepTheirTotalTime) {
  std::vector<Event> events;
  // Ids run from 1 to 60, so no two neighbours are alike and none can be merged as a repeat. A
  // step is about 1.67 hundredths, so whole hundredths must leave some gaps of one, too short for
  // a frame.
  for (int k = 0; k < 60; ++k) events.push_back({Event::show, k * 1'000'000LL / 60, k + 1});
  events.push_back({Event::finish, 1'000'000});
  const auto frames = run(events);
  std::int64_t total = 0;
  for (const Out& f : frames) {
    EXPECT_GE(f.duration, FrameSequence::shortest_frame) << f;
    total += f.duration;
  }
  // The second shown is 100 hundredths, and the hold, kept in microseconds, is divided by 10'000
  // to match. A frame left out must therefore pass its time to a neighbour.
  EXPECT_EQ(total, 100 + FrameSequence::key_wait_hold / 10'000);
  // Some frames have to go, since 60 of at least two hundredths do not fit into one second, but no
  // more than half may.
  EXPECT_GE(frames.size(), 30u);
  EXPECT_EQ(frames.back().frame, 60) << "the last frame shown is the last recorded";
}

}  // namespace
}  // namespace toerma
