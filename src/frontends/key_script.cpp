#include "frontends/key_script.hpp"

#include <array>
#include <cctype>

namespace vemla::frontends {

namespace {

using platform::HostKey;
using Kind = HostKey::Kind;

struct NamedKey {
  std::string_view name;
  HostKey key;
};

constexpr HostKey character(char c) { return {Kind::character, static_cast<std::uint8_t>(c)}; }
constexpr HostKey extended(std::uint8_t scan) { return {Kind::extended, scan}; }
constexpr HostKey keypad(std::uint8_t code) { return {Kind::keypad, code}; }

// The names of the script notation and the keys they type.
constexpr auto kNamedKeys = std::to_array<NamedKey>({
    {"esc", character(27)},
    {"enter", character(13)},
    {"tab", character(9)},
    {"backspace", character(8)},
    {"space", character(' ')},
    {"lbrace", character('{')},
    {"rbrace", character('}')},
    {"up", extended(platform::scan::kUp)},
    {"down", extended(platform::scan::kDown)},
    {"left", extended(platform::scan::kLeft)},
    {"right", extended(platform::scan::kRight)},
    {"home", extended(platform::scan::kHome)},
    {"end", extended(platform::scan::kEnd)},
    {"pgup", extended(platform::scan::kPageUp)},
    {"pgdn", extended(platform::scan::kPageDown)},
    {"ins", extended(platform::scan::kInsert)},
    {"del", extended(platform::scan::kDelete)},
    {"f1", extended(platform::scan::kF1)},
    {"f2", extended(platform::scan::kF1 + 1)},
    {"f3", extended(platform::scan::kF1 + 2)},
    {"f4", extended(platform::scan::kF1 + 3)},
    {"f5", extended(platform::scan::kF1 + 4)},
    {"f6", extended(platform::scan::kF1 + 5)},
    {"f7", extended(platform::scan::kF1 + 6)},
    {"f8", extended(platform::scan::kF1 + 7)},
    {"f9", extended(platform::scan::kF1 + 8)},
    {"f10", extended(platform::scan::kF1 + 9)},
    {"f11", extended(platform::scan::kF11)},
    {"f12", extended(platform::scan::kF12)},
    {"kp0", keypad(0)},
    {"kp1", keypad(1)},
    {"kp2", keypad(2)},
    {"kp3", keypad(3)},
    {"kp4", keypad(4)},
    {"kp5", keypad(5)},
    {"kp6", keypad(6)},
    {"kp7", keypad(7)},
    {"kp8", keypad(8)},
    {"kp9", keypad(9)},
    {"kpdot", keypad(platform::kKeypadDot)},
    {"kpplus", keypad(platform::kKeypadPlus)},
    {"kpminus", keypad(platform::kKeypadMinus)},
    {"kpstar", keypad(platform::kKeypadStar)},
    {"kpslash", keypad(platform::kKeypadSlash)},
    {"kpenter", keypad(platform::kKeypadEnter)},
    {"numlock", {Kind::num_lock, 0}},
    {"capslock", {Kind::caps_lock, 0}},
    {"close", {Kind::close, 0}},
});

bool same_name(std::string_view table_name, std::string_view name) {
  if (table_name.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (table_name[i] != std::tolower(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

}  // namespace

std::optional<HostKey> named_key(std::string_view name) {
  for (const NamedKey& entry : kNamedKeys) {
    if (same_name(entry.name, name)) return entry.key;
  }
  return std::nullopt;
}

KeyScript parse_key_script(std::string_view text, bool skip_newlines) {
  KeyScript script;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (skip_newlines && (c == '\n' || c == '\r')) {
      ++i;
      continue;
    }
    if (c != '{') {
      script.keys.push_back(character(c));
      ++i;
      continue;
    }
    const std::size_t close = text.find('}', i + 1);
    const std::size_t line_end = text.find_first_of("\r\n", i + 1);
    if (close == std::string_view::npos || (skip_newlines && line_end < close)) {
      const std::string_view rest = text.substr(i, std::min(line_end, text.size()) - i);
      script.error.assign(1, '"').append(rest).append("\" has no closing \"}\" (type \"{\" as {LBrace})");
      return script;
    }
    const std::string_view name = text.substr(i + 1, close - i - 1);
    const std::optional<HostKey> key = named_key(name);
    if (!key) {
      script.error = "unknown key name \"{" + std::string(name) + "}\"";
      return script;
    }
    script.keys.push_back(*key);
    i = close + 1;
  }
  return script;
}

}  // namespace vemla::frontends
