// Sequential text files in one directory, with the original's numbered errors and error trap.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.hpp"
#include "platform/os_file.hpp"

namespace vemla::platform {

// The longest line a read step takes: the game's own files have lines of 125 bytes at most, and
// a longer one is read up to here and the file taken as ending there, so that a file of any size
// is read in the same small time and memory.
inline constexpr std::size_t kLongestLine = 512;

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
  // What the claim may sweep away: the unfinished new files of saves killed before they ended,
  // which are never larger than most_bytes and whose bytes is_leftover knows as a save's; those of
  // the files of the game's own named in beside (see write_own_file) go too.
  struct Leftovers {
    std::size_t most_bytes = 0;
    std::function<bool(std::string_view bytes)> is_leftover;
    std::span<const std::string_view> beside;
  };
  // Claims the file name for this game for as long as these Files live: one game per file. The
  // claim notes where the name leads (past the player's own links) and what is there; reads and
  // saves of the name then go to that place, and a save refuses it if another file was put there
  // since (Failure::Kind::moved). A claim that is not held looks no further; otherwise the
  // leftovers are swept from this folder and the file is tried for reading, without a word to
  // the error trap. (The game itself never claims: the front end does, before the run, so that a
  // second game can be turned away before it starts.)
  Claim claim(std::string_view name, const Leftovers& leftovers);
  Claim claim(std::string_view name) { return claim(name, Leftovers{}); }
  // Set when the file last opened for reading is there but could not be read: its open failed
  // for another reason than its absence, or a read failed. A directory, a device or a pipe under
  // the name is no file and does not count.
  const std::optional<os::Failure>& unreadable() const { return unreadable_; }
  // Whether the last read reached kLongestLine, where the file reads as ended.
  bool read_was_cut() const { return cut_; }
  // The failure of the last step that failed, with its kind.
  const std::optional<os::Failure>& last_failure() const { return last_failure_; }

  // Files of the game's own beside the progress file (a recovery file, say), in this folder:
  // written whole or not at all, never through a link, never under the claimed name.
  os::Folder::Written write_own_file(std::string_view name, std::string_view bytes) const;
  // Removes such a file while it is still the file of that identity.
  std::optional<os::Failure> remove_own_file(std::string_view name,
                                             const os::FileIdentity& identity) const;
  // Where a name in this folder leads (for its identity, before a read).
  os::Place look_up(std::string_view name) const;
  // The names in this folder; none when it may not be listed.
  std::vector<std::string> names() const { return folder_.names(); }

  // Each step returns none or the error it raised (and recorded).
  ErrorCode open_for_reading(std::string_view name);
  // Writes go to a new file beside the old one; close() puts it in place only when every step
  // succeeded, so a failed or interrupted save never tears the old file. A save still open when
  // the Files go is dropped.
  ErrorCode open_for_writing(std::string_view name);
  // The same for a file under a name that nothing has yet (never through a link): when the name
  // is taken, the open or the close fails with Failure::Kind::name_taken and nothing is written.
  ErrorCode open_new_for_writing(std::string_view name);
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

  ErrorCode begin_writing(std::string_view name, os::Replacement::Mode mode);
  os::Place place_of(std::string_view name) const;

  std::filesystem::path directory_;
  os::Folder folder_;
  std::optional<os::Failure> folder_failure_;  // the folder could not be opened: why
  std::string claimed_name_;
  os::Place claimed_;  // where the claimed name led at the claim, or after the last save
  Mode mode_ = Mode::closed;
  std::string writing_name_;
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
  std::optional<os::Failure> last_failure_;
};

}  // namespace vemla::platform
