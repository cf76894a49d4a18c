#include "platform/keyboard.hpp"

#include <array>
#include <optional>

#include "platform/pc.hpp"

namespace vemla::platform {

namespace {

// With Num Lock off, the keypad digits 0..9 and the dot give these scan codes; 0 is Kp5, which
// gives no key at all.
constexpr std::array<std::uint8_t, 11> kKeypadScanCodes{
    scan::kInsert, scan::kEnd,  scan::kDown, scan::kPageDown, scan::kLeft,   0,
    scan::kRight,  scan::kHome, scan::kUp,   scan::kPageUp,   scan::kDelete,
};

// The BIOS key for a keypad key, or nullopt when it gives none.
std::optional<Key> keypad_key(std::uint8_t code, bool num_lock) {
  switch (code) {
    case kKeypadPlus:
      return Key::character('+');
    case kKeypadMinus:
      return Key::character('-');
    case kKeypadStar:
      return Key::character('*');
    case kKeypadSlash:
      return Key::character('/');
    case kKeypadEnter:
      return Key::character('\r');
    default:
      break;
  }
  if (code > kKeypadDot) return std::nullopt;
  if (num_lock)
    return Key::character(code == kKeypadDot ? '.' : static_cast<std::uint8_t>('0' + code));
  const std::uint8_t scan_code = kKeypadScanCodes[code];
  if (scan_code == 0) return std::nullopt;
  return Key::extended(scan_code);
}

}  // namespace

Keyboard::Keyboard(HostLink& host) : host_(host) {}

std::uint8_t& Keyboard::flags() const {
  if (!lock_flags_) lock_flags_ = host_.num_lock_at_start() ? kNumLockBit : 0;
  return *lock_flags_;
}

std::optional<Key> Keyboard::translate(HostKey key) {
  switch (key.kind) {
    case HostKey::Kind::character:
      return Key::character(key.code);
    case HostKey::Kind::extended:
      return Key::extended(key.code);
    case HostKey::Kind::keypad:
      return keypad_key(key.code, (flags() & kNumLockBit) != 0);
    case HostKey::Kind::num_lock:
      flags() ^= kNumLockBit;
      return std::nullopt;
    case HostKey::Kind::caps_lock:
      flags() ^= kCapsLockBit;
      return std::nullopt;
    case HostKey::Kind::close:
      return Key::close_request();
    case HostKey::Kind::end_of_input:
      return Key::no_more_keys();
  }
  return std::nullopt;
}

Key Keyboard::read_key(bool wait) {
  // Lock keys and Kp5 with Num Lock off reach the BIOS but give no key: keep asking.
  for (;;) {
    const std::optional<HostKey> host_key = host_.next_key(wait);
    if (!host_key) return Key{};
    if (const std::optional<Key> key = translate(*host_key)) return *key;
  }
}

Key Keyboard::poll_key() { return read_key(false); }

Key Keyboard::next_key() { return read_key(true); }

Key Keyboard::wait_key() {
  const Key key = read_key(true);
  // The wait call hands over the NUL of an extended key and drops its scan code.
  return key.kind == Key::Kind::extended ? Key::character(0) : key;
}

}  // namespace vemla::platform
