// vemla: the game in a window.
#include <csignal>
#include <cstdlib>
#include <string>

#include "app/game.hpp"
#include "frontends/sdl/report.hpp"
#include "frontends/sdl/window_host.hpp"
#include "frontends/shared/run_messages.hpp"
#include "platform/pc.hpp"

int main(int /*argc*/, char** /*argv*/) {
  using namespace vemla;
#ifdef SIGXFSZ
  // A file-size limit then fails the save instead of killing the process.
  std::signal(SIGXFSZ, SIG_IGN);
#endif

  frontends::sdl::WindowHost host;
  // The menu's launcher found no folder to start the game in; it leaves the telling to the game,
  // which can show a box where the launcher cannot.
  if (const char* problem = std::getenv("VEMLA_LAUNCH_PROBLEM"); problem && *problem) {
    host.tell(problem);
    return 1;
  }

  platform::Pc pc(host, ".");
  // One game per progress file: a second one says so and leaves before it opens its window.
  const platform::Files::Claim claim = pc.files.claim(app::kProgressFileName);
  if (claim.lock == platform::os::FileLock::State::busy) {
    host.tell(frontends::busy_line(app::kProgressFileName));
    return 1;
  }

  if (const std::string problem = host.open(); !problem.empty()) {
    frontends::sdl::report_error("cannot open a window (" + problem +
                                 "); vemla-headless runs the game without one");
    return 1;
  }
  if (claim.unreadable) {
    host.tell(frontends::unreadable_line(app::kProgressFileName, claim.unreadable->reason));
  }

  app::Game game(pc);
  const platform::RunResult result = game.run();
  return result.ended ? result.exit_status : 0;
}
