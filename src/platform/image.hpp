// Screenshots: the picture as a binary PGM of palette indices or as a PNG in the palette.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace vemla::platform {

// Both return an empty string on success, else a message naming the file and the reason.
std::string write_pgm(const std::filesystem::path& path, std::span<const std::uint8_t> indices,
                      int width, int height);
std::string write_png(const std::filesystem::path& path, std::span<const std::uint8_t> indices,
                      int width, int height);

}  // namespace vemla::platform
