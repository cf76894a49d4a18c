// The game's files on Windows: the wide-character calls, so that a folder of any name works.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>

#include "platform/os_file.hpp"
#include "platform/utf8_path.hpp"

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

Failure failure(ErrorCode code, DWORD error) { return {code, reason_for(error), false}; }
// A directory, a pipe or a device under the name: no file the game wrote.
Failure not_a_file(DWORD error) { return {ErrorCode::path_access_error, reason_for(error), true}; }
Failure failure(DWORD error) { return failure(code_for_error(error), error); }
Failure last_failure() { return failure(::GetLastError()); }

HANDLE handle_of(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
std::intptr_t handle_from(HANDLE h) { return reinterpret_cast<std::intptr_t>(h); }

// The new file of a replacement of a file named name, as on the POSIX side: the name (cut to fit
// the longest name a file system takes, 255 UTF-16 units), a dot, six random letters or digits
// and ".tmp", as "vemla8.sav.x7Gh2K.tmp".
constexpr std::size_t kMaxNameLength = 255;
constexpr std::size_t kTempSuffixLength = 6;
constexpr std::wstring_view kTempEnding = L".tmp";
constexpr std::wstring_view kTempLetters =
    L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::wstring temp_prefix(const std::wstring& name) {
  const std::size_t room = kMaxNameLength - 1 - kTempSuffixLength - kTempEnding.size();
  return name.substr(0, std::min(name.size(), room)) + L".";
}

std::wstring temp_name(const std::wstring& name) {
  std::random_device source;
  std::uniform_int_distribution<std::size_t> pick(0, kTempLetters.size() - 1);
  std::wstring temp = temp_prefix(name);
  for (std::size_t i = 0; i < kTempSuffixLength; ++i) temp += kTempLetters[pick(source)];
  return temp + std::wstring(kTempEnding);
}

// A new file of a replacement of name, or the one name earlier builds of the game used for it.
bool is_temp_name(const std::wstring& candidate, const std::wstring& name) {
  if (candidate == name + std::wstring(kTempEnding)) return true;
  const std::wstring prefix = temp_prefix(name);
  if (candidate.size() != prefix.size() + kTempSuffixLength + kTempEnding.size() ||
      !candidate.starts_with(prefix) || !candidate.ends_with(kTempEnding)) {
    return false;
  }
  const auto random = candidate.begin() + static_cast<std::ptrdiff_t>(prefix.size());
  return std::all_of(random, random + kTempSuffixLength,
                     [](wchar_t c) { return kTempLetters.find(c) != std::wstring_view::npos; });
}

std::filesystem::path folder_of(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(L".");
}

bool is_permission_error(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
}

// One write of the whole content from the file's start, the file cut to its length, and its
// flush to the disk.
std::optional<Failure> write_whole(HANDLE h, std::string_view content) {
  LARGE_INTEGER start{};
  if (!::SetFilePointerEx(h, start, nullptr, FILE_BEGIN)) return last_failure();
  while (!content.empty()) {
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1U << 30));
    DWORD n = 0;
    if (!::WriteFile(h, content.data(), chunk, &n, nullptr)) return last_failure();
    if (n == 0) return failure(ERROR_HANDLE_DISK_FULL);
    content.remove_prefix(n);
  }
  if (!::SetEndOfFile(h) || !::FlushFileBuffers(h)) return last_failure();
  return std::nullopt;
}

// Opens the file itself for a rewrite in place; INVALID_HANDLE_VALUE when it cannot be.
HANDLE open_in_place(const std::filesystem::path& path) {
  const HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE && ::GetFileType(h) != FILE_TYPE_DISK) {
    ::CloseHandle(h);
    return INVALID_HANDLE_VALUE;
  }
  return h;
}

// Removes the unfinished new files that killed replacements of name left in folder.
void remove_leftovers(const std::filesystem::path& folder, const std::wstring& name) {
  WIN32_FIND_DATAW found{};
  const std::filesystem::path pattern = folder / (name + L".*");
  const HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring candidate = found.cFileName;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && is_temp_name(candidate, name)) {
      ::DeleteFileW((folder / candidate).c_str());
    }
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

