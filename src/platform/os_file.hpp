// The operating system's side of the game's files: a folder opened once, where a name in it leads,
// opening and reading, replacing a file whole, and one game at a time on a file. Files
// (files.hpp) builds the original's sequential text files and numbered errors on these; each
// system has its own implementation of them (os_file_posix.cpp, os_file_windows.cpp). The
// contracts below are what the game relies on, on every system.
//
// Every name is looked up from an opened Folder, never from a path put together again: a folder
// that is renamed, or replaced by a link, after it was opened leads nowhere else. The game follows
// only links that the player may have made (see find_place), and a save checks that the name
// still leads to the file it led to at the claim.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.hpp"

namespace vemla::platform::os {

// A system call that failed: the game's error for it and the reason in words, the system's own
// where it has one ("Permission denied"), with what the game was doing when that is not plain
// from the file's name ("cannot create vemla8.sav.saving-Xy12Ab.tmp beside it: Disk quota
// exceeded").
struct Failure {
  enum class Kind : std::uint8_t {
    other,
    // The name is there but is no plain file (a directory, a device, a pipe, a socket): it holds
    // nothing the game wrote, so nothing that a save could lose.
    not_a_file,
    // A new file was to be made under the name, and something already has it.
    name_taken,
    // The name no longer leads to the file it led to at the claim (another file was put there, or
    // a link): a save must not replace what it now leads to.
    moved,
    // The name is a link that another user made in a folder others may write in: the game
    // neither reads nor writes through it.
    foreign_link,
  };
  ErrorCode code = ErrorCode::path_access_error;
  std::string reason;
  Kind kind = Kind::other;
};

// Which file a name leads to, whatever its spelling: the device and inode (POSIX), the volume
// serial and file ID (Windows). Names with one identity are one file, hard links included.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  std::uint64_t index_high = 0;  // Windows' file IDs have 128 bits
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// A folder, opened once. Copies share the one opened folder.
class Folder {
 public:
  // Opens the folder at path (which need not be readable: a folder the player may only write in
  // and enter still opens). A missing one fails with file_not_found.
  std::optional<Failure> open(const std::filesystem::path& path);
  // Opens the folder at relative, looked up from base by the system (which follows links on the
  // way as it always does).
  std::optional<Failure> open_at(const Folder& base, const std::filesystem::path& relative);
  bool is_open() const { return handle_ != nullptr; }
  // The path it was opened by, for messages (and, on Windows, the calls that take no folder).
  const std::filesystem::path& path() const { return path_; }
  const FileIdentity& identity() const { return identity_; }

  // A file of the game's own in this folder (a recovery file, say): bytes written under the name
  // whole or not at all, through a new file renamed over it. The name is never followed: a link
  // under it is replaced, not written through. Returns the new file's identity.
  struct Written {
    FileIdentity identity;
    std::optional<Failure> failure;
  };
  Written write_own_file(std::string_view name, std::string_view bytes) const;
  // The names in the folder; none when it may not be listed.
  std::vector<std::string> names() const;
  // Removes the name only while it is the plain file of that identity, as write_own_file made it
  // or find_place found it: never on the strength of the name alone.
  std::optional<Failure> remove_own_file(std::string_view name, const FileIdentity& identity) const;

  // The system's handle, for the other calls of this layer.
  std::intptr_t handle() const { return handle_ ? handle_->value : -1; }

 private:
  friend struct FolderOpener;  // each system's file sets the members

  struct Handle {
    explicit Handle(std::intptr_t v) : value(v) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle();
    std::intptr_t value;
  };
  std::shared_ptr<const Handle> handle_;
  std::filesystem::path path_;
  FileIdentity identity_;
};

// Where a name in a folder leads: past the links the player may have made, to a folder and a name
// in it, and what is there.
struct Place {
  Folder folder;     // the folder that holds the file: the one asked about, or a link's
  std::string name;  // its name there
  std::optional<FileIdentity> file;   // what has the name there, if anything
  std::optional<Failure> not_a_file;  // it is no plain file: why (a directory, a pipe, ...)
  std::uint64_t names = 0;            // how many names (hard links) the file has
  // The file belongs to another user (POSIX: its owner is not the player). Such a file is never
  // one of the game's own small files (a spare, a recovery file), which the player's game made.
  bool others_file = false;
  std::filesystem::path shown;  // for messages: where a link led, or empty
  // The name leads nowhere the game may read or write: a link another user made in a folder
  // others may write in (foreign_link), a loop of links, a folder of a link that is a file.
  std::optional<Failure> failure;

  // The same file, or the same absence of one, as another look found.
  bool same_as(const Place& other) const;
};

// Looks up name in folder. A symbolic link is followed when the player may have made it: its
// owner is the player or the folder's owner, or the folder is one that only they may write in
// (as the kernel's protected_symlinks rule has it, and also for a folder that is world-writable
// without being sticky). A link of another user's there is refused (foreign_link). The folders
// of a link's target are looked up by the system itself. (Windows, where making a link takes
// rights a player rarely has, never follows one: the name is the place.)
Place find_place(const Folder& folder, std::string_view name);

// That rule for a link owned by link_owner in a folder of folder_owner's with the system's mode
// bits folder_mode (POSIX): whether the player may have made the link.
bool players_link(std::uint32_t link_owner, std::uint32_t folder_owner, std::uint32_t folder_mode);

// Whether path (a file the player named for an output) leads to what place holds, or would make
// it: the same file by identity (through a link, a hard link, any spelling of its folder), or
// the same name in the same folder while there is no file.
bool leads_to(const std::filesystem::path& path, const Place& place);

// A file open for reading. Move-only; closed when it goes.
class InputFile {
 public:
  InputFile() = default;
  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() { close(); }

