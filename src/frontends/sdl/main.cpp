// vemla: the game in a window.
#include <csignal>
#include <string>

#include "app/game.hpp"
#include "frontends/sdl/report.hpp"
#include "frontends/sdl/window_host.hpp"
#include "platform/files.hpp"
#include "platform/pc.hpp"

int main(int /*argc*/, char** /*argv*/) {
  using namespace vemla;
#ifdef SIGXFSZ
  // A file-size limit then fails the save instead of killing the process.
  std::signal(SIGXFSZ, SIG_IGN);
#endif

  frontends::sdl::WindowHost host;
  if (const std::string problem = host.open(); !problem.empty()) {
    frontends::sdl::report_error("cannot open a window (" + problem +
                                 "); vemla-headless runs the game without one");
    return 1;
  }

  platform::Pc pc(host, ".");
  app::Game game(pc);
  app::RunResult result;
  try {
    result = game.run();
  } catch (const platform::UntrappedError& error) {
    frontends::sdl::report_error(platform::error_message(error.code));
    return 1;
  }
  if (!result.ended) return 0;
  if (!result.closed) {
    // The farewell screen stays until the player presses a key or closes the window.
    host.drop_typed_ahead();
    host.next_key(pc.display, true);
  }
  return result.exit_status.value_or(0);
}
