// Opens a file with the desktop's own program for it (a PDF viewer, say).
#pragma once

#include <filesystem>
#include <functional>

#include "frontends/shared/result.hpp"

namespace vemla::frontends::sdl {

// Hands the file to the desktop without waiting for it: the game plays on meanwhile. done is
// called once, at once or later on a thread of its own: ok when the desktop took the file, else
// why not, in a few words.
void open_with_desktop(const std::filesystem::path& file,
                       std::function<void(const Result<>& opened)> done);

}  // namespace vemla::frontends::sdl
