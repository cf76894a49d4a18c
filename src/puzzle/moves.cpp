/*
 * Steps from a cell to its neighbour, wrapping at the ends. Reading-order numbers and column lists
 * leave out black squares, so moves jump them: right of cell 4 is 5, and right of 8, its row's
 * last, is 1.
 */
#include "puzzle/moves.hpp"

#include <cstddef>

#include "puzzle/cell_place.hpp"

namespace vemla::puzzle {

// Cells outside 1..125 move as if they were the nearer of 1 and 125 (see clamp_cell).

int cell_right_of(int cell) {
  cell = clamp_cell(cell);
  const RowCells& row = kRowCells[static_cast<std::size_t>(cell_place(cell).row - 1)];
  return cell == row.last_cell ? row.first_cell : cell + 1;
}

int cell_left_of(int cell) {
  cell = clamp_cell(cell);
  const RowCells& row = kRowCells[static_cast<std::size_t>(cell_place(cell).row - 1)];
  return cell == row.first_cell ? row.last_cell : cell - 1;
}

int cell_below(int cell) {
  const CellPlace& place = cell_place(cell);
  const auto column = column_cells(place.column);
  return column[(static_cast<std::size_t>(place.index_in_column) + 1) % column.size()];
}

int cell_above(int cell) {
  const CellPlace& place = cell_place(cell);
  const auto column = column_cells(place.column);
  const auto index = static_cast<std::size_t>(place.index_in_column);
  // Adding the size first keeps the unsigned index from going below zero: in column 2, (0 + 10 -
  // 1) % 10 = 9, cell 108.
  return column[(index + column.size() - 1) % column.size()];
}

}  // namespace vemla::puzzle
