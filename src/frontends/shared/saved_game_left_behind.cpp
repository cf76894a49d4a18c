/*
 * Tells the player of a saved game in the current folder when the data folder has nothing of that
 * name, and gives no line otherwise.
 */
#include "frontends/shared/saved_game_left_behind.hpp"

#include <system_error>

#include "platform/utf8_path.hpp"

namespace vemla::frontends {

std::optional<std::string> saved_game_left_behind(const std::filesystem::path& data,
                                                  const std::filesystem::path& current,
                                                  std::string_view name) {
  std::error_code error;
  // A data folder that does not exist makes equivalent() give false, not throw, so the check goes
  // on and the game in the current folder is still reported.
  if (std::filesystem::equivalent(data, current, error)) return std::nullopt;
  const std::filesystem::path here = current / platform::path_from_utf8(name);
  if (std::filesystem::exists(data / platform::path_from_utf8(name), error) ||
      !std::filesystem::is_regular_file(here, error)) {
    return std::nullopt;
  }
  return platform::utf8_string(here) + " is a saved game, but the game keeps its saved game in " +
         platform::utf8_string(data) + ", where there is none: start vemla --save-dir . in " +
         platform::utf8_string(current) + " to play it, or move it there";
}

}  // namespace vemla::frontends
