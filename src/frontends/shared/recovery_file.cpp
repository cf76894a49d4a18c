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

// A plain file's bytes (no more than a progress file can have, and one more to tell a longer
// file), and the identity of the file read.
struct Found {
  std::string bytes;
  platform::os::FileIdentity identity;
};

// What the name holds now: nothing, a plain file, or (a failure) something the game's own file
// never is, or a file that cannot be read.
Result<std::optional<Found>> look_at(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (status.type() == fs::file_type::not_found) return std::optional<Found>();
  if (error) return Failed{error.message()};
  if (status.type() == fs::file_type::symlink) {
    return Failed{"it is a link, which the game's own file never is"};
  }
  if (status.type() != fs::file_type::regular) return Failed{"it is not a plain file"};
  // Read through the opened folder: what the name was looked at as is what is read.
  const platform::Files files(path.parent_path());
  const platform::os::Place place = files.look_up(kRecoveryFileName);
  // The player's game made it, so it is the player's: one of another user's (in a folder others
  // may write in) holds no letters this player typed.
  if (place.others_file) return Failed{"it is another user's file"};
  platform::os::InputFile file;
  if (auto failure = file.open(place)) return Failed{failure->reason};
  std::string bytes(save::kLargestProgressFile + 1, '\0');
  std::size_t size = 0;
  while (size < bytes.size()) {
    const platform::os::InputFile::Read got = file.read(std::span(bytes).subspan(size));
    if (got.failure) return Failed{got.failure->reason};
    if (got.count == 0) break;
    size += got.count;
  }
  bytes.resize(size);
  return std::optional(Found{std::move(bytes), place.file.value_or(platform::os::FileIdentity{})});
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

Result<std::string> keep_letters(const fs::path& folder, const puzzle::Board& board) {
  const Result<std::optional<Found>> before = look_at(path_in(folder));
  if (!before) return before.failure();
  if (*before && !is_progress_file((*before)->bytes)) {
    return Failed{"it holds something the game did not write"};
  }
  // Renamed into place through the opened folder: a link put under the name meanwhile is
  // replaced, never followed.
  std::string bytes = save::progress_bytes(board);
  const platform::Files files(folder);
  if (auto failure = files.write_own_file(kRecoveryFileName, bytes).failure) {
    return Failed{failure->reason};
  }
  return bytes;
}

std::optional<KeptGame> find_kept_game(const fs::path& folder) {
  const fs::path path = path_in(folder);
  Result<std::optional<Found>> found = look_at(path);
  if (!found || !*found || flaw_of((*found)->bytes) != save::ProgressFileFlaw::none) {
    return std::nullopt;
  }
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
  return KeptGame{*progress, std::move(found.value()->bytes),
                  std::chrono::system_clock::to_time_t(when)};
}

Result<bool> drop_kept_letters(const fs::path& folder, std::string_view bytes) {
  const Result<std::optional<Found>> found = look_at(path_in(folder));
  if (!found || !*found || (*found)->bytes != bytes) return false;
  // Only while the name is still the very file read: another file put there since stays.
  const platform::Files files(folder);
  if (auto failure = files.remove_own_file(kRecoveryFileName, (*found)->identity)) {
    if (failure->kind == platform::os::Failure::Kind::moved) return false;
    return Failed{failure->reason};
  }
  return true;
}

}  // namespace vemla::frontends
