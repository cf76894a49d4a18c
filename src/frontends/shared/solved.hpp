// Whether the player has solved the grid: the word the front ends give outside the picture.
#pragma once

#include "puzzle/board.hpp"

namespace vemla::frontends {

// Every one of the 125 cells holds its letter of the solution.
bool grid_solved(const puzzle::Board& board);

}  // namespace vemla::frontends
