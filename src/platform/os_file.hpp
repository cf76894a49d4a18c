// The operating system's side of the game's files: opening, reading, and replacing a file whole.
// Files (files.hpp) builds the original's sequential text files and numbered errors on these; each
// system has its own implementation of them (os_file_posix.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/error.hpp"

namespace vemla::platform::os {

// A system call that failed: the game's error for it and the system's own words for the reason.
struct Failure {
  ErrorCode code = ErrorCode::path_access_error;
  std::string reason;
};

// A file open for reading. Move-only; closed when it goes.
class InputFile {
 public:
  InputFile() = default;
  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() { close(); }

  // Opens an existing regular file: a missing one (or one under a missing folder) fails with
  // file_not_found, a directory or anything else that is not a plain file with path_access_error.
  // Never blocks, even on a pipe.
  std::optional<Failure> open(const std::filesystem::path& path);
  // Reads up to buffer.size() bytes into buffer: the count, 0 at the end of the file.
  struct Read {
    std::size_t count = 0;
    std::optional<Failure> failure;
  };
  Read read(std::span<char> buffer);
  void close();
  bool is_open() const { return handle_ != kNoHandle; }

 private:
  static constexpr std::intptr_t kNoHandle = -1;
  std::intptr_t handle_ = kNoHandle;
};

// A new content for a file, written beside it and put in its place whole by commit(), so that
// neither a failure nor a killed process ever leaves a torn file. Move-only; a replacement that
// is never committed is discarded and the old file stays as it was.
class Replacement {
 public:
  Replacement() = default;
  Replacement(Replacement&& other) noexcept;
  Replacement& operator=(Replacement&& other) noexcept;
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;
  ~Replacement() { discard(); }

  // Starts the new file for target. A target that exists must be a plain file the player may
  // write: the save never replaces what the original's truncating open could not have written.
  std::optional<Failure> begin(const std::filesystem::path& target);
  // Writes all of bytes, after what was written before.
  std::optional<Failure> write(std::string_view bytes);
  // Makes the new file durable and puts it in the target's place; the replacement is then over,
  // whatever the result (on a failure the old file stays and the new one is removed).
  std::optional<Failure> commit();
  // Drops the new file; the old one stays. Nothing happens when none was begun.
  void discard();
  bool is_active() const { return handle_ != kNoHandle; }

 private:
  static constexpr std::intptr_t kNoHandle = -1;
  std::intptr_t handle_ = kNoHandle;
  std::filesystem::path temp_path_;
  std::filesystem::path target_path_;
};

}  // namespace vemla::platform::os
