// The game's files on Windows: the wide-character calls, so that a folder of any name works. The
// calls take paths, not folders, so every step checks the identity (the volume serial and file
// ID, read from an opened handle) of what it found against what the claim found.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>

#include "platform/os_file.hpp"
#include "platform/utf8_path.hpp"

namespace vemla::platform::os {

namespace fs = std::filesystem;

// Sets a Folder's members from a handle this file opened.
struct FolderOpener {
  static std::optional<Failure> adopt(Folder& folder, HANDLE handle, fs::path path);
};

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
// A directory, a pipe or a device under the name: no file the game wrote.
Failure not_a_file(DWORD error) {
  return {ErrorCode::path_access_error, reason_for(error), Failure::Kind::not_a_file};
}
Failure failure(DWORD error) { return failure(code_for_error(error), error); }
Failure last_failure() { return failure(::GetLastError()); }
Failure moved(std::string reason) {
  return {ErrorCode::path_access_error, std::move(reason), Failure::Kind::moved};
}
Failure name_taken() {
  return {ErrorCode::path_access_error, reason_for(ERROR_FILE_EXISTS), Failure::Kind::name_taken};
}

HANDLE handle_of(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
std::intptr_t handle_from(HANDLE h) { return reinterpret_cast<std::intptr_t>(h); }

bool is_missing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool is_permission_error(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
}

// The identity of an opened file: the volume's serial and the file's ID, as the handle tells
// them, the same whatever path the file was opened by.
FileIdentity identity_of(HANDLE h) {
  FileIdentity identity;
  FILE_ID_INFO id{};
  if (::GetFileInformationByHandleEx(h, FileIdInfo, &id, sizeof id)) {
    identity.volume = id.VolumeSerialNumber;
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    static_assert(sizeof id.FileId.Identifier == 16);
    std::memcpy(&low, id.FileId.Identifier, 8);
    std::memcpy(&high, id.FileId.Identifier + 8, 8);
    identity.index = low;
    identity.index_high = high;
    return identity;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileInformationByHandle(h, &info)) {
    identity.volume = info.dwVolumeSerialNumber;
    identity.index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  }
  return identity;
}

fs::path path_in(const Folder& folder, std::string_view name) {
  return folder.path() / path_from_utf8(name);
}

// Opens what has the name itself, never what a link under it leads to, to look at it.
HANDLE open_to_look(const fs::path& path, DWORD access = FILE_READ_ATTRIBUTES) {
  return ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// What has the name now: its identity, or nullopt when nothing has it.
std::optional<FileIdentity> identity_at(const fs::path& path) {
  const HANDLE h = open_to_look(path);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  const FileIdentity identity = identity_of(h);
  ::CloseHandle(h);
  return identity;
}

// The new file of a replacement of a file named name, as on the POSIX side: the name (cut to fit
// the longest name a file system takes, 255 UTF-16 units), ".saving-", six random letters or
// digits and ".tmp", as "vemla8.sav.saving-x7Gh2K.tmp".
constexpr std::size_t kMaxNameLength = 255;
constexpr std::size_t kTempSuffixLength = 6;
constexpr std::wstring_view kTempMark = L".saving-";
constexpr std::wstring_view kTempEnding = L".tmp";
constexpr std::wstring_view kTempLetters =
    L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::wstring temp_prefix(const std::wstring& name) {
  const std::size_t room =
      kMaxNameLength - kTempMark.size() - kTempSuffixLength - kTempEnding.size();
  return name.substr(0, std::min(name.size(), room)) + std::wstring(kTempMark);
}

std::wstring temp_name(const std::wstring& name) {
  std::random_device source;
  std::uniform_int_distribution<std::size_t> pick(0, kTempLetters.size() - 1);
  std::wstring temp = temp_prefix(name);
  for (std::size_t i = 0; i < kTempSuffixLength; ++i) temp += kTempLetters[pick(source)];
  return temp + std::wstring(kTempEnding);
}

bool is_temp_name(const std::wstring& candidate, const std::wstring& name) {
  const std::wstring prefix = temp_prefix(name);
  if (candidate.size() != prefix.size() + kTempSuffixLength + kTempEnding.size() ||
      !candidate.starts_with(prefix) || !candidate.ends_with(kTempEnding)) {
    return false;
  }
  const auto random = candidate.begin() + static_cast<std::ptrdiff_t>(prefix.size());
  return std::all_of(random, random + kTempSuffixLength,
                     [](wchar_t c) { return kTempLetters.find(c) != std::wstring_view::npos; });
}

// Makes a new file under a fresh name in folder, exclusively: its handle, and its path in temp.
HANDLE create_temp(const Folder& folder, const std::wstring& name, fs::path& temp, DWORD& error) {
  HANDLE h = INVALID_HANDLE_VALUE;
  error = ERROR_FILE_EXISTS;
  for (int tries = 0; h == INVALID_HANDLE_VALUE && tries < 100 &&
                      (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS);
       ++tries) {
    temp = folder.path() / temp_name(name);
    h = ::CreateFileW(temp.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
    error = h == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
  }
  return h;
}

std::optional<Failure> write_all(HANDLE h, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
    DWORD n = 0;
    if (!::WriteFile(h, bytes.data(), chunk, &n, nullptr)) return last_failure();
    if (n == 0) return failure(ERROR_HANDLE_DISK_FULL);
    bytes.remove_prefix(n);
  }
  return std::nullopt;
}

// One write of the whole content from the file's start, the file cut to its length, and its
// flush to the disk.
std::optional<Failure> write_whole(HANDLE h, std::string_view content) {
  LARGE_INTEGER start{};
  if (!::SetFilePointerEx(h, start, nullptr, FILE_BEGIN)) return last_failure();
  if (auto why = write_all(h, content)) return why;
  if (!::SetEndOfFile(h) || !::FlushFileBuffers(h)) return last_failure();
  return std::nullopt;
}

// Opens the file itself for a rewrite in place: it must still be the very file expected.
// INVALID_HANDLE_VALUE when it cannot be.
HANDLE open_in_place(const fs::path& path, const std::optional<FileIdentity>& expected) {
  const HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return h;
  if (::GetFileType(h) != FILE_TYPE_DISK || (expected && identity_of(h) != *expected)) {
    ::CloseHandle(h);
    ::SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  return h;
}

// Removes what the handle (opened with DELETE access) is: the very file looked at.
bool delete_by_handle(HANDLE h) {
  FILE_DISPOSITION_INFO gone{};
  gone.DeleteFile = TRUE;
  return ::SetFileInformationByHandle(h, FileDispositionInfo, &gone, sizeof gone) != 0;
}

std::string hex(std::uint64_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i, n >>= 4) text[static_cast<std::size_t>(i)] = kDigits[n & 15];
  return text;
}

// The claim's name: a named mutex of the file's identity, or of its folder's and its name's
// while there is no file (in lower case: the file system does not tell case apart).
std::wstring lock_name(const Place& place) {
  std::string key;
  if (place.file) {
    key = "file-" + hex(place.file->volume) + "-" + hex(place.file->index_high) + "-" +
          hex(place.file->index);
  } else {
    std::wstring name = path_from_utf8(place.name).wstring();
    if (!name.empty()) ::CharLowerBuffW(name.data(), static_cast<DWORD>(name.size()));
    std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
    for (wchar_t c : name) hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ULL;
    const FileIdentity& folder = place.folder.identity();
    key = "name-" + hex(folder.volume) + "-" + hex(folder.index_high) + "-" + hex(folder.index) +
          "-" + hex(hash);
  }
  return L"Local\\vemla-progress-" + std::wstring(key.begin(), key.end());
}

// A mutex is its thread's again and again: the claims this process holds, by name, so that a
// second FileLock of the same process is turned away as another process's would be.
std::map<std::wstring, std::intptr_t>& claims_held() {
  static std::map<std::wstring, std::intptr_t> held;
  return held;
}

}  // namespace

// --- Folders --------------------------------------------------------------------------------

Folder::Handle::~Handle() { ::CloseHandle(handle_of(value)); }

std::optional<Failure> FolderOpener::adopt(Folder& folder, HANDLE handle, fs::path path) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    ::CloseHandle(handle);
    return failure(ErrorCode::file_not_found, ERROR_PATH_NOT_FOUND);
  }
  folder.identity_ = identity_of(handle);
  folder.handle_ = std::make_shared<const Folder::Handle>(handle_from(handle));
  folder.path_ = std::move(path);
  return std::nullopt;
}

