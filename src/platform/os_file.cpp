// The system-neutral parts of the file calls: moving the handles that each system's own file
// (os_file_posix.cpp, os_file_windows.cpp) opens and closes.
#include "platform/os_file.hpp"

#include <utility>

namespace vemla::platform::os {

// Folders are compared by identity, so two spellings of one folder match. Two empty file fields
// are equal, which covers a name still absent, and failures count only by presence, whatever their
// reasons.
bool Place::same_as(const Place& other) const {
  return folder.identity() == other.folder.identity() && name == other.name && file == other.file &&
         failure.has_value() == other.failure.has_value();
}

bool leads_to(const std::filesystem::path& path, const Place& place) {
  if (!path.has_filename()) return false;
  Folder folder;
  // A bare name such as "out.png" has an empty parent path, so it is looked up in the current
  // folder.
  if (folder.open(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."))) {
    return false;  // no folder there: nothing of the place's either
  }
  const Place output = find_place(folder, path.filename().string());
  if (output.file && place.file && *output.file == *place.file) return true;
  // Unopened folders all carry the same zero identity, so without the is_open checks two failed
  // lookups could match.
  return output.folder.is_open() && place.folder.is_open() &&
         output.folder.identity() == place.folder.identity() && output.name == place.name;
}

// The source is left with kNoHandle, so its destructor cannot close the handle that moved here.
InputFile::InputFile(InputFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, kNoHandle);
  }
  return *this;
}

// The default member values give the assignment's discard() nothing to drop.
Replacement::Replacement(Replacement&& other) noexcept { *this = std::move(other); }

Replacement& Replacement::operator=(Replacement&& other) noexcept {
  if (this != &other) {
    // This must come before the members are overwritten, since they are the only record of this
    // object's own unfinished file.
    discard();
    handle_ = std::exchange(other.handle_, kNoHandle);
    folder_ = std::move(other.folder_);
    target_ = std::move(other.target_);
    temp_ = std::exchange(other.temp_, {});
    temp_identity_ = other.temp_identity_;
    content_ = std::move(other.content_);
    mode_ = other.mode_;
    replacing_ = other.replacing_;
    expect_ = other.expect_;
    committed_ = other.committed_;
  }
  return *this;
}

FileLock::FileLock(FileLock&& other) noexcept { *this = std::move(other); }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    file_handle_ = std::exchange(other.file_handle_, kNoHandle);
    own_handle_ = std::exchange(other.own_handle_, kNoHandle);
    own_folder_ = std::move(other.own_folder_);
    own_name_ = std::move(other.own_name_);
    // A moved-from lock reports none, not a claim it has handed over.
    state_ = std::exchange(other.state_, State::none);
    reason_ = std::move(other.reason_);
  }
  return *this;
}

}  // namespace vemla::platform::os
