// The emulated PC the game runs on: its display, its keyboard and its files.
#pragma once

#include <filesystem>

#include "platform/display.hpp"
#include "platform/files.hpp"
#include "platform/keyboard.hpp"

namespace vemla::platform {

struct Pc {
  Pc(Host& host, std::filesystem::path directory)
      : keyboard(host, display), files(std::move(directory)) {}
  Display display;
  Keyboard keyboard;
  Files files;
};

}  // namespace vemla::platform
