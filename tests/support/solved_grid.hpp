// The solution's letters in cell order, and a saved game one letter short of it.
#pragma once

#include <cstddef>
#include <string>

#include "puzzle/cell_place.hpp"
#include "puzzle/solution.hpp"

namespace vemla::testing {

inline std::string solution_letters() {
  std::string letters;
  for (int cell = 1; cell <= puzzle::kCellCount; ++cell) {
    const puzzle::CellPlace& place = puzzle::cell_place(cell);
    letters += puzzle::kSolutionGrid[static_cast<std::size_t>(place.row - 1)]
                                    [static_cast<std::size_t>(place.column - 1)];
  }
  return letters;
}

// Every cell right but the last (whose letter is H), which is empty, with the cursor on it: "C",
// then "H", solves the grid.
inline std::string all_but_the_last() {
  std::string cells = solution_letters();
  cells.back() = '\xFF';
  return cells + "\r\n 125 \r\n";  // the cursor cell as the game writes it
}

}  // namespace vemla::testing
