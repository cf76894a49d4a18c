#include "platform/files.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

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

// A failure that leaves a file there that may hold something: not one of the original's "no such
// file" errors, and not something that is no file at all.
bool is_unreadable_file(const os::Failure& failure) {
  return failure.code != ErrorCode::file_not_found && failure.code != ErrorCode::bad_file_name &&
         failure.code != ErrorCode::bad_file_number &&
         failure.kind != os::Failure::Kind::not_a_file;
}

}  // namespace

Files::Files(std::filesystem::path directory) : directory_(std::move(directory)) {
  folder_failure_ = folder_.open(directory_);
}

ErrorCode Files::fail(ErrorCode code) {
  error_code_ = code;
  system_reason_ = std::string(error_message(code));
  last_failure_ = os::Failure{code, system_reason_};
  return code;
}

ErrorCode Files::fail(const os::Failure& failure) {
  error_code_ = failure.code;
  system_reason_ = failure.reason;
  last_failure_ = failure;
  return failure.code;
}

ErrorCode Files::check_mode(Mode wanted) {
  if (mode_ == Mode::closed) return fail(ErrorCode::bad_file_number);
  if (mode_ != wanted) return fail(ErrorCode::bad_file_mode);
  return ErrorCode::none;
}

os::Place Files::place_of(std::string_view name) const {
  if (!claimed_name_.empty() && name == claimed_name_) return claimed_;
  return os::find_place(folder_, name);
}

os::Place Files::look_up(std::string_view name) const { return os::find_place(folder_, name); }

Files::Claim Files::claim(std::string_view name, const Leftovers& leftovers) {
  Claim claim;
  if (malformed_name(name)) return claim;
  claimed_name_ = std::string(name);
  // The lock is keyed by what the name led to when it was looked up: a game that saved and ended
  // in between (its file renamed over this one) means the look must be taken again.
  for (int tries = 0; tries < 100; ++tries) {
    claimed_ = os::find_place(folder_, name);
    claim.lock = lock_.acquire(claimed_);
    if (claim.lock != os::FileLock::State::held ||
        os::find_place(folder_, name).same_as(claimed_)) {
      break;
    }
    lock_.release();
  }
  claim.lock_reason = lock_.reason();
  if (claim.lock == os::FileLock::State::busy || claim.lock == os::FileLock::State::foreign) {
    return claim;
  }
  if (claim.lock == os::FileLock::State::held && leftovers.is_leftover) {
    os::remove_leftovers(folder_, name, leftovers.most_bytes, leftovers.is_leftover);
    for (const std::string_view own : leftovers.beside) {
      if (!malformed_name(own) && own != name) {
        os::remove_leftovers(folder_, own, leftovers.most_bytes, leftovers.is_leftover);
      }
    }
  }
  // What the restore will meet: an open that fails on a file that is there, or a first read.
  os::InputFile probe;
  if (auto failure = probe.open(claimed_)) {
    if (is_unreadable_file(*failure)) claim.unreadable = std::move(failure);
    return claim;
  }
  decltype(buffer_) start{};  // the restore's first read
  if (auto failure = probe.read(start).failure) claim.unreadable = std::move(failure);
  return claim;
}

os::Folder::Written Files::write_own_file(std::string_view name, std::string_view bytes) const {
  if (malformed_name(name) || name == claimed_name_) {
    os::Folder::Written refused;
    refused.failure =
        os::Failure{ErrorCode::bad_file_name, std::string(error_message(ErrorCode::bad_file_name))};
    return refused;
  }
  return folder_.write_own_file(name, bytes);
}

std::optional<os::Failure> Files::remove_own_file(std::string_view name,
                                                  const os::FileIdentity& identity) const {
  if (malformed_name(name) || name == claimed_name_) {
    return os::Failure{ErrorCode::bad_file_name,
                       std::string(error_message(ErrorCode::bad_file_name))};
  }
  return folder_.remove_own_file(name, identity);
}

ErrorCode Files::open_for_reading(std::string_view name) {
  if (mode_ != Mode::closed) return fail(ErrorCode::file_already_open);
  unreadable_.reset();
  if (malformed_name(name)) return fail(ErrorCode::bad_file_name);
  if (auto failure = input_.open(place_of(name))) {
    if (is_unreadable_file(*failure)) unreadable_ = failure;
    return fail(*failure);
  }
  mode_ = Mode::reading;
  buffer_next_ = buffer_end_ = 0;
  read_failure_.reset();
  cut_ = false;
  return ErrorCode::none;
}

ErrorCode Files::begin_writing(std::string_view name, os::Replacement::Mode mode) {
  if (mode_ != Mode::closed) return fail(ErrorCode::file_already_open);
  if (malformed_name(name)) return fail(ErrorCode::bad_file_name);
  if (folder_failure_) return fail(*folder_failure_);
  const bool claimed = !claimed_name_.empty() && name == claimed_name_;
  if (auto failure = output_.begin(folder_, name, mode, claimed ? &claimed_ : nullptr)) {
    return fail(*failure);
  }
  mode_ = Mode::writing;
  writing_name_ = std::string(name);
  write_failure_.reset();
  return ErrorCode::none;
}

