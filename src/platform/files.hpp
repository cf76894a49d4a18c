// Sequential text files in one directory, with the original's numbered errors and error trap.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/system_file.hpp"

namespace vemla::platform {

// Error codes and their fixed messages.
inline constexpr int kOverflow = 6;
inline constexpr int kBadFileNumber = 52;     // "Bad file name or number"
inline constexpr int kFileNotFound = 53;      // "File not found"
inline constexpr int kPastEndOfFile = 62;     // "Input past end of file"
inline constexpr int kBadFileMode = 54;       // "Bad file mode": reading a file open for writing
inline constexpr int kFileAlreadyOpen = 55;   // "File already open"
inline constexpr int kDiskFull = 61;          // "Disk full"
inline constexpr int kBadFileName = 64;       // "Bad file name"
inline constexpr int kPermissionDenied = 70;  // "Permission denied"
inline constexpr int kPathAccessError = 75;   // "Path/File access error"
std::string_view error_message(int code);

// An error raised while the trap is not armed: the original ends the program with its message.
struct UntrappedError {
  int code;
};

class Files {
 public:
  explicit Files(std::filesystem::path directory);
  // A save still open is dropped: the old file stays as it was.
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  // Once armed, a failing step records its code and the program goes on with the next step.
  void arm_error_trap() { trap_armed_ = true; }
  int error_code() const { return error_code_; }
  // The system's reason for the last failure, for a message to the player ("No space left ...").
  const std::string& system_reason() const { return system_reason_; }

  // Each step returns 0 or the error code it raised (and recorded, with the trap armed).
  int open_for_reading(std::string_view name);
  // Writes go to a new file beside the old one; close() puts it in place only when every step
  // succeeded, so a failed or interrupted save never tears the old file.
  int open_for_writing(std::string_view name);
  int read_line(std::string& line);
  int read_integer(int& value);
  int write_line(std::string_view text);
  int write_integer(int n);
  int close();  // closing a file that is not open does nothing

 private:
  enum class Mode { closed, reading, writing };

  int fail(int code, std::string reason);
  int fail_system(const system_file::Failure& failure);
  int write_bytes(std::string_view bytes);
  // The next byte of the file open for reading without taking it; -1 at its end.
  int peek_byte();
  int take_byte();
  void drop_save();

  std::filesystem::path directory_;
  Mode mode_ = Mode::closed;
  system_file::Handle file_ = system_file::kNoFile;
  // Reading: bytes read ahead; a read that failed shows as the end of the file.
  std::array<char, 4096> buffer_{};
  std::size_t buffer_next_ = 0;
  std::size_t buffer_end_ = 0;
  system_file::Failure read_error_;
  // Writing: the file being written, the file it replaces, the first write that failed.
  std::filesystem::path temp_path_;
  std::filesystem::path target_path_;
  int write_error_ = 0;
  bool trap_armed_ = false;
  int error_code_ = 0;
  std::string system_reason_;
};

}  // namespace vemla::platform
