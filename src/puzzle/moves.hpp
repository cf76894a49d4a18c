// The four arrow-key moves: fixed functions of the current cell, wrapping within rows and columns.
#pragma once

#include "platform/display.hpp"
#include "puzzle/board.hpp"

namespace vemla::puzzle {

// The cell each move leads to from a cell 1..125.
int cell_right_of(int cell);
int cell_left_of(int cell);
int cell_below(int cell);
int cell_above(int cell);

// Each computes the new cell, makes it current, places the cursor and draws the cursor bar there.
// (The caller erases the bar at the old position first.)
void move_right(Board& board, platform::Display& display);
void move_left(Board& board, platform::Display& display);
void move_down(Board& board, platform::Display& display);
void move_up(Board& board, platform::Display& display);

}  // namespace vemla::puzzle
