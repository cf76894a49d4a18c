#include "frontends/headless/options.hpp"

#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>

#include "frontends/headless/icon.hpp"
#include "frontends/shared/key_script.hpp"

namespace vemla::frontends::headless {

namespace {

constexpr std::string_view kUsage =
    "usage: vemla-headless [--keys TEXT] [--keys-file FILE] [--numlock on|off] [--frame FILE]\n"
    "                      [--png FILE] [--frames DIR] [--state FILE] [--export-puz FILE]\n"
    "                      [--icon FILE [--icon-size N]] [--help] [--version]\n";

constexpr std::string_view kHelp =
    "Runs the game without a window, in the current directory (the progress file is\n"
    "./vemla8.sav), typing the keys of a script.\n"
    "\n"
    "  --keys TEXT        keys to type; with several --keys and --keys-file, in the order given\n"
    "  --keys-file FILE   keys to type, read from FILE; its line ends are skipped (use {Enter})\n"
    "  --numlock on|off   the keyboard's Num Lock at start (default off)\n"
    "  --frame FILE       the screen at the end as a binary PGM of palette indices 0..15\n"
    "                     (640x480 in graphics mode, 640x400 in text mode)\n"
    "  --png FILE         the screen at the end as a PNG in the palette's colours\n"
    "  --frames DIR       DIR/0000.pgm, DIR/0001.pgm, ...: frame k is the screen when the game\n"
    "                     asks for key k, the last one the screen at the end\n"
    "  --state FILE       the game's state at the end as a JSON object\n"
    "  --export-puz FILE  write the puzzle as an Across Lite .puz file and exit\n"
    "  --icon FILE        write the program's icon, the logo's large shape, as a PNG and exit\n"
    "  --icon-size N      the icon's width and height in pixels, 24 to 256 (default 64)\n"
    "  --help             show this text\n"
    "  --version          show the version\n"
    "\n"
    "Keys: a character types itself; {NAME} types a named key, in any case:\n"
    "  Esc Enter Tab Backspace Space Up Down Left Right Home End PgUp PgDn Ins Del F1..F12\n"
    "  Kp0..Kp9 KpDot KpPlus KpMinus KpStar KpSlash KpEnter (the keypad, which follows Num Lock)\n"
    "  NumLock CapsLock Close (a request to close the window) LBrace RBrace (the characters\n"
    "  { and }). A lone } types itself.\n"
    "\n"
    "The run ends when the game ends, or when it asks for a key after the script is used up.\n"
    "Exit status: the game's own when it ends (0), 0 when the keys run out first, 1 when a\n"
    "file cannot be written, 2 for a wrong option, a wrong key name or an unreadable keys file.\n";

bool read_file(const std::filesystem::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream contents;
  contents << in.rdbuf();
  text = std::move(contents).str();
  return !in.bad();
}

bool add_keys(Options& options, std::string_view text, bool from_file, std::string_view source,
              std::string& error) {
  KeyScript script = parse_key_script(text, from_file);
  if (!script.error.empty()) {
    error = script.error + " in " + std::string(source);
    return false;
  }
  options.keys.insert(options.keys.end(), script.keys.begin(), script.keys.end());
  return true;
}

}  // namespace

std::string_view usage_line() { return kUsage; }
std::string_view help_text() { return kHelp; }

ParsedOptions parse_options(std::span<const std::string_view> arguments) {
  ParsedOptions parsed;
  Options& options = parsed.options;
  std::string& error = parsed.error;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view name = arguments[i];
    std::optional<std::string_view> inline_value;
    if (const std::size_t equals = name.find('='); name.starts_with("--") && equals != name.npos) {
      inline_value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    if (name == "--help" || name == "-h" || name == "--version") {
      if (inline_value) {
        error = "option " + std::string(name) + " takes no value";
        return parsed;
      }
      (name == "--version" ? options.version : options.help) = true;
      continue;
    }
    const bool known = name == "--keys" || name == "--keys-file" || name == "--numlock" ||
                       name == "--frame" || name == "--png" || name == "--frames" ||
                       name == "--state" || name == "--export-puz" || name == "--icon" ||
                       name == "--icon-size";
    if (!known) {
      error = name.starts_with("-") ? "unknown option \"" + std::string(arguments[i]) + "\""
                                    : "unexpected argument \"" + std::string(arguments[i]) + "\"";
      return parsed;
    }
    if (!inline_value && i + 1 == arguments.size()) {
      error = "option " + std::string(name) + " needs a value";
      return parsed;
    }
    const std::string_view value = inline_value ? *inline_value : arguments[++i];
    if (name == "--keys") {
      if (!add_keys(options, value, false, "--keys", error)) return parsed;
    } else if (name == "--keys-file") {
      std::string text;
      if (!read_file(std::filesystem::path(value), text)) {
        error = "cannot read the keys file \"" + std::string(value) + "\"";
        return parsed;
      }
      if (!add_keys(options, text, true, "\"" + std::string(value) + "\"", error)) return parsed;
    } else if (name == "--numlock") {
      if (value != "on" && value != "off") {
        error = "--numlock takes on or off, not \"" + std::string(value) + "\"";
        return parsed;
      }
      options.num_lock = value == "on";
    } else if (name == "--icon-size") {
      int size = 0;
      const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), size);
      if (failure != std::errc() || end != value.data() + value.size() || size < kSmallestIcon ||
          size > kLargestIcon) {
        error = "--icon-size takes a number from " + std::to_string(kSmallestIcon) + " to " +
                std::to_string(kLargestIcon) + ", not \"" + std::string(value) + "\"";
        return parsed;
      }
      options.icon_size = size;
    } else {
      if (value.empty()) {
        error = "option " + std::string(name) + " needs a file name";
        return parsed;
      }
      const std::filesystem::path path(value);
      if (name == "--frame") options.frame = path;
      if (name == "--png") options.png = path;
      if (name == "--frames") options.frames = path;
      if (name == "--state") options.state = path;
      if (name == "--export-puz") options.export_puz = path;
      if (name == "--icon") options.icon = path;
    }
  }
  return parsed;
}

}  // namespace vemla::frontends::headless
