/*
 * Compares the board with the solution cell by cell and stops at the first letter that differs.
 */
#include "frontends/shared/solved.hpp"

#include <cstddef>

#include "puzzle/cell_place.hpp"
#include "puzzle/solution.hpp"

namespace vemla::frontends {

bool grid_solved(const puzzle::Board& board) {
  for (int cell = 1; cell <= puzzle::kCellCount; ++cell) {
    const puzzle::CellPlace& place = puzzle::cell_place(cell);
    // Rows and columns of a cell count from 1, those of the solution from 0.
    const char solution = puzzle::kSolutionGrid[static_cast<std::size_t>(place.row - 1)]
                                               [static_cast<std::size_t>(place.column - 1)];
    if (board.letter(cell) != solution) return false;
  }
  return true;
}

}  // namespace vemla::frontends