ErrorCode Files::open_for_writing(std::string_view name) {
  return begin_writing(name, os::Replacement::Mode::replace);
}

ErrorCode Files::open_new_for_writing(std::string_view name) {
  return begin_writing(name, os::Replacement::Mode::create_new);
}

int Files::peek_byte() {
  if (cut_) return -1;
  if (buffer_next_ == buffer_end_) {
    if (read_failure_) return -1;
    const os::InputFile::Read got = input_.read(buffer_);
    read_failure_ = got.failure;
    if (read_failure_) unreadable_ = read_failure_;
    buffer_next_ = 0;
    buffer_end_ = got.count;
    if (buffer_end_ == 0) return -1;
  }
  return static_cast<unsigned char>(buffer_[buffer_next_]);
}

int Files::take_byte() {
  const int c = peek_byte();
  if (c >= 0) ++buffer_next_;
  return c;
}

ErrorCode Files::read_failure() { return read_failure_ ? fail(*read_failure_) : ErrorCode::none; }

ErrorCode Files::read_line(std::string& line) {
  if (const ErrorCode error = check_mode(Mode::reading); error != ErrorCode::none) return error;
  if (peek_byte() < 0) {
    if (read_failure_) return read_failure();
    return fail(ErrorCode::past_end_of_file);
  }
  std::string text;
  for (int c = take_byte(); c >= 0; c = take_byte()) {
    if (c == kCr) {
      if (peek_byte() == kLf) take_byte();
      break;
    }
    text += static_cast<char>(c);
    if (text.size() == kLongestLine && peek_byte() != kCr) {
      cut_ = true;
      break;
    }
  }
  if (read_failure_) return read_failure();
  line = std::move(text);
  return ErrorCode::none;
}

ErrorCode Files::read_integer(int& value) {
  if (const ErrorCode error = check_mode(Mode::reading); error != ErrorCode::none) return error;
  // The blanks before the field and the field itself share one line's worth of bytes.
  std::size_t taken = 0;
  auto take_counted = [&] {
    const int c = take_byte();
    if (++taken == kLongestLine) cut_ = true;
    return c;
  };
  while (peek_byte() == ' ' || peek_byte() == kCr || peek_byte() == kLf) take_counted();
  if (peek_byte() < 0) {
    if (read_failure_) return read_failure();
    return fail(ErrorCode::past_end_of_file);
  }
  std::string field;
  for (int c = peek_byte(); c >= 0 && c != ' ' && c != ',' && c != kCr && c != kLf;
       c = peek_byte()) {
    field += static_cast<char>(take_counted());
  }
  // A field that the longest line cut is no whole number: 104 cut after its 10 is not 10.
  if (cut_) return read_failure_ ? read_failure() : fail(ErrorCode::past_end_of_file);
  // What ends the field goes with it: spaces, then one comma or one line end.
  while (peek_byte() == ' ') take_counted();
  if (peek_byte() == ',') {
    take_byte();
  } else if (peek_byte() == kCr) {
    take_byte();
    if (peek_byte() == kLf) take_byte();
  } else if (peek_byte() == kLf) {
    take_byte();
  }
  if (read_failure_) return read_failure();

  const std::optional<double> number = field_value(field);
  // Halves go to the even neighbour, as the original's conversion to an integer does.
  const double rounded = number ? std::nearbyint(*number) : 0.0;
  if (!number || !(rounded >= kIntegerMin && rounded <= kIntegerMax)) {
    return fail(ErrorCode::overflow);
  }
  value = static_cast<int>(rounded);
  return ErrorCode::none;
}

ErrorCode Files::write_bytes(std::string_view bytes) {
  if (const ErrorCode error = check_mode(Mode::writing); error != ErrorCode::none) return error;
  // Once a write failed the new file is incomplete: later writes fail the same way.
  if (write_failure_) return fail(*write_failure_);
  write_failure_ = output_.write(bytes);
  return write_failure_ ? fail(*write_failure_) : ErrorCode::none;
}

ErrorCode Files::write_line(std::string_view text) {
  std::string bytes(text);
  bytes += "\r\n";
  return write_bytes(bytes);
}

ErrorCode Files::write_integer(int n) {
  std::string bytes(1, n < 0 ? '-' : ' ');
  // The magnitude as unsigned, so that the most negative int has one too.
  const unsigned magnitude = n < 0 ? 0U - static_cast<unsigned>(n) : static_cast<unsigned>(n);
  bytes += std::to_string(magnitude);
  bytes += " \r\n";
  return write_bytes(bytes);
}

ErrorCode Files::close() {
  const Mode mode = std::exchange(mode_, Mode::closed);
  if (mode == Mode::reading) input_.close();
  if (mode != Mode::writing) return ErrorCode::none;
  if (write_failure_) {
    output_.discard();
    return fail(*write_failure_);
  }
  if (auto failure = output_.commit()) return fail(*failure);
  // A second save of the claimed name replaces what the first put there.
  if (!claimed_name_.empty() && writing_name_ == claimed_name_) {
    claimed_ = os::find_place(folder_, claimed_name_);
  }
  return ErrorCode::none;
}

}  // namespace vemla::platform
