/*
 * Moves the current clue within its list or switches lists, and draws nothing. Each change derives
 * the printed number of the clue it lands on, so a caller can read it straight away; the other
 * direction keeps its index and number.
 */
#include "puzzle/clue_selection.hpp"

#include <cstddef>

#include "puzzle/grid.hpp"

namespace vemla::puzzle {
namespace {

// One past either end comes round: 30 becomes 1, and 0 becomes 29.
int wrap_index(int index) {
  if (index > kClueCount) return 1;
  if (index < 1) return kClueCount;
  return index;
}

void step_clue(ClueSelection& clues, int step) {
  if (clues.direction == Direction::across) {
    clues.across_index = wrap_index(clues.across_index + step);
    derive_across_number(clues);
  } else {
    clues.down_index = wrap_index(clues.down_index + step);
    derive_down_number(clues);
  }
}

}  // namespace

void derive_across_number(ClueSelection& clues) {
  clues.across_number = kAcrossWords[static_cast<std::size_t>(clues.across_index - 1)].number;
}

void derive_down_number(ClueSelection& clues) {
  clues.down_number = kDownWords[static_cast<std::size_t>(clues.down_index - 1)].number;
}

void next_clue(ClueSelection& clues) { step_clue(clues, 1); }

void previous_clue(ClueSelection& clues) { step_clue(clues, -1); }

// Neither index moves, so toggling twice comes back to the same clue.
void toggle_direction(ClueSelection& clues) {
  if (clues.direction == Direction::across) {
    clues.direction = Direction::down;
    derive_down_number(clues);
  } else {
    clues.direction = Direction::across;
    derive_across_number(clues);
  }
}

}  // namespace vemla::puzzle
