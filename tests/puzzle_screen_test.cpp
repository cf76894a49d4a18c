#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "draw/interpreter.hpp"
#include "platform/display.hpp"
#include "puzzle/edition.hpp"
#include "puzzle/grid.hpp"
#include "screens/screens.hpp"
#include "support/picture_checks.hpp"
#include "support/printers.hpp"

namespace vemla::screens {
namespace {

using namespace vemla::testing;  // the picture checks and colours

// Board y to screen row.
int board_row(int y) { return 59 + static_cast<int>(std::lround(y * 420.0 / 479.0)); }

class PuzzleScreen : public ::testing::Test {
 protected:
  PuzzleScreen() {
    display.set_screen_mode(platform::ScreenMode::graphics);
    draw_puzzle_screen(display);
  }
  platform::Display display;
};

TEST_F(PuzzleScreen, HeaderBandIsWhiteAboveABlackSeparator) {
  EXPECT_TRUE(all_pixels(display, {0, 56, 639, 58}, kBlack));
  EXPECT_TRUE(all_pixels(display, {0, 0, 19, 55}, kWhite));
  EXPECT_TRUE(all_pixels(display, {250, 0, 327, 55}, kWhite));
  EXPECT_TRUE(all_pixels(display, {560, 0, 639, 55}, kWhite));
  EXPECT_EQ(extent_of(display, kRed, {0, 0, 639, 58}), (Rect{20, 4, 248, 53}));
}

TEST_F(PuzzleScreen, LogoShapesCoverTheirStatedExtents) {
  struct Case {
    Rect columns;
    Rect extent;
  };
  const Case cases[] = {
      // The small shapes stand on row 41; only the third reaches up to row 4.
      {{0, 0, 74, 55}, {20, 5, 68, 53}},       // large
      {{75, 0, 122, 55}, {80, 5, 116, 41}},    // small 1
      {{123, 0, 170, 55}, {128, 5, 164, 41}},  // small 2
      {{171, 0, 206, 55}, {175, 4, 201, 41}},  // small 3
      {{207, 0, 260, 55}, {212, 5, 248, 41}},  // small 4
  };
  for (const Case& c : cases) {
    EXPECT_EQ(extent_of(display, kRed, c.columns), c.extent) << "red within " << c.columns;
  }
}

TEST_F(PuzzleScreen, BlueBarIsSolidUnderTheSmallShapes) {
  EXPECT_EQ(extent_of(display, kBlue, {0, 0, 639, 58}), (Rect{80, 44, 248, 54}));
  EXPECT_TRUE(all_pixels(display, {80, 44, 248, 54}, kBlue));
}

TEST_F(PuzzleScreen, ThirdSmallShapeFillStaysInsideItsOutline) {
  // The outline closes only diagonally between (175, 40) and (176, 41); the fill must not pass.
  EXPECT_EQ(display.pixel(180, 23), kRed);
  EXPECT_EQ(display.pixel(175, 41), kWhite);
  EXPECT_EQ(display.pixel(188, 39), kWhite);
  EXPECT_EQ(display.pixel(190, 14), kWhite);  // inside the counter
  EXPECT_EQ(display.pixel(170, 20), kWhite);
  EXPECT_EQ(display.pixel(205, 20), kWhite);
}

TEST_F(PuzzleScreen, TitleLinesInGreenOnBlack) {
  EXPECT_TRUE(text_shows(display, 2, 42, "  The KESTRAVON Crossword    ", kGreen));
  EXPECT_TRUE(text_shows(display, 3, 42, " VOL I - 8     April 3, 1995 ", kGreen));
}

// The exports name the crossword from the edition's table; it must be what the screen says.
TEST_F(PuzzleScreen, TitleLinesAreTheEditionTheExportsName) {
  const std::string name = "  " + std::string(puzzle::kCrosswordName) + "    ";
  const std::string volume_and_date =
      " " + std::string(puzzle::kVolume) + "     " + std::string(puzzle::kDate) + " ";
  EXPECT_TRUE(text_shows(display, 2, 42, name, kGreen));
  EXPECT_TRUE(text_shows(display, 3, 42, volume_and_date, kGreen));
}

// Two nested outlines, each side two pixels thick, starting at the outer rectangle.
::testing::AssertionResult double_frame(const platform::Display& d, Rect r, int colour) {
  for (Rect side : {Rect{r.x1, r.y1, r.x2, r.y1 + 1}, Rect{r.x1, r.y2 - 1, r.x2, r.y2},
                    Rect{r.x1, r.y1, r.x1 + 1, r.y2}, Rect{r.x2 - 1, r.y1, r.x2, r.y2}}) {
    if (auto side_ok = all_pixels(d, side, colour); !side_ok) return side_ok;
  }
  return ::testing::AssertionSuccess();
}

TEST_F(PuzzleScreen, GridHasADoubleFrameOnAllSides) {
  EXPECT_TRUE(double_frame(display, {11, 72, 324, 347}, kBlack));
  // Grey just outside it.
  EXPECT_TRUE(all_pixels(display, {10, 71, 325, 71}, kGrey));
  EXPECT_TRUE(all_pixels(display, {10, 348, 325, 348}, kGrey));
  EXPECT_TRUE(all_pixels(display, {10, 71, 10, 348}, kGrey));
  EXPECT_TRUE(all_pixels(display, {325, 71, 325, 348}, kGrey));
}

// The interior of grid cell (row, column), 1-based, inside its lines.
Rect cell_interior(int row, int column) {
  const int left = column == 1 ? 12 : 11 + 24 * (column - 1);
  const int right = column == 13 ? 323 : 35 + 24 * (column - 1);
  const int top = row == 1 ? 16 : 15 + 24 * (row - 1);
  const int bottom = row == 13 ? 327 : 39 + 24 * (row - 1);
  return {left + 1, board_row(top) + 1, right - 1, board_row(bottom) - 1};
}

TEST_F(PuzzleScreen, ExactlyTheBlackSquaresOfTheMapAreBlack) {
  int black = 0;
  for (int r = 1; r <= puzzle::kGridSize; ++r) {
    for (int c = 1; c <= puzzle::kGridSize; ++c) {
      const Rect inside = cell_interior(r, c);
      if (puzzle::kBlackSquareMap[static_cast<std::size_t>(r - 1)]
                                 [static_cast<std::size_t>(c - 1)] == '#') {
        ++black;
        EXPECT_TRUE(all_pixels(display, inside, kBlack))
            << "black square (" << r << ", " << c << ")";
      } else {
        // The clue number sits in the top rows; the lower half is plain board.
        const Rect lower{inside.x1, (inside.y1 + inside.y2) / 2, inside.x2, inside.y2};
        EXPECT_TRUE(all_pixels(display, lower, kGrey)) << "white cell (" << r << ", " << c << ")";
      }
    }
  }
  EXPECT_EQ(black, 44);
}

TEST_F(PuzzleScreen, GridLinesSeparateEveryCell) {
  for (int x = 35; x <= 299; x += 24) {
    EXPECT_TRUE(all_pixels(display, {x, 73, x, 346}, kBlack)) << "vertical line x " << x;
  }
  for (int y = 39; y <= 327; y += 24) {
    EXPECT_TRUE(all_pixels(display, {12, board_row(y), 323, board_row(y)}, kBlack))
        << "horizontal line y " << y;
  }
}

TEST_F(PuzzleScreen, NumbersStandOnlyInTheNumberedCells) {
  bool numbered[puzzle::kGridSize + 1][puzzle::kGridSize + 1] = {};
  for (const auto* words : {&puzzle::kAcrossWords, &puzzle::kDownWords}) {
    for (const puzzle::Word& w : *words) numbered[w.row][w.column] = true;
  }
  for (int r = 1; r <= puzzle::kGridSize; ++r) {
    for (int c = 1; c <= puzzle::kGridSize; ++c) {
      if (puzzle::kBlackSquareMap[static_cast<std::size_t>(r - 1)]
                                 [static_cast<std::size_t>(c - 1)] == '#') {
        continue;
      }
      const int digits = count_of(display, kBlack, cell_interior(r, c));
      if (numbered[r][c]) {
        EXPECT_GT(digits, 0) << "no number in cell (" << r << ", " << c << ")";
      } else {
        EXPECT_EQ(digits, 0) << "black pixels in unnumbered cell (" << r << ", " << c << ")";
      }
    }
  }
}

TEST_F(PuzzleScreen, MakersMarkRunsDownBetweenGridAndPanelTouchingNeither) {
  // The gap between the grid frame (x 324) and the panel frame (x 352), above the clue boxes.
  const Rect gap{325, 59, 351, 351};
  EXPECT_TRUE(only_colours(display, gap, {kGrey, kRed}));
  const auto mark = extent_of(display, kRed, gap);
  ASSERT_TRUE(mark.has_value());
  // Drawn from screen (326, 119), it fills exactly columns 326 to 340 and rows 119 to 294.
  EXPECT_EQ(*mark, (Rect{326, 119, 340, 294}));
}

TEST_F(PuzzleScreen, AdvertisementPanelFrameMarginsAndShade) {
  // Double red frame.
  EXPECT_TRUE(double_frame(display, {352, 72, 630, 347}, kRed));
  // Green margins: 6 left and top, 5 right, 10 bottom.
  EXPECT_TRUE(all_pixels(display, {354, 74, 359, 345}, kGreen));
  EXPECT_TRUE(all_pixels(display, {354, 74, 628, 79}, kGreen));
  EXPECT_TRUE(all_pixels(display, {624, 74, 628, 345}, kGreen));
  EXPECT_TRUE(all_pixels(display, {354, 336, 628, 345}, kGreen));
  // The shaded block: green shade on black, text in yellow on black.
  EXPECT_TRUE(only_colours(display, {360, 80, 623, 335}, {kGreen, kBlack, kYellow}));
  const std::string shade(32, '\xB2');
  EXPECT_TRUE(text_shows(display, 6, 46, shade, kGreen));
  EXPECT_TRUE(text_shows(display, 21, 46, shade, kGreen));
  for (int row = 7; row <= 20; ++row) {
    EXPECT_TRUE(text_shows(display, row, 46, shade.substr(0, 3), kGreen)) << "row " << row;
    EXPECT_TRUE(text_shows(display, row, 75, shade.substr(0, 3), kGreen)) << "row " << row;
  }
}

TEST_F(PuzzleScreen, BoardIsGreyAroundThePanelButForOneYellowPixel) {
  EXPECT_TRUE(all_pixels(display, {351, 59, 351, 351}, kGrey));
  EXPECT_TRUE(all_pixels(display, {631, 59, 639, 479}, kGrey));
  EXPECT_TRUE(all_pixels(display, {352, 348, 630, 479}, kGrey));
  EXPECT_EQ(display.pixel(500, 68), kYellow);
  EXPECT_EQ(count_of(display, kYellow, {326, 59, 639, 71}), 1);
  EXPECT_EQ(count_of(display, kGrey, {326, 59, 639, 71}), 314 * 13 - 1);
}

TEST_F(PuzzleScreen, TextAreaUnderTheGridIsLeftToTheHelpPanel) {
  EXPECT_TRUE(all_pixels(display, {0, 348, 639, 479}, kGrey));
}

TEST_F(PuzzleScreen, LeavesBoardViewWindowYellowNoScaleNoTurn) {
  EXPECT_EQ(display.foreground(), kYellow);
  EXPECT_TRUE(display.in_view({0, 59}));
  EXPECT_FALSE(display.in_view({0, 58}));
  EXPECT_EQ(display.screen_point({0, 0}), (platform::Point{0, 59}));
  EXPECT_EQ(display.screen_point({639, 479}), (platform::Point{639, 479}));
  EXPECT_EQ(display.logical_pen(), (platform::Point{500, 10}));
  // A string now moves in plain pixels: no scale, and a turn of none or 0 degrees.
  display.plot_point({100, 400}, kGrey);
  const platform::Point start = display.pen_pixel();
  ASSERT_EQ(draw::draw_command_string(display, "br3u2"), platform::ErrorCode::none);
  EXPECT_EQ(display.pen_pixel(), (platform::Point{start.x + 3, start.y - 2}));
}

}  // namespace
}  // namespace vemla::screens
