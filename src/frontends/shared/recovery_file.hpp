// The letters on the screen, kept beside the progress file when a session ends before the player
// could save them (a logout, a hang-up, the display gone), in the progress file's own form under
// a name of their own, so that the saved game is never written over without the player's word.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/shared/result.hpp"
#include "puzzle/board.hpp"
#include "save/progress_file.hpp"

namespace vemla::frontends {

inline constexpr std::string_view kRecoveryFileName = "vemla8-unsaved.sav";

// Writes the board whole or not at all; never through a link, and never over a file of that name
// that the game could not have written. The file as written, or why it could not be.
Result<std::string> keep_letters(const std::filesystem::path& folder, const puzzle::Board& board);

// A kept game found at the start: one the game could have written, with letters in it.
struct KeptGame {
  save::Progress progress;
  std::string bytes;   // the file as it was read
  std::time_t kept{};  // when it was written
};
[[nodiscard]] std::optional<KeptGame> find_kept_game(const std::filesystem::path& folder);

// Removes the file while it still holds exactly these bytes (what this run wrote, or the kept game
// it continued): another file that took its name is left as it is. Whether it was removed (not,
// when the file no longer holds those bytes), or why it could not be.
Result<bool> drop_kept_letters(const std::filesystem::path& folder, std::string_view bytes);

}  // namespace vemla::frontends
