#include "frontends/shared/cp437.hpp"

#include "platform/code_page_437.hpp"

namespace vemla::frontends {

std::optional<std::uint8_t> cp437_from_unicode(char32_t c) {
  // Typed text never gives the low codes: those would be control keys (1Bh is Esc).
  const std::optional<std::uint8_t> code = platform::cp437_code_of(c);
  if (code && *code < 0x20) return std::nullopt;
  return code;
}

std::vector<std::uint8_t> cp437_from_utf8(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  while (!text.empty()) {
    const platform::Utf8Character c = platform::first_utf8_character(text);
    if (c.length == 0) {
      text.remove_prefix(1);
      continue;
    }
    if (const std::optional<std::uint8_t> byte = cp437_from_unicode(c.code_point)) {
      bytes.push_back(*byte);
    }
    text.remove_prefix(c.length);
  }
  return bytes;
}

}  // namespace vemla::frontends
