// The one crossword's fixed grid: its black squares, its words and their numbers.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace vemla::puzzle {

inline constexpr int kGridSize = 13;
inline constexpr int kCellCount = 125;
inline constexpr int kClueCount = 29;

// The black-square map, grid row 1 at the top: '#' is a black square, '.' a white cell.
// White cells are numbered 1..125 in reading order.
inline constexpr std::array<std::string_view, kGridSize> kBlackSquareMap{
    "##....#....##",  //
    "#.....#.....#",  //
    "......#......",  //
    "...#.....#...",  //
    "...###.###...",  //
    "....#...#....",  //
    "###.......###",  //
    "....#...#....",  //
    "...###.###...",  //
    "...#.....#...",  //
    "......#......",  //
    "#.....#.....#",  //
    "##....#....##",  //
};

// One word of the puzzle: its printed clue number, the cell that carries the number,
// that cell's grid row and column, and the word's length in cells.
struct Word {
  int number;
  int first_cell;
  int row;
  int column;
  int length;
};

// clang-format off
// The Across words by clue index 1..29 (entry 0 is clue index 1).
inline constexpr std::array<Word, kClueCount> kAcrossWords{{
    {1, 1, 1, 3, 4},      {5, 5, 1, 8, 4},      {9, 9, 2, 2, 5},      {10, 14, 2, 8, 5},
    {12, 19, 3, 1, 6},    {13, 25, 3, 8, 6},    {15, 31, 4, 1, 3},    {16, 34, 4, 5, 5},
    {18, 39, 4, 11, 3},   {19, 42, 5, 1, 3},    {20, 46, 5, 11, 3},   {21, 49, 6, 1, 4},
    {23, 53, 6, 6, 3},    {25, 56, 6, 10, 4},   {26, 60, 7, 4, 7},    {27, 67, 8, 1, 4},
    {30, 71, 8, 6, 3},    {31, 74, 8, 10, 4},   {35, 78, 9, 1, 3},    {36, 82, 9, 11, 3},
    {37, 85, 10, 1, 3},   {38, 88, 10, 5, 5},   {42, 93, 10, 11, 3},  {43, 96, 11, 1, 6},
    {45, 102, 11, 8, 6},  {47, 108, 12, 2, 5},  {48, 113, 12, 8, 5},  {49, 118, 13, 3, 4},
    {50, 122, 13, 8, 4},
}};

// The Down words by clue index 1..29 (entry 0 is clue index 1).
inline constexpr std::array<Word, kClueCount> kDownWords{{
    {1, 1, 1, 3, 6},      {2, 2, 1, 4, 3},      {3, 3, 1, 5, 4},      {4, 4, 1, 6, 4},
    {5, 5, 1, 8, 4},      {6, 6, 1, 9, 4},      {7, 7, 1, 10, 3},     {8, 8, 1, 11, 6},
    {9, 9, 2, 2, 5},      {11, 18, 2, 12, 5},   {12, 19, 3, 1, 4},    {14, 30, 3, 13, 4},
    {17, 36, 4, 7, 7},    {22, 52, 6, 4, 3},    {23, 53, 6, 6, 3},    {24, 55, 6, 8, 3},
    {25, 56, 6, 10, 3},   {27, 67, 8, 1, 4},    {28, 68, 8, 2, 5},    {29, 69, 8, 3, 6},
    {32, 75, 8, 11, 6},   {33, 76, 8, 12, 5},   {34, 77, 8, 13, 4},   {38, 88, 10, 5, 4},
    {39, 89, 10, 6, 4},   {40, 91, 10, 8, 4},   {41, 92, 10, 9, 4},   {44, 99, 11, 4, 3},
    {46, 104, 11, 10, 3},
}};
// clang-format on

// The white cells of each grid row, row 1 first: cell numbers run on from row to row.
struct RowCells {
  int first_cell;
  int last_cell;
};
inline constexpr std::array<RowCells, kGridSize> kRowCells{{
    {1, 8},      //
    {9, 18},     //
    {19, 30},    //
    {31, 41},    //
    {42, 48},    //
    {49, 59},    //
    {60, 66},    //
    {67, 77},    //
    {78, 84},    //
    {85, 95},    //
    {96, 107},   //
    {108, 117},  //
    {118, 125},  //
}};

// The most white cells a row or column holds.
inline constexpr int kMaxLineCells = 12;

// The white cells of each grid column from top to bottom, column 1 first; 0 ends a short column.
inline constexpr std::array<std::array<int, kMaxLineCells>, kGridSize> kColumnCells{{
    {19, 31, 42, 49, 67, 78, 85, 96},
    {9, 20, 32, 43, 50, 68, 79, 86, 97, 108},
    {1, 10, 21, 33, 44, 51, 69, 80, 87, 98, 109, 118},
    {2, 11, 22, 52, 60, 70, 99, 110, 119},
    {3, 12, 23, 34, 61, 88, 100, 111, 120},
    {4, 13, 24, 35, 53, 62, 71, 89, 101, 112, 121},
    {36, 45, 54, 63, 72, 81, 90},
    {5, 14, 25, 37, 55, 64, 73, 91, 102, 113, 122},
    {6, 15, 26, 38, 65, 92, 103, 114, 123},
    {7, 16, 27, 56, 66, 74, 104, 115, 124},
    {8, 17, 28, 39, 46, 57, 75, 82, 93, 105, 116, 125},
    {18, 29, 40, 47, 58, 76, 83, 94, 106, 117},
    {30, 41, 48, 59, 77, 84, 95, 107},
}};

