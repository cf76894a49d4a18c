// The BIOS keyboard: key codes, the wait and poll calls, and the lock-flag byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/host.hpp"

namespace vemla::platform {

class Display;

inline constexpr std::uint8_t kNumLockBit = 0x20;
inline constexpr std::uint8_t kCapsLockBit = 0x40;

// What the BIOS hands the program for one key: empty (no key), one character, or NUL followed by
// the scan code. A close request is reported beside it, with empty text.
struct Key {
  std::string text;
  bool close = false;
  friend bool operator==(const Key&, const Key&) = default;
};

class Keyboard {
 public:
  Keyboard(Host& host, const Display& screen);

  // Without waiting: empty when no key is pending, else the key.
  Key poll_key();
  // Blocks until a key, in poll form (NUL + scan code for an extended key): the command loop's
  // poll, which would otherwise spin while the player thinks.
  Key next_key();
  // Blocks until a key and returns one character: NUL for an extended key, whose scan code is
  // dropped. A close request comes back as Key{"", true}.
  Key wait_key();

  std::uint8_t read_lock_flags() const { return flags(); }
  void write_lock_flags(std::uint8_t flags) { lock_flags_ = flags; }

 private:
  // The BIOS key for a host key, or nullopt for one that gives none (a lock key, Kp5 with Num
  // Lock off); the lock keys switch their bits here.
  std::optional<Key> translate(HostKey key);
  Key read_key(bool wait);

  Host& host_;
  const Display& screen_;
  // The byte starts from the keyboard's real Num Lock, read when first needed: a window learns
  // the lock state only once it has the keyboard, after start-up.
  std::uint8_t& flags() const;
  mutable std::optional<std::uint8_t> lock_flags_;
};

// a..z become A..Z; every other code is unchanged.
std::string upper_case(std::string text);

}  // namespace vemla::platform
