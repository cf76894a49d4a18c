// Why the window could not be opened, in the player's words: which displays were tried, and
// what DISPLAY and WAYLAND_DISPLAY say of them.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace vemla::frontends {

// From the video drivers that were tried, by SDL's names ("x11", "wayland", "kmsdrm", ...), in
// the order tried; `variable` looks up an environment variable (nullptr when unset). Names
// DISPLAY and WAYLAND_DISPLAY whether or not their drivers were among those tried.
std::string no_display_reason(std::span<const std::string> drivers_tried,
                              const std::function<const char*(const char*)>& variable);

}  // namespace vemla::frontends