std::optional<Failure> Folder::open(const std::filesystem::path& path) {
  const HANDLE h = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD e = ::GetLastError();
    return is_missing(e) ? failure(ErrorCode::file_not_found, e) : failure(e);
  }
  return FolderOpener::adopt(*this, h, path);
}

std::optional<Failure> Folder::open_at(const Folder& base, const std::filesystem::path& relative) {
  return open(relative.is_absolute() ? relative : base.path() / relative);
}

Folder::Written Folder::write_own_file(std::string_view name, std::string_view bytes) const {
  Written written;
  fs::path temp;
  DWORD e = 0;
  const HANDLE h = create_temp(*this, path_from_utf8(name).wstring(), temp, e);
  if (h == INVALID_HANDLE_VALUE) {
    written.failure = failure(e);
    return written;
  }
  written.failure = write_all(h, bytes);
  if (!written.failure && !::FlushFileBuffers(h)) written.failure = last_failure();
  written.identity = identity_of(h);
  ::CloseHandle(h);
  if (!written.failure && !::MoveFileExW(temp.c_str(), path_in(*this, name).c_str(),
                                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    written.failure = last_failure();
  }
  if (written.failure) ::DeleteFileW(temp.c_str());
  return written;
}

std::vector<std::string> Folder::names() const {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW((path() / L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(utf8_string(fs::path(name)));
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return names;
}

std::optional<Failure> Folder::remove_own_file(std::string_view name,
                                               const FileIdentity& identity) const {
  const HANDLE h = open_to_look(path_in(*this, name), DELETE | FILE_READ_ATTRIBUTES);
  if (h == INVALID_HANDLE_VALUE) return last_failure();
  std::optional<Failure> result;
  if (identity_of(h) != identity) {
    result = Failure{ErrorCode::path_access_error, "it is no longer the file the game wrote",
                     Failure::Kind::moved};
  } else if (!delete_by_handle(h)) {
    result = last_failure();
  }
  ::CloseHandle(h);
  return result;
}

// --- Where a name leads ------------------------------------------------------------------------

// Links are not followed here: making one takes rights a player rarely has, and a save replaces
// the link rather than what it leads to.
Place find_place(const Folder& folder, std::string_view name) {
  Place place;
  place.folder = folder;
  place.name = std::string(name);
  if (!folder.is_open()) {
    place.failure = failure(ErrorCode::file_not_found, ERROR_PATH_NOT_FOUND);
    return place;
  }
  const HANDLE h = open_to_look(path_in(folder, name));
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD e = ::GetLastError();
    if (!is_missing(e)) place.failure = failure(e);
    return place;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileInformationByHandle(h, &info)) {
    place.names = info.nNumberOfLinks;
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      place.not_a_file = not_a_file(ERROR_DIRECTORY);
    }
  }
  if (!place.not_a_file && ::GetFileType(h) != FILE_TYPE_DISK) {
    place.not_a_file = not_a_file(ERROR_BAD_FILE_TYPE);
  }
  place.file = identity_of(h);
  ::CloseHandle(h);
  return place;
}

// --- Reading ---------------------------------------------------------------------------------

std::optional<Failure> InputFile::open(const Place& place) {
  close();
  if (place.failure) return place.failure;
  if (!place.file) return failure(ErrorCode::file_not_found, ERROR_FILE_NOT_FOUND);
  if (place.not_a_file) return place.not_a_file;
  // Others may go on reading, writing or renaming the file while the game reads it.
  const HANDLE h = ::CreateFileW(path_in(place.folder, place.name).c_str(), GENERIC_READ,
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

// --- Replacing a file whole ------------------------------------------------------------------

std::optional<Failure> Replacement::begin(const std::filesystem::path& target) {
  Folder folder;
  if (auto why = folder.open(target.has_parent_path() ? target.parent_path() : fs::path(L"."))) {
    return why;
  }
  return begin(folder, utf8_string(target.filename()), Mode::replace);
}

std::optional<Failure> Replacement::begin(const Folder& folder, std::string_view name, Mode mode,
                                          const Place* claimed) {
  discard();
  committed_.reset();
  mode_ = mode;
  if (!folder.is_open()) return failure(ErrorCode::file_not_found, ERROR_PATH_NOT_FOUND);
  Place place = find_place(folder, name);
  if (mode == Mode::create_new) {
    if (place.file || place.failure) return name_taken();
    place.names = 0;
  } else {
    if (place.failure) return place.failure;
    if (claimed != nullptr && !claimed->failure) {
      if (place.folder.identity() != claimed->folder.identity() || place.name != claimed->name) {
        return moved("the folder under its name is another since the game began");
      }
      if (place.file && !claimed->file)
        return moved("a file was made under its name during the game");
      if (place.file && place.file != claimed->file) {
        return moved("another file was put under its name during the game");
      }
    }
    if (place.not_a_file) return place.not_a_file;
  }
  const fs::path target = path_in(place.folder, place.name);
  // A read-only file stays as it is, as the truncating open would leave it.
  if (place.file) {
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      return failure(ErrorCode::permission_denied, ERROR_ACCESS_DENIED);
    }
  }
  folder_ = place.folder;
  target_ = place.name;
  replacing_ = place.file.has_value();
  expect_ = place.file;
  content_.clear();
  temp_.clear();

  // A file with more names than this one keeps them all only when it is written in place.
  if (replacing_ && place.names > 1) {
    const HANDLE h = open_in_place(target, expect_);
    if (h == INVALID_HANDLE_VALUE) return last_failure();
    handle_ = handle_from(h);
    return std::nullopt;
  }
  // Exclusive, under a random name: a name taken by another save (or anything else) is passed by.
  fs::path temp;
  DWORD e = 0;
  HANDLE h = create_temp(folder_, path_from_utf8(target_).wstring(), temp, e);
  if (h == INVALID_HANDLE_VALUE) {
    Failure why = failure(e);
    why.reason = "cannot create " + utf8_string(temp.filename()) + " beside it: " + why.reason;
    if (!replacing_ || !is_permission_error(e)) return why;
    // No new file can go beside it, but the file itself may be written: in place at commit.
    h = open_in_place(target, expect_);
    if (h == INVALID_HANDLE_VALUE) return why;
  } else {
    temp_ = utf8_string(temp.filename());
    temp_identity_ = identity_of(h);
  }
  handle_ = handle_from(h);
  return std::nullopt;
}

std::optional<Failure> Replacement::write(std::string_view bytes) {
  content_.append(bytes);
  if (temp_.empty()) return std::nullopt;  // in place: the whole content at commit
  return write_all(handle_of(handle_), bytes);
}

std::optional<Failure> Replacement::rewrite_in_place() {
  const HANDLE h = handle_of(std::exchange(handle_, kNoHandle));
  std::optional<Failure> result = write_whole(h, content_);
  if (!result) committed_ = identity_of(h);
  if (!::CloseHandle(h) && !result) result = last_failure();
  content_.clear();
  return result;
}

// The move of the new file over the target, once the target is checked to be what it was when
// the replacement began (or still nothing).
std::optional<Failure> Replacement::put_in_place(int& error) {
  const fs::path target = path_in(folder_, target_);
  const fs::path temp = path_in(folder_, temp_);
  const std::optional<FileIdentity> now = identity_at(target);
  if (now && (!expect_ || *now != *expect_)) {
    if (mode_ == Mode::create_new) return name_taken();
    return moved(expect_ ? "another file was put under its name during the save"
                         : "a file was made under its name during the save");
  }
  // Without REPLACE_EXISTING the move fails on a name that something took meanwhile.
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (now ? MOVEFILE_REPLACE_EXISTING : 0);
  if (!::MoveFileExW(temp.c_str(), target.c_str(), flags)) {
    const DWORD e = ::GetLastError();
    error = static_cast<int>(e);
    if (!now && (e == ERROR_ALREADY_EXISTS || e == ERROR_FILE_EXISTS)) {
      if (mode_ == Mode::create_new) return name_taken();
      return moved("a file was made under its name during the save");
    }
    return failure(e);
  }
  return std::nullopt;
}

std::optional<Failure> Replacement::commit() {
  if (temp_.empty()) return rewrite_in_place();
  // The new file must be whole on disk before its name replaces the old one; the write-through
  // move returns only when the rename itself is on the disk.
  DWORD e = ERROR_SUCCESS;
  if (!::FlushFileBuffers(handle_of(handle_))) e = ::GetLastError();
  if (!::CloseHandle(handle_of(std::exchange(handle_, kNoHandle))) && e == ERROR_SUCCESS)
    e = ::GetLastError();
  int moved_error = 0;
  std::optional<Failure> result =
      e != ERROR_SUCCESS ? std::optional<Failure>(failure(e)) : put_in_place(moved_error);
  if (result) {
    ::DeleteFileW(path_in(folder_, temp_).c_str());
    temp_.clear();
    // A file the player may write but not replace (another program holds it open without
    // letting it be renamed over): write it in place.
    if (replacing_ && result->kind == Failure::Kind::other &&
        is_permission_error(static_cast<DWORD>(moved_error))) {
      const HANDLE h = open_in_place(path_in(folder_, target_), expect_);
      if (h != INVALID_HANDLE_VALUE) {
        handle_ = handle_from(h);
        return rewrite_in_place();
      }
    }
    content_.clear();
    return result;
  }
  committed_ = temp_identity_;
  temp_.clear();
  content_.clear();
  return std::nullopt;
}

void Replacement::discard() {
  if (handle_ == kNoHandle) return;
  ::CloseHandle(handle_of(std::exchange(handle_, kNoHandle)));
  if (!temp_.empty() && identity_at(path_in(folder_, temp_)) == temp_identity_) {
    ::DeleteFileW(path_in(folder_, temp_).c_str());
  }
  temp_.clear();
  content_.clear();
}

// --- One game at a time ----------------------------------------------------------------------

FileLock::State FileLock::acquire(const std::filesystem::path& path) {
  Folder folder;
  if (auto why = folder.open(path.has_parent_path() ? path.parent_path() : fs::path(L"."))) {
    release();
    state_ = State::unavailable;
    reason_ = why->reason;
    return state_;
  }
  return acquire(find_place(folder, utf8_string(path.filename())));
}

// A named mutex of the file's identity: Windows gives a mutex whose owner died to the next one
// that waits for it, so a crash leaves no stale claim, and it leaves nothing on disk. The same
// file reached by another spelling of its folder (a drive letter or "\\?\", a linked folder) has
// the same identity, and so the same mutex.
FileLock::State FileLock::acquire(const Place& place) {
  release();
  const std::wstring name = lock_name(place);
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
  file_handle_ = handle_from(mutex);
  state_ = State::held;
  reason_.clear();
  return state_;
}

void FileLock::release() {
  if (file_handle_ != kNoHandle) {
    const std::intptr_t held = std::exchange(file_handle_, kNoHandle);
    std::erase_if(claims_held(), [held](const auto& claim) { return claim.second == held; });
    ::ReleaseMutex(handle_of(held));
    ::CloseHandle(handle_of(held));
  }
  state_ = State::none;
}

// --- The start-up sweep ------------------------------------------------------------------------

void remove_leftovers(const Folder& folder, std::string_view name, std::size_t most_bytes,
                      const std::function<bool(std::string_view bytes)>& is_leftover) {
  const std::wstring wide = path_from_utf8(name).wstring();
  WIN32_FIND_DATAW found{};
  const fs::path pattern = folder.path() / (wide + std::wstring(kTempMark) + L"*");
  const HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  std::string bytes(most_bytes + 1, '\0');
  do {
    const std::wstring candidate = found.cFileName;
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
        !is_temp_name(candidate, wide)) {
      continue;
    }
    const HANDLE h =
        ::CreateFileW((folder.path() / candidate).c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ,
                      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) continue;
    DWORD n = 0;
    LARGE_INTEGER size{};
    const bool ours = ::GetFileType(h) == FILE_TYPE_DISK && ::GetFileSizeEx(h, &size) &&
                      static_cast<std::uint64_t>(size.QuadPart) <= most_bytes &&
                      ::ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr) &&
                      n <= most_bytes && is_leftover(std::string_view(bytes.data(), n));
    if (ours) delete_by_handle(h);
    ::CloseHandle(h);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

}  // namespace vemla::platform::os
