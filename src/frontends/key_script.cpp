/*
 * Turns script text into key presses: a character outside braces types itself, and a name in
 * braces, such as {Up}, is looked up in kNamedKeys. parse_key_script walks the text once from left
 * to right and asks named_key for each name. The first mistake ends the walk with a message in
 * error, while the keys read before it stay in the script, so error has to be looked at before the
 * keys are used.
 */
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


// The names of the script notation and the keys they type.
constexpr auto kNamedKeys = std::to_array<NamedKey>({
    {"esc", HostKey::typed(27)},
    {"enter", HostKey::typed(13)},
    {"tab", HostKey::typed(9)},
    {"backspace", HostKey::typed(8)},
    {"space", HostKey::typed(' ')},
    {"lbrace", HostKey::typed('{')},
    {"rbrace", HostKey::typed('}')},
    {"up", HostKey::extended_key(platform::scan::kUp)},
    {"down", HostKey::extended_key(platform::scan::kDown)},
    {"left", HostKey::extended_key(platform::scan::kLeft)},
    {"right", HostKey::extended_key(platform::scan::kRight)},
    {"home", HostKey::extended_key(platform::scan::kHome)},
    {"end", HostKey::extended_key(platform::scan::kEnd)},
    {"pgup", HostKey::extended_key(platform::scan::kPageUp)},
    {"pgdn", HostKey::extended_key(platform::scan::kPageDown)},
    {"ins", HostKey::extended_key(platform::scan::kInsert)},
    {"del", HostKey::extended_key(platform::scan::kDelete)},
    {"f1", HostKey::extended_key(platform::scan::kF1)},
    {"f2", HostKey::extended_key(platform::scan::kF1 + 1)},
    {"f3", HostKey::extended_key(platform::scan::kF1 + 2)},
    {"f4", HostKey::extended_key(platform::scan::kF1 + 3)},
    {"f5", HostKey::extended_key(platform::scan::kF1 + 4)},
    {"f6", HostKey::extended_key(platform::scan::kF1 + 5)},
    {"f7", HostKey::extended_key(platform::scan::kF1 + 6)},
    {"f8", HostKey::extended_key(platform::scan::kF1 + 7)},
    {"f9", HostKey::extended_key(platform::scan::kF1 + 8)},
    {"f10", HostKey::extended_key(platform::scan::kF1 + 9)},
    {"f11", HostKey::extended_key(platform::scan::kF11)},
    {"f12", HostKey::extended_key(platform::scan::kF12)},
    {"kp0", HostKey::keypad_key(0)},
    {"kp1", HostKey::keypad_key(1)},
    {"kp2", HostKey::keypad_key(2)},
    {"kp3", HostKey::keypad_key(3)},
    {"kp4", HostKey::keypad_key(4)},
    {"kp5", HostKey::keypad_key(5)},
    {"kp6", HostKey::keypad_key(6)},
    {"kp7", HostKey::keypad_key(7)},
    {"kp8", HostKey::keypad_key(8)},
    {"kp9", HostKey::keypad_key(9)},
    {"kpdot", HostKey::keypad_key(platform::kKeypadDot)},
    {"kpplus", HostKey::keypad_key(platform::kKeypadPlus)},
    {"kpminus", HostKey::keypad_key(platform::kKeypadMinus)},
    {"kpstar", HostKey::keypad_key(platform::kKeypadStar)},
    {"kpslash", HostKey::keypad_key(platform::kKeypadSlash)},
    {"kpenter", HostKey::keypad_key(platform::kKeypadEnter)},
    {"numlock", {Kind::num_lock, 0}},
    {"capslock", {Kind::caps_lock, 0}},
    {"close", {Kind::close, 0}},
});

// Only the second argument is lowered, so the table's names have to be in lower case: {LBrace}
// matches lbrace, but a table entry with a capital would match nothing.
bool same_name(std::string_view table_name, std::string_view name) {
  if (table_name.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // The cast matters where char is signed: tolower is undefined for negative values other than
    // EOF.
    if (table_name[i] != std::tolower(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

}  // namespace

// The empty name of {} matches no entry, so it ends up as an unknown key like a misspelt one.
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
    // Without skip_newlines a line break is typed like other characters, as code 10 or 13.
    if (skip_newlines && (c == '\n' || c == '\r')) {
      ++i;
      continue;
    }
    if (c != '{') {
      // A "}" with no "{" before it lands here too and types itself. Text in a multi-byte encoding
      // gives one key for each byte.
      script.keys.push_back(HostKey::typed(static_cast<std::uint8_t>(c)));
      ++i;
      continue;
    }
    const std::size_t close = text.find('}', i + 1);
    const std::size_t line_end = text.find_first_of("\r\n", i + 1);
    // With skip_newlines a name may not run over a line end: in "{up", a line break, then "A}",
    // line_end is 3 and close is 5, so the brace counts as unclosed. Where there is no line break,
    // line_end is npos, the largest value, and the comparison is false.
    if (close == std::string_view::npos || (skip_newlines && line_end < close)) {
      // Quotes the text from the brace to the end of its line; the min turns npos into the end of
      // the text.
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
    // In "a{Up}b", i is 1 and close is 4: the name is the 2 characters from index 2, and reading
    // goes on at 5, the b.
    i = close + 1;
  }
  return script;
}

}  // namespace vemla::frontends
