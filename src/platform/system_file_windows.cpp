#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/files.hpp"
#include "platform/system_file.hpp"

namespace vemla::platform::system_file {

namespace {

// The code a failed call is reported under, as the POSIX side maps errno.
int code_for_error(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
    case ERROR_NOT_ENOUGH_QUOTA:
      return kDiskFull;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return kPermissionDenied;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_NAME:
      return kBadFileName;
    default:
      return kPathAccessError;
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
    reason.resize(static_cast<std::size_t>(size));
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

Failure failure(int code, DWORD error) { return {code, reason_for(error)}; }
Failure failure(DWORD error) { return failure(code_for_error(error), error); }
Failure last_failure() { return failure(::GetLastError()); }

HANDLE handle_of(Handle file) { return reinterpret_cast<HANDLE>(file); }
Handle handle_from(HANDLE h) { return reinterpret_cast<Handle>(h); }

constexpr DWORD kNoAttributes = INVALID_FILE_ATTRIBUTES;

}  // namespace

Failure open_existing(const std::filesystem::path& path, Handle& file) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == kNoAttributes) {
    const DWORD e = ::GetLastError();
    return failure(
        e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? kFileNotFound : code_for_error(e),
        e);
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return failure(kPathAccessError, ERROR_DIRECTORY);
  // Others may go on reading, writing or renaming the file while the game reads it.
  const HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD e = ::GetLastError();
    return failure(
        e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? kFileNotFound : code_for_error(e),
        e);
  }
  // A pipe or a device under the name is not a progress file (and could hang the read).
  if (::GetFileType(h) != FILE_TYPE_DISK) {
    ::CloseHandle(h);
    return failure(kPathAccessError, ERROR_BAD_FILE_TYPE);
  }
  file = handle_from(h);
  return {};
}

Failure read_some(Handle file, std::span<char> buffer, std::size_t& got) {
  DWORD n = 0;
  got = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), MAXDWORD));
  if (!::ReadFile(handle_of(file), buffer.data(), wanted, &n, nullptr)) {
    return failure(kPathAccessError, ::GetLastError());
  }
  got = n;
  return {};
}

Failure create_replacement(const std::filesystem::path& target, const std::filesystem::path& temp,
                           Handle& file) {
  const DWORD old = ::GetFileAttributesW(target.c_str());
  if (old != kNoAttributes && (old & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return failure(kPathAccessError, ERROR_DIRECTORY);
  // A read-only file stays as it is, as the truncating open would leave it.
  if (old != kNoAttributes && (old & FILE_ATTRIBUTE_READONLY) != 0)
    return failure(kPermissionDenied, ERROR_ACCESS_DENIED);

  // A temp file left by a killed run is stale; start it anew. A directory of that name fails
  // the create below.
  if (!::DeleteFileW(temp.c_str())) {
    const DWORD e = ::GetLastError();
    if (e != ERROR_FILE_NOT_FOUND && e != ERROR_PATH_NOT_FOUND && e != ERROR_ACCESS_DENIED)
      return failure(e);
  }
  const HANDLE h = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return last_failure();
  file = handle_from(h);
  return {};
}

Failure write_all(Handle file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
    DWORD n = 0;
    if (!::WriteFile(handle_of(file), bytes.data(), chunk, &n, nullptr)) return last_failure();
    if (n == 0) return failure(ERROR_HANDLE_DISK_FULL);
    bytes.remove_prefix(n);
  }
  return {};
}

Failure replace_with(Handle& file, const std::filesystem::path& temp,
                     const std::filesystem::path& target) {
  // The new file must be whole on disk before its name replaces the old one; the write-through
  // move returns only when the rename itself is on the disk.
  DWORD e = ERROR_SUCCESS;
  if (!::FlushFileBuffers(handle_of(file))) e = ::GetLastError();
  if (!::CloseHandle(handle_of(file)) && e == ERROR_SUCCESS) e = ::GetLastError();
  file = kNoFile;
  if (e == ERROR_SUCCESS && !::MoveFileExW(temp.c_str(), target.c_str(),
                                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    e = ::GetLastError();
  }
  if (e != ERROR_SUCCESS) return failure(e);
  return {};
}

void discard(Handle& file, const std::filesystem::path& temp) {
  close(file);
  ::DeleteFileW(temp.c_str());
}

void close(Handle& file) {
  if (file != kNoFile) ::CloseHandle(handle_of(file));
  file = kNoFile;
}

}  // namespace vemla::platform::system_file
