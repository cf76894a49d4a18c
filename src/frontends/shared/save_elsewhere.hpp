// The game saved in another folder when its own refused the save (the player's data folder, say):
// under the progress file's name there, or beside a game that is already there, never over it.
#pragma once

#include <filesystem>

#include "frontends/shared/result.hpp"
#include "puzzle/board.hpp"

namespace vemla::frontends {

// Where the game went, or why it did not.
Result<std::filesystem::path> save_elsewhere(const std::filesystem::path& folder,
                                             const puzzle::Board& board);

}  // namespace vemla::frontends
