// Screenshots: the picture as a binary PGM of palette indices or as a PNG in the palette.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "frontends/shared/result.hpp"

namespace vemla::platform {
class Display;
}

namespace vemla::frontends {

class KeptFile;

// A failure names the file and the reason. None is ever written over the kept file (see
// write_output_file).
Result<> write_pgm(const std::filesystem::path& path, std::span<const std::uint8_t> indices,
                   int width, int height, const KeptFile* kept = nullptr);
Result<> write_png(const std::filesystem::path& path, std::span<const std::uint8_t> indices,
                   int width, int height, const KeptFile* kept = nullptr);

// The screen as it stands: 640x480 in graphics mode, 640x400 (the cells in the font) in text mode.
Result<> write_screen_pgm(const std::filesystem::path& path, const platform::Display& screen,
                          const KeptFile* kept = nullptr);
Result<> write_screen_png(const std::filesystem::path& path, const platform::Display& screen,
                          const KeptFile* kept = nullptr);

}  // namespace vemla::frontends
