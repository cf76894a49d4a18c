#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "frontends/shared/c_file.hpp"

namespace vemla::frontends {

std::FILE* open_c_file(const std::filesystem::path& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

std::FILE* create_c_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) ::close(fd);
  return file;
}

namespace {

// Opens name in folder for writing, made where there is none. A link there is followed only when
// the player may have made it (platform::os::players_link). The first open never follows a link,
// so that a link put under the name after a look cannot be followed.
int open_for_output(int folder, const char* name, Refusal& refused) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY;
  const int fd = ::openat(folder, name, kFlags | O_NOFOLLOW, 0666);
  if (fd >= 0) return fd;
  // A link fails that open (ELOOP; some kernels say EACCES in a sticky folder).
  const int error = errno;
  struct stat link {};
  struct stat holder {};
  if (::fstatat(folder, name, &link, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(link.st_mode) ||
      ::fstat(folder, &holder) != 0) {
    errno = error;
    return -1;
  }
  if (!platform::os::players_link(link.st_uid, holder.st_uid, holder.st_mode)) {
    refused = Refusal::foreign_link;
    errno = EACCES;
    return -1;
  }
  return ::openat(folder, name, kFlags, 0666);
}

}  // namespace

std::FILE* open_c_file_for_writing(const std::filesystem::path& path,
                                   const std::optional<platform::os::FileIdentity>& kept,
                                   Refusal& refused) {
  refused = Refusal::none;
  const std::filesystem::path parent = path.has_parent_path() ? path.parent_path() : ".";
#ifdef O_PATH
  constexpr int kFolderFlags =
      O_PATH | O_DIRECTORY | O_CLOEXEC;  // also one the player may not read
#else
  constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
  const int folder = ::open(parent.c_str(), kFolderFlags);
  if (folder < 0) return nullptr;
  const int fd = open_for_output(folder, path.filename().c_str(), refused);
  const int e = errno;
  ::close(folder);
  errno = e;
  if (fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int e = errno;
    ::close(fd);
    errno = e;
    return nullptr;
  }
  const platform::os::FileIdentity opened{static_cast<std::uint64_t>(info.st_dev),
                                          static_cast<std::uint64_t>(info.st_ino), 0};
  if (kept && opened == *kept) {
    ::close(fd);
    refused = Refusal::kept_file;
    return nullptr;
  }
  // A pipe or a device takes the bytes as they come; a file loses what it held.
  if (S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0) {
    const int e = errno;
    ::close(fd);
    errno = e;
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    const int e = errno;
    ::close(fd);
    errno = e;
  }
  return file;
}

}  // namespace vemla::frontends
