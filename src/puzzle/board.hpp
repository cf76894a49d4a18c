// The player's side of the grid: the letters in the cells and the cell under the cursor.
#pragma once

#include <array>

#include "platform/point.hpp"
#include "puzzle/grid.hpp"

namespace vemla::puzzle {

struct Board {
  int current_cell = 1;                    // 1..125
  platform::Point cursor{69, 35};          // board coordinates of the current cell
  std::array<char, kCellCount> letters{};  // by cell number - 1: 0 (empty) or 'A'..'Z'

  char letter(int cell) const { return letters[static_cast<std::size_t>(cell - 1)]; }
  void set_letter(int cell, char c) { letters[static_cast<std::size_t>(cell - 1)] = c; }
};

// The cursor position of a cell: y from its grid row, x from its grid column.
platform::Point cursor_position(int cell);
// Sets the cursor position from the current cell. Draws nothing.
void place_cursor(Board& board);

}  // namespace vemla::puzzle
