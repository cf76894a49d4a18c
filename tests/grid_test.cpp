// The fixed grid tables against the black-square map they were written from.
#include "puzzle/grid.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <set>
#include <vector>

#include "puzzle/board.hpp"

namespace vemla::puzzle {
namespace {

// Cell numbers by [row - 1][column - 1] in reading order, 0 for a black square.
using Numbers = std::array<std::array<int, kGridSize>, kGridSize>;

Numbers number_cells() {
  Numbers numbers{};
  int next = 1;
  for (std::size_t r = 0; r < kGridSize; ++r) {
    for (std::size_t c = 0; c < kGridSize; ++c) {
      // The counter moves on only at white squares; black ones keep the 0 from the initialisation.
      if (kBlackSquareMap[r][c] == '.') numbers[r][c] = next++;
    }
  }
  return numbers;
}

// Takes 1-based positions, and anything outside the grid counts as not white. Callers can
// therefore look one square past an edge, and the range checks must stay ahead of the map access
// to keep the index valid.
bool white(int row, int column) {
  return row >= 1 && row <= kGridSize && column >= 1 && column <= kGridSize &&
         kBlackSquareMap[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] ==
             '.';
}

// Row and column are 1-based, as in the word tables.
struct Place {
  int row;
  int column;
};

// Searches the numbered map, so the result does not depend on the position tables under test.
// Meant for cells from 1 to kCellCount: a larger number gives {0, 0}, but 0 would match the first
// black square.
Place place_in_map(int cell) {
  const Numbers numbers = number_cells();
  for (int r = 1; r <= kGridSize; ++r) {
    for (int c = 1; c <= kGridSize; ++c) {
      if (numbers[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)] == cell) {
        return {r, c};
      }
    }
  }
  return {0, 0};
}

// The words the standard numbering rule gives: scan in reading order, a cell that starts an
// Across or a Down word takes the next number.
void words_by_rule(std::vector<Word>& across, std::vector<Word>& down) {
  const Numbers numbers = number_cells();
  int number = 0;
  for (int r = 1; r <= kGridSize; ++r) {
    for (int c = 1; c <= kGridSize; ++c) {
      if (!white(r, c)) continue;
      // A start needs a black square or the edge before it and a white square after it, so a
      // single white square between black ones is no word in that direction.
      const bool starts_across = !white(r, c - 1) && white(r, c + 1);
      const bool starts_down = !white(r - 1, c) && white(r + 1, c);
      if (!starts_across && !starts_down) continue;
      // Raised once per cell, before either list is filled, so an Across and a Down word from the
      // same cell share their number.
      ++number;
      const int cell = numbers[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
      if (starts_across) {
        // The count ends at the first black square or at the grid edge, where white() turns false.
        int length = 0;
        while (white(r, c + length)) ++length;
        across.push_back({number, cell, r, c, length});
      }
      if (starts_down) {
        int length = 0;
        while (white(r + length, c)) ++length;
        down.push_back({number, cell, r, c, length});
      }
    }
  }
}

// Order matters, since entries are compared index by index. The size assertion comes first to keep
// expected[i] in range; when it fails, it leaves only this helper, and the calling test goes on to
// its next list.
void expect_words(const std::vector<Word>& expected, const std::array<Word, kClueCount>& table,
                  const char* list) {
  ASSERT_EQ(expected.size(), table.size()) << list;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Word& e = expected[i];
    const Word& t = table[i];
    EXPECT_TRUE(e.number == t.number && e.first_cell == t.first_cell && e.row == t.row &&
                e.column == t.column && e.length == t.length)
        << list << " clue index " << i + 1 << ": rule gives number " << e.number << " cell "
        << e.first_cell << " at (" << e.row << ", " << e.column << ") length " << e.length
        << ", table has " << t.number << " cell " << t.first_cell << " at (" << t.row << ", "
        << t.column << ") length " << t.length;
  }
}

TEST(Grid, MapHas125WhiteCellsAndIsSymmetric) {
  // The last white square stands in the bottom row, two columns before the right edge. Its number
  // equals the count of white squares, because numbering starts at 1 and skips none.
  EXPECT_EQ(number_cells()[kGridSize - 1][kGridSize - 3], kCellCount);
  for (std::size_t r = 0; r < kGridSize; ++r) {
    // Asserted before the squares are read, as a shorter row would make the indexing below
    // invalid.
    ASSERT_EQ(kBlackSquareMap[r].size(), std::size_t{kGridSize}) << "row " << r + 1;
    for (std::size_t c = 0; c < kGridSize; ++c) {
      // Each row must read the same from both ends, and each column as well in the check after
      // this one.
      EXPECT_EQ(kBlackSquareMap[r][c], kBlackSquareMap[r][kGridSize - 1 - c])
          << "row " << r + 1 << " column " << c + 1;
      EXPECT_EQ(kBlackSquareMap[r][c], kBlackSquareMap[kGridSize - 1 - r][c])
          << "row " << r + 1 << " column " << c + 1;
    }
  }
}

TEST(Grid, WordTablesFollowTheNumberingRule) {
  std::vector<Word> across;
  std::vector<Word> down;
  words_by_rule(across, down);
  expect_words(across, kAcrossWords, "Across");
  expect_words(down, kDownWords, "Down");
  EXPECT_EQ(kAcrossWords.back().number, 50);
  EXPECT_EQ(kDownWords.back().number, 46);
}

TEST(Grid, OnlyCells45And81LackAnAcrossWordAndOnly61And65ADownWord) {
  std::set<int> in_across;
  std::set<int> in_down;
  for (const Word& w : kAcrossWords) {
    // Cells of an Across word have consecutive numbers, so adding the offset to the first cell is
    // enough.
    for (int i = 0; i < w.length; ++i) in_across.insert(w.first_cell + i);
  }
  const Numbers numbers = number_cells();
  for (const Word& w : kDownWords) {
    // Going down, the step between cell numbers depends on the black squares passed on the way, so
    // each cell is looked up by row and column.
    for (int i = 0; i < w.length; ++i) {
      in_down.insert(
          numbers[static_cast<std::size_t>(w.row - 1 + i)][static_cast<std::size_t>(w.column - 1)]);
    }
  }
  std::set<int> no_across;
  std::set<int> no_down;
  for (int cell = 1; cell <= kCellCount; ++cell) {
    if (!in_across.contains(cell)) no_across.insert(cell);
    if (!in_down.contains(cell)) no_down.insert(cell);
  }
  EXPECT_EQ(no_across, (std::set<int>{45, 81}));
  EXPECT_EQ(no_down, (std::set<int>{61, 65}));
}

TEST(Grid, RowTableAgreesWithTheMap) {
  const Numbers numbers = number_cells();
  for (std::size_t r = 0; r < kGridSize; ++r) {
    std::vector<int> cells;
    for (int n : numbers[r]) {
      if (n != 0) cells.push_back(n);
    }
    // front() and back() below need at least one cell.
    ASSERT_FALSE(cells.empty()) << "row " << r + 1;
    EXPECT_EQ(kRowCells[r].first_cell, cells.front()) << "row " << r + 1;
    EXPECT_EQ(kRowCells[r].last_cell, cells.back()) << "row " << r + 1;
    EXPECT_GE(cells.size(), 7U) << "row " << r + 1;
    EXPECT_LE(cells.size(), 12U) << "row " << r + 1;
  }
}

TEST(Grid, ColumnTableAgreesWithTheMap) {
  const Numbers numbers = number_cells();
  for (int c = 1; c <= kGridSize; ++c) {
    std::vector<int> expected;
    for (std::size_t r = 0; r < kGridSize; ++r) {
      const int n = numbers[r][static_cast<std::size_t>(c - 1)];
      if (n != 0) expected.push_back(n);
    }
    // The expected list is built from top to bottom, so this compares the order of the cells as
    // well as their numbers.
    const auto cells = column_cells(c);
    EXPECT_EQ(std::vector<int>(cells.begin(), cells.end()), expected) << "column " << c;
    EXPECT_GE(cells.size(), 7U) << "column " << c;
    EXPECT_LE(cells.size(), 12U) << "column " << c;
  }
}

TEST(Grid, PositionTablesFollowTheirRules) {
  for (int r = 1; r <= kGridSize; ++r) {
    // Rows are 24 apart except for one extra pixel from row 8 on: row 7 is at 35 + 144 = 179 and
    // row 8 at 36 + 168 = 204, a step of 25.
    EXPECT_EQ(kRowY[static_cast<std::size_t>(r - 1)], (r <= 7 ? 35 : 36) + 24 * (r - 1))
        << "row " << r;
  }
  for (int c = 1; c <= kGridSize; ++c) {
    EXPECT_EQ(kColumnX[static_cast<std::size_t>(c - 1)], 21 + 24 * (c - 1)) << "column " << c;
  }
}

// Joins the cell lookup with the position rule: each cell is first found in the map, then its
// pixel position is worked out from the row and column.
TEST(Grid, EveryCellsCursorPositionComesFromItsRowAndColumnInTheMap) {
  for (int cell = 1; cell <= kCellCount; ++cell) {
    const Place p = place_in_map(cell);
    const platform::Point expected{21 + 24 * (p.column - 1),
                                   (p.row <= 7 ? 35 : 36) + 24 * (p.row - 1)};
    const platform::Point found = cursor_position(cell);
    EXPECT_EQ(found, expected) << "cell " << cell << " at row " << p.row << " column " << p.column
                               << ": found (" << found.x << ", " << found.y << ")";
  }
}

// Literal positions, independent of the formulas above. They cover the first and last cells, the
// last cell of row 1, and both sides of the 25-pixel step: cell 60 in row 7 at y 179 and cell 67
// in row 8 at y 204.
TEST(Grid, StatedCursorPositions) {
  struct Case {
    int cell;
    platform::Point position;
  };
  for (const Case& c : {Case{1, {69, 35}}, Case{8, {261, 35}}, Case{60, {93, 179}},
                        Case{67, {21, 204}}, Case{125, {261, 324}}}) {
    const platform::Point p = cursor_position(c.cell);
    EXPECT_EQ(p, c.position) << "cell " << c.cell << ": found (" << p.x << ", " << p.y << ")";
  }
}

TEST(PlaceCursor, SetsTheCursorOfTheCurrentCellAndKeepsTheLetters) {
  Board board;
  // A new board already has its cursor on cell 1, before any call to place_cursor.
  EXPECT_EQ(board.cursor, (platform::Point{69, 35}));
  board.set_letter(74, 'Q');
  board.current_cell = 74;
  place_cursor(board);
  EXPECT_EQ(board.current_cell, 74);
  // Cell 74 is in row 8, column 10: x = 21 + 24 * 9 = 237 and y = 36 + 24 * 7 = 204.
  EXPECT_EQ(board.cursor, (platform::Point{237, 204}));
  EXPECT_EQ(board.letter(74), 'Q');
}

// Covers the values just past each end, 0 and 126, and the limits of a signed 16-bit number.
TEST(PlaceCursor, ACellOutsideTheGridIsTakenAsTheNearerEnd) {
  struct Case {
    int cell;
    int stored;
    platform::Point position;
  };
  for (const Case& c : {Case{0, 1, {69, 35}}, Case{-32768, 1, {69, 35}}, Case{126, 125, {261, 324}},
                        Case{32767, 125, {261, 324}}}) {
    Board board;
    board.current_cell = c.cell;
    place_cursor(board);
    // The corrected number is written back to the board, so current_cell is a real cell after the
    // call.
    EXPECT_EQ(board.current_cell, c.stored) << "from cell " << c.cell;
    EXPECT_EQ(board.cursor, c.position) << "from cell " << c.cell;
    // cursor_position applies the same limits when called directly, without a board.
    EXPECT_EQ(cursor_position(c.cell), c.position) << "from cell " << c.cell;
  }
}

}  // namespace
}  // namespace vemla::puzzle
