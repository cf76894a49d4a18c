// What a front end gives the emulated PC: the keys the player presses, and a look at the screen.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace vemla::platform {

class Display;

// A physical key as the front end sees it, before the BIOS turns it into a key code.
struct HostKey {
  enum class Kind : std::uint8_t {
    character,  // a typed character (code page 437 byte): letters, digits, punctuation, Esc 27,
                // Enter 13, Tab 9, Backspace 8, Space 32
    extended,   // a key that the BIOS reports as NUL + scan code: arrows, F1..F12, Home, ...
    keypad,     // a keypad key whose meaning depends on Num Lock; code: kKeypad* below
    num_lock,   // toggles the Num Lock bit of the lock flags
    caps_lock,  // toggles the Caps Lock bit of the lock flags
    close,      // the player asked to close the window (or the process got SIGINT/SIGTERM)
  };
  Kind kind = Kind::character;
  std::uint8_t code = 0;
  friend bool operator==(HostKey, HostKey) = default;

  static constexpr HostKey typed(std::uint8_t c) { return {Kind::character, c}; }
  static constexpr HostKey extended_key(std::uint8_t scan) { return {Kind::extended, scan}; }
  static constexpr HostKey keypad_key(std::uint8_t code) { return {Kind::keypad, code}; }
};

// Keypad key codes for HostKey::Kind::keypad: 0..9 are the digit keys.
inline constexpr std::uint8_t kKeypadDot = 10;
inline constexpr std::uint8_t kKeypadPlus = 11;
inline constexpr std::uint8_t kKeypadMinus = 12;
inline constexpr std::uint8_t kKeypadStar = 13;
inline constexpr std::uint8_t kKeypadSlash = 14;
inline constexpr std::uint8_t kKeypadEnter = 15;

// BIOS scan codes of the extended keys.
namespace scan {
inline constexpr std::uint8_t kF1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
}  // namespace scan

// Thrown by a host when it has no more keys to give (a headless script that is used up); the
// game's main line catches it and the run ends where it stood.
struct InputExhausted : std::exception {
  const char* what() const noexcept override { return "no more keys"; }
};

class Host {
 public:
  virtual ~Host() = default;
  // The next key. With wait, blocks until there is one (a window host presents the screen first
  // when its generation moved, then sleeps on its event queue); without, returns nullopt at once
  // when none is pending. A scripted host throws InputExhausted when its keys are used up and a
  // key is waited for.
  virtual std::optional<HostKey> next_key(const Display& screen, bool wait) = 0;
  // The keyboard's Num Lock state when the game starts.
  virtual bool num_lock_at_start() const { return false; }
};

}  // namespace vemla::platform