// The claim's name for a folder: a named mutex of its full path, in lower case (the file system
// does not tell case apart), hashed to fit a mutex's name.
std::wstring lock_name(const std::filesystem::path& folder) {
  std::wstring full(MAX_PATH, L'\0');
  DWORD n =
      ::GetFullPathNameW(folder.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (n > full.size()) {
    full.resize(n);
    n = ::GetFullPathNameW(folder.c_str(), n, full.data(), nullptr);
  }
  full.resize(n);
  while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
  if (!full.empty()) ::CharLowerBuffW(full.data(), static_cast<DWORD>(full.size()));
  std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
  for (wchar_t c : full) {
    hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ULL;
  }
  wchar_t hex[17] = {};
  for (int i = 15; i >= 0; --i, hash >>= 4) hex[i] = L"0123456789abcdef"[hash & 15];
  return std::wstring(L"Local\\vemla-progress-") + hex;
}

// A mutex is its thread's again and again: the claims this process holds, by name, so that a
// second FileLock of the same process is turned away as another process's would be.
std::map<std::wstring, std::intptr_t>& claims_held() {
  static std::map<std::wstring, std::intptr_t> held;
  return held;
}

bool is_missing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

std::optional<Failure> InputFile::open(const std::filesystem::path& path) {
  close();
  // CreateFileW opens no directory without a special flag, so ask first what the name is.
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD e = ::GetLastError();
    return is_missing(e) ? failure(ErrorCode::file_not_found, e) : failure(e);
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return not_a_file(ERROR_DIRECTORY);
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
    return not_a_file(ERROR_BAD_FILE_TYPE);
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

// Links are replaced, not written through, here: making one takes rights a player rarely has.
std::optional<Failure> Replacement::begin(const std::filesystem::path& target) {
  discard();
  const DWORD old = ::GetFileAttributesW(target.c_str());
  const bool replacing = old != INVALID_FILE_ATTRIBUTES;
  if (replacing && (old & FILE_ATTRIBUTE_DIRECTORY) != 0) return not_a_file(ERROR_DIRECTORY);
  // A read-only file stays as it is, as the truncating open would leave it.
  if (replacing && (old & FILE_ATTRIBUTE_READONLY) != 0)
    return failure(ErrorCode::permission_denied, ERROR_ACCESS_DENIED);

  // Exclusive, under a random name: a name taken by another save (or anything else) is passed by.
  const std::wstring name = target.filename().wstring();
  HANDLE h = INVALID_HANDLE_VALUE;
  DWORD e = ERROR_FILE_EXISTS;
  std::filesystem::path temp;
  for (int tries = 0; h == INVALID_HANDLE_VALUE && tries < 100 &&
                      (e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS);
       ++tries) {
    temp = folder_of(target) / temp_name(name);
    h = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                      nullptr);
    e = h == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
  }
  if (h == INVALID_HANDLE_VALUE) {
    Failure why = failure(e);
    why.reason = "cannot create " + utf8_string(temp.filename()) + " beside it: " + why.reason;
    if (!replacing || !is_permission_error(e)) return why;
    // No new file can go beside it, but the file itself may be written: in place at commit.
    h = open_in_place(target);
    if (h == INVALID_HANDLE_VALUE) return why;
  } else {
    temp_path_ = temp;
  }
  handle_ = handle_from(h);
  target_path_ = target;
  replacing_ = replacing;
  content_.clear();
  return std::nullopt;
}

std::optional<Failure> Replacement::write(std::string_view bytes) {
  content_.append(bytes);
  if (temp_path_.empty()) return std::nullopt;  // in place: the whole content at commit
  while (!bytes.empty()) {
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
    DWORD n = 0;
    if (!::WriteFile(handle_of(handle_), bytes.data(), chunk, &n, nullptr)) return last_failure();
    if (n == 0) return failure(ERROR_HANDLE_DISK_FULL);
    bytes.remove_prefix(n);
  }
  return std::nullopt;
}

std::optional<Failure> Replacement::rewrite_in_place() {
  const HANDLE h = handle_of(std::exchange(handle_, kNoHandle));
  std::optional<Failure> result = write_whole(h, content_);
  if (!::CloseHandle(h) && !result) result = last_failure();
  content_.clear();
  return result;
}

std::optional<Failure> Replacement::commit() {
  if (temp_path_.empty()) return rewrite_in_place();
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
    temp_path_.clear();
    // A file the player may write but not replace (another program holds it open without
    // letting it be renamed over): write it in place.
    if (replacing_ && is_permission_error(e)) {
      const HANDLE h = open_in_place(target_path_);
      if (h != INVALID_HANDLE_VALUE) {
        handle_ = handle_from(h);
        return rewrite_in_place();
      }
    }
    content_.clear();
    return failure(e);
  }
  temp_path_.clear();
  content_.clear();
  return std::nullopt;
}

void Replacement::discard() {
  if (handle_ == kNoHandle) return;
  ::CloseHandle(handle_of(std::exchange(handle_, kNoHandle)));
  if (!temp_path_.empty()) ::DeleteFileW(temp_path_.c_str());
  temp_path_.clear();
  content_.clear();
}

// A named mutex of the folder that holds the file: Windows gives a mutex whose owner died to the
// next one that waits for it, so a crash leaves no stale claim, and it leaves nothing on disk.
// (Links are not followed here, as the replacement does not follow them.)
FileLock::State FileLock::acquire(const std::filesystem::path& path) {
  release();
  const std::filesystem::path folder = folder_of(path);
  const std::wstring name = lock_name(folder);
  if (claims_held().count(name) != 0) {
    state_ = State::busy;
    reason_ = "this process holds it";
    return state_;
  }
  const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
  if (mutex == nullptr) {
    state_ = State::unavailable;
    reason_ = reason_for(::GetLastError());
    return state_;
  }
  const DWORD waited = ::WaitForSingleObject(mutex, 0);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    const DWORD e = ::GetLastError();
    ::CloseHandle(mutex);
    state_ = waited == WAIT_TIMEOUT ? State::busy : State::unavailable;
    reason_ = waited == WAIT_TIMEOUT ? "another game holds it" : reason_for(e);
    return state_;
  }
  claims_held().emplace(name, handle_from(mutex));
  handle_ = handle_from(mutex);
  state_ = State::held;
  reason_.clear();
  remove_leftovers(folder, path.filename().wstring());
  return state_;
}

void FileLock::release() {
  if (handle_ != kNoHandle) {
    const std::intptr_t held = std::exchange(handle_, kNoHandle);
    std::erase_if(claims_held(), [held](const auto& claim) { return claim.second == held; });
    ::ReleaseMutex(handle_of(held));
    ::CloseHandle(handle_of(held));
  }
  state_ = State::none;
}

}  // namespace vemla::platform::os
