/*
 * Turns UTF-8 text into code page 437 bytes by decoding each sequence and looking its character up
 * in the platform's table; malformed bytes and characters without a match are dropped silently, so
 * the result may be shorter than the text or empty.
 */
#include "frontends/cp437.hpp"

#include <array>

#include "platform/code_page_437.hpp"

namespace vemla::frontends {

namespace {

// The length of a UTF-8 sequence from its first byte, 0 when it cannot start one.
int sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 could only start overlong forms of ASCII, so they are refused.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::optional<std::uint8_t> cp437_from_unicode(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<std::uint8_t>(c);
  if (c == platform::kCodePage437[0x7F]) return 0x7F;
  for (std::size_t i = 0x80; i < platform::kCodePage437.size(); ++i) {
    if (platform::kCodePage437[i] == c) return static_cast<std::uint8_t>(i);
  }
  return std::nullopt;
}

std::vector<std::uint8_t> cp437_from_utf8(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = sequence_length(lead);
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
      // Only one byte is skipped, so a cut-off 0xE2 before a final "A" does not take the "A" with
      // it.
      ++i;
      continue;
    }
    // The mask leaves the lead's payload bits: 0xC3 0xA9 gives 3, then 3 * 64 + 0x29 = 0xE9.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    bool well_formed = true;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) well_formed = false;
      c = (c << 6) | (next & 0x3F);
    }
    if (!well_formed) {
      ++i;
      continue;
    }
    if (const std::optional<std::uint8_t> byte = cp437_from_unicode(c)) bytes.push_back(*byte);
    i += static_cast<std::size_t>(length);
  }
  return bytes;
}

}  // namespace vemla::frontends
