// A host for tests: hands over a fixed list of keys, then reports that it has run out.
#pragma once

#include <deque>
#include <initializer_list>
#include <string_view>

#include "platform/host.hpp"

namespace vemla::testing {

class ScriptedHost : public platform::Host {
 public:
  ScriptedHost() = default;
  explicit ScriptedHost(std::initializer_list<platform::HostKey> keys) : keys_(keys) {}
  explicit ScriptedHost(bool num_lock) : num_lock_(num_lock) {}

  void push(platform::HostKey key) { keys_.push_back(key); }
  // Every byte of text as a typed character.
  void type(std::string_view text) {
    for (char c : text) push({platform::HostKey::Kind::character, static_cast<std::uint8_t>(c)});
  }
  void press_extended(std::uint8_t scan) { push({platform::HostKey::Kind::extended, scan}); }
  std::size_t pending() const { return keys_.size(); }
  int asks() const { return asks_; }

  std::optional<platform::HostKey> next_key(const platform::Display&, bool wait) override {
    ++asks_;
    if (keys_.empty()) {
      if (wait) throw platform::InputExhausted{};
      return std::nullopt;
    }
    platform::HostKey key = keys_.front();
    keys_.pop_front();
    return key;
  }
  bool num_lock_at_start() const override { return num_lock_; }

 private:
  std::deque<platform::HostKey> keys_;
  bool num_lock_ = false;
  int asks_ = 0;
};

}  // namespace vemla::testing
