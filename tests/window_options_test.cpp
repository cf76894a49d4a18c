// The window's command line: each option, and the one-line errors of wrong ones.
#include "frontends/shared/window_options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vemla::frontends {
namespace {

// The options of a good command line.
WindowOptions parse(const std::vector<std::string_view>& arguments) {
  const Result<WindowOptions> parsed = parse_window_options(arguments);
  EXPECT_TRUE(parsed) << parsed.reason();
  // EXPECT_TRUE does not end the test, so a refused line yields the defaults here instead of
  // reading a value that is not there.
  return parsed ? *parsed : WindowOptions{};
}

// Why a wrong one was refused.
std::string refusal(const std::vector<std::string_view>& arguments) {
  const Result<WindowOptions> parsed = parse_window_options(arguments);
  // No expected error reads "(accepted)", so a wrong line that gets through fails its comparison
  // and shows why.
  return parsed ? "(accepted)" : parsed.reason();
}

TEST(WindowOptions, NoneGiveTheDefaults) {
  const WindowOptions o = parse({});
  EXPECT_FALSE(o.help || o.version || o.fullscreen || o.whole_scales || o.square_pixels);
  // These three hold nothing until their option is given, which keeps "not asked for" apart from
  // every real value.
  EXPECT_FALSE(o.scale || o.renderer || o.save_dir);
}

TEST(WindowOptions, EachOptionSetsItsOwnField) {
  // Here values come as the next argument; further down they follow an equals sign. Both forms
  // must give the same fields.
  const WindowOptions o = parse({"--fullscreen", "--integer", "--square-pixels", "--scale", "3",
                                 "--renderer", "accelerated", "--save-dir", "/tmp/games"});
  EXPECT_TRUE(o.fullscreen);
  EXPECT_TRUE(o.whole_scales);
  EXPECT_TRUE(o.square_pixels);
  EXPECT_EQ(o.scale, 3);
  EXPECT_EQ(o.renderer, Renderer::accelerated);
  EXPECT_EQ(o.save_dir, std::filesystem::path("/tmp/games"));
  EXPECT_FALSE(o.help || o.version);

  EXPECT_TRUE(parse({"--help"}).help);
  EXPECT_TRUE(parse({"-h"}).help);
  EXPECT_TRUE(parse({"--version"}).version);
  EXPECT_FALSE(parse({"--version"}).help);
  EXPECT_EQ(parse({"--renderer=software"}).renderer, Renderer::software);
  // 16 and 1 are the ends of the allowed range, and both are accepted; 0 and 17 are among the
  // wrong cases.
  EXPECT_EQ(parse({"--scale=16"}).scale, 16);
  EXPECT_EQ(parse({"--scale", "1"}).scale, 1);
  EXPECT_EQ(parse({"--save-dir=a b"}).save_dir, std::filesystem::path("a b"));
}

struct WrongCase {
  std::vector<std::string_view> arguments;
  const char* error;
};

// An equals sign settles the value even when nothing follows it: "--scale=" with "2" after it is
// refused for the empty text, and the 2 is not taken in its place. That is also why "--save-dir="
// lacks a folder while a bare "--save-dir" lacks a value. A good option in front, as in
// "--fullscreen game.sav", does not hide the wrong argument behind it.
const WrongCase kWrongCases[] = {
    {{"--bogus"}, "unknown option \"--bogus\""},
    {{"-f"}, "unknown option \"-f\""},
    {{"--fullscreen", "game.sav"}, "unexpected argument \"game.sav\""},
    {{"--fullscreen=1"}, "option --fullscreen takes no value"},
    {{"--scale"}, "option --scale needs a value"},
    {{"--scale", "0"}, "--scale takes a whole number from 1 to 16, not \"0\""},
    {{"--scale", "17"}, "--scale takes a whole number from 1 to 16, not \"17\""},
    {{"--scale", "2.5"}, "--scale takes a whole number from 1 to 16, not \"2.5\""},
    {{"--scale=", "2"}, "--scale takes a whole number from 1 to 16, not \"\""},
    {{"--renderer", "opengl"}, "--renderer takes software or accelerated, not \"opengl\""},
    {{"--save-dir="}, "option --save-dir needs a folder"},
    {{"--save-dir"}, "option --save-dir needs a value"},
};

TEST(WindowOptions, AWrongOneIsNamedInOneLine) {
  for (const WrongCase& c : kWrongCases) {
    const std::string error = refusal(c.arguments);
    EXPECT_EQ(error, c.error);
    // The exact comparison above already fixes the text; this guards the one-line rule itself,
    // should someone add a case whose expected error has a line break.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
  EXPECT_EQ(std::string(window_usage()).find('\n'), std::string::npos);
}

}  // namespace
}  // namespace vemla::frontends
