// The two clue boxes under the grid, which show the current Across and Down clues.
#pragma once

#include "platform/display.hpp"
#include "puzzle/clue_selection.hpp"

namespace vemla::screens {

// A box of text cells on the screen: rows and columns from 1, the last ones inside it.
struct TextArea {
  int first_row;
  int last_row;
  int first_column;
  int last_column;
};
// The frames of the boxes, drawn with the key help; the number and the clue go in the middle row.
inline constexpr TextArea kAcrossBoxFrame{23, 25, 3, 40};
inline constexpr TextArea kDownBoxFrame{27, 29, 3, 40};

// Writes both boxes: the other direction's first in dark grey, then the named one's in yellow.
void highlight_across(platform::Display& display, const puzzle::ClueSelection& clues);
void highlight_down(platform::Display& display, const puzzle::ClueSelection& clues);
// highlight_across or highlight_down, by the current direction.
void highlight_current_clue(platform::Display& display, const puzzle::ClueSelection& clues);

}  // namespace vemla::screens
