#include <iostream>

#include "frontends/sdl/message_box.hpp"
#include "frontends/sdl/report.hpp"

namespace vemla::frontends::sdl {

// vemla.exe is a GUI program: started from the desktop it has no console, so the player reads the
// error in a box. Standard error gets it too, for a start from a console with redirection.
void report_error(std::string_view message) {
  std::cerr << "vemla: " << message << '\n';
  show_message(SDL_MESSAGEBOX_ERROR, message, nullptr);
}

}  // namespace vemla::frontends::sdl
