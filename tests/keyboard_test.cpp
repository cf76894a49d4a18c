// The BIOS keyboard: key codes, the poll and wait calls, the emulated lock-flag
// byte.
#include "platform/keyboard.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/display.hpp"
#include "support/scripted_host.hpp"

namespace vemla::platform {
namespace {

using testing::ScriptedHost;
using Kind = HostKey::Kind;

std::string ext(std::uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }

// Shows a key as the bytes it holds: "NUL 72", "'a'", "<none>".
std::string show(const Key& key) {
  if (key.close) return "<close>";
  if (key.text.empty()) return "<none>";
  std::string out;
  for (unsigned char c : key.text) {
    if (!out.empty()) out += ' ';
    out += c == 0 ? std::string("NUL") : std::to_string(c);
  }
  return out;
}

// A Display only as the screen the host may look at; the keyboard never draws
// on it.
class KeyboardTest : public ::testing::Test {
 protected:
  const Display& screen() {
    static const Display display;
    return display;
  }
};

TEST_F(KeyboardTest, CharactersAndExtendedKeysInPollForm) {
  struct Case {
    HostKey key;
    std::string text;
  };
  const Case cases[] = {
      {{Kind::character, 'a'}, "a"},
      {{Kind::character, 27}, "\x1b"},
      {{Kind::character, 13}, "\r"},
      {{Kind::character, 128}, std::string(1, static_cast<char>(128))},
      {{Kind::character, 0xFF}, std::string(1, static_cast<char>(0xFF))},
      {{Kind::extended, scan::kUp}, ext(72)},
      {{Kind::extended, scan::kDown}, ext(80)},
      {{Kind::extended, scan::kLeft}, ext(75)},
      {{Kind::extended, scan::kRight}, ext(77)},
      {{Kind::extended, scan::kF1}, ext(59)},
      {{Kind::extended, scan::kF12}, ext(134)},
  };
  for (const Case& c : cases) {
    ScriptedHost host{c.key};
    Keyboard keyboard(host, screen());
    const Key polled = keyboard.poll_key();
    EXPECT_EQ(polled, Key{c.text}) << "host key kind " << static_cast<int>(c.key.kind) << " code "
                                   << int{c.key.code} << ": found " << show(polled);
    ScriptedHost waited_host{c.key};
    Keyboard waited(waited_host, screen());
    const Key next = waited.next_key();
    EXPECT_EQ(next, Key{c.text}) << "next_key, code " << int{c.key.code} << ": found "
                                 << show(next);
  }
}

TEST_F(KeyboardTest, PollWithNoKeyReturnsEmptyAtOnce) {
  ScriptedHost host;
  Keyboard keyboard(host, screen());
  EXPECT_EQ(keyboard.poll_key(), Key{});
  EXPECT_EQ(host.asks(), 1);
}

TEST_F(KeyboardTest, WaitKeyOnAnExtendedKeyGivesNulAndDropsTheScanCode) {
  ScriptedHost host;
  host.press_extended(scan::kUp);
  host.type("x");
  Keyboard keyboard(host, screen());
  const Key first = keyboard.wait_key();
  EXPECT_EQ(first, Key{std::string(1, '\0')}) << "found " << show(first);
  // Nothing of the Up key is left: the next wait gets the next key the player
  // presses.
  const Key second = keyboard.wait_key();
  EXPECT_EQ(second, Key{"x"}) << "found " << show(second);
  EXPECT_EQ(keyboard.poll_key(), Key{});
  EXPECT_THROW(keyboard.wait_key(), InputExhausted);
}

TEST_F(KeyboardTest, WaitKeyAfterAnArrowWaitsForANewKey) {
  ScriptedHost host;
  host.press_extended(scan::kRight);
  Keyboard keyboard(host, screen());
  EXPECT_EQ(keyboard.wait_key(), Key{std::string(1, '\0')});
  // A scan code left behind would come back here instead of the host being
  // asked to wait.
  EXPECT_THROW(keyboard.wait_key(), InputExhausted);
  EXPECT_EQ(host.asks(), 2);
}

TEST_F(KeyboardTest, CloseRequestComesBackFromEveryCall) {
  for (int call = 0; call < 3; ++call) {
    ScriptedHost host{{Kind::close, 0}};
    Keyboard keyboard(host, screen());
    const Key key = call == 0   ? keyboard.poll_key()
                    : call == 1 ? keyboard.next_key()
                                : keyboard.wait_key();
    EXPECT_EQ(key, (Key{"", true})) << "call " << call << ": found " << show(key);
  }
}

struct KeypadCase {
  std::uint8_t code;
  std::string num_lock_on;
  std::string num_lock_off;  // empty: no key
};

const KeypadCase kKeypad[] = {
    {0, "0", ext(82)},          {1, "1", ext(79)},          {2, "2", ext(80)},
    {3, "3", ext(81)},          {4, "4", ext(75)},          {5, "5", ""},
    {6, "6", ext(77)},          {7, "7", ext(71)},          {8, "8", ext(72)},
    {9, "9", ext(73)},          {kKeypadDot, ".", ext(83)}, {kKeypadPlus, "+", "+"},
    {kKeypadMinus, "-", "-"},   {kKeypadStar, "*", "*"},    {kKeypadSlash, "/", "/"},
    {kKeypadEnter, "\r", "\r"},
};

TEST_F(KeyboardTest, KeypadFollowsTheNumLockStateAtStart) {
  for (const bool on : {true, false}) {
    for (const KeypadCase& c : kKeypad) {
      ScriptedHost host(on);
      host.push({Kind::keypad, c.code});
      Keyboard keyboard(host, screen());
      EXPECT_EQ(keyboard.read_lock_flags(), on ? kNumLockBit : 0);
      const Key key = keyboard.poll_key();
      EXPECT_EQ(key, Key{on ? c.num_lock_on : c.num_lock_off})
          << "keypad code " << int{c.code} << " with Num Lock " << (on ? "on" : "off") << ": found "
          << show(key);
    }
  }
}

TEST_F(KeyboardTest, KeypadFollowsTheLockFlagsTheGameWrites) {
  ScriptedHost host(true);
  for (int i = 0; i < 3; ++i) host.push({Kind::keypad, 8});
  Keyboard keyboard(host, screen());
  EXPECT_EQ(keyboard.poll_key(), Key{"8"});
  keyboard.write_lock_flags(static_cast<std::uint8_t>(keyboard.read_lock_flags() & ~kNumLockBit));
  EXPECT_EQ(keyboard.read_lock_flags(), 0);
  const Key off = keyboard.poll_key();
  EXPECT_EQ(off, Key{ext(72)}) << "found " << show(off);
  keyboard.write_lock_flags(kNumLockBit | kCapsLockBit);
  EXPECT_EQ(keyboard.poll_key(), Key{"8"});
}

TEST_F(KeyboardTest, LockKeysToggleTheirBitsAndGiveNoKey) {
  ScriptedHost host;
  host.push({Kind::num_lock, 0});
  host.push({Kind::keypad, 4});
  host.push({Kind::caps_lock, 0});
  host.push({Kind::num_lock, 0});
  host.push({Kind::keypad, 4});
  host.push({Kind::num_lock, 0});
  Keyboard keyboard(host, screen());
  EXPECT_EQ(keyboard.read_lock_flags(), 0);
  // The wait goes past the Num Lock key to the keypad key, now a digit.
  EXPECT_EQ(keyboard.wait_key(), Key{"4"});
  EXPECT_EQ(keyboard.read_lock_flags(), kNumLockBit);
  // Caps Lock and Num Lock give no key; the Kp4 after them is Left again.
  const Key left = keyboard.next_key();
  EXPECT_EQ(left, Key{ext(75)}) << "found " << show(left);
  EXPECT_EQ(keyboard.read_lock_flags(), kCapsLockBit);
  // A poll that finds only a lock key sees no key.
  EXPECT_EQ(keyboard.poll_key(), Key{});
  EXPECT_EQ(keyboard.read_lock_flags(), kCapsLockBit | kNumLockBit);
}

TEST_F(KeyboardTest, Keypad5WithNumLockOffIsPassedOver) {
  ScriptedHost host;
  host.push({Kind::keypad, 5});
  host.type("q");
  Keyboard keyboard(host, screen());
  EXPECT_EQ(keyboard.wait_key(), Key{"q"});
}

TEST(UpperCase, OnlyLowerCaseLettersChange) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  const std::string upper = upper_case(all);
  ASSERT_EQ(upper.size(), all.size());
  for (int c = 0; c < 256; ++c) {
    const int expected = c >= 'a' && c <= 'z' ? c - 32 : c;
    EXPECT_EQ(static_cast<unsigned char>(upper[static_cast<std::size_t>(c)]), expected)
        << "code " << c;
  }
  EXPECT_EQ(upper_case(ext(72)), ext(72));
  EXPECT_EQ(upper_case(""), "");
}

}  // namespace
}  // namespace vemla::platform
