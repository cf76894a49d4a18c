#include "app/game.hpp"

namespace vemla::app {

std::string_view to_string(WaitingFor w) {
  switch (w) {
    case WaitingFor::none: return "none";
    case WaitingFor::title: return "title";
    case WaitingFor::play: return "play";
    case WaitingFor::solution: return "solution";
    case WaitingFor::save_prompt: return "save_prompt";
    case WaitingFor::continue_prompt: return "continue_prompt";
    case WaitingFor::not_saved: return "not_saved";
    case WaitingFor::farewell: return "farewell";
  }
  return "none";
}

}  // namespace vemla::app