// The white cells of grid column 1..13, top to bottom.
constexpr std::span<const int> column_cells(int column) {
  const auto& cells = kColumnCells[static_cast<std::size_t>(column - 1)];
  std::size_t count = 0;
  while (count < cells.size() && cells[count] != 0) ++count;
  return {cells.data(), count};
}

// The cursor y of each grid row, row 1 first (the step from row 7 to row 8 is 25, not 24).
inline constexpr std::array<int, kGridSize> kRowY{
    35, 59, 83, 107, 131, 155, 179, 204, 228, 252, 276, 300, 324,
};

// The cursor x of each grid column, column 1 first: 21 + 24 (column - 1).
inline constexpr std::array<int, kGridSize> kColumnX{
    21, 45, 69, 93, 117, 141, 165, 189, 213, 237, 261, 285, 309,
};

// The tables above are written out as the original has them; these checks derive each one from
// the black-square map at compile time, so that no edit of one can leave it out of step.
namespace detail {

constexpr bool is_white(int row, int column) {
  return row >= 1 && row <= kGridSize && column >= 1 && column <= kGridSize &&
         kBlackSquareMap[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] ==
             '.';
}

// The cell number of the white cell at (row, column) in reading order; 0 for a black square.
constexpr int cell_at(int row, int column) {
  if (!is_white(row, column)) return 0;
  int n = 0;
  for (int r = 1; r <= kGridSize; ++r) {
    for (int c = 1; c <= kGridSize; ++c) {
      if (is_white(r, c)) ++n;
      if (r == row && c == column) return n;
    }
  }
  return 0;
}

// A word starts at a white cell with no white cell before it and one after it.
constexpr bool starts_across(int row, int column) {
  return is_white(row, column) && !is_white(row, column - 1) && is_white(row, column + 1);
}
constexpr bool starts_down(int row, int column) {
  return is_white(row, column) && !is_white(row - 1, column) && is_white(row + 1, column);
}

// The printed number of a cell that starts a word: numbers run in reading order.
constexpr int number_at(int row, int column) {
  int number = 0;
  for (int r = 1; r <= kGridSize; ++r) {
    for (int c = 1; c <= kGridSize; ++c) {
      if (starts_across(r, c) || starts_down(r, c)) ++number;
      if (r == row && c == column) return number;
    }
  }
  return 0;
}

constexpr bool words_follow_the_map(const std::array<Word, kClueCount>& words, bool across) {
  std::size_t next = 0;
  for (int r = 1; r <= kGridSize; ++r) {
    for (int c = 1; c <= kGridSize; ++c) {
      if (!(across ? starts_across(r, c) : starts_down(r, c))) continue;
      if (next == words.size()) return false;
      int length = 0;
      while (is_white(across ? r : r + length, across ? c + length : c)) ++length;
      const Word& w = words[next++];
      if (w.number != number_at(r, c) || w.first_cell != cell_at(r, c) || w.row != r ||
          w.column != c || w.length != length) {
        return false;
      }
    }
  }
  return next == words.size();
}

constexpr bool rows_follow_the_map() {
  for (int r = 1; r <= kGridSize; ++r) {
    int first = 0;
    int last = 0;
    for (int c = 1; c <= kGridSize; ++c) {
      if (cell_at(r, c) == 0) continue;
      if (first == 0) first = cell_at(r, c);
      last = cell_at(r, c);
    }
    const RowCells& row = kRowCells[static_cast<std::size_t>(r - 1)];
    if (row.first_cell != first || row.last_cell != last) return false;
  }
  return kRowCells.back().last_cell == kCellCount;
}

constexpr bool columns_follow_the_map() {
  for (int c = 1; c <= kGridSize; ++c) {
    const auto& cells = kColumnCells[static_cast<std::size_t>(c - 1)];
    std::size_t next = 0;
    for (int r = 1; r <= kGridSize; ++r) {
      if (cell_at(r, c) == 0) continue;
      if (next == cells.size() || cells[next++] != cell_at(r, c)) return false;
    }
    while (next < cells.size()) {
      if (cells[next++] != 0) return false;
    }
  }
  return true;
}

}  // namespace detail

static_assert(detail::cell_at(kGridSize, kGridSize - 2) == kCellCount, "125 white cells");
static_assert(detail::words_follow_the_map(kAcrossWords, true), "an Across word is off the map");
static_assert(detail::words_follow_the_map(kDownWords, false), "a Down word is off the map");
static_assert(detail::rows_follow_the_map(), "a row's cells are off the map");
static_assert(detail::columns_follow_the_map(), "a column's cells are off the map");

}  // namespace vemla::puzzle
