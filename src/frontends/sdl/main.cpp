// vemla: the game in a window.
#include <csignal>
#include <string>

#include "app/game.hpp"
#include "frontends/sdl/report.hpp"
#include "frontends/sdl/window_host.hpp"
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
  const platform::RunResult result = game.run();
  return result.ended ? result.exit_status : 0;
}
