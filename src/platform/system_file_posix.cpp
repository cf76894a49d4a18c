#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files.hpp"
#include "platform/system_file.hpp"

namespace vemla::platform::system_file {

namespace {

// The code a failed system call is reported under.
int code_for_errno(int error_number) {
  switch (error_number) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
      return kPermissionDenied;
    case ENAMETOOLONG:
      return kBadFileName;
    default:
      return kPathAccessError;
  }
}

Failure failure(int code, int error_number) { return {code, std::strerror(error_number)}; }
Failure failure(int error_number) { return failure(code_for_errno(error_number), error_number); }

int descriptor(Handle file) { return static_cast<int>(file); }

}  // namespace

Failure open_existing(const std::filesystem::path& path, Handle& file) {
  // Non-blocking, so that a pipe under the name cannot hang the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int e = errno;
    return failure(e == ENOENT || e == ENOTDIR ? kFileNotFound : code_for_errno(e), e);
  }
  struct stat info {};
  const int e = ::fstat(fd, &info) != 0  ? errno
                : S_ISDIR(info.st_mode)  ? EISDIR
                : !S_ISREG(info.st_mode) ? EINVAL
                                         : 0;
  if (e != 0) {
    ::close(fd);
    return failure(kPathAccessError, e);
  }
  file = fd;
  return {};
}

Failure read_some(Handle file, std::span<char> buffer, std::size_t& got) {
  ssize_t n = 0;
  do {
    n = ::read(descriptor(file), buffer.data(), buffer.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    got = 0;
    return failure(kPathAccessError, errno);
  }
  got = static_cast<std::size_t>(n);
  return {};
}

Failure create_replacement(const std::filesystem::path& target, const std::filesystem::path& temp,
                           Handle& file) {
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing && !S_ISREG(old.st_mode)) return failure(kPathAccessError, EISDIR);
  // A file the player may not write stays as it is, as the truncating open would leave it.
  if (replacing && ::access(target.c_str(), W_OK) != 0) return failure(errno);

  // A temp file left by a killed run is stale; start it anew.
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT && errno != EISDIR) return failure(errno);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return failure(errno);
  if (replacing) ::fchmod(fd, old.st_mode & 07777);
  file = fd;
  return {};
}

Failure write_all(Handle file, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(descriptor(file), bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

Failure replace_with(Handle& file, const std::filesystem::path& temp,
                     const std::filesystem::path& target) {
  // The new file must be whole on disk before its name replaces the old one.
  int e = 0;
  if (::fsync(descriptor(file)) != 0) e = errno;
  if (::close(descriptor(file)) != 0 && e == 0) e = errno;
  file = kNoFile;
  if (e == 0 && ::rename(temp.c_str(), target.c_str()) != 0) e = errno;
  if (e != 0) return failure(e);
  // Make the rename itself durable; a file system that cannot sync a directory loses nothing.
  const std::filesystem::path parent =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  const int dir = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

void discard(Handle& file, const std::filesystem::path& temp) {
  close(file);
  ::unlink(temp.c_str());
}

void close(Handle& file) {
  if (file != kNoFile) ::close(descriptor(file));
  file = kNoFile;
}

}  // namespace vemla::platform::system_file
