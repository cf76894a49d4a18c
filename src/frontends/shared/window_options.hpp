// The command line of the game in a window (vemla).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "frontends/shared/result.hpp"

namespace vemla::frontends {

enum class Renderer : std::uint8_t {
  software,     // the window's own framebuffer: no GPU driver is loaded
  accelerated,  // the system's 2D renderer (OpenGL and the like)
};

struct WindowOptions {
  bool help = false;
  bool version = false;
  bool fullscreen = false;
  bool whole_scales = false;   // --integer
  bool square_pixels = false;  // --square-pixels
  std::optional<int> scale;    // --scale N: a window of N times 640x480
  std::optional<Renderer> renderer;
  std::optional<std::filesystem::path> save_dir;
};

inline constexpr int kLargestScale = 16;

// The arguments after the program name; --name=value and --name value both work. A failure
// names the option that is wrong.
Result<WindowOptions> parse_window_options(std::span<const std::string_view> arguments);

std::string_view window_usage();  // one line, no line end
std::string_view window_help();

}  // namespace vemla::frontends
