// The player's input waiting for the game: keys, and the pointer, which becomes keys only when
// the game asks for the next one, so that it is read against the game as it then stands (the
// cursor where the keys before it left it).
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <variant>

#include "frontends/shared/pointer_keys.hpp"
#include "platform/host.hpp"

namespace vemla::frontends {

using Input = std::variant<platform::HostKey, PointerInput>;

class InputQueue {
 public:
  void push(const Input& input) { inputs_.push_back(input); }
  // The next key for the game as the view shows it; a pointer input that stands for no key there
  // is passed over. None when nothing waits.
  std::optional<platform::HostKey> next(const GameView& game);
  bool empty() const { return inputs_.empty() && keys_.empty(); }
  // The inputs not yet begun; a pointer input whose keys are being handed over is not among them.
  std::size_t inputs_waiting() const { return inputs_.size(); }
  void clear() {
    inputs_.clear();
    keys_.clear();
  }

 private:
  std::deque<Input> inputs_;
  std::deque<platform::HostKey> keys_;  // the keys of the pointer input begun last
};

}  // namespace vemla::frontends
