// The game's files on a POSIX system.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/os_file.hpp"

namespace vemla::platform::os {
namespace {

constexpr std::size_t kMaxNameLength = 255;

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

Failure failure(int error_number) {
  return {code_for_errno(error_number), std::strerror(error_number)};
}
Failure failure(ErrorCode code, int error_number) { return {code, std::strerror(error_number)}; }

int fd_of(std::intptr_t handle) { return static_cast<int>(handle); }

// The new file is written beside the old one under this name, which must differ from it and fit
// the longest name the file system takes.
std::string temp_name(const std::string& name) {
  constexpr std::string_view kSuffix = ".tmp";
  std::string temp = name.substr(0, std::min(name.size(), kMaxNameLength - kSuffix.size()));
  temp += kSuffix;
  if (temp == name) temp.back() = '~';
  return temp;
}

}  // namespace

InputFile::InputFile(InputFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, kNoHandle);
  }
  return *this;
}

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
  const int e = ::fstat(fd, &info) != 0  ? errno
                : S_ISDIR(info.st_mode)  ? EISDIR
                : !S_ISREG(info.st_mode) ? EINVAL
                                         : 0;
  if (e != 0) {
    ::close(fd);
    return failure(ErrorCode::path_access_error, e);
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

Replacement::Replacement(Replacement&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)),
      temp_path_(std::move(other.temp_path_)),
      target_path_(std::move(other.target_path_)) {}

Replacement& Replacement::operator=(Replacement&& other) noexcept {
  if (this != &other) {
    discard();
    handle_ = std::exchange(other.handle_, kNoHandle);
    temp_path_ = std::move(other.temp_path_);
    target_path_ = std::move(other.target_path_);
  }
  return *this;
}

std::optional<Failure> Replacement::begin(const std::filesystem::path& target) {
  discard();
  const std::filesystem::path temp = target.parent_path() / temp_name(target.filename().string());

  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing && !S_ISREG(old.st_mode)) return failure(ErrorCode::path_access_error, EISDIR);
  // A file the player may not write stays as it is, as the truncating open would leave it.
  if (replacing && ::access(target.c_str(), W_OK) != 0) return failure(errno);

  // A temp file left by a killed run is stale; start it anew.
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT && errno != EISDIR) return failure(errno);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return failure(errno);
  if (replacing) ::fchmod(fd, old.st_mode & 07777);
  handle_ = fd;
  temp_path_ = temp;
  target_path_ = target;
  return std::nullopt;
}

std::optional<Failure> Replacement::write(std::string_view bytes) {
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

std::optional<Failure> Replacement::commit() {
  // The new file must be whole on disk before its name replaces the old one.
  int e = 0;
  if (::fsync(fd_of(handle_)) != 0) e = errno;
  if (::close(fd_of(std::exchange(handle_, kNoHandle))) != 0 && e == 0) e = errno;
  if (e == 0 && ::rename(temp_path_.c_str(), target_path_.c_str()) != 0) e = errno;
  if (e != 0) {
    ::unlink(temp_path_.c_str());
    return failure(e);
  }
  // Make the rename itself durable; a file system that cannot sync a directory loses nothing.
  const std::filesystem::path parent =
      target_path_.has_parent_path() ? target_path_.parent_path() : std::filesystem::path(".");
  const int dir = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return std::nullopt;
}

void Replacement::discard() {
  if (handle_ == kNoHandle) return;
  ::close(fd_of(std::exchange(handle_, kNoHandle)));
  ::unlink(temp_path_.c_str());
}

}  // namespace vemla::platform::os
