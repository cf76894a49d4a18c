/*
 * Turns the command line into an Options value, or into a failure whose text says what was wrong.
 * parse_options walks the arguments once from left to right and stops at the first mistake; rules
 * that concern several options wait until the walk is over. Key scripts are read and parsed during
 * the walk, so text and files join in the order given. Output paths are only stored here, and
 * nothing is written.
 */
#include "frontends/headless/options.hpp"

#include <array>
#include <charconv>
#include <fstream>
#include <system_error>

#include "frontends/headless/icon.hpp"
#include "frontends/shared/key_script.hpp"
#include "platform/utf8_path.hpp"

namespace vemla::frontends::headless {

namespace {

constexpr std::string_view kUsage =
    "usage: vemla-headless [--save-dir DIR] [--keys TEXT] [--keys-file FILE] [--numlock on|off]\n"
    "                      [--frame FILE] [--png FILE] [--frames DIR] [--state FILE]\n"
    "       vemla-headless [--save-dir DIR] [--export-puz FILE] [--export-ipuz FILE] [--blank]\n"
    "                      [--export-pdf FILE [--paper a4|letter] [--with-progress]\n"
    "                      [--with-solution]]\n"
    "       vemla-headless --icon FILE [--icon-size N]\n"
    "       vemla-headless --help | --version\n";

// The limits 16 to 512 and 16 MiB are typed out in this text, while the checks use kSmallestIcon,
// kLargestIcon and kLargestKeysFile; a changed limit has to be changed here as well.
constexpr std::string_view kHelp =
    "Runs the game without a window, typing the keys of a script; its progress file is\n"
    "vemla8.sav in the current directory (or in --save-dir).\n"
    "\n"
    "  --save-dir DIR     the folder where the game reads and writes vemla8.sav, and the\n"
    "                     exports read it (default: the current directory)\n"
    "  --keys TEXT        keys to type; with several --keys and --keys-file, in the order given\n"
    "  --keys-file FILE   keys to type, read from FILE; its line ends are skipped (use {Enter})\n"
    "  --numlock on|off   the keyboard's Num Lock at start (default off)\n"
    "  --frame FILE       the screen at the end as a binary PGM of palette indices 0..15\n"
    "                     (640x480 in graphics mode, 640x400 in text mode)\n"
    "  --png FILE         the screen at the end as a PNG in the palette's colours\n"
    "  --frames DIR       DIR/0000.pgm, DIR/0001.pgm, ...: frame k is the screen when the game\n"
    "                     asks for key k, the last one the screen at the end\n"
    "  --state FILE       the game's state at the end as a JSON object; \"solved\": true when\n"
    "                     every cell holds the solution's letter\n"
    "\n"
    "Exports (instead of a game; the progress file is read, never changed):\n"
    "  --export-puz FILE  the puzzle and the player's letters as an Across Lite .puz file\n"
    "  --export-ipuz FILE the same as an ipuz file (version 2, crossword)\n"
    "  --blank            the .puz and .ipuz without the player's letters\n"
    "  --export-pdf FILE  the puzzle printed on one page: grid and clues\n"
    "  --paper a4|letter  the PDF's paper (default a4)\n"
    "  --with-progress    the PDF's grid with the player's letters\n"
    "  --with-solution    a second PDF page with the filled grid\n"
    "\n"
    "  --icon FILE        write the program's icon, the logo's large shape, as a PNG and exit\n"
    "  --icon-size N      the icon's width and height in pixels, 16 to 512 (default 64)\n"
    "  --help             show this text\n"
    "  --version          show the version\n"
    "\n"
    "Keys: a character types itself; {NAME} types a named key, in any case:\n"
    "  Esc Enter Tab Backspace Space Up Down Left Right Home End PgUp PgDn Ins Del F1..F12\n"
    "  Kp0..Kp9 KpDot KpPlus KpMinus KpStar KpSlash KpEnter (the keypad, which follows Num Lock)\n"
    "  NumLock CapsLock Close (a request to close the window) LBrace RBrace (the characters\n"
    "  { and }). A lone } types itself.\n"
    "The pointer: {Click X,Y} clicks the screen at X,Y (0..639, 0..479), {WheelUp} and\n"
    "{WheelDown} turn the wheel a notch; each types the keys the window would type for it\n"
    "(the arrows to a clicked cell, say), one frame a key, and counts as one key of the script.\n"
    "\n"
    "The run ends when the game ends, or when it asks for a key after the script is used up.\n"
    "Exit status: the game's own when it ends (0), 0 when the keys run out first, 1 when a\n"
    "file cannot be written or another game is playing with the progress file, 2 for a wrong\n"
    "option, a wrong key name, a save folder that is not there, or a keys file that cannot be\n"
    "read, is not a file or a pipe, or is larger than 16 MiB.\n";

// A key script is short: a larger keys file (or an endless one, such as /dev/zero behind a pipe)
// is refused rather than read without end.
constexpr std::size_t kLargestKeysFile = std::size_t{16} << 20;

// Reads a keys file (shown as the command line named it): a plain file or a pipe.
Result<std::string> read_keys_file(const std::filesystem::path& path, std::string_view shown) {
  const std::string quoted = "\"" + std::string(shown) + "\"";
  // Made up front because two places return it: the size check before reading and the count after
  // it. The shift turns the byte limit back into 16 for the message.
  const Failed too_large{"the keys file " + quoted + " is larger than " +
                         std::to_string(kLargestKeysFile >> 20) + " MiB"};
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error) return Failed{"cannot read the keys file " + quoted + ": " + error.message()};
  // Checked before opening, so a folder or a device named directly is turned away without a read.
  // Symbolic links are followed, so a link to a plain file passes.
  if (status.type() != std::filesystem::file_type::regular &&
      status.type() != std::filesystem::file_type::fifo) {
    return Failed{"cannot read the keys file " + quoted + ": it is not a file or a pipe"};
  }
  // Only a plain file is asked for its size. One of exactly 16 MiB (16777216 bytes) is still
  // accepted.
  if (status.type() == std::filesystem::file_type::regular &&
      std::filesystem::file_size(path, error) > kLargestKeysFile) {
    return too_large;
  }
  // Binary mode hands the bytes over unchanged on Windows too, where text mode would translate
  // line ends.
  std::ifstream in(path, std::ios::binary);
  if (!in) return Failed{"cannot read the keys file " + quoted};
  // A pipe has no size to look at first: read until its end, or one byte past the limit.
  std::string contents;
  std::array<char, 65536> chunk{};
  // The limit is 256 chunks of 65536 bytes. After 256 full chunks the size equals the limit and
  // the loop goes round once more, which is how a single byte too many is noticed; contents never
  // grows more than one chunk past the limit.
  while (in && contents.size() <= kLargestKeysFile) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    // The last read usually comes up short and sets the stream's fail and end flags, yet its bytes
    // count: gcount tells how many of the chunk are new.
    contents.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
  }
  // Only bad() marks a real read error here; the fail flag is also set by an ordinary end of file.
  if (in.bad()) return Failed{"cannot read the keys file " + quoted};
  // Needed for plain files as well, since one may grow after its size was looked at.
  if (contents.size() > kLargestKeysFile) return too_large;
  return contents;
}

