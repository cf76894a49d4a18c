// Opens a file with the desktop's own program for it (a PDF viewer, say).
#pragma once

#include <filesystem>

#include "frontends/shared/result.hpp"

namespace vemla::frontends::sdl {

// Ok when the desktop took the file, else why not, in a few words.
Result<> open_with_desktop(const std::filesystem::path& file);

}  // namespace vemla::frontends::sdl
