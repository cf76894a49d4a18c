/*
 * Gives out waiting input one key at a time, expanding a pointer input only once the keys of the
 * one before it are used up.
 */
#include "frontends/shared/input_queue.hpp"

namespace vemla::frontends {

std::optional<platform::HostKey> InputQueue::next(const GameView& game) {
  while (next_key_ == keys_.size() && inputs_waiting() > 0) {
    // A copy, since the clear below destroys the element.
    const Input input = inputs_[next_input_++];
    if (next_input_ == inputs_.size()) {
      inputs_.clear();
      next_input_ = 0;
    }
    if (!input.is_pointer) return input.key;
    keys_ = keys_for(game, input.pointer);
    next_key_ = 0;
  }
  if (next_key_ == keys_.size()) return std::nullopt;
  return keys_[next_key_++];
}

}  // namespace vemla::frontends
