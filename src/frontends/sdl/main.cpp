// vemla: the game in a window.
#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/game.hpp"
#include "frontends/sdl/report.hpp"
#include "frontends/sdl/session_end.hpp"
#include "frontends/sdl/session_host.hpp"
#include "frontends/sdl/window_host.hpp"
#include "frontends/shared/data_folder.hpp"
#include "frontends/shared/recovery_file.hpp"
#include "frontends/shared/run_messages.hpp"
#include "frontends/shared/saved_game_left_behind.hpp"
#include "frontends/shared/window_options.hpp"
#include "frontends/shared/window_settings.hpp"
#include "platform/pc.hpp"
#include "platform/utf8_path.hpp"

namespace {

using namespace vemla;

constexpr int kExitNoWindow = 1;
constexpr int kExitUsage = 2;

int wrong_option(std::string_view problem) {
  frontends::sdl::report_error(std::string(problem) + "; " +
                               std::string(frontends::window_usage()));
  return kExitUsage;
}

// The settings as the player changed them in this run: only what changed is written, so that an
// option given once (--scale 1, --fullscreen) is not kept for the next run.
void keep_settings(const std::optional<std::filesystem::path>& path,
                   frontends::WindowSettings settings, const frontends::sdl::WindowState& before,
                   const frontends::sdl::WindowState& after) {
  if (!path) return;
  const bool toggled = after.fullscreen != before.fullscreen;
  const bool resized = after.windowed != before.windowed;
  if (!toggled && !resized) return;
  if (toggled) settings.fullscreen = after.fullscreen;
  // A window made smaller than the screen where no window manager held it back is not kept so.
  if (resized) {
    settings.window =
        frontends::Size{std::max(after.windowed.width, frontends::kSmallestWindow.width),
                        std::max(after.windowed.height, frontends::kSmallestWindow.height)};
  }
  if (const frontends::Result<> written = frontends::write_window_settings(*path, settings);
      !written) {
    frontends::sdl::report_error("the window's settings were not kept: " + written.reason());
  }
}

}  // namespace

