// The emulated PC the game runs on: its display, its keyboard and its files, and its link to the
// front end that hosts it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/display.hpp"
#include "platform/files.hpp"
#include "platform/host.hpp"
#include "platform/keyboard.hpp"

namespace vemla::platform {

// The PC's side of the seam: before the host is asked for a key, and when the run ends, the host
// is shown the screen if it changed since it last saw it, with where it changed.
class HostLink {
 public:
  HostLink(Host& host, Display& display) : host_(host), display_(display) {}

  std::optional<HostKey> next_key(bool wait) {
    present_if_changed();
    return host_.next_key(wait);
  }
  void end(const RunResult& result) {
    present_if_changed();
    host_.ended(result);
  }
  bool num_lock_at_start() const { return host_.num_lock_at_start(); }

 private:
  void present_if_changed() {
    if (presented_ == display_.generation()) return;
    presented_ = display_.generation();
    host_.present(display_, display_.damage().rects());
    display_.forget_damage();
  }

  Host& host_;
  Display& display_;
  std::optional<std::uint64_t> presented_;
};

struct Pc {
  Pc(Host& host, std::filesystem::path directory)
      : link(host, display), keyboard(link), files(std::move(directory)) {}
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  Display display;
  HostLink link;
  Keyboard keyboard;
  Files files;
};

}  // namespace vemla::platform
