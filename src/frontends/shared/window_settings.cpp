/*
 * Reads, checks and writes the small key=value file that holds the window's state. Parsing accepts
 * the text as a whole or refuses it with a reason, and carries unknown keys along so that
 * formatting can put them back. Reading a file goes through the same parser, and writing first
 * reads what is already at the path, so a file the parser refuses also blocks the write. No state
 * is kept between calls.
 */
#include "frontends/shared/window_settings.hpp"

#include <charconv>
#include <fstream>
#include <system_error>

#include "platform/os_file.hpp"

namespace vemla::frontends {

namespace {

// Larger than any file this version writes by far; a larger one is not ours.
constexpr std::size_t kLargestFile = 4096;
// The window sizes the file may hold, in pixels.
constexpr int kSmallestSide = 100;
constexpr int kLargestSide = 16384;

// The result is a view into the caller's text, empty when there is nothing but spaces and tabs.
std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == text.npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool is_key(std::string_view key) {
  if (key.empty()) return false;
  for (const char c : key) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!allowed) return false;
  }
  return true;
}

// The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would be negative
// and count as below 0x20. A tab inside a value is refused, as only those at its ends are trimmed.
bool has_control_character(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// Both bounds are allowed, so 100 and 16384 pass and 99 does not. The whole text must be the
// number: "800px" gives none.
std::optional<int> side(std::string_view value) {
  int n = 0;
  const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (failure != std::errc() || end != value.data() + value.size()) return std::nullopt;
  if (n < kSmallestSide || n > kLargestSide) return std::nullopt;
  return n;
}

Failed damaged(int line, std::string_view why) {
  return {"line " + std::to_string(line) + " " + std::string(why)};
}

}  // namespace

Result<WindowSettings> parse_window_settings(std::string_view text) {
  if (text.size() > kLargestFile) {
    return Failed{"it is longer than " + std::to_string(kLargestFile) + " bytes"};
  }
  WindowSettings settings;
  std::optional<int> width;
  std::optional<int> height;
  int number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without a last line end, end is npos and end + 1 would wrap to 0; nothing would be removed
    // and the loop would never finish.
    text.remove_prefix(end == text.npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = trimmed(line);
    if (line.empty() || line.starts_with('#')) continue;
    const std::size_t equals = line.find('=');
    if (equals == line.npos) return damaged(number, "is not key=value");
    const std::string_view key = trimmed(line.substr(0, equals));
    const std::string_view value = trimmed(line.substr(equals + 1));
    // Keys are lower case only, so "Width=800" makes the file damaged rather than becoming an
    // unknown key. A value may be empty or hold further equals signs.
    if (!is_key(key) || has_control_character(value)) return damaged(number, "is not key=value");
    if (key == "fullscreen") {
      if (value != "0" && value != "1")
        return damaged(number, "has a fullscreen other than 0 or 1");
      settings.fullscreen = value == "1";
    } else if (key == "width" || key == "height") {
      const std::optional<int> n = side(value);
      if (!n) {
        return damaged(number, "has a " + std::string(key) + " that is not a number from " +
                                   std::to_string(kSmallestSide) + " to " +
                                   std::to_string(kLargestSide));
      }
      (key == "width" ? width : height) = n;
    } else {
      // The pair holds its own strings, copied from the views, which point into text that
      // read_window_settings drops on return. A repeated unknown key is kept each time, while for
      // a known key the last line wins.
      settings.others.emplace_back(key, value);
    }
  }
  // Checked after the loop because the two lines may come in either order.
  if (width.has_value() != height.has_value()) {
    return Failed{width ? "it has a width without a height" : "it has a height without a width"};
  }
  if (width) settings.window = Size{*width, *height};
  return settings;
}

std::string format_window_settings(const WindowSettings& settings) {
  std::string text = "# The Vemla window as it was last left; vemla --help tells the options.\n";
  // Tests whether the setting is present, not whether it is true: a stored false still writes
  // "fullscreen=0".
  if (settings.fullscreen)
    text += "fullscreen=" + std::string(*settings.fullscreen ? "1" : "0") + "\n";
  if (settings.window) {
    text += "width=" + std::to_string(settings.window->width) + "\n";
    text += "height=" + std::to_string(settings.window->height) + "\n";
  }
  // Written without a check, so a pair added by a caller must keep to the parser's rules for keys
  // and values, or the file will later read as damaged.
  for (const auto& [key, value] : settings.others) text += key + "=" + value + "\n";
  return text;
}

std::optional<std::filesystem::path> window_settings_path(const Environment& environment) {
#ifdef _WIN32
  const Result<std::filesystem::path> data = data_folder(environment);
  if (!data) return std::nullopt;
  return *data / "vemla.ini";
#else
  // An unset or relative variable counts as none and the next is tried: XDG_CONFIG_HOME "conf"
  // with HOME "/home/a" gives /home/a/.config/vemla/vemla.ini.
  const auto absolute = [&](const char* name) -> std::optional<std::filesystem::path> {
    std::optional<std::filesystem::path> path = environment(name);
    if (!path || !path->is_absolute()) return std::nullopt;
    return path;
  };
  if (const auto config = absolute("XDG_CONFIG_HOME")) return *config / "vemla" / "vemla.ini";
  if (const auto home = absolute("HOME")) return *home / ".config" / "vemla" / "vemla.ini";
  return std::nullopt;
#endif
}

Result<WindowSettings> read_window_settings(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  // Comes before the test of error, since status may set error for a missing file too, and that is
  // no failure here.
  if (status.type() == std::filesystem::file_type::not_found) return WindowSettings{};
  if (error) return Failed{"it cannot be read (" + error.message() + ")"};
  if (status.type() != std::filesystem::file_type::regular) {
    return Failed{"it is not a plain file"};
  }
  std::ifstream in(path, std::ios::binary);
  // One byte more than the limit, so a file that is too long gives 4097 bytes and the parser
  // refuses it without the rest being read.
  std::string text(kLargestFile + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A shorter file sets the stream's eof and fail bits in normal use, so only bad() and a failed
  // open count.
  if (in.bad() || !in.is_open()) return Failed{"it cannot be read"};
  text.resize(static_cast<std::size_t>(in.gcount()));
  return parse_window_settings(text);
}

Result<> write_window_settings(const std::filesystem::path& path, const WindowSettings& settings) {
  // A file that is not ours to read (a link to the player's notes, a file of another program's)
  // may hold anything: it is left as it is, and the settings are not kept.
  if (const Result<WindowSettings> there = read_window_settings(path); !there) {
    return Failed{path.string() +
                  " is left as it is, and the settings not written: " + there.reason()};
  }
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) {
    return Failed{"cannot make the folder " + path.parent_path().string() + ": " + error.message()};
  }
  platform::os::Replacement file;
  std::optional<platform::os::Failure> failure = file.begin(path);
  // Each step runs only when the one before succeeded, so commit is never reached after a partial
  // write, and the first failure is the one reported.
  if (!failure) failure = file.write(format_window_settings(settings));
  if (!failure) failure = file.commit();
  if (failure) return Failed{"cannot write " + path.string() + ": " + failure->reason};
  return {};
}

}  // namespace vemla::frontends
