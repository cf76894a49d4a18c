// The current Across and Down clues: which direction is current, and which clue of each list.
#pragma once

namespace vemla::puzzle {

enum class Direction { across, down };

struct ClueSelection {
  Direction direction = Direction::across;
  int across_index = 1;   // 1..29 in the Across list
  int down_index = 1;     // 1..29 in the Down list
  int across_number = 0;  // the printed number of the current Across clue; 0 until first derived
  int down_number = 0;
};

// The printed clue number of the current clue of a list.
void derive_across_number(ClueSelection& clues);
void derive_down_number(ClueSelection& clues);
// The next or previous clue of the current direction, wrapping from 29 to 1 and back, and its
// number derived.
void next_clue(ClueSelection& clues);
void previous_clue(ClueSelection& clues);
// The other direction becomes current, and its clue's number is derived.
void toggle_direction(ClueSelection& clues);

}  // namespace vemla::puzzle
