#include "frontends/shared/key_script.hpp"

#include <cctype>
#include <span>

#include "frontends/shared/pc_keys.hpp"

namespace vemla::frontends {

namespace {

using platform::HostKey;

// Names are matched without regard to case; a key with no script name has none to match.
bool same_name(std::string_view table_name, std::string_view name) {
  if (table_name.empty() || table_name.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (table_name[i] != std::tolower(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

std::optional<HostKey> find(std::span<const PcKeyName> table, std::string_view name) {
  for (const PcKeyName& entry : table) {
    if (same_name(entry.script, name)) return entry.key;
  }
  return std::nullopt;
}

// A piece of a script as an error quotes it: cut short, so that a broken name early in a script
// of megabytes is told in a line, not in megabytes.
std::string quoted_piece(std::string_view piece) {
  constexpr std::size_t kMostQuoted = 40;
  if (piece.size() <= kMostQuoted) return "\"" + std::string(piece) + "\"";
  return "\"" + std::string(piece.substr(0, kMostQuoted)) + "...\"";
}

// {Click X,Y}: a click at a point of the screen; {WheelUp} and {WheelDown}: a notch of the
// wheel. Nullopt when NAME is none of them; a failure when it is a click at no point.
Result<std::optional<PointerInput>> pointer_name(std::string_view name) {
  using Kind = PointerInput::Kind;
  if (same_name("wheelup", name)) return std::optional(PointerInput{Kind::wheel_up, {}});
  if (same_name("wheeldown", name)) return std::optional(PointerInput{Kind::wheel_down, {}});
  if (name.size() < 6 || !same_name("click ", name.substr(0, 6))) {
    return std::optional<PointerInput>();
  }
  const auto number = [](std::string_view digits, int largest) -> std::optional<int> {
    if (digits.empty() || digits.size() > 3) return std::nullopt;
    int value = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    return value <= largest ? std::optional<int>(value) : std::nullopt;
  };
  const std::string_view point = name.substr(6);
  const std::size_t comma = point.find(',');
  const std::optional<int> x =
      comma == std::string_view::npos ? std::nullopt : number(point.substr(0, comma), 639);
  const std::optional<int> y = x ? number(point.substr(comma + 1), 479) : std::nullopt;
  if (!y) {
    return Failed{quoted_piece("{" + std::string(name) + "}") +
                  " is no point of the screen: {Click X,Y} with X from 0 to 639 and Y from 0 to "
                  "479"};
  }
  return std::optional(PointerInput{Kind::press, {*x, *y}});
}

}  // namespace

void KeyScript::append(const KeyScript& more) {
  for (const PlacedPointer& placed : more.pointers) {
    pointers.push_back({keys.size() + placed.before_key, placed.pointer});
  }
  keys.insert(keys.end(), more.keys.begin(), more.keys.end());
}

std::optional<HostKey> named_key(std::string_view name) {
  if (const std::optional<HostKey> key = find(kPcKeyNames, name)) return key;
  return find(kKeypadKeyNames, name);
}

Result<KeyScript> parse_key_script(std::string_view text, bool skip_newlines) {
  KeyScript script;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (skip_newlines && (c == '\n' || c == '\r')) {
      ++i;
      continue;
    }
    if (c != '{') {
      script.keys.push_back(HostKey::typed(static_cast<std::uint8_t>(c)));
      ++i;
      continue;
    }
    // Each name is looked at once: the line end is looked for only up to the name's end, so a
    // line of many names parses in one pass.
    const std::size_t close = text.find('}', i + 1);
    const std::string_view name_text = text.substr(i + 1, close - std::min(close, i + 1));
    const std::size_t line_end_in_name = name_text.find_first_of("\r\n");
    if (close == std::string_view::npos ||
        (skip_newlines && line_end_in_name != std::string_view::npos)) {
      const std::size_t line_end = line_end_in_name != std::string_view::npos
                                       ? i + 1 + line_end_in_name
                                       : text.find_first_of("\r\n", i + 1);
      const std::string_view rest = text.substr(i, std::min(line_end, text.size()) - i);
      return Failed{quoted_piece(rest) + " has no closing \"}\" (type \"{\" as {LBrace})"};
    }
    const std::string_view name = text.substr(i + 1, close - i - 1);
    const Result<std::optional<PointerInput>> pointer = pointer_name(name);
    if (!pointer) return pointer.failure();
    if (*pointer) {
      script.pointers.push_back({script.keys.size(), **pointer});
      i = close + 1;
      continue;
    }
    const std::optional<HostKey> key = named_key(name);
    if (!key) return Failed{"unknown key name " + quoted_piece("{" + std::string(name) + "}")};
    script.keys.push_back(*key);
    i = close + 1;
  }
  return script;
}

}  // namespace vemla::frontends
