/*
 * Checks the letters, cursor bars and clue numbers drawn in the cells by comparing whole screens
 * pixel for pixel. The fixture draws the finished board and keeps a copy, and the tests hold the
 * display against that copy or a frame derived from it. A letter's expected pixels come from a
 * second, black display, where the same glyph string is drawn alone from the same start pixel.
 * Within a test one display goes from cell to cell without a redraw, so whatever an erase leaves
 * behind also spoils the comparisons after it.
 */
#include "draw/cell_marks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "draw/glyphs.hpp"
#include "draw/interpreter.hpp"
#include "platform/display.hpp"
#include "puzzle/board.hpp"
#include "puzzle/grid.hpp"
#include "screens/screens.hpp"
#include "support/pixels.hpp"

namespace vemla::draw {
namespace {

using platform::Display;
using platform::kScreenWidth;
using platform::Point;
using puzzle::cursor_position;
using testing::frame_difference;
using Frame = std::vector<std::uint8_t>;

// Palette indexes: 1 is the letter's colour, 4 the cursor bar's and 7 the ground of an empty cell.
// Numbers and lines are 0, which the tests compare with directly.
constexpr int kBlue = 1;
constexpr int kRed = 4;
constexpr int kGrey = 7;
// Cells count from 1. The first test finds this set again by drawing every letter in every cell,
// so a moved number or a changed glyph shows up there.
constexpr std::array<int, 7> kCellsWhereGMeetsTheNumber{55, 68, 77, 78, 91, 96, 99};

// Row by row, one byte for each pixel: (2, 1) on the 640 pixel wide screen is index 642.
std::size_t index_of(int x, int y) { return static_cast<std::size_t>(y * kScreenWidth + x); }

// The pixels a letter's glyph string draws from a screen pixel, drawn alone on a black screen.
class GlyphProbe {
 public:
  // Draws the glyph in colour 15, collects whatever is no longer black, then draws the same string
  // in colour 0 to wipe it out for the next call.
  std::vector<std::size_t> pixels(char letter, Point start) {
    blank_.set_pen_pixel(start);
    draw_command_string(blank_, std::string("c15") + std::string(letter_glyph(letter)));
    std::vector<std::size_t> found;
    // Looks 20 pixels each way, cut off at the screen's edges; a glyph reaching further from its
    // start would be recorded only in part.
    for (int y = std::max(0, start.y - 20); y <= std::min(479, start.y + 20); ++y) {
      for (int x = std::max(0, start.x - 20); x <= std::min(639, start.x + 20); ++x) {
        if (blank_.pixel(x, y) != 0) found.push_back(index_of(x, y));
      }
    }
    // The first drawing moved the pen, so it goes back to the start; otherwise the black copy
    // would miss the glyph.
    blank_.set_pen_pixel(start);
    draw_command_string(blank_, std::string("c0") + std::string(letter_glyph(letter)));
    return found;
  }

 private:
  // Must be black between calls, since a leftover pixel would count as part of the next glyph.
  Display blank_;
};

class CellMarks : public ::testing::Test {
 protected:
  void SetUp() override {
    screens::draw_empty_board(display);
    draw_clue_numbers(display);
    board = frame();
  }
  Frame frame() const { return {display.pixels().begin(), display.pixels().end()}; }
  bool shows(const Frame& f) const { return std::ranges::equal(display.pixels(), f); }
  // Plots the letter start as the game does, draws the letter; returns the start pixel.
  Point type(int cell, char letter) {
    const Point cursor = cursor_position(cell);
    draw_letter_at(display, ink, cursor, letter);
    // The start is in board coordinates, while GlyphProbe wants a screen pixel.
    return display.screen_point(letter_start(cursor));
  }

