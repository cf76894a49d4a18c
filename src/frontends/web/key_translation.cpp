#include "frontends/web/key_translation.hpp"

#include <span>
#include <vector>

#include "frontends/shared/cp437.hpp"
#include "frontends/shared/pc_keys.hpp"

namespace vemla::frontends::web {

namespace {

using platform::HostKey;

// The key the browser names so; a key with no browser name stays with the browser.
std::optional<HostKey> find(std::span<const PcKeyName> table, std::string_view name) {
  for (const PcKeyName& entry : table) {
    if (!entry.browser.empty() && entry.browser == name) return entry.key;
  }
  return std::nullopt;
}

// Whether UTF-8 text is one character; key names ("Shift", "Dead") are several.
bool one_character(std::string_view text) {
  int starts = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++starts;
  }
  return starts == 1;
}

}  // namespace

std::optional<HostKey> translate_key_down(const KeyDown& event) {
  // AltGr reports Ctrl and Alt as well, and types characters.
  const bool alt_graph = (event.modifiers & kAltGraph) != 0;
  const bool shortcut =
      (event.modifiers & kMeta) != 0 || (!alt_graph && (event.modifiers & (kCtrl | kAlt)) != 0);
  if (shortcut) return std::nullopt;
  if (const std::optional<HostKey> key = find(kKeypadKeyNames, event.code)) return key;
  if (const std::optional<HostKey> key = find(kPcKeyNames, event.key)) return key;
  if (!one_character(event.key)) return std::nullopt;
  const std::vector<std::uint8_t> typed = cp437_from_utf8(event.key);
  if (typed.size() != 1) return std::nullopt;
  return HostKey::typed(typed.front());
}

}  // namespace vemla::frontends::web
