// The crossword's solution: the letters of the grid and the rows the solution panel writes.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "puzzle/grid.hpp"

namespace vemla::puzzle {

// The solution letters, grid row 1 at the top: '#' is a black square.
inline constexpr std::array<std::string_view, kGridSize> kSolutionGrid{
    "##SEAT#UPON##",  //
    "#PIANO#SALES#",  //
    "TEETER#ENDING",  //
    "HAS#WEARS#GEE",  //
    "ACT###N###HAT",  //
    "TEAM#HOT#ASKS",  //
    "###EDITION###",  //
    "TWIN#THE#DEAL",  //
    "OHM###E###ICE",  //
    "MAP#SORTS#GUT",  //
    "ERASED#RIGHTS",  //
    "#FIELD#IRATE#",  //
    "##REFS#MESH##",  //
};

// The full block of code page 437 that stands for a black square in a solution row.
inline constexpr char kSolutionBlock = '\xDB';
inline constexpr std::size_t kSolutionRowLength = 2 * kGridSize + 1;

using SolutionRowText = std::array<char, kSolutionRowLength>;

// One solution row as the panel writes it: " L L L ... L ", each cell at position 2c (from 1), a
// block for a black square. In the top and bottom rows the corner pairs of black squares are
// joined by blocks in their separators too.
constexpr SolutionRowText make_solution_row(int row) {
  const std::string_view cells = kSolutionGrid[static_cast<std::size_t>(row - 1)];
  SolutionRowText text{};
  text.fill(' ');
  for (std::size_t c = 0; c < cells.size(); ++c) {
    text[2 * c + 1] = cells[c] == '#' ? kSolutionBlock : cells[c];
  }
  if (row == 1 || row == kGridSize) {
    text[2] = kSolutionBlock;
    text[kSolutionRowLength - 3] = kSolutionBlock;
  }
  return text;
}

constexpr std::array<SolutionRowText, kGridSize> make_solution_row_texts() {
  std::array<SolutionRowText, kGridSize> rows{};
  for (int r = 1; r <= kGridSize; ++r) rows[static_cast<std::size_t>(r - 1)] = make_solution_row(r);
  return rows;
}

inline constexpr std::array<SolutionRowText, kGridSize> kSolutionRowTexts =
    make_solution_row_texts();

constexpr std::array<std::string_view, kGridSize> make_solution_row_views() {
  std::array<std::string_view, kGridSize> views{};
  for (std::size_t r = 0; r < views.size(); ++r) {
    views[r] = std::string_view(kSolutionRowTexts[r].data(), kSolutionRowLength);
  }
  return views;
}

// The 13 solution rows of 27 characters, grid row 1 first.
inline constexpr std::array<std::string_view, kGridSize> kSolutionRows = make_solution_row_views();

constexpr bool solution_matches_black_squares() {
  for (std::size_t r = 0; r < kSolutionGrid.size(); ++r) {
    if (kSolutionGrid[r].size() != kBlackSquareMap[r].size()) return false;
    for (std::size_t c = 0; c < kSolutionGrid[r].size(); ++c) {
      const char letter = kSolutionGrid[r][c];
      const bool black = kBlackSquareMap[r][c] == '#';
      if (black ? letter != '#' : (letter < 'A' || letter > 'Z')) return false;
    }
  }
  return true;
}
static_assert(solution_matches_black_squares(),
              "every white cell holds a letter and every black square is '#'");

}  // namespace vemla::puzzle