// Appends to the keys gathered so far, so repeated options add up instead of replacing each other.
// When parsing fails, options.keys stays as it was, and source ends the message to show which
// option or file was at fault.
Result<> add_keys(Options& options, std::string_view text, bool from_file,
                  std::string_view source) {
  const Result<KeyScript> script = parse_key_script(text, from_file);
  if (!script) return Failed{script.reason() + " in " + std::string(source)};
  options.keys.append(*script);
  return {};
}

}  // namespace

std::string_view usage_line() { return kUsage; }
std::string_view help_text() { return kHelp; }

// A repeated option overwrites its earlier value, except for the key options, which accumulate.
// --help and --version only set a flag and do not end the walk, so a mistake after them is still
// reported.
Result<Options> parse_options(std::span<const std::string_view> arguments) {
  Options options;
  // Remembers that --paper was given at all: --paper a4 leaves paper_letter false, so that field
  // alone could not show it.
  bool paper_given = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view name = arguments[i];
    std::optional<std::string_view> inline_value;
    // Splits at the first '=' only, so --keys=a=b has the value a=b. Without the two leading
    // dashes nothing is split.
    if (const std::size_t equals = name.find('='); name.starts_with("--") && equals != name.npos) {
      inline_value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    // Picks the field that belongs to a plain switch, or null when the name is something else and
    // the checks below have to deal with it.
    if (bool* flag = name == "--help" || name == "-h" ? &options.help
                     : name == "--version"            ? &options.version
                     : name == "--blank"              ? &options.blank
                     : name == "--with-progress"      ? &options.with_progress
                     : name == "--with-solution"      ? &options.with_solution
                                                      : nullptr) {
      // Tests whether a value is present, not whether it has text, so --blank= is refused too.
      if (inline_value) {
        return Failed{"option " + std::string(name) + " takes no value"};
      }
      *flag = true;
      continue;
    }
    // Known names are checked before a value is looked for, so a misspelt last option is called
    // unknown rather than short of a value. A new option needs an entry here and a branch below:
    // with the entry alone, its value would be taken for a file name and dropped.
    const bool known = name == "--keys" || name == "--keys-file" || name == "--numlock" ||
                       name == "--frame" || name == "--png" || name == "--frames" ||
                       name == "--state" || name == "--export-puz" || name == "--export-ipuz" ||
                       name == "--export-pdf" || name == "--paper" || name == "--save-dir" ||
                       name == "--icon" || name == "--icon-size";
    if (!known) {
      // Quotes the argument as typed, including any part after '=', because name has already been
      // cut.
      return Failed{name.starts_with("-")
                        ? "unknown option \"" + std::string(arguments[i]) + "\""
                        : "unexpected argument \"" + std::string(arguments[i]) + "\""};
    }
    if (!inline_value && i + 1 == arguments.size()) {
      return Failed{"option " + std::string(name) + " needs a value"};
    }
    // Stepping i here uses up the next argument as the value, whatever it looks like, so --keys -
    // types a dash.
    const std::string_view value = inline_value ? *inline_value : arguments[++i];
    if (name == "--keys") {
      if (Result<> added = add_keys(options, value, false, "--keys"); !added)
        return added.failure();
    } else if (name == "--keys-file") {
      // The value goes in twice: as a path to open, and as the typed text for the messages.
      const Result<std::string> text = read_keys_file(platform::path_from_utf8(value), value);
      if (!text) return text.failure();
      const std::string source = "\"" + std::string(value) + "\"";
      if (Result<> added = add_keys(options, *text, true, source); !added) return added.failure();
    } else if (name == "--numlock") {
      if (value != "on" && value != "off") {
        return Failed{"--numlock takes on or off, not \"" + std::string(value) + "\""};
      }
      options.num_lock = value == "on";
    } else if (name == "--paper") {
      if (value != "a4" && value != "letter") {
        return Failed{"--paper takes a4 or letter, not \"" + std::string(value) + "\""};
      }
      options.paper_letter = value == "letter";
      paper_given = true;
    } else if (name == "--save-dir") {
      std::error_code failure;
      // The folder has to exist already, as it is not created here. The error_code form answers
      // false for a path that cannot be examined, instead of throwing.
      if (value.empty() ||
          !std::filesystem::is_directory(platform::path_from_utf8(value), failure)) {
        return Failed{"--save-dir: no folder \"" + std::string(value) + "\""};
      }
      options.save_dir = platform::path_from_utf8(value);
    } else if (name == "--icon-size") {
      int size = 0;
      // from_chars stops at the first character that is no digit, so 64px yields 64 with end at
      // the p, and the comparison with the end of the value refuses it. Empty text and numbers too
      // large for int come back as a failure, and a leading + or space is not accepted.
      const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), size);
      if (failure != std::errc() || end != value.data() + value.size() || size < kSmallestIcon ||
          size > kLargestIcon) {
        return Failed{"--icon-size takes a number from " + std::to_string(kSmallestIcon) + " to " +
                      std::to_string(kLargestIcon) + ", not \"" + std::string(value) + "\""};
      }
      options.icon_size = size;
    } else {
      // The remaining names all take a path. An empty one can arrive as --frame= or as an empty
      // argument.
      if (value.empty()) {
        return Failed{"option " + std::string(name) + " needs a file name"};
      }
      const std::filesystem::path path = platform::path_from_utf8(value);
      if (name == "--frame") options.frame = path;
      if (name == "--png") options.png = path;
      if (name == "--frames") options.frames = path;
      if (name == "--state") options.state = path;
      if (name == "--export-puz") options.export_puz = path;
      if (name == "--export-ipuz") options.export_ipuz = path;
      if (name == "--export-pdf") options.export_pdf = path;
      if (name == "--icon") options.icon = path;
    }
  }
  // Options that shape an export the run does not make are a mistake, not a no-op.
  if (!options.export_pdf && (options.with_progress || options.with_solution || paper_given)) {
    // Judged after the walk so that order does not matter: --paper letter may stand before
    // --export-pdf.
    return Failed{"--paper, --with-progress and --with-solution go with --export-pdf"};
  }
  // The PDF has its own switch for the letters, so --blank with --export-pdf alone is refused.
  if (options.blank && !options.export_puz && !options.export_ipuz) {
    return Failed{"--blank goes with --export-puz or --export-ipuz"};
  }
  // Different kinds of run are not checked against each other here: main takes the first that
  // applies of help, version, icon, exports and game.
  return options;
}

}  // namespace vemla::frontends::headless
