#include "frontends/shared/recovery_file.hpp"

#include <chrono>
#include <cstdint>
#include <span>
#include <system_error>

#include "platform/files.hpp"
#include "platform/os_file.hpp"
#include "platform/utf8_path.hpp"

namespace vemla::frontends {

namespace {

namespace fs = std::filesystem;

fs::path path_in(const fs::path& folder) {
  return folder / platform::path_from_utf8(kRecoveryFileName);
}

// What the name holds now: nothing, a plain file's bytes (no more than a progress file can have,
// and one more to tell a longer file), or something the game's own file never is.
struct Found {
  bool there = false;
  std::optional<std::string> bytes;
  std::string problem;
};

Found look_at(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (status.type() == fs::file_type::not_found) return {};
  if (error) return {true, std::nullopt, error.message()};
  if (status.type() == fs::file_type::symlink) {
    return {true, std::nullopt, "it is a link, which the game's own file never is"};
  }
  if (status.type() != fs::file_type::regular)
    return {true, std::nullopt, "it is not a plain file"};
  platform::os::InputFile file;
  if (auto failure = file.open(path)) return {true, std::nullopt, failure->reason};
  std::string bytes(save::kLargestProgressFile + 1, '\0');
  std::size_t size = 0;
  while (size < bytes.size()) {
    const platform::os::InputFile::Read got = file.read(std::span(bytes).subspan(size));
    if (got.failure) return {true, std::nullopt, got.failure->reason};
    if (got.count == 0) break;
    size += got.count;
  }
  bytes.resize(size);
  return {true, std::move(bytes), ""};
}

save::ProgressFileFlaw flaw_of(std::string_view bytes) {
  return save::find_progress_file_flaw(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// A file the game could have written: a progress file, with letters or without.
bool is_progress_file(std::string_view bytes) {
  const save::ProgressFileFlaw flaw = flaw_of(bytes);
  return flaw == save::ProgressFileFlaw::none || flaw == save::ProgressFileFlaw::no_letters;
}

}  // namespace

KeptLetters keep_letters(const fs::path& folder, const puzzle::Board& board) {
  const fs::path path = path_in(folder);
  const Found before = look_at(path);
  if (before.there && !before.bytes) return {std::nullopt, before.problem};
  if (before.bytes && !is_progress_file(*before.bytes)) {
    return {std::nullopt, "it holds something the game did not write"};
  }
  platform::Files files(folder);
  files.arm_error_trap();
  if (save::write_progress(files, kRecoveryFileName, board) != platform::ErrorCode::none) {
    return {std::nullopt, files.system_reason()};
  }
  Found after = look_at(path);
  if (!after.bytes) return {std::nullopt, after.problem};
  return {std::move(after.bytes), ""};
}

std::optional<KeptGame> find_kept_game(const fs::path& folder) {
  const fs::path path = path_in(folder);
  Found found = look_at(path);
  if (!found.bytes || flaw_of(*found.bytes) != save::ProgressFileFlaw::none) return std::nullopt;
  platform::Files files(folder);
  files.arm_error_trap();
  std::optional<save::Progress> progress = save::read_progress(files, kRecoveryFileName);
  if (!progress || !progress->letters_found) return std::nullopt;
  std::error_code error;
  const fs::file_time_type written = fs::last_write_time(path, error);
  if (error) return std::nullopt;
  // The file clock's epoch is the library's own: the time is carried over by the distance from now.
  const auto since = written - fs::file_time_type::clock::now();
  const auto when = std::chrono::system_clock::now() +
                    std::chrono::duration_cast<std::chrono::system_clock::duration>(since);
  return KeptGame{*progress, std::move(*found.bytes), std::chrono::system_clock::to_time_t(when)};
}

DroppedLetters drop_kept_letters(const fs::path& folder, std::string_view bytes) {
  const fs::path path = path_in(folder);
  const Found found = look_at(path);
  if (!found.bytes || *found.bytes != bytes) return {};
  std::error_code error;
  const bool removed = fs::remove(path, error);
  if (error) return {false, error.message()};
  return {removed, ""};
}

}  // namespace vemla::frontends
