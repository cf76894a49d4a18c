// The system-neutral parts of the file calls: moving the handles that each system's own file
// (os_file_posix.cpp, os_file_windows.cpp) opens and closes.
#include "platform/os_file.hpp"

#include <utility>

namespace vemla::platform::os {

InputFile::InputFile(InputFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, kNoHandle);
  }
  return *this;
}

Replacement::Replacement(Replacement&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)),
      temp_path_(std::move(other.temp_path_)),
      target_path_(std::move(other.target_path_)),
      content_(std::move(other.content_)),
      replacing_(other.replacing_) {}

Replacement& Replacement::operator=(Replacement&& other) noexcept {
  if (this != &other) {
    discard();
    handle_ = std::exchange(other.handle_, kNoHandle);
    temp_path_ = std::move(other.temp_path_);
    target_path_ = std::move(other.target_path_);
    content_ = std::move(other.content_);
    replacing_ = other.replacing_;
  }
  return *this;
}

FileLock::FileLock(FileLock&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)),
      state_(std::exchange(other.state_, State::none)),
      reason_(std::move(other.reason_)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    handle_ = std::exchange(other.handle_, kNoHandle);
    state_ = std::exchange(other.state_, State::none);
    reason_ = std::move(other.reason_);
  }
  return *this;
}

}  // namespace vemla::platform::os
