// A saved game in the folder the window was started in, from before the game kept its files in
// one place: the line that tells the player how to play it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vemla::frontends {

// When the data folder has no saved game of that name and the current folder has one, the line.
[[nodiscard]] std::optional<std::string> saved_game_left_behind(
    const std::filesystem::path& data, const std::filesystem::path& current, std::string_view name);

}  // namespace vemla::frontends
