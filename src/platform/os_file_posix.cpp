// The game's files on a POSIX system.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <random>
#include <utility>

#include "platform/os_file.hpp"

namespace vemla::platform::os {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxNameLength = 255;
// As many links as the kernel follows in one path before it gives up with ELOOP.
constexpr int kMaxLinks = 40;
// A new file's name is the file's own, a dot and this many letters or digits.
constexpr std::size_t kTempSuffixLength = 6;
constexpr std::string_view kTempLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The game's error for a system call that failed with error_number.
ErrorCode code_for_errno(int error_number) {
  switch (error_number) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return ErrorCode::disk_full;
    case EACCES:
    case EPERM:
    case EROFS:
      return ErrorCode::permission_denied;
    case ENAMETOOLONG:
      return ErrorCode::bad_file_name;
    default:
      return ErrorCode::path_access_error;
  }
}

Failure failure(int error_number, std::string_view doing = {}) {
  return {code_for_errno(error_number), std::string(doing) + std::strerror(error_number)};
}
Failure failure(ErrorCode code, int error_number) { return {code, std::strerror(error_number)}; }

int fd_of(std::intptr_t handle) { return static_cast<int>(handle); }

bool is_permission_error(int error_number) {
  return error_number == EACCES || error_number == EPERM;
}

// Why something that is not a plain file cannot be the game's file, in the player's words.
Failure not_a_file(mode_t mode) {
  Failure f{ErrorCode::path_access_error, "", true};
  if (S_ISDIR(mode)) {
    f.reason = std::strerror(EISDIR);
  } else if (S_ISFIFO(mode)) {
    f.reason = "it is a named pipe, not a file";
  } else if (S_ISCHR(mode) || S_ISBLK(mode)) {
    f.reason = "it is a device, not a file";
  } else if (S_ISSOCK(mode)) {
    f.reason = "it is a socket, not a file";
  } else {
    f.reason = "it is not a plain file";
  }
  return f;
}

fs::path folder_of(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// A name follows its symbolic links to the file they lead to, which need not exist.
struct Resolved {
  fs::path path;
  bool through_link = false;
  std::optional<Failure> failure;
};

Resolved resolve(const fs::path& name) {
  Resolved resolved{name, false, std::nullopt};
  for (int links = 0;; ++links) {
    struct stat info {};
    if (::lstat(resolved.path.c_str(), &info) != 0) {
      if (errno != ENOENT) resolved.failure = failure(errno);
      return resolved;
    }
    if (!S_ISLNK(info.st_mode)) return resolved;
    if (links == kMaxLinks) {
      resolved.failure = failure(ELOOP);
      return resolved;
    }
    std::array<char, PATH_MAX> text{};
    const ssize_t n = ::readlink(resolved.path.c_str(), text.data(), text.size());
    if (n < 0 || static_cast<std::size_t>(n) == text.size()) {
      resolved.failure = failure(n < 0 ? errno : ENAMETOOLONG);
      return resolved;
    }
    const fs::path target(std::string(text.data(), static_cast<std::size_t>(n)));
    resolved.path = target.is_absolute() ? target : folder_of(resolved.path) / target;
    resolved.through_link = true;
  }
}

// Names the link in a failure that happened past it, so the player knows which file was meant.
Failure past_link(Failure f, const Resolved& resolved) {
  if (resolved.through_link) f.reason += " (through the link to " + resolved.path.string() + ")";
  return f;
}

// The new file of a replacement of a file named name: the name (cut to fit the longest name a
// file system takes), a dot, six random letters or digits and ".tmp", as "vemla8.sav.x7Gh2K.tmp".
// The ending keeps a player's own "vemla8.sav.backup" from ever being taken for one.
constexpr std::string_view kTempEnding = ".tmp";
std::string temp_prefix(const std::string& name) {
  const std::size_t room = kMaxNameLength - 1 - kTempSuffixLength - kTempEnding.size();
  return name.substr(0, std::min(name.size(), room)) + ".";
}

// A fresh name beside name; straight from the system's random source, so that forked processes
// do not draw the same ones.
std::string temp_name(const std::string& name) {
  std::random_device source;
  std::uniform_int_distribution<std::size_t> pick(0, kTempLetters.size() - 1);
  std::string temp = temp_prefix(name);
  for (std::size_t i = 0; i < kTempSuffixLength; ++i) temp += kTempLetters[pick(source)];
  return temp + std::string(kTempEnding);
}

#ifndef __EMSCRIPTEN__  // a page keeps no claims (see FileLock::acquire)
// A new file of a replacement of name, or the one name earlier builds of the game used for it.
bool is_temp_name(const std::string& candidate, const std::string& name) {
  if (candidate == name + std::string(kTempEnding)) return true;
  const std::string prefix = temp_prefix(name);
  if (candidate.size() != prefix.size() + kTempSuffixLength + kTempEnding.size() ||
      !candidate.starts_with(prefix) || !candidate.ends_with(kTempEnding)) {
    return false;
  }
  const auto random = candidate.begin() + static_cast<std::ptrdiff_t>(prefix.size());
  return std::all_of(random, random + kTempSuffixLength,
                     [](char c) { return kTempLetters.find(c) != std::string_view::npos; });
}

// Removes the unfinished new files that killed replacements of name left in folder.
void remove_leftovers(const fs::path& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string candidate = entry->d_name;
    if (candidate == name || !is_temp_name(candidate, name)) continue;
    struct stat info {};
    const fs::path path = folder / candidate;
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
  }
  ::closedir(dir);
}
#endif

