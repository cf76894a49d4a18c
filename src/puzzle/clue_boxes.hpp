// The current Across and Down clues, and the two clue boxes under the grid that show them.
#pragma once

#include "platform/display.hpp"

namespace vemla::puzzle {

struct ClueSelection {
  int across_flag = 1;  // 1 in Across mode
  int down_flag = 0;    // 1 in Down mode
  int across_index = 1;
  int down_index = 1;
  int across_number = 0;  // 0 until first derived
  int down_number = 0;
  bool across_mode() const { return across_flag == 1; }
};

void derive_across_number(ClueSelection& clues);
void derive_down_number(ClueSelection& clues);
void highlight_across(const ClueSelection& clues, platform::Display& display);
void highlight_down(const ClueSelection& clues, platform::Display& display);
void next_clue(ClueSelection& clues, platform::Display& display);
void previous_clue(ClueSelection& clues, platform::Display& display);
void toggle_direction(ClueSelection& clues, platform::Display& display);

}  // namespace vemla::puzzle
