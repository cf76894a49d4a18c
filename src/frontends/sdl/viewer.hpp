// Opens a file with the desktop's own program for it (a PDF viewer, say).
#pragma once

#include <filesystem>
#include <string>

namespace vemla::frontends::sdl {

// "" when the desktop took the file, else why not, in a few words.
[[nodiscard]] std::string open_with_desktop(const std::filesystem::path& file);

}  // namespace vemla::frontends::sdl
