// The game saved in another folder when its own refused the save (the player's data folder, say):
// under the progress file's name there, or beside a game that is already there, never over it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "puzzle/board.hpp"

namespace vemla::frontends {

struct SavedElsewhere {
  std::optional<std::filesystem::path> file;  // where the game went
  std::string problem;                        // why it did not, when file is not set
};
[[nodiscard]] SavedElsewhere save_elsewhere(const std::filesystem::path& folder,
                                            const puzzle::Board& board);

}  // namespace vemla::frontends
