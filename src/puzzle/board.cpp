#include "puzzle/board.hpp"

#include <cstddef>

#include "puzzle/cell_place.hpp"

namespace vemla::puzzle {

platform::Point cursor_position(int cell) {
  const CellPlace& place = cell_place(cell);
  return {kColumnX[static_cast<std::size_t>(place.column - 1)],
          kRowY[static_cast<std::size_t>(place.row - 1)]};
}

void place_cursor(Board& board) {
  // A current cell outside 1..125 is stored clamped, so the letters are never indexed outside.
  board.current_cell = clamp_cell(board.current_cell);
  const CellPlace& place = cell_place(board.current_cell);
  board.cursor.y = kRowY[static_cast<std::size_t>(place.row - 1)];
  board.cursor.x = kColumnX[static_cast<std::size_t>(place.column - 1)];
}

}  // namespace vemla::puzzle
