// The key notation of vemla-headless and the typed text of the window, down to the key codes.
#include "frontends/shared/key_script.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "frontends/shared/cp437.hpp"

namespace vemla::frontends {
namespace {

using platform::HostKey;
using Kind = HostKey::Kind;

std::string describe(const HostKey& key) {
  return "{kind " + std::to_string(static_cast<int>(key.kind)) + ", code " +
         std::to_string(key.code) + "}";
}

struct NamedCase {
  const char* name;
  HostKey key;
};

// Every name of the notation with the key the PC would see, in the spellings a script may use.
const NamedCase kNamedCases[] = {
    {"Esc", {Kind::character, 27}},
    {"ENTER", {Kind::character, 13}},
    {"tab", {Kind::character, 9}},
    {"BackSpace", {Kind::character, 8}},
    {"Space", {Kind::character, 32}},
    {"LBrace", {Kind::character, '{'}},
    {"rbrace", {Kind::character, '}'}},
    {"Up", {Kind::extended, 72}},
    {"Down", {Kind::extended, 80}},
    {"Left", {Kind::extended, 75}},
    {"Right", {Kind::extended, 77}},
    {"Home", {Kind::extended, 71}},
    {"End", {Kind::extended, 79}},
    {"PgUp", {Kind::extended, 73}},
    {"PgDn", {Kind::extended, 81}},
    {"Ins", {Kind::extended, 82}},
    {"Del", {Kind::extended, 83}},
    {"F1", {Kind::extended, 59}},
    {"f5", {Kind::extended, 63}},
    {"F10", {Kind::extended, 68}},
    {"F11", {Kind::extended, 133}},
    {"F12", {Kind::extended, 134}},
    {"Kp0", {Kind::keypad, 0}},
    {"kp8", {Kind::keypad, 8}},
    {"KP9", {Kind::keypad, 9}},
    {"KpDot", {Kind::keypad, platform::kKeypadDot}},
    {"KpPlus", {Kind::keypad, platform::kKeypadPlus}},
    {"KpMinus", {Kind::keypad, platform::kKeypadMinus}},
    {"KpStar", {Kind::keypad, platform::kKeypadStar}},
    {"KpSlash", {Kind::keypad, platform::kKeypadSlash}},
    {"KpEnter", {Kind::keypad, platform::kKeypadEnter}},
    {"NumLock", {Kind::num_lock, 0}},
    {"capslock", {Kind::caps_lock, 0}},
    {"Close", {Kind::close, 0}},
};

// The keys of a script that parses whole.
KeyScript parsed(std::string_view text, bool skip_newlines = false) {
  Result<KeyScript> script = parse_key_script(text, skip_newlines);
  EXPECT_TRUE(script) << text << ": " << script.reason();
  return script ? std::move(script).value() : KeyScript{};
}

// Why a wrong one was refused.
std::string refusal(std::string_view text, bool skip_newlines = false) {
  const Result<KeyScript> script = parse_key_script(text, skip_newlines);
  return script ? "(accepted)" : script.reason();
}

TEST(KeyScript, EveryNameTypesItsKey) {
  for (const NamedCase& c : kNamedCases) {
    const std::string text = std::string("{") + c.name + "}";
    const KeyScript script = parsed(text);
    ASSERT_EQ(script.keys.size(), 1U) << text;
    EXPECT_EQ(script.keys[0], c.key)
        << text << " gave " << describe(script.keys[0]) << ", expected " << describe(c.key);
  }
}

TEST(KeyScript, OrdinaryBytesTypeThemselvesAmongNamedKeys) {
  const KeyScript script = parsed("a}{Right} \\\x82");
  const std::vector<HostKey> expected{{Kind::character, 'a'},  {Kind::character, '}'},
                                      {Kind::extended, 77},    {Kind::character, ' '},
                                      {Kind::character, '\\'}, {Kind::character, 0x82}};
  ASSERT_EQ(script.keys.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(script.keys[i], expected[i]) << "key " << i << " gave " << describe(script.keys[i]);
  }
}

TEST(KeyScript, WrongNamesAreQuotedInTheError) {
  struct Case {
    const char* text;
    const char* quoted;
  };
  const Case cases[] = {
      {"ab{Foo}c", "\"{Foo}\""},
      {"{}", "\"{}\""},
      {"{F13}", "\"{F13}\""},
      {"{Kp10}", "\"{Kp10}\""},
      {"{ Up}", "\"{ Up}\""},
      {"x{Up", "\"{Up\""},
      {"{Up x}", "\"{Up x}\""},
      {"{", "\"{\""},
      // A click needs a point of the 640x480 screen, written X,Y.
      {"{Click 640,0}", "\"{Click 640,0}\""},
      {"{Click 0,480}", "\"{Click 0,480}\""},
      {"{Click 5}", "\"{Click 5}\""},
      {"{Click ,5}", "\"{Click ,5}\""},
      {"{Click 5,}", "\"{Click 5,}\""},
      {"{Click -1,5}", "\"{Click -1,5}\""},
      {"{Click 5, 6}", "\"{Click 5, 6}\""},
      {"{Click1,2}", "\"{Click1,2}\""},
      {"{Click 0005,6}", "\"{Click 0005,6}\""},
  };
  for (const Case& c : cases) {
    const std::string error = refusal(c.text);
    EXPECT_NE(error.find(c.quoted), std::string::npos)
        << c.text << ": error \"" << error << "\" does not quote " << c.quoted;
  }
  // A broken name in a long script is quoted by its start, in a line.
  const std::string long_tail(1 << 20, '7');
  struct LongCase {
    std::string text;
    const char* quoted;
  };
  const LongCase long_cases[] = {
      {"x{" + long_tail, "\"{777"},
      {"{" + long_tail + "}", "\"{777"},
      {"{Click 1," + long_tail + "}", "\"{Click 1,777"},
  };
  for (const LongCase& c : long_cases) {
    const std::string error = refusal(c.text);
    const std::string start = error.substr(0, 80);
    EXPECT_NE(error.find(c.quoted), std::string::npos) << c.quoted << "...: " << start;
    EXPECT_LT(error.size(), 200U) << c.quoted << "...: " << start;
  }
}

// The pointer's inputs stand apart from the keys, each with the place it has among them; a
// script after another keeps its places.
TEST(KeyScript, ThePointerIsWrittenAsAClickOrAWheelNotch) {
  using Pointer = PointerInput::Kind;
  KeyScript script = parsed("{Click 312,140}x{click 0,0}{CLICK 639,479}{WheelUp}y{wheeldown}");
  EXPECT_EQ(script.keys, (std::vector<HostKey>{{Kind::character, 'x'}, {Kind::character, 'y'}}));
  const std::vector<PlacedPointer> expected{{0, {Pointer::press, {312, 140}}},
                                            {1, {Pointer::press, {0, 0}}},
                                            {1, {Pointer::press, {639, 479}}},
                                            {1, {Pointer::wheel_up, {}}},
                                            {2, {Pointer::wheel_down, {}}}};
  EXPECT_EQ(script.pointers, expected);
  script.append(parsed("ab{WheelUp}"));
  ASSERT_EQ(script.pointers.size(), 6U);
  EXPECT_EQ(script.pointers.back(), (PlacedPointer{4, {Pointer::wheel_up, {}}}));
  EXPECT_EQ(script.keys.size(), 4U);
}

TEST(KeyScript, LineEndsAreSkippedOnlyWhenAsked) {
  const KeyScript wrapped = parsed("x\r\n{Right}\nc\n", true);
  const std::vector<HostKey> expected{
      {Kind::character, 'x'}, {Kind::extended, 77}, {Kind::character, 'c'}};
  EXPECT_EQ(wrapped.keys, expected);

  const KeyScript typed = parsed("x\n", false);
  ASSERT_EQ(typed.keys.size(), 2U);
  EXPECT_EQ(typed.keys[1], (HostKey{Kind::character, '\n'}));

  // A name does not run across a line end of a keys file.
  const std::string broken = refusal("{Ri\nght}", true);
  EXPECT_NE(broken.find("\"{Ri\""), std::string::npos) << broken;
}

TEST(Cp437, TypedTextBecomesCodePageBytes) {
  struct Case {
    const char* utf8;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"+", {'+'}},
      {"aZ~ ", {'a', 'Z', '~', ' '}},
      {"\xC3\xA9", {0x82}},                        // e acute
      {"\xC3\x87\xC3\xBC", {0x80, 0x81}},          // C cedilla, u diaeresis: the first two
      {"\xC3\x9F", {0xE1}},                        // sharp s
      {"\xE2\x96\x91\xE2\x96\x88", {0xB0, 0xDB}},  // light shade, full block
      {"\xC2\xA0", {0xFF}},                        // no-break space: the last byte
      {"\xE2\x82\xAC", {}},                        // euro sign: not in the code page
      {"a\xE2\x82\xACz", {'a', 'z'}},
      {"\xF0\x9F\x98\x80!", {'!'}},  // a four-byte character the page lacks
      {"\xC3", {}},                  // cut short
      {"\xC3(x", {'(', 'x'}},        // a lead byte without its follower
      {"\xFFq", {'q'}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437_from_utf8(c.utf8), c.bytes) << "text \"" << c.utf8 << "\"";
  }
}

TEST(Cp437, EveryByteOfTheUpperHalfHasExactlyOneCharacter) {
  std::array<int, 256> claims{};
  for (char32_t c = 0x80; c < 0x2600; ++c) {
    if (const std::optional<std::uint8_t> byte = cp437_from_unicode(c)) ++claims[*byte];
  }
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    EXPECT_EQ(claims[static_cast<std::size_t>(byte)], 1) << "byte " << byte;
  }
  EXPECT_EQ(cp437_from_unicode(U'\u2302'), 0x7F);  // the house of byte 7Fh
  EXPECT_EQ(cp437_from_unicode(U'\t'), std::nullopt);
  EXPECT_EQ(cp437_from_unicode(0x7F), std::nullopt);
}

}  // namespace
}  // namespace vemla::frontends
