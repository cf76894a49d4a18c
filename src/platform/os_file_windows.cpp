// The game's files on Windows: the wide-character calls, so that a folder of any name works.
#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/os_file.hpp"

namespace vemla::platform::os {
namespace {

// The game's error for a call that failed with error, as the POSIX side maps errno.
ErrorCode code_for_error(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
    case ERROR_NOT_ENOUGH_QUOTA:
      return ErrorCode::disk_full;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return ErrorCode::permission_denied;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_NAME:
      return ErrorCode::bad_file_name;
    default:
      return ErrorCode::path_access_error;
  }
}

// The system's own words for an error, as UTF-8 without the trailing line end.
std::string reason_for(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason;
  if (length > 0) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0,
                                           nullptr, nullptr);
    reason.resize(static_cast<std::size_t>(std::max(size, 0)));
    ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), reason.data(), size, nullptr,
                          nullptr);
  }
  if (text != nullptr) ::LocalFree(text);
  while (!reason.empty() &&
         (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
    reason.pop_back();
  if (reason.empty()) reason = "Windows error " + std::to_string(error);
  return reason;
}

Failure failure(ErrorCode code, DWORD error) { return {code, reason_for(error)}; }
Failure failure(DWORD error) { return failure(code_for_error(error), error); }
Failure last_failure() { return failure(::GetLastError()); }

HANDLE handle_of(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
std::intptr_t handle_from(HANDLE h) { return reinterpret_cast<std::intptr_t>(h); }

// The new file is written beside the old one under this name, which must differ from it and fit
// the longest name the file system takes (255 UTF-16 units), as on the POSIX side.
std::wstring temp_name(const std::wstring& name) {
  constexpr std::size_t kMaxNameLength = 255;
  constexpr std::wstring_view kSuffix = L".tmp";
  std::wstring temp = name.substr(0, std::min(name.size(), kMaxNameLength - kSuffix.size()));
  temp += kSuffix;
  if (temp == name) temp.back() = L'~';
  return temp;
}

bool is_missing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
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
  // CreateFileW opens no directory without a special flag, so ask first what the name is.
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD e = ::GetLastError();
    return is_missing(e) ? failure(ErrorCode::file_not_found, e) : failure(e);
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return failure(ErrorCode::path_access_error, ERROR_DIRECTORY);
  // Others may go on reading, writing or renaming the file while the game reads it.
  const HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD e = ::GetLastError();
    return is_missing(e) ? failure(ErrorCode::file_not_found, e) : failure(e);
  }
  // A pipe or a device under the name is no progress file, and could hang the read.
  if (::GetFileType(h) != FILE_TYPE_DISK) {
    ::CloseHandle(h);
    return failure(ErrorCode::path_access_error, ERROR_BAD_FILE_TYPE);
  }
  handle_ = handle_from(h);
  return std::nullopt;
}

InputFile::Read InputFile::read(std::span<char> buffer) {
  DWORD n = 0;
  const auto wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), MAXDWORD));
  if (!::ReadFile(handle_of(handle_), buffer.data(), wanted, &n, nullptr))
    return {0, failure(ErrorCode::path_access_error, ::GetLastError())};
  return {n, std::nullopt};
}

void InputFile::close() {
  if (handle_ != kNoHandle) ::CloseHandle(handle_of(std::exchange(handle_, kNoHandle)));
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
  const std::filesystem::path temp = target.parent_path() / temp_name(target.filename().wstring());

  const DWORD old = ::GetFileAttributesW(target.c_str());
  if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return failure(ErrorCode::path_access_error, ERROR_DIRECTORY);
  // A read-only file stays as it is, as the truncating open would leave it.
  if (old != INVALID_FILE_ATTRIBUTES && (old & FILE_ATTRIBUTE_READONLY) != 0)
    return failure(ErrorCode::permission_denied, ERROR_ACCESS_DENIED);

  // A temp file left by a killed run is stale; start it anew. A directory of that name makes
  // the create below fail.
  if (!::DeleteFileW(temp.c_str())) {
    const DWORD e = ::GetLastError();
    if (!is_missing(e) && e != ERROR_ACCESS_DENIED) return failure(e);
  }
  const HANDLE h = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return last_failure();
  handle_ = handle_from(h);
  temp_path_ = temp;
  target_path_ = target;
  return std::nullopt;
}

std::optional<Failure> Replacement::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
    DWORD n = 0;
    if (!::WriteFile(handle_of(handle_), bytes.data(), chunk, &n, nullptr)) return last_failure();
    if (n == 0) return failure(ERROR_HANDLE_DISK_FULL);
    bytes.remove_prefix(n);
  }
  return std::nullopt;
}

std::optional<Failure> Replacement::commit() {
  // The new file must be whole on disk before its name replaces the old one; the write-through
  // move returns only when the rename itself is on the disk.
  DWORD e = ERROR_SUCCESS;
  if (!::FlushFileBuffers(handle_of(handle_))) e = ::GetLastError();
  if (!::CloseHandle(handle_of(std::exchange(handle_, kNoHandle))) && e == ERROR_SUCCESS)
    e = ::GetLastError();
  if (e == ERROR_SUCCESS && !::MoveFileExW(temp_path_.c_str(), target_path_.c_str(),
                                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    e = ::GetLastError();
  }
  if (e != ERROR_SUCCESS) {
    ::DeleteFileW(temp_path_.c_str());
    return failure(e);
  }
  return std::nullopt;
}

void Replacement::discard() {
  if (handle_ == kNoHandle) return;
  ::CloseHandle(handle_of(std::exchange(handle_, kNoHandle)));
  ::DeleteFileW(temp_path_.c_str());
}

}  // namespace vemla::platform::os
