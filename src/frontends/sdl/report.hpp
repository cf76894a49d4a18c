// Where the window's own errors go: standard error, or a message box where a program started
// from the desktop has none (Windows).
#pragma once

#include <string_view>

namespace vemla::frontends::sdl {

// message is one sentence without the program's name.
void report_error(std::string_view message);

}  // namespace vemla::frontends::sdl