// One write of the whole content from the file's start, the file cut to its length, and its sync.
std::optional<Failure> write_whole(int fd, std::string_view content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n =
        ::pwrite(fd, content.data() + done, content.size() - done, static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::ftruncate(fd, static_cast<off_t>(content.size())) != 0) return failure(errno);
  if (::fsync(fd) != 0) return failure(errno);
  return std::nullopt;
}

// Opens the file itself for a rewrite in place: it must still be the plain file it was.
// Returns -1 when it cannot be.
int open_in_place(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::optional<Failure> InputFile::open(const std::filesystem::path& path) {
  close();
  // Non-blocking, so that a pipe under the name cannot hang the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int e = errno;
    if (e == ENOENT || e == ENOTDIR) return failure(ErrorCode::file_not_found, e);
    return failure(e);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int e = errno;
    ::close(fd);
    return failure(e);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return not_a_file(info.st_mode);
  }
  handle_ = fd;
  return std::nullopt;
}

InputFile::Read InputFile::read(std::span<char> buffer) {
  for (;;) {
    const ssize_t n = ::read(fd_of(handle_), buffer.data(), buffer.size());
    if (n >= 0) return {static_cast<std::size_t>(n), std::nullopt};
    if (errno != EINTR) return {0, failure(ErrorCode::path_access_error, errno)};
  }
}

void InputFile::close() {
  if (handle_ != kNoHandle) ::close(fd_of(std::exchange(handle_, kNoHandle)));
}

