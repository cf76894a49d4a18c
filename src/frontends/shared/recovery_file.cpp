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
  platform::os::FileIdentity identity;  // of the file read, when bytes is set
};

Found look_at(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (status.type() == fs::file_type::not_found) return {};
  if (error) return {true, std::nullopt, error.message(), {}};
  if (status.type() == fs::file_type::symlink) {
    return {true, std::nullopt, "it is a link, which the game's own file never is", {}};
  }
  if (status.type() != fs::file_type::regular)
    return {true, std::nullopt, "it is not a plain file", {}};
  // Read through the opened folder: what the name was looked at as is what is read.
  const platform::Files files(path.parent_path());
  const platform::os::Place place = files.look_up(kRecoveryFileName);
  // The player's game made it, so it is the player's: one of another user's (in a folder others
  // may write in) holds no letters this player typed.
  if (place.others_file) return {true, std::nullopt, "it is another user's file", {}};
  platform::os::InputFile file;
  if (auto failure = file.open(place)) return {true, std::nullopt, failure->reason, {}};
  std::string bytes(save::kLargestProgressFile + 1, '\0');
  std::size_t size = 0;
  while (size < bytes.size()) {
    const platform::os::InputFile::Read got = file.read(std::span(bytes).subspan(size));
    if (got.failure) return {true, std::nullopt, got.failure->reason, {}};
    if (got.count == 0) break;
    size += got.count;
  }
  bytes.resize(size);
  return {true, std::move(bytes), "", place.file.value_or(platform::os::FileIdentity{})};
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
  // Renamed into place through the opened folder: a link put under the name meanwhile is
  // replaced, never followed.
  std::string bytes = save::progress_bytes(board);
  const platform::Files files(folder);
  if (auto failure = files.write_own_file(kRecoveryFileName, bytes).failure) {
    return {std::nullopt, failure->reason};
  }
  return {std::move(bytes), ""};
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
  // Only while the name is still the very file read: another file put there since stays.
  const platform::Files files(folder);
  if (auto failure = files.remove_own_file(kRecoveryFileName, found.identity)) {
    if (failure->kind == platform::os::Failure::Kind::moved) return {};
    return {false, failure->reason};
  }
  return {true, ""};
}

}  // namespace vemla::frontends
