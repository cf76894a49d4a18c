// The window's command line: each option, and the one-line errors of wrong ones.
#include "frontends/shared/window_options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vemla::frontends {
namespace {

ParsedWindowOptions parse(const std::vector<std::string_view>& arguments) {
  return parse_window_options(arguments);
}

TEST(WindowOptions, NoneGiveTheDefaults) {
  const ParsedWindowOptions parsed = parse({});
  EXPECT_EQ(parsed.error, "");
  const WindowOptions& o = parsed.options;
  EXPECT_FALSE(o.help || o.version || o.fullscreen || o.whole_scales || o.square_pixels);
  EXPECT_FALSE(o.scale || o.renderer || o.save_dir);
}

TEST(WindowOptions, EachOptionSetsItsOwnField) {
  const ParsedWindowOptions parsed =
      parse({"--fullscreen", "--integer", "--square-pixels", "--scale", "3", "--renderer",
             "accelerated", "--save-dir", "/tmp/games"});
  ASSERT_EQ(parsed.error, "");
  const WindowOptions& o = parsed.options;
  EXPECT_TRUE(o.fullscreen);
  EXPECT_TRUE(o.whole_scales);
  EXPECT_TRUE(o.square_pixels);
  EXPECT_EQ(o.scale, 3);
  EXPECT_EQ(o.renderer, Renderer::accelerated);
  EXPECT_EQ(o.save_dir, std::filesystem::path("/tmp/games"));
  EXPECT_FALSE(o.help || o.version);

  EXPECT_TRUE(parse({"--help"}).options.help);
  EXPECT_TRUE(parse({"-h"}).options.help);
  EXPECT_TRUE(parse({"--version"}).options.version);
  EXPECT_FALSE(parse({"--version"}).options.help);
  EXPECT_EQ(parse({"--renderer=software"}).options.renderer, Renderer::software);
  EXPECT_EQ(parse({"--scale=16"}).options.scale, 16);
  EXPECT_EQ(parse({"--scale", "1"}).options.scale, 1);
  EXPECT_EQ(parse({"--save-dir=a b"}).options.save_dir, std::filesystem::path("a b"));
}

struct WrongCase {
  std::vector<std::string_view> arguments;
  const char* error;
};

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
    const std::string error = parse(c.arguments).error;
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
  EXPECT_EQ(std::string(window_usage()).find('\n'), std::string::npos);
}

}  // namespace
}  // namespace vemla::frontends
