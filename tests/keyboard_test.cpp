// The BIOS keyboard: key codes, the poll and wait calls, the emulated lock-flag byte; and the
// PC's link to its host, which shows the host the screen only when it changed.
#include "platform/keyboard.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/pc.hpp"
#include "support/scripted_host.hpp"

namespace vemla::platform {
namespace {

using testing::ScriptedHost;
using Kind = HostKey::Kind;

// Shows a key as the bytes it holds: "NUL 72", "97", "<none>".
std::string show(const Key& key) {
  switch (key.kind) {
    case Key::Kind::none:
      return "<none>";
    case Key::Kind::character:
      return std::to_string(key.code);
    case Key::Kind::extended:
      return "NUL " + std::to_string(key.code);
    case Key::Kind::close:
      return "<close>";
    case Key::Kind::end_of_input:
      return "<end of input>";
  }
  return "?";
}

constexpr Key kNone{};
constexpr Key character(std::uint8_t c) { return Key::character(c); }
constexpr Key ext(std::uint8_t scan) { return Key::extended(scan); }

// The keyboard of a PC whose host is a script; the screen is never drawn on.
struct Wired {
  explicit Wired(ScriptedHost script) : host(std::move(script)) {}
  ScriptedHost host;
  Pc pc{host, "."};
  Keyboard& keyboard = pc.keyboard;
};

TEST(Keyboard, CharactersAndExtendedKeysInPollForm) {
  struct Case {
    HostKey key;
    Key bios;
  };
  const Case cases[] = {
      {HostKey::typed('a'), character('a')},
      {HostKey::typed(27), character(27)},
      {HostKey::typed(13), character(13)},
      {HostKey::typed(128), character(128)},
      {HostKey::typed(0xFF), character(0xFF)},
      {HostKey::extended_key(scan::kUp), ext(72)},
      {HostKey::extended_key(scan::kDown), ext(80)},
      {HostKey::extended_key(scan::kLeft), ext(75)},
      {HostKey::extended_key(scan::kRight), ext(77)},
      {HostKey::extended_key(scan::kF1), ext(59)},
      {HostKey::extended_key(scan::kF12), ext(134)},
  };
  for (const Case& c : cases) {
    Wired polled(ScriptedHost{c.key});
    const Key poll = polled.keyboard.poll_key();
    EXPECT_EQ(poll, c.bios) << "host key kind " << static_cast<int>(c.key.kind) << " code "
                            << int{c.key.code} << ": found " << show(poll);
    Wired waited(ScriptedHost{c.key});
    const Key next = waited.keyboard.next_key();
    EXPECT_EQ(next, c.bios) << "next_key, code " << int{c.key.code} << ": found " << show(next);
  }
}

TEST(Keyboard, PollWithNoKeyReturnsNoneAtOnce) {
  Wired wired{ScriptedHost{}};
  EXPECT_EQ(wired.keyboard.poll_key(), kNone);
  EXPECT_EQ(wired.host.asks(), 1);
}

TEST(Keyboard, WaitKeyOnAnExtendedKeyGivesNulAndDropsTheScanCode) {
  ScriptedHost script;
  script.press_extended(scan::kUp);
  script.type("x");
  Wired wired(std::move(script));
  const Key first = wired.keyboard.wait_key();
  EXPECT_EQ(first, character(0)) << "found " << show(first);
  // Nothing of the Up key is left: the next wait gets the next key the player presses.
  const Key second = wired.keyboard.wait_key();
  EXPECT_EQ(second, character('x')) << "found " << show(second);
  EXPECT_EQ(wired.keyboard.poll_key(), kNone);
  EXPECT_EQ(wired.keyboard.wait_key(), Key::no_more_keys());
}

TEST(Keyboard, WaitKeyAfterAnArrowWaitsForANewKey) {
  ScriptedHost script;
  script.press_extended(scan::kRight);
  Wired wired(std::move(script));
  EXPECT_EQ(wired.keyboard.wait_key(), character(0));
  // A scan code left behind would come back here instead of the host being asked to wait.
  EXPECT_EQ(wired.keyboard.wait_key(), Key::no_more_keys());
  EXPECT_EQ(wired.host.asks(), 2);
}

TEST(Keyboard, CloseRequestComesBackFromEveryCall) {
  for (int call = 0; call < 3; ++call) {
    Wired wired(ScriptedHost{HostKey::close_request()});
    const Key key = call == 0   ? wired.keyboard.poll_key()
                    : call == 1 ? wired.keyboard.next_key()
                                : wired.keyboard.wait_key();
    EXPECT_EQ(key, Key::close_request()) << "call " << call << ": found " << show(key);
  }
}

struct KeypadCase {
  std::uint8_t code;
  Key num_lock_on;
  Key num_lock_off;  // none: no key
};

const KeypadCase kKeypad[] = {
    {0, character('0'), ext(82)},
    {1, character('1'), ext(79)},
    {2, character('2'), ext(80)},
    {3, character('3'), ext(81)},
    {4, character('4'), ext(75)},
    {5, character('5'), kNone},
    {6, character('6'), ext(77)},
    {7, character('7'), ext(71)},
    {8, character('8'), ext(72)},
    {9, character('9'), ext(73)},
    {kKeypadDot, character('.'), ext(83)},
    {kKeypadPlus, character('+'), character('+')},
    {kKeypadMinus, character('-'), character('-')},
    {kKeypadStar, character('*'), character('*')},
    {kKeypadSlash, character('/'), character('/')},
    {kKeypadEnter, character('\r'), character('\r')},
};

TEST(Keyboard, KeypadFollowsTheNumLockStateAtStart) {
  for (const bool on : {true, false}) {
    for (const KeypadCase& c : kKeypad) {
      ScriptedHost script(on);
      script.push(HostKey::keypad_key(c.code));
      Wired wired(std::move(script));
      EXPECT_EQ(wired.keyboard.read_lock_flags(), on ? kNumLockBit : 0);
      const Key key = wired.keyboard.poll_key();
      EXPECT_EQ(key, on ? c.num_lock_on : c.num_lock_off)
          << "keypad code " << int{c.code} << " with Num Lock " << (on ? "on" : "off") << ": found "
          << show(key);
    }
  }
}

TEST(Keyboard, KeypadFollowsTheLockFlagsTheGameWrites) {
  ScriptedHost script(true);
  for (int i = 0; i < 3; ++i) script.push(HostKey::keypad_key(8));
  Wired wired(std::move(script));
  Keyboard& keyboard = wired.keyboard;
  EXPECT_EQ(keyboard.poll_key(), character('8'));
  keyboard.write_lock_flags(static_cast<std::uint8_t>(keyboard.read_lock_flags() & ~kNumLockBit));
  EXPECT_EQ(keyboard.read_lock_flags(), 0);
  const Key off = keyboard.poll_key();
  EXPECT_EQ(off, ext(72)) << "found " << show(off);
  keyboard.write_lock_flags(kNumLockBit | kCapsLockBit);
  EXPECT_EQ(keyboard.poll_key(), character('8'));
}

TEST(Keyboard, LockKeysToggleTheirBitsAndGiveNoKey) {
  ScriptedHost script;
  script.push({Kind::num_lock, 0});
  script.push(HostKey::keypad_key(4));
  script.push({Kind::caps_lock, 0});
  script.push({Kind::num_lock, 0});
  script.push(HostKey::keypad_key(4));
  script.push({Kind::num_lock, 0});
  Wired wired(std::move(script));
  Keyboard& keyboard = wired.keyboard;
  EXPECT_EQ(keyboard.read_lock_flags(), 0);
  // The wait goes past the Num Lock key to the keypad key, now a digit.
  EXPECT_EQ(keyboard.wait_key(), character('4'));
  EXPECT_EQ(keyboard.read_lock_flags(), kNumLockBit);
  // Caps Lock and Num Lock give no key; the Kp4 after them is Left again.
  const Key left = keyboard.next_key();
  EXPECT_EQ(left, ext(75)) << "found " << show(left);
  EXPECT_EQ(keyboard.read_lock_flags(), kCapsLockBit);
  // A poll that finds only a lock key sees no key.
  EXPECT_EQ(keyboard.poll_key(), kNone);
  EXPECT_EQ(keyboard.read_lock_flags(), kCapsLockBit | kNumLockBit);
}

TEST(Keyboard, Keypad5WithNumLockOffIsPassedOver) {
  ScriptedHost script;
  script.push(HostKey::keypad_key(5));
  script.type("q");
  Wired wired(std::move(script));
  EXPECT_EQ(wired.keyboard.wait_key(), character('q'));
}

TEST(UpperCase, OnlyLowerCaseLettersChange) {
  for (int c = 0; c < 256; ++c) {
    const auto code = static_cast<std::uint8_t>(c);
    const Key expected = character(c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 32) : code);
    EXPECT_EQ(character(code).upper_case(), expected) << "code " << c;
    // An extended key whose scan code falls among the small letters is not a letter.
    EXPECT_EQ(ext(code).upper_case(), ext(code)) << "scan code " << c;
  }
  EXPECT_EQ(kNone.upper_case(), kNone);
}

// The host sees the screen before every key it is asked for, but only when it changed since it
// last saw it, and once more when the run ends.
TEST(HostLink, PresentsOnlyAChangedScreenAndBeforeTheEnd) {
  ScriptedHost script;
  script.type("abc");
  Wired wired(std::move(script));
  Pc& pc = wired.pc;
  pc.keyboard.wait_key();
  EXPECT_EQ(wired.host.presents(), 1) << "the first key shows the screen as it stands";
  EXPECT_EQ(wired.host.screen(), &pc.display);
  pc.keyboard.wait_key();
  EXPECT_EQ(wired.host.presents(), 1) << "an unchanged screen is not shown again";
  pc.display.plot_point({1, 1}, colour::kRed);
  pc.keyboard.wait_key();
  EXPECT_EQ(wired.host.presents(), 2);
  pc.link.end(RunResult{true, 0, false, std::nullopt, std::nullopt});
  EXPECT_EQ(wired.host.presents(), 2) << "nothing changed before the end";
  ASSERT_TRUE(wired.host.result().has_value());
  EXPECT_TRUE(wired.host.result()->ended);
  pc.display.plot_point({2, 2}, colour::kRed);
  pc.link.end(RunResult{});
  EXPECT_EQ(wired.host.presents(), 3)
      << "the last picture is shown before the host hears of the end";
}

}  // namespace
}  // namespace vemla::platform
