// The operating system's side of the game's files: opening, reading, replacing a file whole, and
// one game at a time on a file. Files (files.hpp) builds the original's sequential text files and
// numbered errors on these; each system has its own implementation of them (os_file_posix.cpp).
// The contracts below are what the game relies on, on every system.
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

// A system call that failed: the game's error for it and the reason in words, the system's own
// where it has one ("Permission denied"), with what the game was doing when that is not plain
// from the file's name ("cannot create vemla8.sav.Xy12Ab beside it: Disk quota exceeded").
struct Failure {
  ErrorCode code = ErrorCode::path_access_error;
  std::string reason;
  // The name is there but is no plain file (a directory, a device, a pipe, a socket): it holds
  // nothing the game wrote, so nothing that a save could lose.
  bool not_a_file = false;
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

  // Opens an existing plain file, following links: a missing one (or one under a missing folder,
  // or a link to nothing) fails with file_not_found; anything that is not a plain file with
  // path_access_error and not_a_file set; a plain file that cannot be opened (no read right, a
  // loop of links, ...) with its own code and reason. Never blocks, even on a pipe.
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

// A new content for a file, put in its place whole by commit(), so that neither a failure nor a
// killed process ever leaves a torn file. Move-only; a replacement that is never committed is
// discarded and the old file stays as it was.
class Replacement {
 public:
  Replacement() = default;
  Replacement(Replacement&& other) noexcept;
  Replacement& operator=(Replacement&& other) noexcept;
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;
  ~Replacement() { discard(); }

  // Starts the new content for target.
  // - A target that is a symbolic link is written through: the file it leads to gets the content,
  //   in that file's folder, and the link stays as it is (as editors do). (Windows, where making
  //   a link takes rights a player rarely has, replaces the link instead.)
  // - What the name leads to, when it exists, must be a plain file the player may write: the save
  //   never replaces what the original's truncating open could not have written. Anything else
  //   fails with its reason ("Is a directory", "it is a named pipe, not a file", not_a_file set).
  // - The content goes to a new file beside the file, under a name no one else uses (created
  //   exclusively, so that two saves at once never share one), which is removed on any failure.
  //   It gets the old file's read and write bits, or 0666 less the umask when there was none;
  //   never a set-id or execute bit.
  // - Where no new file can be made there, or put in the file's place, for want of rights, but
  //   the file itself may be written (a read-only folder, a sticky one), the content is kept and
  //   written over the file in place by commit(), as the original's truncating open would have.
  std::optional<Failure> begin(const std::filesystem::path& target);
  // Adds bytes to the content, after what was written before.
  std::optional<Failure> write(std::string_view bytes);
  // Makes the content durable and puts it in the target's place; the replacement is then over,
  // whatever the result (on a failure the old file stays and the new one is removed). The order
  // matters for a power loss, and a test traces it: the new file's last write, its sync to disk,
  // the rename over the target, then the sync of the folder that holds them. In place: one write
  // of the whole content from the file's start, the file cut to that length, then its sync; a
  // crash during that write can tear the file, which is the price of a folder the game may not
  // create files in.
  std::optional<Failure> commit();
  // Drops the new file; the old one stays. Nothing happens when none was begun.
  void discard();
  bool is_active() const { return handle_ != kNoHandle; }

 private:
  static constexpr std::intptr_t kNoHandle = -1;
  std::optional<Failure> rewrite_in_place();

  std::intptr_t handle_ = kNoHandle;
  std::filesystem::path temp_path_;    // empty when the content goes in place
  std::filesystem::path target_path_;  // the file itself, past any links
  std::string content_;                // all that was written, for a rewrite in place
  bool replacing_ = false;             // the target existed when the replacement began
};

// One game at a time on a file: a claim that no other process (nor another FileLock of this one)
// can hold at the same time for the same file. Move-only; released when it goes, and by the
// system when the process ends in any way, so a crash never leaves a stale claim.
class FileLock {
 public:
  enum class State : std::uint8_t {
    none,         // not asked for, or released
    held,         // this process has the file to itself
    busy,         // another game holds it
    unavailable,  // the system cannot make a claim here (reason() says why); the game goes on
  };

  FileLock() = default;
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock() { release(); }

  // Claims the file at path, which need not exist, past any links: a game whose file is a link
  // and a game in the folder of the link's target claim the same file. The claim leaves nothing
  // on disk (the game's folder holds only what the game writes), and never waits. Once held, it
  // removes what a killed earlier holder may have left: the unfinished new files of replacements
  // of that file. (POSIX: flock on the folder that holds the file; Windows: a named mutex of that
  // folder's full path.)
  State acquire(const std::filesystem::path& path);
  void release();
  State state() const { return state_; }
  const std::string& reason() const { return reason_; }

 private:
  static constexpr std::intptr_t kNoHandle = -1;
  std::intptr_t handle_ = kNoHandle;
  State state_ = State::none;
  std::string reason_;
};

}  // namespace vemla::platform::os
