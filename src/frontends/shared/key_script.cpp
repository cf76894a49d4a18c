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

}  // namespace

std::optional<HostKey> named_key(std::string_view name) {
  if (const std::optional<HostKey> key = find(kPcKeyNames, name)) return key;
  return find(kKeypadKeyNames, name);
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
      script.error.assign(1, '"').append(rest).append(
          "\" has no closing \"}\" (type \"{\" as {LBrace})");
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
