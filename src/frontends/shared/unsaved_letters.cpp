#include "frontends/shared/unsaved_letters.hpp"

#include <algorithm>

namespace vemla::frontends {

void UnsavedLetters::note(const app::Game& game) {
  using app::WaitingFor;
  const WaitingFor where = game.waiting_for();
  const bool playing = where == WaitingFor::play || where == WaitingFor::solution ||
                       where == WaitingFor::save_prompt || where == WaitingFor::not_saved;
  at_stake_.reset();
  if (!playing) return;
  const puzzle::Board& board = game.board();
  // Play begins after the saved game was continued or renewed: what the file already has.
  if (!start_) start_ = board.letters;
  const bool any =
      std::any_of(board.letters.begin(), board.letters.end(), [](char c) { return c != 0; });
  if (any && board.letters != *start_) at_stake_ = board;
}

}  // namespace vemla::frontends