int main(int argc, char** argv) {
#ifdef SIGXFSZ
  // A file-size limit then fails the save instead of killing the process.
  std::signal(SIGXFSZ, SIG_IGN);
#endif

  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const frontends::Result<frontends::WindowOptions> parsed =
      frontends::parse_window_options(arguments);
  if (!parsed) return wrong_option(parsed.reason());
  const frontends::WindowOptions& options = *parsed;
  if (options.help) {
    std::cout << frontends::window_usage() << "\n\n" << frontends::window_help();
    return 0;
  }
  if (options.version) {
    std::cout << "vemla " << VEMLA_VERSION << '\n';
    return 0;
  }
  // The game's folder: the one --save-dir names, else the player's data folder, whatever folder
  // the game is started in.
  std::filesystem::path save_dir;
  std::optional<std::string> no_folder;
  std::error_code error;
  if (options.save_dir) {
    save_dir = *options.save_dir;
    // A folder that is not there would lose the game at the save, after the whole play.
    if (!std::filesystem::is_directory(save_dir, error)) {
      return wrong_option("--save-dir \"" + platform::utf8_string(save_dir) + "\" is not a folder");
    }
  } else {
    const frontends::Result<std::filesystem::path> data = frontends::make_data_folder();
    if (data) {
      save_dir = *data;
    } else {
      no_folder = data.reason();
    }
  }

  const std::optional<std::filesystem::path> settings_path = frontends::window_settings_path();
  // Damaged settings are told and left out: the window opens as without any.
  frontends::WindowSettings settings;
  if (settings_path) {
    if (frontends::Result<frontends::WindowSettings> read =
            frontends::read_window_settings(*settings_path);
        read) {
      settings = *read;
    } else {
      frontends::sdl::report_error("ignoring the window's settings in " + settings_path->string() +
                                   ": " + read.reason());
    }
  }

  frontends::sdl::WindowConfig config;
  // Named in full to the player, who did not choose "." by that name.
  config.folder = std::filesystem::absolute(save_dir, error).lexically_normal();
  if (error) config.folder = save_dir;
  config.fit = {options.whole_scales, options.square_pixels};
  // SDL's own hint for a render driver asks for a renderer too.
  const char* render_driver = std::getenv("SDL_RENDER_DRIVER");
  const bool renderer_hinted = render_driver != nullptr && *render_driver != '\0' &&
                               std::string_view(render_driver) != "software";
  config.renderer = options.renderer.value_or(renderer_hinted ? frontends::Renderer::accelerated
                                                              : frontends::Renderer::software);
  config.fullscreen = options.fullscreen || settings.fullscreen.value_or(false);
  config.scale = options.scale;
  if (!options.scale) config.remembered = settings.window;

  frontends::sdl::WindowHost host(config);
  // No folder for the game's files: nothing is written anywhere, and a box says why (the game
  // may have been started from the desktop's menu, with no terminal to read).
  if (no_folder) {
    host.tell(*no_folder);
    return 1;
  }

  // Made after the window, so that it goes before SDL does.
  frontends::sdl::SessionEnd session(save_dir);
  frontends::sdl::SessionHost game_host(host, session, save_dir);
  platform::Pc pc(game_host, save_dir);
  // One game per progress file: a second one says so and leaves before it opens its window. The
  // claim also sweeps what a recovery file's write that was cut short left.
  constexpr std::array<std::string_view, 1> kOwnFiles{frontends::kRecoveryFileName};
  const platform::Files::Claim claim =
      app::claim_progress_file(pc.files, save::kProgressFileName, kOwnFiles);
  using Lock = platform::os::FileLock::State;
  if (claim.lock == Lock::busy || claim.lock == Lock::foreign) {
    host.tell(claim.lock == Lock::busy ? frontends::busy_line(save::kProgressFileName)
                                       : frontends::foreign_line(save::kProgressFileName));
    return 1;
  }
  if (const frontends::Result<> opened = host.open(); !opened) {
    frontends::sdl::report_error("cannot open a window (" + opened.reason() +
                                 "); vemla-headless runs the game without one");
    return kExitNoWindow;
  }
  session.window_opened([&host] { host.ask_to_close(); });
  if (claim.lock == Lock::unavailable) {
    host.tell(frontends::no_claim_line(save::kProgressFileName, claim.lock_reason));
  }
  // A file that cannot be read, with games saved beside it: the player may go on with the newest,
  // which is then the game's file for this run (nothing is renamed).
  std::string progress_name(save::kProgressFileName);
  if (claim.unreadable) {
    const std::optional<std::string> spare = app::newest_spare(pc.files);
    if (!spare) {
      host.tell(frontends::unreadable_line(save::kProgressFileName, claim.unreadable->reason));
    } else if (host.ask(frontends::continue_spare_question(save::kProgressFileName,
                                                           claim.unreadable->reason, *spare),
                        "Continue it", "Start anew")) {
      const platform::Files::Claim spare_claim = app::claim_progress_file(pc.files, *spare);
      if (spare_claim.lock == Lock::busy || spare_claim.lock == Lock::foreign) {
        host.tell(frontends::busy_line(*spare));
        return 1;
      }
      progress_name = *spare;
    }
  }
  if (!options.save_dir) {
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (const std::optional<std::string> line =
            frontends::saved_game_left_behind(save_dir, current, save::kProgressFileName);
        !error && line) {
      host.tell(*line);
    }
  }

  const frontends::sdl::WindowState opened = host.opened_state();

  app::Game game(pc, progress_name);
  host.follow(game);
  game_host.start(game);
  const platform::RunResult result = game.run();
  keep_settings(settings_path, settings, opened, host.state());
  return result.ended ? result.exit_status : 0;
}
