/*
 * Turns the program's arguments into a WindowOptions in one pass from left to right. Each word is
 * split at its equals sign when it has one, then set as a flag or paired with its value, which is
 * checked before it is stored. The first wrong word ends the parse with a Failed, so a caller
 * never gets half-filled options. --help and --version only set their flags and the words after
 * them are still checked; acting on them is left to the caller.
 */
#include "frontends/shared/window_options.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <system_error>

namespace vemla::frontends {

namespace {

constexpr std::string_view kUsage =
    "usage: vemla [--fullscreen] [--integer] [--square-pixels] [--scale N] "
    "[--renderer software|accelerated] [--save-dir DIR] [--help] [--version]";

// The range 1 to 16 under --scale is written out by hand, so a change to kLargestScale has to be
// made in this text too.
constexpr std::string_view kHelp =
    "Plays the KESTRAVON Crossword VOL I - 8 in a window. The progress file vemla8.sav is\n"
    "read and written in ${XDG_DATA_HOME:-~/.local/share}/vemla (on Windows %APPDATA%\\vemla),\n"
    "whatever the current folder, or in --save-dir (--save-dir . for the current folder).\n"
    "\n"
    "  --fullscreen        start fullscreen (Alt+Enter switches at any time)\n"
    "  --integer           whole-number scales only: the window opens at the largest that fits\n"
    "  --square-pixels     show the 640x400 text screen with square pixels, in a band, instead of\n"
    "                      over the whole 4:3 picture as a VGA monitor showed it\n"
    "  --scale N           a window of N times 640x480 (1 to 16)\n"
    "  --renderer R        software (the default: the window's own framebuffer) or accelerated\n"
    "                      (the system's GPU renderer)\n"
    "  --save-dir DIR      the folder of vemla8.sav (default: the data folder above)\n"
    "  --help              show this text and exit\n"
    "  --version           show the version and exit\n"
    "\n"
    "The window opens as large as fits the desktop, or as it was last left: the size and\n"
    "fullscreen are kept in ${XDG_CONFIG_HOME:-~/.config}/vemla/vemla.ini (on Windows\n"
    "%APPDATA%\\vemla\\vemla.ini), and the options win over that file. Without a display, "
    "vemla-headless runs the game from a key script.\n"
    "\n"
    "In the window: Alt+Enter full screen, Ctrl+P the puzzle with your letters printed to a\n"
    "PDF in the game's folder, F1 these keys and the mouse's. A click on a cell brings the\n"
    "cursor there, on the cursor's cell switches Across and Down; the wheel steps the clues.\n"
    "\n"
    "Exit status: 0 when the game ends, 1 when no window can be opened, 2 for a wrong option.\n";

// The options that take a value.
constexpr std::array kWithValue{std::string_view("--scale"), std::string_view("--renderer"),
                                std::string_view("--save-dir")};

}  // namespace

std::string_view window_usage() { return kUsage; }
std::string_view window_help() { return kHelp; }

Result<WindowOptions> parse_window_options(std::span<const std::string_view> arguments) {
  WindowOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view name = arguments[i];
    std::optional<std::string_view> value;
    // Only the first equals sign splits: "--save-dir=a=b" gives the name "--save-dir" and the
    // value "a=b". A word with a single dash is not split, so "-h=1" stays whole and ends as an
    // unknown option.
    if (const std::size_t equals = name.find('='); name.starts_with("--") && equals != name.npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    const bool takes_value =
        std::find(kWithValue.begin(), kWithValue.end(), name) != kWithValue.end();
    if (!takes_value) {
      bool* flag = name == "--help" || name == "-h" ? &options.help
                   : name == "--version"            ? &options.version
                   : name == "--fullscreen"         ? &options.fullscreen
                   : name == "--integer"            ? &options.whole_scales
                   : name == "--square-pixels"      ? &options.square_pixels
                                                    : nullptr;
      if (flag == nullptr) {
        return Failed{name.starts_with("-") ? "unknown option \"" + std::string(name) + "\""
                                            : "unexpected argument \"" + std::string(name) + "\""};
      }
      // The test is for a value being present, not for its text: "--help=" carries an empty value
      // and is refused as well.
      if (value) {
        return Failed{"option " + std::string(name) + " takes no value"};
      }
      *flag = true;
      continue;
    }
    if (!value) {
      if (i + 1 == arguments.size()) {
        return Failed{"option " + std::string(name) + " needs a value"};
      }
      // The next word is the value whatever it looks like, so "--save-dir --help" names a folder
      // "--help". Advancing i keeps the loop from reading that word again as an option.
      value = arguments[++i];
    }
    if (name == "--scale") {
      int n = 0;
      const auto [end, failure] = std::from_chars(value->data(), value->data() + value->size(), n);
      // from_chars stops at the first character that is no digit, so the end must be compared too:
      // "2x" would otherwise pass as 2. Empty text and numbers too large for an int come back as a
      // failure.
      if (failure != std::errc() || end != value->data() + value->size() || n < 1 ||
          n > kLargestScale) {
        return Failed{"--scale takes a whole number from 1 to " + std::to_string(kLargestScale) +
                      ", not \"" + std::string(*value) + "\""};
      }
      options.scale = n;
    } else if (name == "--renderer") {
      if (*value == "software") {
        options.renderer = Renderer::software;
      } else if (*value == "accelerated") {
        options.renderer = Renderer::accelerated;
      } else {
        return Failed{"--renderer takes software or accelerated, not \"" + std::string(*value) +
                      "\""};
      }
    } else {
      // This branch takes every name of kWithValue not handled above, which is --save-dir alone
      // now. A name added to that list needs its own branch before this one, or its value would
      // become the folder.
      if (value->empty()) {
        return Failed{"option --save-dir needs a folder"};
      }
      options.save_dir = std::filesystem::path(*value);
    }
  }
  // An option given twice is no error: the later value replaces the earlier, so "--scale 2 --scale
  // 3" leaves 3.
  return options;
}

}  // namespace vemla::frontends
