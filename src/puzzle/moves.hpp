// The four arrow-key moves: fixed functions of a cell, wrapping within rows and columns.
#pragma once

namespace vemla::puzzle {

// The cell each move leads to from a cell 1..125.
int cell_right_of(int cell);
int cell_left_of(int cell);
int cell_below(int cell);
int cell_above(int cell);

}  // namespace vemla::puzzle
