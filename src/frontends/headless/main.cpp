// vemla-headless: the game without a window, driven by a key script, for tests and automation.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/game.hpp"
#include "frontends/exports/export_file.hpp"
#include "frontends/exports/ipuz_file.hpp"
#include "frontends/exports/print_layout.hpp"
#include "frontends/exports/print_pdf.hpp"
#include "frontends/exports/progress_letters.hpp"
#include "frontends/exports/puz_file.hpp"
#include "frontends/headless/icon.hpp"
#include "frontends/headless/options.hpp"
#include "frontends/headless/script_host.hpp"
#include "frontends/headless/state_json.hpp"
#include "frontends/shared/arguments.hpp"
#include "frontends/shared/data_folder.hpp"
#include "frontends/shared/output_file.hpp"
#include "frontends/shared/result.hpp"
#include "frontends/shared/run_messages.hpp"
#include "frontends/shared/screenshot.hpp"
#include "platform/pc.hpp"
#include "platform/utf8_path.hpp"

namespace {

using namespace vemla;
using frontends::headless::Options;

constexpr int kExitFileError = 1;
constexpr int kExitUsage = 2;

// Through the C library's streams: a scripted game is over in a few milliseconds, and setting up
// the C++ streams at each start would be a twentieth of its work.
void put(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

void report(std::string_view message) {
  put(stderr, "vemla-headless: ");
  put(stderr, message);
  put(stderr, "\n");
}

frontends::Result<> make_frames_folder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error || !std::filesystem::is_directory(folder)) {
    return frontends::Failed{"cannot make the frames folder \"" + platform::utf8_string(folder) +
                             "\"" + (error ? " (" + error.message() + ")" : "")};
  }
  return {};
}

// Says why, when it failed; whether it did.
bool reported(const frontends::Result<>& result) {
  if (!result) report(result.reason());
  return !result;
}

// The progress file in the save folder, which no output of the tool's is written over.
frontends::KeptFile progress_file(const Options& options) {
  platform::os::Folder folder;
  (void)folder.open(options.save_dir);  // a folder that is not there keeps nothing
  return frontends::KeptFile(folder, std::string(save::kProgressFileName));
}

int run_game(const Options& options) {
  const frontends::KeptFile kept = progress_file(options);
  frontends::headless::ScriptHost host(options.keys, options.num_lock, options.frames, &kept);
  platform::Pc pc(host, options.save_dir);
  // One game per progress file: a second one leaves before it touches anything.
  const platform::Files::Claim claim = app::claim_progress_file(pc.files);
  const bool here = options.save_dir == std::filesystem::path(".");
  const std::string folder = here ? "" : platform::utf8_string(options.save_dir);
  using Lock = platform::os::FileLock::State;
  if (claim.lock == Lock::busy || claim.lock == Lock::foreign) {
    report(claim.lock == Lock::busy ? frontends::busy_line(save::kProgressFileName, folder)
                                    : frontends::foreign_line(save::kProgressFileName, folder));
    return kExitFileError;
  }
  if (claim.lock == Lock::unavailable) {
    report(frontends::no_claim_line(save::kProgressFileName, claim.lock_reason));
  }
  if (claim.unreadable) {
    report(frontends::unreadable_line(save::kProgressFileName, claim.unreadable->reason));
    if (const std::optional<std::string> spare = app::newest_spare(pc.files)) {
      report(frontends::newest_spare_line(*spare));
    }
  }
  if (options.frames) {
    if (reported(make_frames_folder(*options.frames))) return kExitFileError;
  }
  app::Game game(pc);
  host.follow(game);

  frontends::headless::RunFacts facts;
  facts.result = game.run();
  facts.keys_used = host.keys_used();
  facts.keys_total = host.keys_total();
  int status = facts.result.ended ? facts.result.exit_status : 0;
  // A game that was not saved is a failed run, wherever the script stopped after it.
  if (facts.result.save_failure) {
    report(frontends::save_failure_line(*facts.result.save_failure));
    status = kExitFileError;
  }
  if (facts.result.saved_beside) {
    report(frontends::saved_beside_line(*facts.result.saved_beside));
  }

  // Every output is tried, whichever failed before it.
  bool failed = reported(host.film());
  if (options.frame) {
    failed |= reported(frontends::write_screen_pgm(*options.frame, pc.display, &kept));
  }
  if (options.png) failed |= reported(frontends::write_screen_png(*options.png, pc.display, &kept));
  if (options.state) {
    failed |= reported(frontends::write_output_file(
        *options.state, frontends::headless::state_json(game, facts), &kept));
  }
  return failed ? kExitFileError : status;
}

// Each export the options name, from the same reading of the progress file; the file itself is
// only read.
int write_exports(const Options& options) {
  namespace exports = frontends::exports;
  const exports::Letters letters = exports::read_progress_letters(options.save_dir);
  const exports::Letters none{};
  const std::filesystem::path progress_file = options.save_dir / save::kProgressFileName;
  int status = 0;
  const auto write = [&](const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    if (reported(exports::write_export_file(path, bytes, progress_file))) status = kExitFileError;
  };
  if (options.export_puz) {
    write(*options.export_puz, exports::build_puz_file(options.blank ? none : letters));
  }
  if (options.export_ipuz) {
    const std::string text = exports::build_ipuz_file(letters, !options.blank);
    write(*options.export_ipuz, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  }
  if (options.export_pdf) {
    const exports::PrintLayout layout = exports::make_print_layout(
        {options.paper_letter ? exports::Paper::letter : exports::Paper::a4,
         options.with_progress ? letters : none, options.with_solution});
    const frontends::Result<std::vector<std::uint8_t>> pdf = exports::build_pdf_file(layout);
    exports::release_print_fonts();
    if (!pdf) {
      report("cannot make \"" + platform::utf8_string(*options.export_pdf) + "\": " + pdf.reason());
      status = kExitFileError;
    } else {
      write(*options.export_pdf, *pdf);
    }
  }
  return status;
}

// A test that runs the tool through another program that may fail before it runs (wine, now and
// then, ends with status 1 and no word) names a file in VEMLA_HEADLESS_STARTED, which the tool
// makes before anything else: the file tells the tool's own exit from a start that never came.
void tell_started() {
  if (const auto file = frontends::environment_path("VEMLA_HEADLESS_STARTED")) {
    std::ofstream{*file};
  }
}

}  // namespace

int main(int argc, char** argv) {
  tell_started();
#ifdef SIGXFSZ
  // A file-size limit then fails the write instead of killing the process.
  std::signal(SIGXFSZ, SIG_IGN);
#endif

  const std::vector<std::string> argument_text = frontends::command_line_arguments(argc, argv);
  const std::vector<std::string_view> arguments(argument_text.begin(), argument_text.end());
  const frontends::Result<Options> parsed = frontends::headless::parse_options(arguments);
  if (!parsed) {
    report(parsed.reason());
    put(stderr, frontends::headless::usage_line());
    put(stderr, "Try vemla-headless --help.\n");
    return kExitUsage;
  }
  const Options& options = *parsed;
  if (options.help) {
    put(stdout, frontends::headless::usage_line());
    put(stdout, "\n");
    put(stdout, frontends::headless::help_text());
    return 0;
  }
  if (options.version) {
    put(stdout, "vemla-headless " VEMLA_VERSION "\n");
    return 0;
  }
  if (options.icon) {
    const frontends::KeptFile kept = progress_file(options);
    return reported(frontends::headless::write_icon(*options.icon, options.icon_size, &kept))
               ? kExitFileError
               : 0;
  }
  if (options.exports()) return write_exports(options);
  return run_game(options);
}
