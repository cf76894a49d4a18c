// The BIOS keyboard: key codes, the wait and poll calls, and the lock-flag byte.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/host.hpp"

namespace vemla::platform {

class HostLink;

inline constexpr std::uint8_t kNumLockBit = 0x20;
inline constexpr std::uint8_t kCapsLockBit = 0x40;

// What the BIOS hands the program for one key: nothing, one character, or NUL followed by a scan
// code; beside them, the two things a host can say instead of a key.
struct Key {
  enum class Kind : std::uint8_t {
    none,          // no key was pending
    character,     // code: the character (code page 437)
    extended,      // NUL + scan code; code: the scan code
    close,         // the player asked to close the window
    end_of_input,  // the host has no more keys
  };
  Kind kind = Kind::none;
  std::uint8_t code = 0;
  friend bool operator==(Key, Key) = default;

  static constexpr Key character(std::uint8_t c) { return {Kind::character, c}; }
  static constexpr Key extended(std::uint8_t scan) { return {Kind::extended, scan}; }
  static constexpr Key close_request() { return {Kind::close, 0}; }
  static constexpr Key no_more_keys() { return {Kind::end_of_input, 0}; }
  // a..z become A..Z; every other key is unchanged.
  constexpr Key upper_case() const {
    if (kind == Kind::character && code >= 'a' && code <= 'z') {
      return character(static_cast<std::uint8_t>(code - 'a' + 'A'));
    }
    return *this;
  }
  constexpr bool is(char c) const {
    return kind == Kind::character && code == static_cast<std::uint8_t>(c);
  }
};

class Keyboard {
 public:
  explicit Keyboard(HostLink& host);

  // Without waiting: none when no key is pending, else the key.
  Key poll_key();
  // Blocks until a key, in poll form (NUL + scan code for an extended key): the command loop's
  // poll, which would otherwise spin while the player thinks.
  Key next_key();
  // Blocks until a key and returns one character: NUL for an extended key, whose scan code is
  // dropped.
  Key wait_key();

  std::uint8_t read_lock_flags() const { return flags(); }
  void write_lock_flags(std::uint8_t flags) { lock_flags_ = flags; }

 private:
  // The BIOS key for a host key, or nullopt for one that gives none (a lock key, Kp5 with Num
  // Lock off); the lock keys switch their bits here.
  std::optional<Key> translate(HostKey key);
  Key read_key(bool wait);

  HostLink& host_;
  // The byte starts from the keyboard's real Num Lock, read when first needed: a window learns
  // the lock state only once it has the keyboard, after start-up.
  std::uint8_t& flags() const;
  mutable std::optional<std::uint8_t> lock_flags_;
};

}  // namespace vemla::platform
