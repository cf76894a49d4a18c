// The operating system's side of the game's files: open, read, write, and the atomic replace of a
// saved file. One implementation for each system (system_file_posix.cpp, system_file_windows.cpp);
// Files keeps the game's own rules (names, line forms, numbered errors) above it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace vemla::platform::system_file {

// An open file of the system: a descriptor or a handle, kNoFile when none.
using Handle = std::intptr_t;
inline constexpr Handle kNoFile = -1;

// A failed call: the game's error number for it (kDiskFull, ...) and the system's words.
struct Failure {
  int code = 0;
  std::string reason;
  explicit operator bool() const { return code != 0; }
};

// Opens a regular file for reading. kFileNotFound when there is none; kPathAccessError for a
// directory or anything but a regular file (a pipe must not hang the game).
Failure open_existing(const std::filesystem::path& path, Handle& file);
// Reads at most buffer.size() bytes; 0 bytes at the end of the file.
Failure read_some(Handle file, std::span<char> buffer, std::size_t& got);

// Starts the file that will replace target: refuses a target that is no regular file or that the
// player may not write, removes a temp file left by a killed run, and creates temp anew.
Failure create_replacement(const std::filesystem::path& target, const std::filesystem::path& temp,
                           Handle& file);
Failure write_all(Handle file, std::string_view bytes);
// Puts the finished file in place: on the disk first, then renamed over target in one step, so
// that target is always the old file or the new one, whole. Closes file either way.
Failure replace_with(Handle& file, const std::filesystem::path& temp,
                     const std::filesystem::path& target);
// Drops an unfinished replacement: closes it and removes temp.
void discard(Handle& file, const std::filesystem::path& temp);

void close(Handle& file);

}  // namespace vemla::platform::system_file
