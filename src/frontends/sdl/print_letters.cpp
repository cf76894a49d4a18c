/*
 * Builds the puzzle's PDF whole in memory, then tries one name after another in the folder until a
 * file can be created, so a puzzle that fails to build leaves no file behind. A taken name leads
 * to the next; other failures to create the file end the search with their reason. The paper is
 * chosen apart from this, from the locale's name alone.
 */
#include "frontends/sdl/print_letters.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "frontends/exports/print_pdf.hpp"
#include "frontends/shared/c_file.hpp"
#include "platform/utf8_path.hpp"

namespace vemla::frontends::sdl {

namespace {

std::string hour_name(const std::tm& now, int copy) {
  // A tm counts years from 1900 and months from 0, hence the two additions. The first copy has no
  // suffix; copy 3 ends in "-3.pdf".
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.tm_year + 1900,
                now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
  return "vemla8-" + std::string(stamp) + (copy > 1 ? "-" + std::to_string(copy) : "") + ".pdf";
}

}  // namespace

Result<std::filesystem::path> print_letters(const puzzle::Board& board,
                                            const std::filesystem::path& folder,
                                            exports::Paper paper, const std::tm& now) {
  const Result<std::vector<std::uint8_t>> pdf =
      exports::build_pdf_file(exports::make_print_layout({paper, board.letters, false}));
  if (!pdf) return Failed{"the puzzle could not be printed: " + pdf.reason()};
  const std::vector<std::uint8_t>& bytes = *pdf;

  // Enough names for a player who prints many times within a second.
  constexpr int kCopies = 100;
  for (int copy = 1; copy <= kCopies; ++copy) {
    const std::filesystem::path path = folder / hour_name(now, copy);
    errno = 0;
    std::FILE* file = create_c_file(path);
    if (file == nullptr && errno == EEXIST) continue;
    int error = file == nullptr ? errno : 0;
    if (file != nullptr) {
      if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        error = errno;
      }
      // fclose writes out what is still buffered, so a full disk may show only here; an earlier
      // fwrite error is kept as the cause.
      if (std::fclose(file) != 0 && error == 0) error = errno;
    }
    if (error == 0) return path;
    // A file cut short stays where it is (it is removed by no name), and the player hears of it.
    return Failed{"cannot write " + platform::utf8_string(path) +
                  (file != nullptr ? " whole" : "") + ": " + std::strerror(error)};
  }
  return Failed{"cannot make a new PDF in " + platform::utf8_string(folder) + ": " +
                std::to_string(kCopies) + " have that second's name already"};
}

exports::Paper paper_for_locale(std::string_view locale) {
  // language_TERRITORY.codeset@modifier
  const std::size_t underscore = locale.find('_');
  if (underscore == std::string_view::npos) return exports::Paper::a4;
  // In "en_US.UTF-8" the underscore is at 2, so the two characters from 3 are "US" and the paper
  // is letter; "C" has no underscore and gets A4.
  const std::string_view territory = locale.substr(underscore + 1, 2);
  return territory == "US" || territory == "CA" ? exports::Paper::letter : exports::Paper::a4;
}

}  // namespace vemla::frontends::sdl