std::optional<Failure> Replacement::begin(const std::filesystem::path& target) {
  discard();
  const Resolved resolved = resolve(target);
  if (resolved.failure) return past_link(*resolved.failure, resolved);
  const fs::path& file = resolved.path;

  struct stat old {};
  const bool replacing = ::stat(file.c_str(), &old) == 0;
  if (!replacing && errno != ENOENT) return past_link(failure(errno), resolved);
  if (replacing && !S_ISREG(old.st_mode)) return past_link(not_a_file(old.st_mode), resolved);
  // A file the player may not write stays as it is, as the truncating open would leave it.
  if (replacing && ::access(file.c_str(), W_OK) != 0) return past_link(failure(errno), resolved);

  // Exclusive, under a random name: a name taken by another save (or anything else) is passed by.
  int fd = -1;
  int e = EEXIST;
  std::string temp;
  for (int tries = 0; fd < 0 && e == EEXIST && tries < 100; ++tries) {
    temp = temp_name(file.filename().string());
    fd = ::open((folder_of(file) / temp).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    e = fd < 0 ? errno : 0;
  }
  if (fd < 0) {
    const Failure why = failure(e, "cannot create " + temp + " beside it: ");
    if (!replacing || !is_permission_error(e)) return past_link(why, resolved);
    // No new file can go beside it, but the file itself may be written: in place at commit.
    fd = open_in_place(file);
    if (fd < 0) return past_link(why, resolved);
  } else {
    temp_path_ = folder_of(file) / temp;
    // The old file's read and write bits, so a private file stays private; never s or x bits.
    if (replacing) ::fchmod(fd, old.st_mode & 0666);
  }
  handle_ = fd;
  target_path_ = file;
  replacing_ = replacing;
  content_.clear();
  return std::nullopt;
}

std::optional<Failure> Replacement::write(std::string_view bytes) {
  content_.append(bytes);
  if (temp_path_.empty()) return std::nullopt;  // in place: the whole content at commit
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_of(handle_), bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return std::nullopt;
}

std::optional<Failure> Replacement::rewrite_in_place() {
  const int fd = fd_of(std::exchange(handle_, kNoHandle));
  std::optional<Failure> result = write_whole(fd, content_);
  if (::close(fd) != 0 && !result) result = failure(errno);
  content_.clear();
  return result;
}

std::optional<Failure> Replacement::commit() {
  if (temp_path_.empty()) return rewrite_in_place();
  // The new file must be whole on disk before its name replaces the old one.
  int e = 0;
  if (::fsync(fd_of(handle_)) != 0) e = errno;
  if (::close(fd_of(std::exchange(handle_, kNoHandle))) != 0 && e == 0) e = errno;
  if (e == 0 && ::rename(temp_path_.c_str(), target_path_.c_str()) != 0) e = errno;
  if (e != 0) {
    ::unlink(temp_path_.c_str());
    temp_path_.clear();
    // A sticky folder lets the player write the file but not replace it: write it in place.
    if (replacing_ && is_permission_error(e)) {
      const int fd = open_in_place(target_path_);
      if (fd >= 0) {
        handle_ = fd;
        return rewrite_in_place();
      }
    }
    content_.clear();
    return failure(e);
  }
  temp_path_.clear();
  content_.clear();
  // Make the rename itself durable; a file system that cannot sync a folder loses nothing.
  const int dir = ::open(folder_of(target_path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return std::nullopt;
}

void Replacement::discard() {
  if (handle_ == kNoHandle) return;
  ::close(fd_of(std::exchange(handle_, kNoHandle)));
  if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
  temp_path_.clear();
  content_.clear();
}

FileLock::State FileLock::acquire(const std::filesystem::path& path) {
  release();
#ifdef __EMSCRIPTEN__
  // A page's files live in its own memory, where no other game can reach them.
  (void)path;
  state_ = State::unavailable;
  reason_ = "the page's files are its own";
  return state_;
#else
  // The folder that holds the file, past its links: flock, so that the claim goes with the open
  // folder (not with every descriptor of the process, as fcntl's would) and with the process.
  const Resolved resolved = resolve(path);
  const fs::path file = resolved.failure ? path : resolved.path;
  const fs::path folder = folder_of(file);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    state_ = State::unavailable;
    reason_ = std::strerror(errno);
    return state_;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    ::close(fd);
    state_ = e == EWOULDBLOCK ? State::busy : State::unavailable;
    reason_ = std::strerror(e);
    return state_;
  }
  handle_ = fd;
  state_ = State::held;
  reason_.clear();
  remove_leftovers(folder, file.filename().string());
  return state_;
#endif
}

void FileLock::release() {
  if (handle_ != kNoHandle) ::close(fd_of(std::exchange(handle_, kNoHandle)));
  state_ = State::none;
}

}  // namespace vemla::platform::os
