// Where the window puts the frame: the centred 4:3 view, the whole-number step before the one
// smoothed step, and the first window size.
#include <gtest/gtest.h>

#include "platform/window/view_geometry.h"

namespace toerma {
namespace {

TEST(WindowView, LetterboxIsTheLargestCentredFourByThree) {
  struct Case {
    ViewSize output;
    ViewRect view;
  };
  const Case cases[] = {
      {{1600, 1200}, {0, 0, 1600, 1200}},
      {{1920, 1080}, {240, 0, 1440, 1080}},
      {{800, 900}, {0, 150, 800, 600}},
      {{803, 900}, {0, 149, 803, 602}},   // 602.25 rounds to the nearest, down
      {{1000, 500}, {166, 0, 667, 500}},  // 666.67 rounds up
      {{1001, 750}, {0, 0, 1000, 750}},
      {{321, 240}, {0, 0, 320, 240}},
      {{1, 1}, {0, 0, 1, 1}},
      {{0, 480}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const ViewRect r = letterbox(c.output);
    EXPECT_EQ(r, c.view) << c.output.w << "x" << c.output.h << " gives " << r.w << "x" << r.h
                         << " at (" << r.x << "," << r.y << ")";
  }
}

TEST(WindowView, TheViewFollowsTheWindowsRealSize) {
  struct Case {
    const char* name;
    ViewSize renderer;
    std::optional<ViewSize> real;
    ViewSize shown;
  };
  const Case cases[] = {
      {"full screen not granted", {1280, 960}, ViewSize{1152, 864}, {1152, 864}},
      {"granted", {1280, 960}, ViewSize{1280, 960}, {1280, 960}},
      {"real size unknown", {1280, 960}, std::nullopt, {1280, 960}},
      {"window larger than drawn", {640, 480}, ViewSize{800, 400}, {640, 400}},
      {"real size nonsense", {640, 480}, ViewSize{0, 0}, {640, 480}},
  };
  for (const Case& c : cases) {
    const ViewSize shown = shown_output(c.renderer, c.real);
    EXPECT_EQ(shown, c.shown) << c.name << ": " << shown.w << "x" << shown.h;
  }
  // Not granted, the picture keeps the window's letterbox instead of the larger, cropped one.
  EXPECT_EQ(letterbox(shown_output({1920, 1080}, ViewSize{800, 600})), (ViewRect{0, 0, 800, 600}));
}

TEST(WindowView, WholeNumberStepStaysWithinTheView) {
  struct Case {
    ViewSize view, step;
  };
  const Case cases[] = {
      {{1600, 1200}, {1600, 1200}},                            // 5x6: nothing left to smooth
      {{1440, 1080}, {1280, 1000}},                            // 4x5
      {{920, 690}, {640, 600}},                                // 2x3
      {{320, 240}, {320, 200}},     {{200, 150}, {320, 200}},  // never below 1x
  };
  for (const Case& c : cases) {
    EXPECT_EQ(whole_number_step(c.view), c.step) << c.view.w << "x" << c.view.h;
  }
  // A view far beyond the screen takes its step at the screen's size.
  EXPECT_EQ(whole_number_step({32767, 24575}, {1920, 1080}), (ViewSize{1920, 1000}));
  EXPECT_EQ(whole_number_step({1600, 1200}, {1920, 1080}), (ViewSize{1600, 1000}));
}

TEST(WindowView, FirstWindowLeavesRoomOnTheScreen) {
  struct Case {
    ViewSize usable, window;
  };
  const Case cases[] = {
      {{1024, 768}, {920, 690}},
      {{1920, 1050}, {1260, 945}},  // the height decides
      {{1920, 1440}, {1728, 1296}},
      {{300, 200}, {320, 240}},  // never smaller than the frame
  };
  for (const Case& c : cases) {
    EXPECT_EQ(default_window_size(c.usable), c.window) << c.usable.w << "x" << c.usable.h;
  }
}

}  // namespace
}  // namespace toerma
