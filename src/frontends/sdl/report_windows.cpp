#include <SDL.h>

#include <iostream>
#include <string>

#include "frontends/sdl/report.hpp"

namespace vemla::frontends::sdl {

// vemla.exe is a GUI program: started from the desktop it has no console, so the player reads the
// error in a box. Standard error gets it too, for a start from a console with redirection.
void report_error(std::string_view message) {
  std::cerr << "vemla: " << message << '\n';
  const std::string text(message);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Vemla", text.c_str(), nullptr);
}

}  // namespace vemla::frontends::sdl
