// The two clue boxes under the grid, which show the current Across and Down clues.
#pragma once

#include "platform/display.hpp"
#include "puzzle/clue_selection.hpp"

namespace vemla::screens {

// Writes both boxes: the other direction's first in dark grey, then the named one's in yellow.
void highlight_across(platform::Display& display, const puzzle::ClueSelection& clues);
void highlight_down(platform::Display& display, const puzzle::ClueSelection& clues);
// highlight_across or highlight_down, by the current direction.
void highlight_current_clue(platform::Display& display, const puzzle::ClueSelection& clues);

}  // namespace vemla::screens
