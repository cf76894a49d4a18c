// Sequential text files in one directory, with the original's numbered errors and error trap.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error.hpp"
#include "platform/os_file.hpp"

namespace vemla::platform {

// The longest line a read step takes: the game's own files have lines of 125 bytes at most, and
// a longer one is read up to here and the file taken as ending there, so that a file of any size
// is read in the same small time and memory.
inline constexpr std::size_t kLongestLine = 512;

// The bytes that write_line and write_integer put in a file: the text and CR LF; the sign place
// (a space, or "-"), the digits, a space and CR LF.
std::string line_bytes(std::string_view text);
std::string integer_bytes(int n);

class Files {
 public:
  explicit Files(std::filesystem::path directory);
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  // Once armed, a failing step records its code and the program goes on with the next step.
  // (The original stops with the error's message when the trap is not armed; the game arms it
  // before its first file step, so here every failure is a value either way.)
  void arm_error_trap() { trap_armed_ = true; }
  bool error_trap_armed() const { return trap_armed_; }
  ErrorCode error_code() const { return error_code_; }
  // The system's reason for the last failure, for a message to the player ("No space left ...").
  const std::string& system_reason() const { return system_reason_; }

  // What a front end learns when it claims the file the game will save to, before the game
  // starts.
  struct Claim {
    os::FileLock::State lock = os::FileLock::State::none;
    std::string lock_reason;                // why no claim could be made, when unavailable
    std::optional<os::Failure> unreadable;  // the file is there but cannot be read: why
  };
  // Claims the file name for this game for as long as these Files live: one game per file. A
  // busy claim looks no further; otherwise the file is tried for reading, without a word to the
  // error trap. (The game itself never claims: the front end does, before the run, so that a
  // second game can be turned away before it starts.)
  Claim claim(std::string_view name);
  // Whether anything (a file, a folder, a link, even a broken one) has the name.
  bool exists(std::string_view name) const;
  // Set when the file last opened for reading is there but could not be read: its open failed
  // for another reason than its absence, or a read failed. A directory, a device or a pipe under
  // the name is no file and does not count.
  const std::optional<os::Failure>& unreadable() const { return unreadable_; }

  // Each step returns none or the error it raised (and recorded).
  ErrorCode open_for_reading(std::string_view name);
  // Writes go to a new file beside the old one; close() puts it in place only when every step
  // succeeded, so a failed or interrupted save never tears the old file. A save still open when
  // the Files go is dropped.
  ErrorCode open_for_writing(std::string_view name);
  // Both take at most kLongestLine bytes (and a line end); past that the file reads as ended.
  ErrorCode read_line(std::string& line);
  ErrorCode read_integer(int& value);
  ErrorCode write_line(std::string_view text);
  ErrorCode write_integer(int n);
  ErrorCode close();  // closing a file that is not open does nothing

 private:
  enum class Mode { closed, reading, writing };

  ErrorCode fail(ErrorCode code);
  ErrorCode fail(const os::Failure& failure);
  // The error of a read or write step on the file in its present mode, or none.
  ErrorCode check_mode(Mode wanted);
  ErrorCode write_bytes(std::string_view bytes);
  // The next byte of the file open for reading without taking it; -1 at its end.
  int peek_byte();
  int take_byte();
  ErrorCode read_failure();

  std::filesystem::path directory_;
  Mode mode_ = Mode::closed;
  os::InputFile input_;
  os::Replacement output_;
  // Reading: bytes read ahead; a read that failed shows as the end of the file.
  std::array<char, 4096> buffer_{};
  std::size_t buffer_next_ = 0;
  std::size_t buffer_end_ = 0;
  std::optional<os::Failure> read_failure_;
  bool cut_ = false;  // a step reached kLongestLine: the file reads as ended
  std::optional<os::Failure> unreadable_;
  // Writing: the first write that failed; the new file is incomplete from there on.
  std::optional<os::Failure> write_failure_;
  os::FileLock lock_;
  bool trap_armed_ = false;
  ErrorCode error_code_ = ErrorCode::none;
  std::string system_reason_;
};

}  // namespace vemla::platform
