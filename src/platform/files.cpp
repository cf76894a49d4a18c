#include "platform/files.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/system_file.hpp"
#include "platform/utf8_path.hpp"

namespace vemla::platform {

namespace {

constexpr std::size_t kMaxNameLength = 255;
constexpr int kIntegerMin = -32768;
constexpr int kIntegerMax = 32767;
constexpr char kCr = '\r';
constexpr char kLf = '\n';

bool malformed_name(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return true;
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// The game's file names are UTF-8 text, as every path inside the program.
std::filesystem::path name_path(std::string_view name) { return path_from_utf8(name); }

// The new file is written beside the old one under this name, which must differ from it and fit
// the longest name the file system takes.
std::string temp_name(std::string_view name) {
  constexpr std::string_view kSuffix = ".tmp";
  std::string temp(name.substr(0, std::min(name.size(), kMaxNameLength - kSuffix.size())));
  temp += kSuffix;
  if (temp == name) temp.back() = '~';
  return temp;
}

// A number field as the original's input reads it: the longest prefix of the form
// [sign] digits [. digits] [E|D [sign] digits], 0 when there is none; nullopt when it overflows.
std::optional<double> field_value(std::string_view field) {
  std::string number;
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t start = i;
    while (i < field.size() && field[i] >= '0' && field[i] <= '9') number += field[i++];
    return i > start;
  };
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
    if (field[i] == '-') number += '-';
    ++i;
  }
  bool any = digits();
  if (i < field.size() && field[i] == '.') {
    number += field[i++];
    any = digits() || any;
  }
  if (!any) return 0.0;
  if (i < field.size() &&
      (field[i] == 'E' || field[i] == 'e' || field[i] == 'D' || field[i] == 'd')) {
    const std::size_t mark = i;
    const std::size_t kept = number.size();
    number += 'e';
    ++i;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) number += field[i++];
    if (!digits()) {
      i = mark;
      number.resize(kept);
    }
  }
  // strtod rather than from_chars: the browser build's C++ library has no floating-point
  // from_chars. The program never sets a locale, so the decimal point is always '.'.
  errno = 0;
  const double value = std::strtod(number.c_str(), nullptr);
  if (errno == ERANGE) {
    // Tiny magnitudes round to 0; only large ones overflow.
    const auto e = number.find('e');
    if (e != std::string::npos && number.find('-', e) != std::string::npos) return 0.0;
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::string_view error_message(int code) {
  switch (code) {
    case kOverflow:
      return "Overflow";
    case kBadFileNumber:
      return "Bad file name or number";
    case kFileNotFound:
      return "File not found";
    case kBadFileMode:
      return "Bad file mode";
    case kFileAlreadyOpen:
      return "File already open";
    case kDiskFull:
      return "Disk full";
    case kPastEndOfFile:
      return "Input past end of file";
    case kBadFileName:
      return "Bad file name";
    case kPermissionDenied:
      return "Permission denied";
    case kPathAccessError:
      return "Path/File access error";
    default:
      return "Unprintable error";
  }
}

Files::Files(std::filesystem::path directory) : directory_(std::move(directory)) {}

Files::~Files() {
  if (mode_ == Mode::writing) {
    drop_save();
  } else {
    system_file::close(file_);
  }
}

int Files::fail(int code, std::string reason) {
  error_code_ = code;
  system_reason_ = std::move(reason);
  if (!trap_armed_) throw UntrappedError{code};
  return code;
}

int Files::fail_system(const system_file::Failure& failure) {
  return fail(failure.code, failure.reason);
}

int Files::open_for_reading(std::string_view name) {
  if (mode_ != Mode::closed)
    return fail(kFileAlreadyOpen, std::string(error_message(kFileAlreadyOpen)));
  if (malformed_name(name)) return fail(kBadFileName, std::string(error_message(kBadFileName)));
  if (const auto failure = system_file::open_existing(directory_ / name_path(name), file_))
    return fail_system(failure);
  mode_ = Mode::reading;
  buffer_next_ = buffer_end_ = 0;
  read_error_ = {};
  return 0;
}

int Files::open_for_writing(std::string_view name) {
  if (mode_ != Mode::closed)
    return fail(kFileAlreadyOpen, std::string(error_message(kFileAlreadyOpen)));
  if (malformed_name(name)) return fail(kBadFileName, std::string(error_message(kBadFileName)));
  const std::filesystem::path target = directory_ / name_path(name);
  const std::filesystem::path temp = directory_ / name_path(temp_name(name));
  if (const auto failure = system_file::create_replacement(target, temp, file_))
    return fail_system(failure);
  mode_ = Mode::writing;
  temp_path_ = temp;
  target_path_ = target;
  write_error_ = 0;
  return 0;
}

int Files::peek_byte() {
  if (buffer_next_ == buffer_end_) {
    if (read_error_) return -1;
    std::size_t got = 0;
    read_error_ = system_file::read_some(file_, buffer_, got);
    buffer_next_ = 0;
    buffer_end_ = got;
    if (buffer_end_ == 0) return -1;
  }
  return static_cast<unsigned char>(buffer_[buffer_next_]);
}

int Files::take_byte() {
  const int c = peek_byte();
  if (c >= 0) ++buffer_next_;
  return c;
}

int Files::read_line(std::string& line) {
  if (mode_ == Mode::closed)
    return fail(kBadFileNumber, std::string(error_message(kBadFileNumber)));
  if (mode_ != Mode::reading) return fail(kBadFileMode, std::string(error_message(kBadFileMode)));
  if (peek_byte() < 0) {
    if (read_error_) return fail_system(read_error_);
    return fail(kPastEndOfFile, std::string(error_message(kPastEndOfFile)));
  }
  std::string text;
  for (int c = take_byte(); c >= 0; c = take_byte()) {
    if (c == kCr) {
      if (peek_byte() == kLf) take_byte();
      break;
    }
    text += static_cast<char>(c);
  }
  if (read_error_) return fail_system(read_error_);
  line = std::move(text);
  return 0;
}

int Files::read_integer(int& value) {
  if (mode_ == Mode::closed)
    return fail(kBadFileNumber, std::string(error_message(kBadFileNumber)));
  if (mode_ != Mode::reading) return fail(kBadFileMode, std::string(error_message(kBadFileMode)));
  while (peek_byte() == ' ' || peek_byte() == kCr || peek_byte() == kLf) take_byte();
  if (peek_byte() < 0) {
    if (read_error_) return fail_system(read_error_);
    return fail(kPastEndOfFile, std::string(error_message(kPastEndOfFile)));
  }
  std::string field;
  for (int c = peek_byte(); c >= 0 && c != ' ' && c != ',' && c != kCr && c != kLf;
       c = peek_byte()) {
    field += static_cast<char>(take_byte());
  }
  // What ends the field goes with it: spaces, then one comma or one line end.
  while (peek_byte() == ' ') take_byte();
  if (peek_byte() == ',') {
    take_byte();
  } else if (peek_byte() == kCr) {
    take_byte();
    if (peek_byte() == kLf) take_byte();
  } else if (peek_byte() == kLf) {
    take_byte();
  }
  if (read_error_) return fail_system(read_error_);

  const std::optional<double> number = field_value(field);
  // Halves go to the even neighbour, as the original's conversion to an integer does.
  const double rounded = number ? std::nearbyint(*number) : 0.0;
  if (!number || !(rounded >= kIntegerMin && rounded <= kIntegerMax)) {
    return fail(kOverflow, std::string(error_message(kOverflow)));
  }
  value = static_cast<int>(rounded);
  return 0;
}

int Files::write_bytes(std::string_view bytes) {
  if (mode_ == Mode::closed)
    return fail(kBadFileNumber, std::string(error_message(kBadFileNumber)));
  if (mode_ != Mode::writing) return fail(kBadFileMode, std::string(error_message(kBadFileMode)));
  // Once a write failed the new file is incomplete: later writes fail the same way.
  if (write_error_ != 0) return fail(write_error_, system_reason_);
  if (const auto failure = system_file::write_all(file_, bytes)) {
    write_error_ = failure.code;
    return fail_system(failure);
  }
  return 0;
}

int Files::write_line(std::string_view text) {
  std::string bytes(text);
  bytes += "\r\n";
  return write_bytes(bytes);
}

int Files::write_integer(int n) {
  std::string bytes(1, n < 0 ? '-' : ' ');
  // The magnitude as unsigned, so that the most negative int has one too.
  const unsigned magnitude = n < 0 ? 0U - static_cast<unsigned>(n) : static_cast<unsigned>(n);
  bytes += std::to_string(magnitude);
  bytes += " \r\n";
  return write_bytes(bytes);
}

void Files::drop_save() {
  system_file::discard(file_, temp_path_);
  mode_ = Mode::closed;
}

int Files::close() {
  if (mode_ == Mode::closed) return 0;
  if (mode_ == Mode::reading) {
    system_file::close(file_);
    mode_ = Mode::closed;
    return 0;
  }
  if (write_error_ != 0) {
    const int code = write_error_;
    const std::string reason = system_reason_;
    drop_save();
    return fail(code, reason);
  }
  if (const auto failure = system_file::replace_with(file_, temp_path_, target_path_)) {
    drop_save();
    return fail_system(failure);
  }
  mode_ = Mode::closed;
  return 0;
}

}  // namespace vemla::platform
