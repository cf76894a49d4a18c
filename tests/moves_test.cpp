// The four arrow-key moves over the white cells.
#include "puzzle/moves.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <set>
#include <string>

#include "puzzle/board.hpp"
#include "puzzle/grid.hpp"

namespace vemla::puzzle {
namespace {

using CellMove = int (*)(int cell);

// The four moves are checked against two independent sources: a plain walk over the black square
// map, done by cell_at and walk_map, and the row and column tables of the grid. Cells are numbered
// from 1 in reading order over white squares only, and a move past the end of a row or column
// comes in again at its other end. One test fixes known results, one compares every cell with the
// walk, one follows each line round to its start, and the last covers numbers outside the grid.
struct NamedMove {
  const char* name;  // for the failure message
  CellMove move;
  bool along_row;
};

const std::array<NamedMove, 4> kMoves{{
    {"right", cell_right_of, true},
    {"left", cell_left_of, true},
    {"down", cell_below, false},
    {"up", cell_above, false},
}};

// The cell number of the white cell at (row, column), 0 for a black square.
int cell_at(int row, int column) {
  // Black squares are skipped before the position is compared, so asking for one, or for a place
  // off the grid, runs to the end and gives 0.
  int n = 0;
  for (int r = 1; r <= kGridSize; ++r) {
    for (int c = 1; c <= kGridSize; ++c) {
      if (kBlackSquareMap[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)] !=
          '.') {
        continue;
      }
      ++n;
      if (r == row && c == column) return n;
    }
  }
  return 0;
}

// The next white cell from a cell stepping (dr, dc) over the map, wrapping at
// the edge.
int walk_map(int cell, int dr, int dc) {
  for (int r = 1; r <= kGridSize; ++r) {
    for (int c = 1; c <= kGridSize; ++c) {
      if (cell_at(r, c) != cell) continue;
      int rr = r;
      int cc = c;
      // The step comes before the test, so the walk leaves its own cell first. It must end,
      // because the starting cell is white and is reached again after one full round.
      do {
        // The coordinate is made zero-based for the remainder and one-based again after it. Adding
        // kGridSize keeps the operand from going negative, as % would keep the sign: row 1 going
        // up gives (0 - 1 + 13) % 13 + 1 = 13.
        rr = (rr - 1 + dr + kGridSize) % kGridSize + 1;
        cc = (cc - 1 + dc + kGridSize) % kGridSize + 1;
      } while (cell_at(rr, cc) == 0);
      return cell_at(rr, cc);
    }
  }
  return 0;
}

TEST(CellMoves, StatedCases) {
  struct Case {
    CellMove move;
    int from;
    int to;
  };
  constexpr CellMove right = cell_right_of;
  constexpr CellMove left = cell_left_of;
  constexpr CellMove down = cell_below;
  constexpr CellMove up = cell_above;
  // Many cases are wraps: right from 8 gives 1 at the end of the first row, and down from 118
  // gives 1 from the last row to the first. Several appear with their reverse, such as up from 1
  // to 118.
  const Case cases[] = {
      {right, 8, 1},   {right, 125, 118}, {right, 38, 39}, {left, 1, 8},   {left, 60, 66},
      {left, 96, 107}, {down, 49, 67},    {down, 90, 36},  {down, 96, 19}, {down, 118, 1},
      {down, 125, 8},  {up, 1, 118},      {up, 36, 90},    {up, 60, 52},   {up, 8, 125},
      {right, 18, 9},  {right, 107, 96},  {left, 9, 18},   {down, 66, 74}, {up, 19, 96},
  };
  for (const Case& c : cases) {
    const char* name = c.move == right  ? "right"
                       : c.move == left ? "left"
                       : c.move == down ? "down"
                                        : "up";
    EXPECT_EQ(c.move(c.from), c.to) << "move " << name << " from cell " << c.from;
  }
}

TEST(CellMoves, EveryCellMovesToTheNextWhiteCellInTheMapWrapping) {
  const struct {
    const char* name;
    CellMove move;
    int dr;
    int dc;
  } walks[] = {{"right", cell_right_of, 0, 1},
               {"left", cell_left_of, 0, -1},
               {"down", cell_below, 1, 0},
               {"up", cell_above, -1, 0}};
  for (const auto& w : walks) {
    for (int cell = 1; cell <= kCellCount; ++cell) {
      const int to = w.move(cell);
      EXPECT_EQ(to, walk_map(cell, w.dr, w.dc)) << "move " << w.name << " from cell " << cell;
      // The walk would return the cell itself if it stood alone in its row or column, so this also
      // demands that no line has just one white cell.
      EXPECT_NE(to, cell) << "move " << w.name << " from cell " << cell << " stays";
    }
  }
}

TEST(CellMoves, RepeatingAMoveLineLengthTimesComesBackAfterVisitingTheWholeLine) {
  for (const NamedMove& m : kMoves) {
    const bool along_row = m.along_row;
    for (int start = 1; start <= kCellCount; ++start) {
      // The row is the first whose last cell is not below start, which relies on the rows being in
      // ascending order.
      int row = 0;
      while (kRowCells[static_cast<std::size_t>(row)].last_cell < start) ++row;
      int column = 1;
      for (int c = 1; c <= kGridSize; ++c) {
        for (int cell : column_cells(c)) {
          if (cell == start) column = c;
        }
      }
      const RowCells& r = kRowCells[static_cast<std::size_t>(row)];
      const int length = along_row ? r.last_cell - r.first_cell + 1
                                   : static_cast<int>(column_cells(column).size());
      std::set<int> seen;
      int cell = start;
      // Each cell is recorded before the move, so seen ends up with start and the cells after it.
      // Coming back to start is not enough alone: a loop of 4 cells in a row of 8 would do so too,
      // but would leave only 4 in seen.
      for (int i = 0; i < length; ++i) {
        seen.insert(cell);
        cell = m.move(cell);
      }
      EXPECT_EQ(cell, start) << "move " << m.name << " " << length << " times from " << start;
      EXPECT_EQ(seen.size(), static_cast<std::size_t>(length))
          << "move " << m.name << " from " << start << " revisits a cell before returning";
    }
  }
}

TEST(CellMoves, ACellOutsideTheGridMovesAsTheNearerEnd) {
  for (const NamedMove& m : kMoves) {
    // The expected value is the same move from the end cell, so left from 0 must give 8, just as
    // left from 1 does.
    EXPECT_EQ(m.move(0), m.move(1)) << "move " << m.name << " from 0";
    EXPECT_EQ(m.move(-5), m.move(1)) << "move " << m.name << " from -5";
    EXPECT_EQ(m.move(126), m.move(125)) << "move " << m.name << " from 126";
    EXPECT_EQ(m.move(32767), m.move(125)) << "move " << m.name << " from 32767";
  }
}

}  // namespace
}  // namespace vemla::puzzle
