#include "platform/keyboard.hpp"

#include <array>
#include <optional>

namespace vemla::platform {

namespace {

std::string extended_key(std::uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }

// With Num Lock off, the keypad digits 0..9 and the dot give these scan codes; 0 is Kp5, which
// gives no key at all.
constexpr std::array<std::uint8_t, 11> kKeypadScanCodes{
    scan::kInsert, scan::kEnd,  scan::kDown, scan::kPageDown, scan::kLeft,   0,
    scan::kRight,  scan::kHome, scan::kUp,   scan::kPageUp,   scan::kDelete,
};

// The BIOS key for a keypad key, or nullopt when it gives none.
std::optional<std::string> keypad_key(std::uint8_t code, bool num_lock) {
  switch (code) {
    case kKeypadPlus:
      return "+";
    case kKeypadMinus:
      return "-";
    case kKeypadStar:
      return "*";
    case kKeypadSlash:
      return "/";
    case kKeypadEnter:
      return "\r";
    default:
      break;
  }
  if (code > kKeypadDot) return std::nullopt;
  if (num_lock) return std::string(1, code == kKeypadDot ? '.' : static_cast<char>('0' + code));
  const std::uint8_t scan_code = kKeypadScanCodes[code];
  if (scan_code == 0) return std::nullopt;
  return extended_key(scan_code);
}

}  // namespace

Keyboard::Keyboard(Host& host, const Display& screen) : host_(host), screen_(screen) {}

std::uint8_t& Keyboard::flags() const {
  if (!lock_flags_) lock_flags_ = host_.num_lock_at_start() ? kNumLockBit : 0;
  return *lock_flags_;
}

std::optional<Key> Keyboard::translate(HostKey key) {
  switch (key.kind) {
    case HostKey::Kind::character:
      return Key{std::string(1, static_cast<char>(key.code))};
    case HostKey::Kind::extended:
      return Key{extended_key(key.code)};
    case HostKey::Kind::keypad:
      if (auto text = keypad_key(key.code, (flags() & kNumLockBit) != 0)) {
        return Key{*std::move(text)};
      }
      return std::nullopt;
    case HostKey::Kind::num_lock:
      flags() ^= kNumLockBit;
      return std::nullopt;
    case HostKey::Kind::caps_lock:
      flags() ^= kCapsLockBit;
      return std::nullopt;
    case HostKey::Kind::close:
      return Key{"", true};
  }
  return std::nullopt;
}

Key Keyboard::read_key(bool wait) {
  // Lock keys and Kp5 with Num Lock off reach the BIOS but give no key: keep asking.
  for (;;) {
    const std::optional<HostKey> host_key = host_.next_key(screen_, wait);
    if (!host_key) return Key{};
    if (std::optional<Key> key = translate(*host_key)) return *std::move(key);
  }
}

Key Keyboard::poll_key() { return read_key(false); }

Key Keyboard::next_key() { return read_key(true); }

Key Keyboard::wait_key() {
  Key key = read_key(true);
  // The wait call hands over the NUL of an extended key and drops its scan code.
  if (key.text.size() > 1) key.text.resize(1);
  return key;
}

std::string upper_case(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace vemla::platform
