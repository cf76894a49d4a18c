/*
 * Writes bytes to a path in one go, refusing the kept file, and words each failure for the player.
 * The path is checked first; the kept file's identity then goes to open_c_file_for_writing, which
 * on POSIX compares it with the file really opened, before emptying it. A name pointed elsewhere
 * between the two steps is so still caught there.
 */
#include "frontends/shared/output_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "frontends/shared/c_file.hpp"
#include "platform/utf8_path.hpp"

namespace vemla::frontends {

Result<> write_output_file(const std::filesystem::path& path, std::string_view bytes,
                           const KeptFile* kept) {
  std::optional<platform::os::FileIdentity> kept_file;
  if (kept != nullptr) {
    const platform::os::Place place = kept->place();
    if (platform::os::leads_to(path, place)) {
      return Failed{"will not write \"" + platform::utf8_string(path) +
                    "\": it is the progress file"};
    }
    kept_file = place.file;
  }
  // errno is read right after the call that failed: a later call (even one that succeeds) may
  // change it.
  errno = 0;
  Refusal refused = Refusal::none;
  std::FILE* file = open_c_file_for_writing(path, kept_file, refused);
  // Refusals are tested before errno, which open_c_file_for_writing does not set itself when it
  // turns down the kept file.
  if (refused == Refusal::kept_file) {
    return Failed{"will not write \"" + platform::utf8_string(path) +
                  "\": it is the progress file"};
  }
  if (refused == Refusal::foreign_link) {
    return Failed{"will not write \"" + platform::utf8_string(path) +
                  "\": it is a link that another user made in a folder others may write in"};
  }
  int error = file == nullptr ? errno : 0;
  if (file != nullptr) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) error = errno;
    // fwrite may only fill the stream's buffer, so a full disk can first show here or at fclose.
    // fclose runs whatever happened before, to release the stream, and does not replace an earlier
    // error.
    if (error == 0 && std::fflush(file) != 0) error = errno;
    if (std::fclose(file) != 0 && error == 0) error = errno;
  }
  if (file != nullptr && error == 0) return {};
  // A stream that failed without saying why still failed.
  const std::string reason = error != 0 ? std::strerror(error) : "the write failed";
  return Failed{"cannot write \"" + platform::utf8_string(path) + "\": " + reason};
}

}  // namespace vemla::frontends
