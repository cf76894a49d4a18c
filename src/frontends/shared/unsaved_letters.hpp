// What a session that ends without the player would lose: the letters on the screen, once they
// are not those the play started with (the saved game continued, or an empty grid).
#pragma once

#include <array>
#include <optional>

#include "app/game.hpp"
#include "puzzle/board.hpp"

namespace vemla::frontends {

class UnsavedLetters {
 public:
  // Whenever the game waits for a key, on the game's own thread.
  void note(const app::Game& game);
  // The board to keep, when there is something to lose: during play (the solution panel, the
  // prompts of the quit path and "Not Saved!" included), with at least one letter.
  const std::optional<puzzle::Board>& at_stake() const { return at_stake_; }

 private:
  std::optional<std::array<char, puzzle::kCellCount>> start_;  // the letters play began with
  std::optional<puzzle::Board> at_stake_;
};

}  // namespace vemla::frontends
