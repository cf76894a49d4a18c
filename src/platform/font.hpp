// The 8x16 code page 437 text font, converted from Unifont at build time.
#pragma once

#include <cstdint>
#include <span>

namespace vemla::platform {

// The 16 rows of a character's glyph, top row first, bit 7 the leftmost pixel.
std::span<const std::uint8_t, 16> glyph_rows(std::uint8_t code);

}  // namespace vemla::platform