  Display display;
  Variables ink{};  // letter colour 1
  Frame board;      // the finished board, no cursor bar
  GlyphProbe probe;
};

TEST_F(CellMarks, EveryLetterInEveryCellShowsItsGlyphAndErasesToTheCellBeforeIt) {
  std::map<int, int> covered_black;  // cell -> pixels of its number covered by a "G"
  for (int cell = 1; cell <= puzzle::kCellCount; ++cell) {
    const Point cursor = cursor_position(cell);
    draw_cursor_bar(display, cursor);
    // Taken with the bar already on, so erasing a letter has to leave the bar as it was.
    const Frame before = frame();
    Frame expected = before;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      const std::string where = "cell " + std::to_string(cell) + " letter " + letter;
      const Point start = type(cell, letter);
      const std::vector<std::size_t> glyph = probe.pixels(letter, start);
      int black = 0;
      for (const std::size_t i : glyph) {
        black += before[i] == 0 ? 1 : 0;
        expected[i] = kBlue;
      }
      // ADD_FAILURE lets the loop go on to the other letters, whereas the assertions below end the
      // test at the first wrong picture.
      if (black > 0 && letter != 'G') ADD_FAILURE() << where << " covers " << black << " black";
      if (letter == 'G' && black > 0) covered_black[cell] = black;
      ASSERT_TRUE(shows(expected)) << where << ":" << frame_difference(expected, display.pixels());
      // Only the glyph's own pixels are put back, which makes expected equal to before again
      // without copying the whole frame for each letter.
      for (const std::size_t i : glyph) expected[i] = before[i];
      erase_current_cell(display, cell, cursor);
      ASSERT_TRUE(shows(before)) << where
                                 << " erased:" << frame_difference(before, display.pixels());
    }
    erase_cursor_bar(display, cursor);
    ASSERT_TRUE(shows(board)) << "cell " << cell << frame_difference(board, display.pixels());
  }
  std::set<int> cells;
  for (const auto& [cell, count] : covered_black) {
    cells.insert(cell);
    EXPECT_TRUE(count == 1 || count == 2) << "cell " << cell << ": " << count;
  }
  EXPECT_EQ(cells,
            std::set<int>(kCellsWhereGMeetsTheNumber.begin(), kCellsWhereGMeetsTheNumber.end()));
}

// The refill stops at black, but number pixels under the G have turned blue and no longer stop it,
// so erasing must also put the number back in black.
TEST_F(CellMarks, ErasingAGKeepsTheClueNumberWhole) {
  for (const int cell : kCellsWhereGMeetsTheNumber) {
    SCOPED_TRACE("cell " + std::to_string(cell));
    const Point cursor = cursor_position(cell);
    const Point start = type(cell, 'G');
    std::vector<std::size_t> lost;  // number pixels now blue
    for (const std::size_t i : probe.pixels('G', start)) {
      if (board[i] == 0) lost.push_back(i);
    }
    // With an empty list the loops below would pass without checking anything.
    ASSERT_FALSE(lost.empty());
    // The refill alone turns them grey: the border it stops at is black, and they are blue.
    display.plot_point(letter_start(cursor), kGrey);
    display.fill_region(letter_start(cursor), kGrey, 0);
    for (const std::size_t i : lost) EXPECT_EQ(display.pixels()[i], kGrey);

    erase_current_cell(display, cell, cursor);
    for (const std::size_t i : lost) {
      EXPECT_EQ(display.pixels()[i], 0)
          << "(" << i % kScreenWidth << "," << i / kScreenWidth << ")";
    }
    EXPECT_EQ(std::count(display.pixels().begin(), display.pixels().end(), kBlue), 0);
    // No bar was drawn in this test: erasing one that is not there must leave the board unchanged
    // too.
    erase_cursor_bar(display, cursor);
    EXPECT_TRUE(shows(board)) << frame_difference(board, display.pixels());
  }
}

TEST_F(CellMarks, CursorBarIsThirteenByTwoRedPixelsInTheCell) {
  for (int cell = 1; cell <= puzzle::kCellCount; ++cell) {
    SCOPED_TRACE("cell " + std::to_string(cell));
    const Point cursor = cursor_position(cell);
    const Point top = display.screen_point(cursor);
    // Board rows are squeezed by 420 / 479, so two neighbouring rows can share one screen row: 4
    // and 5 both land on 63. The bar would then be one pixel high.
    ASSERT_EQ(display.screen_point({cursor.x, cursor.y + 1}).y, top.y + 1) << "rows not adjacent";
    draw_cursor_bar(display, cursor);
    Frame expected = board;
    for (int y = top.y; y <= top.y + 1; ++y) {
      for (int x = top.x; x <= top.x + 12; ++x) {
        EXPECT_EQ(board[index_of(x, y)], kGrey)
            << "the bar covers a line at (" << x << "," << y << ")";
        expected[index_of(x, y)] = kRed;
      }
    }
    ASSERT_TRUE(shows(expected)) << frame_difference(expected, display.pixels());
    erase_cursor_bar(display, cursor);
    ASSERT_TRUE(shows(board)) << frame_difference(board, display.pixels());
  }
}

// A number drawn over itself must hit the same pixels, and letter 0, an empty cell, must draw
// nothing.
TEST_F(CellMarks, RedrawingANumberOrAnEmptyLetterChangesNothing) {
  for (int cell = 1; cell <= puzzle::kCellCount; ++cell) {
    redraw_cell_number(display, cell);
    ASSERT_TRUE(shows(board)) << "cell " << cell << frame_difference(board, display.pixels());
    type(cell, 0);
    ASSERT_TRUE(shows(board)) << "cell " << cell << frame_difference(board, display.pixels());
  }
}

}  // namespace
}  // namespace vemla::draw
