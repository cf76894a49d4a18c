// What the page's live region says of the game, for a screen reader: read from the game's state
// (its board, clues and where it waits), never from its pixels.
#pragma once

#include <string>

#include "app/game.hpp"

namespace vemla::frontends::web {

// Where the game waits, in words: on the puzzle screen the current clue and the cell under the
// cursor ("5 Across: On top of. Row 1, column 8: empty."), otherwise the question or the screen
// shown. Empty while the game is not waiting for a key.
std::string spoken_state(const app::Game& game);

}  // namespace vemla::frontends::web
