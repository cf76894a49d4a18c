// The line the window gives where it finds no display: DISPLAY; WAYLAND_DISPLAY named, and
// what was tried, in the player's words.
#include "frontends/shared/no_display.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace vemla::frontends {
namespace {

// Each case pairs the list of drivers tried with a made-up environment and expects the whole
// sentence from no_display_reason, word for word. The environment goes in through a lookup
// function, so the real variables of the machine running the test have no effect.
TEST(NoDisplayReason, NamesTheVariablesAndWhatWasTried) {
  struct Case {
    const char* what;
    std::vector<std::string> tried;
    std::map<std::string, std::string> environment;
    std::string expected;
  };
  // The wording depends on both inputs: a set DISPLAY "did not answer" if x11 was tried, but is
  // one "this build cannot use" if it was not. XDG_RUNTIME_DIR is blamed only where
  // WAYLAND_DISPLAY is set and wayland is absent from the list.
  const Case cases[] = {
      {"over ssh without -X",
       {"x11"},
       {},
       "no display to show it on: DISPLAY is not set, so there is no X display;"
       " WAYLAND_DISPLAY is not set"},
      {"an X server that is gone",
       {"x11", "wayland"},
       {{"DISPLAY", ":9"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}},
       "no display to show it on: the X display DISPLAY=:9 did not answer; WAYLAND_DISPLAY is "
       "not set and no Wayland display answered"},
      {"a Wayland socket that is gone",
       {"x11", "wayland"},
       {{"WAYLAND_DISPLAY", "wayland-1"}},
       "no display to show it on: DISPLAY is not set, so there is no X display; the Wayland "
       "display WAYLAND_DISPLAY=wayland-1 did not answer"},
      {"Wayland without its runtime folder",
       {"x11"},
       {{"WAYLAND_DISPLAY", "wayland-0"}},
       "no display to show it on: DISPLAY is not set, so there is no X display;"
       " WAYLAND_DISPLAY=wayland-0 names a Wayland display, which cannot be reached without "
       "XDG_RUNTIME_DIR"},
      {"the console's screen tried too",
       {"x11", "kmsdrm"},
       {{"DISPLAY", ""}},
       "no display to show it on: DISPLAY is not set, so there is no X display;"
       " WAYLAND_DISPLAY is not set; nor could the screen be taken directly (kmsdrm)"},
      {"no driver at all",
       {},
       {{"DISPLAY", ":0"}},
       "no display to show it on: DISPLAY=:0 names an X display, which this build cannot use;"
       " WAYLAND_DISPLAY is not set"},
  };
  for (const Case& c : cases) {
    // An unset variable gives a null pointer, as getenv does, while one set to nothing gives an
    // empty string; the kmsdrm case expects an empty DISPLAY to read as not set. The pointer
    // refers to the case's own map, which outlives the call.
    const auto variable = [&](const char* name) -> const char* {
      const auto found = c.environment.find(name);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(no_display_reason(c.tried, variable), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace vemla::frontends