  // Opens the plain file at place: none there (or a link to nothing, or under a missing folder)
  // fails with file_not_found; anything that is not a plain file with path_access_error and
  // not_a_file; a place that leads nowhere with its failure; a plain file that cannot be opened
  // (no read right, ...) with its own code and reason. Never blocks, even on a pipe.
  std::optional<Failure> open(const Place& place);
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

  enum class Mode : std::uint8_t {
    // Replace what the name leads to (find_place), or make it.
    replace,
    // Make a file under a name nothing has yet: never through a link, never over anything.
    // A name that is taken fails with name_taken, and the next name may be tried.
    create_new,
  };
  // Starts the new content for the name in folder.
  // - With claimed (what find_place found when the game claimed the file), the name must still
  //   lead to the same file, or to none when there was none: else it fails with moved, and the
  //   commit checks the same again just before the file is put in place.
  // - What the name leads to, when it exists, must be a plain file the player may write: the save
  //   never replaces what the original's truncating open could not have written. Anything else
  //   fails with its reason ("Is a directory", "it is a named pipe, not a file", not_a_file).
  // - The content goes to a new file beside the file, under a name no one else uses (created
  //   exclusively, so that two saves at once never share one), which is removed on any failure.
  //   It gets the old file's read and write bits, or 0666 less the umask when there was none;
  //   never a set-id or execute bit.
  // - Where no new file can be made there, or put in the file's place, for want of rights, but
  //   the file itself may be written (a read-only folder, a sticky one), and where the file has
  //   more than one name (hard links, which a rename would part), the content is written over
  //   the file in place by commit(), as the original's truncating open would have, once it is
  //   checked to be the very file claimed.
  std::optional<Failure> begin(const Folder& folder, std::string_view name, Mode mode,
                               const Place* claimed = nullptr);
  // The same for a path (its folder opened for the purpose), with Mode::replace.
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
  // The file put in place by the last commit that succeeded.
  const std::optional<FileIdentity>& committed() const { return committed_; }

 private:
  static constexpr std::intptr_t kNoHandle = -1;
  std::optional<Failure> rewrite_in_place();
  std::optional<Failure> put_in_place(int& error);

  std::intptr_t handle_ = kNoHandle;
  Folder folder_;       // the folder that holds the target
  std::string target_;  // the target's name there
  std::string temp_;    // the new file's name there; empty when the content goes in place
  FileIdentity temp_identity_;
  std::string content_;  // all that was written, for a rewrite in place
  Mode mode_ = Mode::replace;
  bool replacing_ = false;              // the target existed when the replacement began
  std::optional<FileIdentity> expect_;  // what the target must still be (nothing: none)
  std::optional<FileIdentity> committed_;
};

// One game at a time on a file: a claim that no other process (nor another FileLock of this one)
// can hold at the same time for the same file, whatever name it is reached by. Move-only;
// released when it goes, and by the system when the process ends in any way, so a crash never
// leaves a stale claim.
class FileLock {
 public:
  enum class State : std::uint8_t {
    none,         // not asked for, or released
    held,         // this process has the file to itself
    busy,         // another game of the player's holds it
    foreign,      // another user's process holds it locked (it may be no game at all)
    unavailable,  // no claim can be made here (reason() says why); the game goes on
  };

  FileLock() = default;
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock() { release(); }

  // Claims the file at place by its identity, or, while there is none, the name in its folder by
  // the folder's identity: a game whose file is a link and a game in the folder of the link's
  // target, a hard link of the file elsewhere, another spelling of the folder, all claim the same
  // file. The claim leaves nothing in the game's folder and never waits. POSIX: a write lock on
  // the file itself (held open for writing, so only one who may write the file can hold it), and
  // a lock file named after the identity in the player's own runtime folder ($XDG_RUNTIME_DIR,
  // else /tmp/vemla-UID; mode 0700, the player's), which also tells the player's own games from
  // another user's. Windows: a mutex named after the identity.
  State acquire(const Place& place);
  // The same for a path.
  State acquire(const std::filesystem::path& path);
  void release();
  State state() const { return state_; }
  const std::string& reason() const { return reason_; }

 private:
  static constexpr std::intptr_t kNoHandle = -1;
  std::intptr_t file_handle_ = kNoHandle;  // the lock on the file itself
  std::intptr_t own_handle_ = kNoHandle;   // the lock in the player's runtime folder
  Folder own_folder_;
  std::string own_name_;
  State state_ = State::none;
  std::string reason_;
};

// Removes from folder what killed saves of the file name may have left: only the new files of
// replacements (the name, ".saving-", six letters or digits, ".tmp"), plain files of the
// player's own (never through a link), of at most most_bytes, whose bytes is_leftover takes for
// what a save writes.
void remove_leftovers(const Folder& folder, std::string_view name, std::size_t most_bytes,
                      const std::function<bool(std::string_view bytes)>& is_leftover);

}  // namespace vemla::platform::os
