// Where the picture goes in a window of any size, and how large the window opens.
#include "frontends/shared/picture_fit.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

namespace vemla::frontends {

void PrintTo(Rect r, std::ostream* out) {
  *out << r.width << "x" << r.height << " at " << r.x << "," << r.y;
}
void PrintTo(Size s, std::ostream* out) { *out << s.width << "x" << s.height; }

namespace {

constexpr Size kScreen{640, 480};
constexpr Size kText{640, 400};
constexpr FitRules kSharp{};
constexpr FitRules kWhole{.whole_scales = true};
constexpr FitRules kSquare{.square_pixels = true};

struct RectCase {
  const char* what;
  Size area;
  Size frame;
  FitRules rules;
  Rect expected;
};

const RectCase kRectCases[] = {
    {"the screen's own size", {640, 480}, kScreen, kSharp, {0, 0, 640, 480}},
    {"a wide window: full height, centred across",
     {1500, 800},
     kScreen,
     kSharp,
     {216, 0, 1067, 800}},
    {"a tall window: full width, centred down", {800, 1500}, kScreen, kSharp, {0, 450, 800, 600}},
    {"the text screen over the same 4:3 picture", {1500, 800}, kText, kSharp, {216, 0, 1067, 800}},
    {"the text screen with square pixels: a band",
     {1500, 800},
     kText,
     kSquare,
     {216, 66, 1067, 667}},
    {"square pixels leave the 480-line screen as it is",
     {1500, 800},
     kScreen,
     kSquare,
     {216, 0, 1067, 800}},
    {"a 1366x768 screen, fullscreen", {1366, 768}, kScreen, kSharp, {171, 0, 1024, 768}},
    {"whole scales: 1x in 1500x800", {1500, 800}, kScreen, kWhole, {430, 160, 640, 480}},
    {"whole scales: 2x on 1080p", {1920, 1080}, kScreen, kWhole, {320, 60, 1280, 960}},
    {"whole scales: the text screen at 2x, square",
     {1920, 1080},
     kText,
     kWhole,
     {320, 140, 1280, 800}},
    {"whole scales: 4x on 4K", {3840, 2160}, kScreen, kWhole, {640, 120, 2560, 1920}},
    {"whole scales in a window smaller than 1x: the 4:3 fit",
     {600, 400},
     kScreen,
     kWhole,
     {33, 0, 533, 400}},
};

TEST(PictureRect, FitsEachWindowAsTheOptionsSay) {
  for (const RectCase& c : kRectCases) {
    EXPECT_EQ(picture_rect(c.area, c.frame, c.rules), c.expected) << c.what;
  }
}

// At every size: 4:3 within one pixel, inside the area, centred within one pixel, and as large
// as fits (it touches two opposite sides, across within the pixel that rounding costs). The text
// screen covers the same rectangle.
TEST(PictureRect, IsTheLargestCentredFourByThreeAtEverySize) {
  for (int width = 100; width <= 4000; width += 37) {
    for (int height = 100; height <= 2400; height += 29) {
      const Size area{width, height};
      const Rect r = picture_rect(area, kScreen, kSharp);
      const std::string where = std::to_string(width) + "x" + std::to_string(height);
      ASSERT_LE(std::abs(r.width * 3 - r.height * 4), 3) << where;
      ASSERT_GE(r.x, 0) << where;
      ASSERT_GE(r.y, 0) << where;
      ASSERT_LE(r.x + r.width, width) << where;
      ASSERT_LE(r.y + r.height, height) << where;
      ASSERT_LE(std::abs((width - r.x - r.width) - r.x), 1) << where;
      ASSERT_LE(std::abs((height - r.y - r.height) - r.y), 1) << where;
      ASSERT_TRUE(r.width >= width - 1 || r.height == height) << where;
      ASSERT_EQ(picture_rect(area, kText, kSharp), r) << where;
    }
  }
}

struct WindowCase {
  Size usable;
  Size expected;
};

// Desktops as Xvfb and real screens have them; the picture fills at least 85% of the height.
const WindowCase kWindowCases[] = {
    {{1366, 768}, {972, 729}},    {{1920, 1080}, {1368, 1026}},
    {{3840, 2160}, {2736, 2052}}, {{1366, 741}, {936, 702}},  // with a 27-pixel panel
    {{1280, 1024}, {1252, 939}},                              // 5:4: the width decides
    {{800, 600}, {756, 567}},
};

TEST(FittingWindowSize, IsAsLargeAsFitsWithRoomForTheFrame) {
  for (const WindowCase& c : kWindowCases) {
    const Size size = fitting_window_size(c.usable);
    EXPECT_EQ(size, c.expected) << c.usable.width << "x" << c.usable.height;
    EXPECT_EQ(size.width * 3, size.height * 4);
    EXPECT_LT(size.width, c.usable.width);
    EXPECT_LT(size.height, c.usable.height);
    EXPECT_GE(size.height * 100, c.usable.height * 85);
  }
}

TEST(FittingWindowSize, NeverBelowTheScreensOwnSize) {
  EXPECT_EQ(kSmallestWindow, (Size{640, 480}));
  EXPECT_EQ(fitting_window_size({200, 150}), kSmallestWindow);
  EXPECT_EQ(fitting_window_size({700, 500}), kSmallestWindow);
}

TEST(UsableWindowSize, KeepsARememberedSizeThatStillFits) {
  const Size usable{1366, 768};
  EXPECT_EQ(usable_window_size({1000, 700}, usable), (Size{1000, 700}));
  EXPECT_EQ(usable_window_size({1366, 768}, usable), (Size{1366, 768}));
  EXPECT_EQ(usable_window_size(kSmallestWindow, usable), kSmallestWindow);
  // From a larger screen, or too small to play: as large as fits instead.
  EXPECT_EQ(usable_window_size({2000, 1500}, usable), fitting_window_size(usable));
  EXPECT_EQ(usable_window_size({1000, 769}, usable), fitting_window_size(usable));
  EXPECT_EQ(usable_window_size({639, 600}, usable), fitting_window_size(usable));
  EXPECT_EQ(usable_window_size({800, 479}, usable), fitting_window_size(usable));
  EXPECT_EQ(usable_window_size({500, 300}, usable), fitting_window_size(usable));
}

TEST(WindowForScale, IsThatManyScreens) {
  EXPECT_EQ(window_for_scale(1), (Size{640, 480}));
  EXPECT_EQ(window_for_scale(3), (Size{1920, 1440}));
}

// --integer opens the window at the picture it shows, from the size it would have had.
TEST(WholeScaleWindow, IsTheLargestWholeMultipleWithin) {
  EXPECT_EQ(whole_scale_window({972, 729}), (Size{640, 480}));      // 1366x768
  EXPECT_EQ(whole_scale_window({1368, 1026}), (Size{1280, 960}));   // 1080p
  EXPECT_EQ(whole_scale_window({2736, 2052}), (Size{2560, 1920}));  // 4K
  EXPECT_EQ(whole_scale_window({1920, 961}), (Size{1280, 960}));    // the height decides
  EXPECT_EQ(whole_scale_window({1280, 960}), (Size{1280, 960}));
  EXPECT_EQ(whole_scale_window({600, 400}), (Size{640, 480}));  // never below 1x
}

// A pixel of the window on the screen: through the picture's rectangle, the middle of the
// window's pixel deciding, and nothing on the black beside it.
TEST(FramePixelAt, FindsTheScreenPixelUnderAWindowPixel) {
  struct Case {
    const char* what;
    Size area;
    Size frame;
    FitRules rules;
    platform::Point at;
    std::optional<platform::Point> expected;
  };
  using P = platform::Point;
  const Case cases[] = {
      {"1x, the first pixel", {640, 480}, kScreen, kSharp, {0, 0}, P{0, 0}},
      {"1x, the last pixel", {640, 480}, kScreen, kSharp, {639, 479}, P{639, 479}},
      {"2x on 1080p, whole",
       {1920, 1080},
       kScreen,
       kWhole,
       {320 + 2 * 100 + 1, 60 + 2 * 50},
       P{100, 50}},
      {"2x on 1080p, left of the picture", {1920, 1080}, kScreen, kWhole, {319, 500}, std::nullopt},
      {"2x on 1080p, below it", {1920, 1080}, kScreen, kWhole, {500, 1020}, std::nullopt},
      {"2x on 1080p, the last pixel", {1920, 1080}, kScreen, kWhole, {1599, 1019}, P{639, 479}},
      {"1.52x on 1366x768", {972, 729}, kScreen, kSharp, {486, 363}, P{320, 239}},
      {"1.52x, the far corner", {972, 729}, kScreen, kSharp, {971, 728}, P{639, 479}},
      {"the text screen stretched: 1.2 rows a line",
       {640, 480},
       kText,
       kSharp,
       {0, 479},
       P{0, 399}},
      {"the text screen stretched, row 6", {640, 480}, kText, kSharp, {10, 6}, P{10, 5}},
      {"the text screen in a band", {1500, 800}, kText, kSquare, {300, 50}, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<platform::Point> found = frame_pixel_at(c.area, c.frame, c.rules, c.at);
    EXPECT_EQ(found.has_value(), c.expected.has_value()) << c.what;
    if (found && c.expected) {
      EXPECT_EQ(found->x, c.expected->x) << c.what;
      EXPECT_EQ(found->y, c.expected->y) << c.what;
    }
  }
}

}  // namespace
}  // namespace vemla::frontends
