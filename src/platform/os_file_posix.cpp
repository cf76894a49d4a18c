// The game's files on a POSIX system: every name looked up from an opened folder (openat and its
// kin), links followed only where the player may have made them.
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>

#include "platform/os_file.hpp"

namespace vemla::platform::os {

namespace fs = std::filesystem;

// Sets a Folder's members from a descriptor this file opened.
struct FolderOpener {
  static std::optional<Failure> adopt(Folder& folder, int fd, fs::path path);
};

namespace {

constexpr std::size_t kMaxNameLength = 255;
// As many links as the kernel follows in one path before it gives up with ELOOP.
[[maybe_unused]] constexpr int kMaxLinks = 40;
// A new file's name is the file's own, ".saving-", this many letters or digits and ".tmp": a
// form no one gives a file of their own, so that the start-up sweep never takes one for it.
constexpr std::size_t kTempSuffixLength = 6;
constexpr std::string_view kTempMark = ".saving-";
constexpr std::string_view kTempEnding = ".tmp";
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
Failure moved(std::string reason) {
  return {ErrorCode::path_access_error, std::move(reason), Failure::Kind::moved};
}

int fd_of(std::intptr_t handle) { return static_cast<int>(handle); }
int fd_of(const Folder& folder) { return static_cast<int>(folder.handle()); }

bool is_permission_error(int error_number) {
  return error_number == EACCES || error_number == EPERM;
}

FileIdentity identity_of(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), 0};
}

// Why something that is not a plain file cannot be the game's file, in the player's words.
Failure not_a_file(mode_t mode) {
  Failure f{ErrorCode::path_access_error, "", Failure::Kind::not_a_file};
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

// Names where a link led, in a failure that happened past it, so the player knows which file was
// meant.
Failure past_link(Failure f, const Place& place) {
  if (!place.shown.empty()) f.reason += " (through the link to " + place.shown.string() + ")";
  return f;
}

// Opens a folder: readable where it may be read, so that it can be listed and synced; else only
// as a place to look names up from (a folder the player may write in and enter, not list).
int open_folder(int base, const char* path, bool follow_last) {
  const int nofollow = follow_last ? 0 : O_NOFOLLOW;
  int fd = ::openat(base, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | nofollow);
#ifdef O_PATH
  if (fd < 0 && errno == EACCES)
    fd = ::openat(base, path, O_PATH | O_DIRECTORY | O_CLOEXEC | nofollow);
#endif
  return fd;
}

// The new file of a replacement of a file named name, as "vemla8.sav.saving-x7Gh2K.tmp": the
// name cut to fit the longest name a file system takes.
std::string temp_prefix(std::string_view name) {
  const std::size_t room =
      kMaxNameLength - kTempMark.size() - kTempSuffixLength - kTempEnding.size();
  return std::string(name.substr(0, std::min(name.size(), room))) + std::string(kTempMark);
}

// A fresh name beside name; straight from the system's random source, so that forked processes
// do not draw the same ones.
std::string temp_name(std::string_view name) {
  std::random_device source;
  std::uniform_int_distribution<std::size_t> pick(0, kTempLetters.size() - 1);
  std::string temp = temp_prefix(name);
  for (std::size_t i = 0; i < kTempSuffixLength; ++i) temp += kTempLetters[pick(source)];
  return temp + std::string(kTempEnding);
}

// (A page sweeps nothing: see remove_leftovers.)
[[maybe_unused]] bool is_temp_name(std::string_view candidate, std::string_view name) {
  const std::string prefix = temp_prefix(name);
  if (candidate.size() != prefix.size() + kTempSuffixLength + kTempEnding.size() ||
      !candidate.starts_with(prefix) || !candidate.ends_with(kTempEnding)) {
    return false;
  }
  const std::string_view random = candidate.substr(prefix.size(), kTempSuffixLength);
  return std::all_of(random.begin(), random.end(),
                     [](char c) { return kTempLetters.find(c) != std::string_view::npos; });
}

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

std::optional<Failure> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return std::nullopt;
}

