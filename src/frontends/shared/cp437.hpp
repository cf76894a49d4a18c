// Typed text to the code page 437 bytes the game sees.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vemla::frontends {

// The code page 437 byte of a printable character, if the code page has it.
std::optional<std::uint8_t> cp437_from_unicode(char32_t c);

// The characters of UTF-8 text that code page 437 has, in order; the others and malformed
// sequences are dropped.
std::vector<std::uint8_t> cp437_from_utf8(std::string_view text);

}  // namespace vemla::frontends
