// Screenshots: the picture as a binary PGM of palette indices or as a PNG in the palette.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace vemla::platform {
class Display;
}

namespace vemla::frontends {

// Both return an empty string on success, else a message naming the file and the reason.
std::string write_pgm(const std::filesystem::path& path, std::span<const std::uint8_t> indices,
                      int width, int height);
std::string write_png(const std::filesystem::path& path, std::span<const std::uint8_t> indices,
                      int width, int height);

// The screen as it stands: 640x480 in graphics mode, 640x400 (the cells in the font) in text mode.
std::string write_screen_pgm(const std::filesystem::path& path, const platform::Display& screen);
std::string write_screen_png(const std::filesystem::path& path, const platform::Display& screen);

}  // namespace vemla::frontends
