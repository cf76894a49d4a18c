// The folder of the player's own files for the game, whatever folder it is started in: the saved
// game and, in the window, its printed pages.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace vemla::frontends {

struct DataFolder {
  std::filesystem::path path;  // when there is one
  std::string problem;         // else why there is none, in the player's words
};

// Where each system keeps a program's files for its user.
enum class FolderRules : std::uint8_t {
  xdg,      // $XDG_DATA_HOME/vemla when XDG_DATA_HOME is an absolute path (the base directory
            // rules say to ignore a relative one), else $HOME/.local/share/vemla
  windows,  // %APPDATA%\vemla
};
#ifdef _WIN32
inline constexpr FolderRules kSystemFolderRules = FolderRules::windows;
#else
inline constexpr FolderRules kSystemFolderRules = FolderRules::xdg;
#endif

// `variable` looks up an environment variable (nullptr when unset). The folder is not made.
[[nodiscard]] DataFolder data_folder(const std::function<const char*(const char*)>& variable,
                                     FolderRules rules = kSystemFolderRules);

// Makes the folder and its parents when missing: "" or why it cannot be used.
[[nodiscard]] std::string make_data_folder(const std::filesystem::path& folder);

// When the data folder has no saved game of that name and the current folder has one (a game
// played there before the game kept its files in one place), the line that tells the player
// how to play it; else "".
[[nodiscard]] std::string saved_game_left_behind(const std::filesystem::path& data,
                                                 const std::filesystem::path& current,
                                                 std::string_view name);

}  // namespace vemla::frontends