// Opens the file itself for a rewrite in place: it must still be the very plain file expected,
// never a link put under its name. Returns -1 when it cannot be.
int open_in_place(const Folder& folder, const std::string& name,
                  const std::optional<FileIdentity>& expected) {
  const int fd =
      ::openat(fd_of(folder), name.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      (expected && identity_of(info) != *expected)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Makes a new file under a fresh name in folder, exclusively. On success temp holds its name.
int create_temp(const Folder& folder, std::string_view name, std::string& temp, int& error) {
  int fd = -1;
  error = EEXIST;
  for (int tries = 0; fd < 0 && error == EEXIST && tries < 100; ++tries) {
    temp = temp_name(name);
    fd = ::openat(fd_of(folder), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                  0666);
    error = fd < 0 ? errno : 0;
  }
  return fd;
}

// Puts from in to's place in folder only while nothing has that name: EEXIST when something has.
int rename_no_replace(int folder, const char* from, const char* to) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  if (::renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without it: a second name for the new file fails on a name that is taken.
  if (::linkat(folder, from, folder, to, 0) == 0) {
    ::unlinkat(folder, from, 0);
    return 0;
  }
  if (errno == EEXIST) return EEXIST;
#endif
  struct stat info {};
  if (::fstatat(folder, to, &info, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  return ::renameat(folder, from, folder, to) == 0 ? 0 : errno;
}

void sync_folder(const Folder& folder) {
  // A folder opened only to look names up cannot be synced; a file system that cannot sync a
  // folder loses nothing by it.
  ::fsync(fd_of(folder));
}

// Removes name from folder while it is still the plain file of that identity.
bool unlink_if_same(const Folder& folder, const std::string& name, const FileIdentity& identity) {
  struct stat now {};
  if (::fstatat(fd_of(folder), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISREG(now.st_mode) || identity_of(now) != identity) return false;
  return ::unlinkat(fd_of(folder), name.c_str(), 0) == 0;
}

}  // namespace

// --- Folders --------------------------------------------------------------------------------

Folder::Handle::~Handle() { ::close(fd_of(value)); }

std::optional<Failure> FolderOpener::adopt(Folder& folder, int fd, fs::path path) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int e = errno;
    ::close(fd);
    return failure(e);
  }
  folder.handle_ = std::make_shared<const Folder::Handle>(fd);
  folder.path_ = std::move(path);
  folder.identity_ = identity_of(info);
  return std::nullopt;
}

namespace {
// A folder that is not there, or a plain file where a folder should be: no file can be there.
Failure missing_folder(int error_number) {
  Failure f = failure(error_number);
  if (error_number == ENOENT || error_number == ENOTDIR) f.code = ErrorCode::file_not_found;
  return f;
}
}  // namespace

std::optional<Failure> Folder::open(const std::filesystem::path& path) {
  const int fd = open_folder(AT_FDCWD, path.c_str(), true);
  if (fd < 0) return missing_folder(errno);
  return FolderOpener::adopt(*this, fd, path);
}

std::optional<Failure> Folder::open_at(const Folder& base, const std::filesystem::path& relative) {
  const int fd = open_folder(fd_of(base), relative.c_str(), true);
  if (fd < 0) return missing_folder(errno);
  return FolderOpener::adopt(*this, fd, relative.is_absolute() ? relative : base.path() / relative);
}

Folder::Written Folder::write_own_file(std::string_view name, std::string_view bytes) const {
  Written written;
  std::string temp;
  int e = 0;
  const int fd = create_temp(*this, name, temp, e);
  if (fd < 0) {
    written.failure = failure(e, "cannot create " + temp + ": ");
    return written;
  }
  struct stat info {};
  written.failure = write_all(fd, bytes);
  if (!written.failure && (::fsync(fd) != 0 || ::fstat(fd, &info) != 0)) {
    written.failure = failure(errno);
  }
  if (::close(fd) != 0 && !written.failure) written.failure = failure(errno);
  const std::string target(name);
  if (!written.failure &&
      ::renameat(fd_of(*this), temp.c_str(), fd_of(*this), target.c_str()) != 0) {
    written.failure = failure(errno);
  }
  if (written.failure) {
    ::unlinkat(fd_of(*this), temp.c_str(), 0);
    return written;
  }
  written.identity = identity_of(info);
  sync_folder(*this);
  return written;
}

std::vector<std::string> Folder::names() const {
  std::vector<std::string> names;
  const int listing = ::openat(fd_of(*this), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return names;
  DIR* dir = ::fdopendir(listing);
  if (dir == nullptr) {
    ::close(listing);
    return names;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

std::optional<Failure> Folder::remove_own_file(std::string_view name,
                                               const FileIdentity& identity) const {
  if (unlink_if_same(*this, std::string(name), identity)) return std::nullopt;
  if (errno == ENOENT) return failure(ENOENT);
  return Failure{ErrorCode::path_access_error, "it is no longer the file the game wrote",
                 Failure::Kind::moved};
}

// --- Where a name leads ------------------------------------------------------------------------

bool players_link(std::uint32_t link_owner, std::uint32_t folder_owner, std::uint32_t folder_mode) {
  const bool shared = (folder_mode & (S_ISVTX | S_IWOTH)) != 0;
  return !shared || link_owner == ::geteuid() || link_owner == folder_owner;
}

Place find_place(const Folder& folder, std::string_view name) {
  Place place;
  place.folder = folder;
  place.name = std::string(name);
  if (!folder.is_open()) {
    place.failure = failure(ErrorCode::file_not_found, ENOENT);
    return place;
  }
  fs::path at = folder.path() / place.name;  // for messages
  for (int links = 0;; ++links) {
    struct stat info {};
    if (::fstatat(fd_of(place.folder), place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) place.failure = failure(errno);
      return place;
    }
    if (!S_ISLNK(info.st_mode)) {
      place.file = identity_of(info);
      place.names = info.st_nlink;
      place.others_file = info.st_uid != ::geteuid();
      if (!S_ISREG(info.st_mode)) place.not_a_file = not_a_file(info.st_mode);
      return place;
    }
#ifdef __EMSCRIPTEN__
    // A page's files are its own, and none is a link.
    place.not_a_file = not_a_file(info.st_mode);
    return place;
#else
    if (links == kMaxLinks) {
      place.failure = failure(ELOOP);
      return place;
    }
    // A link another user put in a folder that others may write in is not the player's: the
    // kernel's protected_symlinks refuses to follow such a link in a sticky folder, and a save
    // through it could replace any file of the player's.
    struct stat holder {};
    if (::fstat(fd_of(place.folder), &holder) != 0) {
      place.failure = failure(errno);
      return place;
    }
    if (!players_link(info.st_uid, holder.st_uid, holder.st_mode)) {
      place.failure = Failure{ErrorCode::permission_denied,
                              "it is a link that another user made in a folder others may write "
                              "in, which the game does not follow",
                              Failure::Kind::foreign_link};
      return place;
    }
    std::array<char, PATH_MAX> text{};
    const ssize_t n =
        ::readlinkat(fd_of(place.folder), place.name.c_str(), text.data(), text.size());
    if (n <= 0 || static_cast<std::size_t>(n) == text.size()) {
      place.failure = failure(n < 0 ? errno : n == 0 ? ENOENT : ENAMETOOLONG);
      return place;
    }
    const fs::path target(std::string(text.data(), static_cast<std::size_t>(n)));
    at = target.is_absolute() ? target : folder_of(at) / target;
    place.shown = at;
    fs::path base = target.filename();
    fs::path parent = target.parent_path();
    if (base.empty() || base == "." || base == "..") {
      // A link to a folder by its own name ("dir/", ".."): it leads to that folder itself.
      parent = target;
      base = ".";
    }
    Folder next;
    if (auto why = next.open_at(place.folder, parent.empty() ? fs::path(".") : parent)) {
      // A link into a folder that is not there, or into a plain file's "folder": no file.
      place.failure = why;
      return place;
    }
    place.folder = std::move(next);
    place.name = base.string();
#endif
  }
}

// --- Reading ---------------------------------------------------------------------------------

std::optional<Failure> InputFile::open(const Place& place) {
  close();
  if (place.failure) return place.failure;
  if (!place.file) return failure(ErrorCode::file_not_found, ENOENT);
  // A device or a pipe is not even opened: opening some of them does something.
  if (place.not_a_file) return place.not_a_file;
  // Non-blocking, so that a pipe put under the name since cannot hang the open; and never
  // through a link put there since.
  const int fd = ::openat(fd_of(place.folder), place.name.c_str(),
                          O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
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

// --- Replacing a file whole ------------------------------------------------------------------

std::optional<Failure> Replacement::begin(const std::filesystem::path& target) {
  Folder folder;
  if (auto why = folder.open(folder_of(target))) return why;
  return begin(folder, target.filename().string(), Mode::replace);
}

std::optional<Failure> Replacement::begin(const Folder& folder, std::string_view name, Mode mode,
                                          const Place* claimed) {
  discard();
  committed_.reset();
  mode_ = mode;
  std::optional<Place> found;  // what the target is: what it must still be at the commit
  if (!folder.is_open()) return failure(ErrorCode::file_not_found, ENOENT);

  if (mode == Mode::create_new) {
    // A new name is never followed, and nothing under it is ever replaced.
    struct stat info {};
    const std::string wanted(name);
    if (::fstatat(fd_of(folder), wanted.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
      return Failure{ErrorCode::path_access_error, std::strerror(EEXIST),
                     Failure::Kind::name_taken};
    }
    if (errno != ENOENT) return failure(errno);
    Place place;
    place.folder = folder;
    place.name = wanted;
    found = std::move(place);
  } else {
    Place place = find_place(folder, name);
    if (place.failure && claimed != nullptr && !claimed->failure) {
      return moved(place.failure->kind == Failure::Kind::foreign_link
                       ? "another user put a link under its name during the game"
                       : place.failure->reason);
    }
    if (place.failure) return past_link(*place.failure, place);
    if (claimed != nullptr && !claimed->failure) {
      const bool elsewhere =
          place.folder.identity() != claimed->folder.identity() || place.name != claimed->name;
      if (elsewhere) return moved("the link under its name leads elsewhere since the game began");
      if (place.file && !claimed->file)
        return moved("a file was made under its name during the game");
      if (place.file && place.file != claimed->file) {
        return moved("another file was put under its name during the game");
      }
    }
    if (place.not_a_file) return past_link(*place.not_a_file, place);
    // A file the player may not write stays as it is, as the truncating open would leave it.
    if (place.file && ::faccessat(fd_of(place.folder), place.name.c_str(), W_OK, 0) != 0) {
      return past_link(failure(errno), place);
    }
    found = std::move(place);
  }
  folder_ = found->folder;
  target_ = found->name;
  replacing_ = found->file.has_value();
  expect_ = found->file;
  content_.clear();
  temp_.clear();

  struct stat old {};
  const bool have_old =
      replacing_ && ::fstatat(fd_of(folder_), target_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  // A file with more names than this one (hard links) keeps them all only when it is written in
  // place: a rename would give this name a new file and leave the others the old game.
  if (replacing_ && found->names > 1) {
    const int fd = open_in_place(folder_, target_, expect_);
    if (fd < 0) return past_link(failure(errno), *found);
    handle_ = fd;
    return std::nullopt;
  }

  // Exclusive, under a random name: a name taken by another save (or anything else) is passed by.
  int e = 0;
  int fd = create_temp(folder_, target_, temp_, e);
  if (fd < 0) {
    const Failure why = failure(e, "cannot create " + temp_ + " beside it: ");
    temp_.clear();
    if (!replacing_ || !is_permission_error(e)) return past_link(why, *found);
    // No new file can go beside it, but the file itself may be written: in place at commit.
    fd = open_in_place(folder_, target_, expect_);
    if (fd < 0) return past_link(why, *found);
  } else {
    struct stat info {};
    ::fstat(fd, &info);
    temp_identity_ = identity_of(info);
    // The old file's read and write bits, so a private file stays private; never s or x bits.
    if (have_old) ::fchmod(fd, old.st_mode & 0666);
  }
  handle_ = fd;
  return std::nullopt;
}

std::optional<Failure> Replacement::write(std::string_view bytes) {
  content_.append(bytes);
  if (temp_.empty()) return std::nullopt;  // in place: the whole content at commit
  return write_all(fd_of(handle_), bytes);
}

std::optional<Failure> Replacement::rewrite_in_place() {
  const int fd = fd_of(std::exchange(handle_, kNoHandle));
  std::optional<Failure> result = write_whole(fd, content_);
  struct stat info {};
  if (!result && ::fstat(fd, &info) == 0) committed_ = identity_of(info);
  if (::close(fd) != 0 && !result) result = failure(errno);
  content_.clear();
  return result;
}

// The rename of the new file over the target, once the target is checked to be what it was when
// the replacement began (or still nothing). error is the rename's errno when that failed.
std::optional<Failure> Replacement::put_in_place(int& error) {
  const int folder = fd_of(folder_);
  struct stat now {};
  const bool exists = ::fstatat(folder, target_.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && (!expect_ || identity_of(now) != *expect_)) {
    if (mode_ == Mode::create_new) {
      return Failure{ErrorCode::path_access_error, std::strerror(EEXIST),
                     Failure::Kind::name_taken};
    }
    return moved(expect_ ? "another file was put under its name during the save"
                         : "a file was made under its name during the save");
  }
  if (!exists) {
    error = rename_no_replace(folder, temp_.c_str(), target_.c_str());
    if (error == EEXIST) {
      if (mode_ == Mode::create_new) {
        return Failure{ErrorCode::path_access_error, std::strerror(EEXIST),
                       Failure::Kind::name_taken};
      }
      return moved("a file was made under its name during the save");
    }
  } else if (::renameat(folder, temp_.c_str(), folder, target_.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) return failure(error);
  return std::nullopt;
}

std::optional<Failure> Replacement::commit() {
  if (temp_.empty()) return rewrite_in_place();
  // The new file must be whole on disk before its name replaces the old one.
  int e = 0;
  if (::fsync(fd_of(handle_)) != 0) e = errno;
  if (::close(fd_of(std::exchange(handle_, kNoHandle))) != 0 && e == 0) e = errno;
  std::optional<Failure> result = e != 0 ? std::optional<Failure>(failure(e)) : put_in_place(e);
  if (result) {
    unlink_if_same(folder_, temp_, temp_identity_);
    temp_.clear();
    // A sticky folder lets the player write the file but not replace it: write it in place.
    if (replacing_ && result->kind == Failure::Kind::other && is_permission_error(e)) {
      const int fd = open_in_place(folder_, target_, expect_);
      if (fd >= 0) {
        handle_ = fd;
        return rewrite_in_place();
      }
    }
    content_.clear();
    return result;
  }
  committed_ = temp_identity_;
  temp_.clear();
  content_.clear();
  // Make the rename itself durable.
  sync_folder(folder_);
  return std::nullopt;
}

void Replacement::discard() {
  if (handle_ == kNoHandle) return;
  ::close(fd_of(std::exchange(handle_, kNoHandle)));
  if (!temp_.empty()) unlink_if_same(folder_, temp_, temp_identity_);
  temp_.clear();
  content_.clear();
}

// --- One game at a time ----------------------------------------------------------------------

namespace {

// The descriptors that hold claims, each plus one (0: a free slot). A child made by fork() shares
// their open files, and so their locks: SDL shows an X11 message box in one, which would keep the
// claim of a game killed under its box for as long as the box stays, and turn the next game away.
// Such a child closes its copies at once; the parent's locks stay, as they are the open files'.
std::array<std::atomic<int>, 8> claim_descriptors{};

[[maybe_unused]] void close_claims_in_child() {
  for (std::atomic<int>& slot : claim_descriptors) {
    if (const int held = slot.exchange(0); held > 0) ::close(held - 1);
  }
}

[[maybe_unused]] void note_claim_descriptor(int fd) {
#ifndef __EMSCRIPTEN__
  static const bool closed_in_children =
      ::pthread_atfork(nullptr, nullptr, close_claims_in_child) == 0;
  (void)closed_in_children;
#endif
  for (std::atomic<int>& slot : claim_descriptors) {
    int free = 0;
    if (slot.compare_exchange_strong(free, fd + 1)) return;
  }
}

void close_claim_descriptor(int fd) {
  for (std::atomic<int>& slot : claim_descriptors) {
    int held = fd + 1;
    if (slot.compare_exchange_strong(held, 0)) break;
  }
  ::close(fd);
}

}  // namespace

#ifndef __EMSCRIPTEN__  // a page keeps no claims (see FileLock::acquire)
namespace {

// A write lock on the whole of fd's file, held by this open file (not by the process, as a
// classic fcntl lock is, which any close of the file by the process would drop). EAGAIN or
// EACCES when another holds one.
int lock_whole_file(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

// A folder of the player's own: theirs, and no one else may enter it.
bool is_own_private_folder(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
         (info.st_mode & 077) == 0;
}

// The folder for the claims' lock files: $XDG_RUNTIME_DIR/vemla when that is the player's own
// private folder, as the session makes it, else /tmp/vemla-UID, made private on first use.
std::optional<Folder> own_claims_folder(std::string& why) {
  const auto private_subfolder = [](int base, const char* name) -> int {
    ::mkdirat(base, name, 0700);
    const int fd = open_folder(base, name, false);
    if (fd >= 0 && !is_own_private_folder(fd)) {
      ::close(fd);
      return -1;
    }
    return fd;
  };
  int fd = -1;
  std::string where;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
    const int base = ::open(runtime, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (base >= 0 && is_own_private_folder(base)) {
      fd = private_subfolder(base, "vemla");
      where = std::string(runtime) + "/vemla";
    }
    if (base >= 0) ::close(base);
  }
  if (fd < 0) {
    const std::string name = "vemla-" + std::to_string(::geteuid());
    const int base = ::open("/tmp", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (base >= 0) {
      fd = private_subfolder(base, name.c_str());
      ::close(base);
    }
    where = "/tmp/" + name;
  }
  if (fd < 0) {
    why = "no folder of the player's own for it: $XDG_RUNTIME_DIR is not one, and " + where +
          " is not the player's private folder";
    return std::nullopt;
  }
  Folder folder;
  if (auto failed = FolderOpener::adopt(folder, fd, where)) {
    why = failed->reason;
    return std::nullopt;
  }
  return folder;
}

std::string hex(std::uint64_t n) {
  std::array<char, 16> text{};
  const auto end = std::to_chars(text.data(), text.data() + text.size(), n, 16).ptr;
  return std::string(text.data(), end);
}

// The name of the lock file of a claim: the file's identity, or the folder's and the name's.
std::string claim_name(const Place& place) {
  if (place.file) return "file-" + hex(place.file->volume) + "-" + hex(place.file->index) + ".lock";
  std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a of the name
  for (const char c : place.name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  const FileIdentity& folder = place.folder.identity();
  return "name-" + hex(folder.volume) + "-" + hex(folder.index) + "-" + hex(hash) + ".lock";
}

// Takes the lock file name in folder: its descriptor, -1 with error set when it cannot be had.
// A lock file is removed when its claim is released, so the file locked must still be the one
// under the name once the lock is had.
int take_lock_file(const Folder& folder, const std::string& name, int& error) {
  for (int tries = 0; tries < 100; ++tries) {
    const int fd = ::openat(fd_of(folder), name.c_str(),
                            O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
      error = errno;
      return -1;
    }
    error = lock_whole_file(fd);
    if (error != 0) {
      ::close(fd);
      return -1;
    }
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) == 0 &&
        ::fstatat(fd_of(folder), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        identity_of(held) == identity_of(named)) {
      return fd;
    }
    ::close(fd);
  }
  error = EAGAIN;
  return -1;
}

}  // namespace
#endif

FileLock::State FileLock::acquire(const std::filesystem::path& path) {
  Folder folder;
  if (auto why = folder.open(folder_of(path))) {
    release();
    state_ = State::unavailable;
    reason_ = why->reason;
    return state_;
  }
  return acquire(find_place(folder, path.filename().string()));
}

FileLock::State FileLock::acquire(const Place& place) {
  release();
#ifdef __EMSCRIPTEN__
  // A page's files live in its own memory, where no other game can reach them.
  (void)place;
  state_ = State::unavailable;
  reason_ = "the page's files are its own";
  return state_;
#else
  // The player's own lock file first: only the player's games take it, and of two games started
  // at once, the one that has it goes on to the file's.
  std::string why;
  if (std::optional<Folder> own = own_claims_folder(why)) {
    own_folder_ = *own;
    own_name_ = claim_name(place);
    int e = 0;
    const int fd = take_lock_file(own_folder_, own_name_, e);
    if (fd < 0 && (e == EAGAIN || e == EACCES)) {
      state_ = State::busy;
      reason_ = "another game holds it";
      return state_;
    }
    if (fd >= 0) {
      own_handle_ = fd;
      note_claim_descriptor(fd);
    } else {
      why = std::strerror(e);
    }
  }
  // The file itself, open for writing: only one who may write it can hold its lock, and so
  // another user's game on a file they share is turned away too.
  if (place.file && !place.not_a_file && !place.failure) {
    const int fd = open_in_place(place.folder, place.name, place.file);
    if (fd >= 0) {
      const int e = lock_whole_file(fd);
      if (e == 0) {
        file_handle_ = fd;
        note_claim_descriptor(fd);
      } else {
        struct stat info {};
        // The lock needs the file open for writing: on a file only the player may write, its
        // holder is the player's own, whatever runtime folder that game took its lock file in.
        const bool others_may_write = ::fstat(fd, &info) != 0 || info.st_uid != ::geteuid() ||
                                      (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
        ::close(fd);
        if (e == EAGAIN || e == EACCES) {
          // Held without the player's own lock: not one of the player's games, unless no one
          // else could have taken it.
          const bool foreign = own_handle_ != kNoHandle && others_may_write;
          release();
          state_ = foreign ? State::foreign : State::busy;
          reason_ = foreign ? "another user's process holds it" : "another game holds it";
          return state_;
        }
      }
    }
  }
  if (file_handle_ == kNoHandle && own_handle_ == kNoHandle) {
    state_ = State::unavailable;
    reason_ = why;
    return state_;
  }
  state_ = State::held;
  reason_.clear();
  return state_;
#endif
}

void FileLock::release() {
  if (own_handle_ != kNoHandle) {
    // Removed while still locked, so that the next claim makes a fresh one (see take_lock_file).
    ::unlinkat(fd_of(own_folder_), own_name_.c_str(), 0);
    close_claim_descriptor(fd_of(std::exchange(own_handle_, kNoHandle)));
  }
  if (file_handle_ != kNoHandle)
    close_claim_descriptor(fd_of(std::exchange(file_handle_, kNoHandle)));
  state_ = State::none;
}

// --- The start-up sweep ------------------------------------------------------------------------

void remove_leftovers(const Folder& folder, std::string_view name, std::size_t most_bytes,
                      const std::function<bool(std::string_view bytes)>& is_leftover) {
#ifdef __EMSCRIPTEN__
  (void)folder, (void)name, (void)most_bytes, (void)is_leftover;
#else
  const int listing = ::openat(fd_of(folder), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;  // a folder the player may not list keeps what it holds
  DIR* dir = ::fdopendir(listing);
  if (dir == nullptr) {
    ::close(listing);
    return;
  }
  std::string bytes(most_bytes + 1, '\0');
  while (const dirent* entry = ::readdir(dir)) {
    const std::string candidate = entry->d_name;
    if (!is_temp_name(candidate, name)) continue;
    const int fd =
        ::openat(fd_of(folder), candidate.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat info {};
    bool ours = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
                static_cast<std::size_t>(info.st_size) <= most_bytes;
    if (ours) {
      const ssize_t n = ::pread(fd, bytes.data(), bytes.size(), 0);
      ours = n >= 0 && static_cast<std::size_t>(n) <= most_bytes &&
             is_leftover(std::string_view(bytes.data(), static_cast<std::size_t>(n)));
    }
    ::close(fd);
    if (ours) unlink_if_same(folder, candidate, identity_of(info));
  }
  ::closedir(dir);
#endif
}

}  // namespace vemla::platform::os
