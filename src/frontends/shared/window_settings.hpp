// What the window remembers between runs: fullscreen or not, and its size, in a few key=value
// lines of ${XDG_CONFIG_HOME:-~/.config}/vemla/vemla.ini.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontends/shared/data_folder.hpp"
#include "frontends/shared/picture_fit.hpp"
#include "frontends/shared/result.hpp"

namespace vemla::frontends {

struct WindowSettings {
  std::optional<bool> fullscreen;
  std::optional<Size> window;  // the window's inner size when it is not fullscreen
  // Keys this version does not know, as they were, so that writing the file keeps them.
  std::vector<std::pair<std::string, std::string>> others;
  friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

// The text of the file. Blank lines and lines that begin with # are skipped; a line that is not
// key=value, a value out of its range, a width without a height or the other way round make the
// whole file count as damaged, and nothing of it is used: the failure says why.
Result<WindowSettings> parse_window_settings(std::string_view text);
std::string format_window_settings(const WindowSettings& settings);

// Where the file is: under $XDG_CONFIG_HOME when that is an absolute path (a relative one is to
// be ignored), else under $HOME/.config; on Windows in the data folder, %APPDATA%\vemla. None
// when there is no such folder.
std::optional<std::filesystem::path> window_settings_path(
    const Environment& environment = environment_path);

// A missing file gives empty settings; a failure says why the file is to be ignored.
Result<WindowSettings> read_window_settings(const std::filesystem::path& path);
// Writes the file whole or not at all, making its folder when missing. A file there that does
// not read as the window's settings (damaged, too large, no plain file) is never written over:
// nothing is written, and the failure says so.
Result<> write_window_settings(const std::filesystem::path& path, const WindowSettings& settings);

}  // namespace vemla::frontends
