// The player's own folder for the game's files, wherever the game was started:
// $XDG_DATA_HOME/vemla, else ~/.local/share/vemla (XDG_DATA_HOME counts only when it is an absolute
// path, as the XDG base directory rules say); on Windows %APPDATA%\vemla.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "frontends/shared/result.hpp"

namespace vemla::frontends {

// An environment variable as a path: none when it is unset or empty. On Windows from its wide
// characters, so that a user name outside the code page keeps its letters.
using Environment = std::function<std::optional<std::filesystem::path>(const char* name)>;
std::optional<std::filesystem::path> environment_path(const char* name);

// The folder by the rule alone, without looking at the disk; a failure says why there is none,
// in the player's words.
Result<std::filesystem::path> data_folder(const Environment& environment = environment_path);
// The same, made when it is missing: a folder made here is the player's alone (mode 0700).
Result<std::filesystem::path> make_data_folder(const Environment& environment = environment_path);

}  // namespace vemla::frontends
