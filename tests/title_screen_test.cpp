#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "platform/display.hpp"
#include "screens/screens.hpp"
#include "support/picture_checks.hpp"
#include "support/screen_text.hpp"

namespace vemla::screens {
namespace {

using namespace vemla::testing;  // the picture checks and colours

class TitleScreen : public ::testing::Test {
 protected:
  TitleScreen() {
    display.set_screen_mode(platform::ScreenMode::graphics);
    draw_title_screen(display);
  }
  platform::Display display;
};

TEST_F(TitleScreen, OuterFrameReachesTheRightEdgeAndLeavesTheBottomRowsBlack) {
  EXPECT_EQ(extent_of(display, kWhite, {0, 0, 639, 479}), (Rect{0, 0, 639, 459}));
  EXPECT_TRUE(all_pixels(display, {0, 460, 639, 479}, kBlack));
  // The straight sides of both frames.
  EXPECT_TRUE(all_pixels(display, {8, 0, 631, 0}, kWhite));
  EXPECT_TRUE(all_pixels(display, {8, 459, 631, 459}, kWhite));
  EXPECT_TRUE(all_pixels(display, {0, 8, 0, 451}, kWhite));
  EXPECT_TRUE(all_pixels(display, {639, 8, 639, 451}, kWhite));
  EXPECT_TRUE(all_pixels(display, {16, 12, 624, 12}, kWhite));
  EXPECT_TRUE(all_pixels(display, {16, 447, 624, 447}, kWhite));
  EXPECT_TRUE(all_pixels(display, {12, 16, 12, 443}, kWhite));
  EXPECT_TRUE(all_pixels(display, {628, 16, 628, 443}, kWhite));
}

// Where each frame crosses screen row y, from its sides and 45-degree corners.
struct Crossing {
  int left;
  int right;
};
Crossing outer_frame_at(int y) {  // rows 0..459, corners cut by 8
  const int cut = y < 8 ? 8 - y : y > 451 ? y - 451 : 0;
  return {cut, 639 - cut};
}
std::optional<Crossing> inner_frame_at(int y) {  // rows 12..447, corners cut by 4
  if (y < 12 || y > 447) return std::nullopt;
  const int cut = y < 16 ? 16 - y : y > 443 ? y - 443 : 0;
  return Crossing{12 + cut, 628 - cut};
}

TEST_F(TitleScreen, BlueBandFillsEveryPixelBetweenTheFrames) {
  for (int y = 1; y <= 458; ++y) {
    const Crossing outer = outer_frame_at(y);
    ASSERT_EQ(display.pixel(outer.left, y), kWhite) << "outer frame, row " << y;
    ASSERT_EQ(display.pixel(outer.right, y), kWhite) << "outer frame, row " << y;
    const auto inner = inner_frame_at(y);
    if (!inner) {
      ASSERT_TRUE(all_pixels(display, {outer.left + 1, y, outer.right - 1, y}, kBlue));
      continue;
    }
    ASSERT_EQ(display.pixel(inner->left, y), kWhite) << "inner frame, row " << y;
    ASSERT_EQ(display.pixel(inner->right, y), kWhite) << "inner frame, row " << y;
    ASSERT_TRUE(all_pixels(display, {outer.left + 1, y, inner->left - 1, y}, kBlue));
    ASSERT_TRUE(all_pixels(display, {inner->right + 1, y, outer.right - 1, y}, kBlue));
  }
}

TEST_F(TitleScreen, BlueBandStopsAtBothFrames) {
  // Across the middle row and down the middle column: frame, band, frame, black inside.
  EXPECT_EQ(display.pixel(0, 200), kWhite);
  EXPECT_TRUE(all_pixels(display, {1, 200, 11, 200}, kBlue));
  EXPECT_EQ(display.pixel(12, 200), kWhite);
  EXPECT_TRUE(all_pixels(display, {13, 200, 29, 200}, kBlack));
  EXPECT_EQ(display.pixel(628, 200), kWhite);
  EXPECT_TRUE(all_pixels(display, {629, 200, 638, 200}, kBlue));
  EXPECT_TRUE(all_pixels(display, {300, 1, 300, 11}, kBlue));
  EXPECT_TRUE(all_pixels(display, {300, 448, 300, 458}, kBlue));
  // The band runs round the corners too.
  EXPECT_EQ(display.pixel(8, 8), kBlue);
  EXPECT_EQ(display.pixel(631, 451), kBlue);
  // Nothing blue inside the inner frame, and the corners outside the outer cut stay black.
  EXPECT_EQ(display.pixel(13, 13), kBlue);  // outside the inner frame's cut corner
  EXPECT_EQ(count_of(display, kBlue, {16, 16, 624, 443}), 0);
  for (auto [x, y] : {std::pair{2, 2}, {637, 2}, {2, 457}, {637, 457}, {0, 0}, {639, 459}}) {
    EXPECT_EQ(display.pixel(x, y), kBlack) << "corner pixel (" << x << ", " << y << ")";
  }
}

TEST_F(TitleScreen, LogoShapesCoverTheirStatedExtents) {
  struct Case {
    Rect columns;  // a strip holding one shape and nothing of the next
    Rect extent;
  };
  const Case cases[] = {
      {{0, 0, 195, 479}, {70, 120, 190, 240}},     // large shape
      {{196, 0, 278, 479}, {200, 120, 272, 192}},  // small shapes
      {{279, 0, 362, 479}, {284, 120, 356, 192}}, {{363, 0, 428, 479}, {368, 120, 422, 192}},
      {{429, 0, 639, 479}, {434, 120, 506, 192}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(extent_of(display, kRed, c.columns), c.extent) << "red within " << c.columns;
  }
}

TEST_F(TitleScreen, ThirdSmallShapeClosesAndFillsOnlyItsInside) {
  // Its stem is filled, its counter and the gap between stem and leg stay black.
  EXPECT_EQ(display.pixel(377, 156), kRed);
  EXPECT_EQ(display.pixel(395, 138), kBlack);
  EXPECT_EQ(display.pixel(390, 190), kBlack);
  // No red anywhere but in the five shapes.
  int in_shapes = 0;
  for (Rect r : {Rect{70, 120, 190, 240}, Rect{200, 120, 272, 192}, Rect{284, 120, 356, 192},
                 Rect{368, 120, 422, 192}, Rect{434, 120, 506, 192}}) {
    in_shapes += count_of(display, kRed, r);
  }
  EXPECT_EQ(count_of(display, kRed, {0, 0, 639, 479}), in_shapes);
}

TEST_F(TitleScreen, WhiteBoxHoldsTheTitleLinesWithoutTouchingThem) {
  EXPECT_TRUE(all_pixels(display, {200, 196, 506, 196}, kWhite));
  EXPECT_TRUE(all_pixels(display, {200, 240, 506, 240}, kWhite));
  EXPECT_TRUE(all_pixels(display, {200, 196, 200, 240}, kWhite));
  EXPECT_TRUE(all_pixels(display, {506, 196, 506, 240}, kWhite));
  // The small shapes stand on the box: black rows between them and its top line.
  EXPECT_TRUE(all_pixels(display, {200, 193, 506, 195}, kBlack));
}

TEST_F(TitleScreen, TextsStandInTheirCellsInWhiteOnBlack) {
  struct Case {
    int row, column;
    std::string_view text;
  };
  const Case cases[] = {
      {3, 5, "VOL I - 8"},
      {3, 60, "    April 3, 1995"},
      {14, 36, "KESTRAVON Crossword"},
      {27, 50, "Press Any Key..."},
  };
  for (const Case& c : cases) EXPECT_TRUE(text_shows(display, c.row, c.column, c.text, kWhite));
}

TEST_F(TitleScreen, MakersLineAndNoticeFillExactlyTheirCells) {
  // The maker's line: 33 cells from row 15, column 29; the notice: 70 from row 21, column 7.
  const CellText maker_cells = read_text(display, 15, 29, 33);
  const CellText notice_cells = read_text(display, 21, 7, 70);
  EXPECT_EQ(maker_cells.colour, kWhite);
  EXPECT_EQ(notice_cells.colour, kWhite);
  const std::string& maker = maker_cells.text;
  const std::string& notice = notice_cells.text;
  EXPECT_EQ(maker.find('?'), std::string::npos) << maker;
  EXPECT_EQ(notice.find('?'), std::string::npos) << notice;
  EXPECT_NE(maker.front(), ' ') << maker;
  EXPECT_NE(maker.back(), ' ') << maker;
  EXPECT_NE(notice.front(), ' ') << notice;
  EXPECT_NE(notice.back(), ' ') << notice;
  // Nothing written beside them: the cells on either side are plain black.
  for (Rect r : {testing::cell_rect(15, 28), testing::cell_rect(15, 62), testing::cell_rect(21, 6),
                 testing::cell_rect(21, 77)}) {
    EXPECT_TRUE(all_pixels(display, r, kBlack));
  }
}

TEST_F(TitleScreen, LeavesTheInnerViewTheCursorOnRow28AndWhiteForeground) {
  EXPECT_EQ(display.foreground(), kWhite);
  EXPECT_EQ(display.text_row(), 28);
  EXPECT_EQ(display.text_column(), 1);
  EXPECT_TRUE(display.in_view({30, 40}));
  EXPECT_TRUE(display.in_view({622, 399}));
  EXPECT_FALSE(display.in_view({29, 40}));
  EXPECT_FALSE(display.in_view({622, 400}));
  EXPECT_EQ(display.screen_point({0, 0}), (platform::Point{30, 40}));
}

}  // namespace
}  // namespace vemla::screens
