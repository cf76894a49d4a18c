// The seam between the game and a front end: what the front end shows, the keys it hands over,
// and the end of the run.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/damage.hpp"

namespace vemla::platform {

class Display;

// A physical key as the front end sees it, before the BIOS turns it into a key code.
struct HostKey {
  enum class Kind : std::uint8_t {
    character,     // a typed character (code page 437 byte): letters, digits, punctuation, Esc 27,
                   // Enter 13, Tab 9, Backspace 8, Space 32
    extended,      // a key that the BIOS reports as NUL + scan code: arrows, F1..F12, Home, ...
    keypad,        // a keypad key whose meaning depends on Num Lock; code: kKeypad* below
    num_lock,      // toggles the Num Lock bit of the lock flags
    caps_lock,     // toggles the Caps Lock bit of the lock flags
    close,         // the player asked to close the window (or the process got SIGINT/SIGTERM)
    end_of_input,  // there will be no more keys (a used-up key script)
  };
  Kind kind = Kind::character;
  std::uint8_t code = 0;
  friend bool operator==(HostKey, HostKey) = default;

  static constexpr HostKey typed(std::uint8_t c) { return {Kind::character, c}; }
  static constexpr HostKey extended_key(std::uint8_t scan) { return {Kind::extended, scan}; }
  static constexpr HostKey keypad_key(std::uint8_t code) { return {Kind::keypad, code}; }
  static constexpr HostKey close_request() { return {Kind::close, 0}; }
  static constexpr HostKey no_more_keys() { return {Kind::end_of_input, 0}; }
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

// How a run of the game ended, for the front end to act on.
struct RunResult {
  bool ended = false;   // the game reached its end; false when the host's keys ran out first
  int exit_status = 0;  // the program's exit status, when it ended
  bool closed = false;  // it ended on a close request: the front end leaves at once
  // The player answered Y, but the game could not be saved: the file's name and the system's
  // reason, for the front end to tell ("Not Saved!" was shown on the screen).
  struct SaveFailure {
    std::string file_name;
    std::string reason;
  };
  std::optional<SaveFailure> save_failure;
  // The progress file was there at the start but could not be read: it was left as it was, and
  // the player's Y saved the game beside it under a new name, which the front end tells.
  // Or the progress file was replaced by another file (or a link) while the game played, and the
  // save did not replace that (moved).
  struct SavedBeside {
    std::string file_name;        // the new file: "vemla8-20250601-142233.sav"
    std::string unreadable_name;  // the file left as it was: "vemla8.sav"
    std::string reason;           // why it could not be read, or what happened to it
    bool moved = false;
  };
  std::optional<SavedBeside> saved_beside;
};

// What a front end implements: the game's three calls to the world outside the emulated PC.
class Host {
 public:
  virtual ~Host() = default;
  // Shows the screen. Called only when the picture changed since the last call, and always
  // before a key is asked for, so a host never needs to track changes itself: every pixel that
  // changed since the last call is in one of the `changed` rectangles (the first call's cover the
  // whole screen), and a host may show again just those.
  virtual void present(const Display& screen, std::span<const PixelRect> changed) = 0;
  // The next key. With wait, blocks until there is one; without, returns nullopt at once when
  // none is pending. A host that will never have another key (a used-up script) returns an
  // end_of_input key.
  virtual std::optional<HostKey> next_key(bool wait) = 0;
  // The run is over; the screen as it stands has been presented.
  virtual void ended(const RunResult& result) = 0;
  // The keyboard's Num Lock state when the game starts.
  virtual bool num_lock_at_start() const { return false; }
};

}  // namespace vemla::platform
