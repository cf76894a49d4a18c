// The page's side of the emulated PC: the keys of the page's canvas, the screen on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "frontends/web/key_translation.hpp"
#include "platform/display.hpp"
#include "platform/host.hpp"

namespace vemla::frontends::web {

class PageHost : public platform::Host {
 public:
  // Shows the screen when it moved; with wait, sleeps (the page runs on meanwhile) until the
  // page has handed over a key.
  std::optional<platform::HostKey> next_key(const platform::Display& screen, bool wait) override;
  bool num_lock_at_start() const override { return num_lock_on_; }

  // A keydown on the canvas; returns whether the game takes it, so that the page keeps it from
  // the browser.
  bool key_down(const KeyDown& event);
  std::size_t keys_pending() const { return pending_.size(); }
  // Forgets the keys typed ahead, so that the last answer's key repeat does not end the
  // farewell screen as soon as it appears.
  void drop_typed_ahead() { pending_.clear(); }
  void show(const platform::Display& screen);

 private:
  std::deque<platform::HostKey> pending_;
  bool num_lock_on_ = false;
  std::optional<std::uint64_t> shown_generation_;
  // The canvas's 640x480 pixels as RGBA bytes.
  std::vector<std::uint32_t> rgba_ =
      std::vector<std::uint32_t>(platform::kScreenWidth * platform::kScreenHeight);
};

}  // namespace vemla::frontends::web
