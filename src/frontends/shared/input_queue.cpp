#include "frontends/shared/input_queue.hpp"

#include <vector>

namespace vemla::frontends {

std::optional<platform::HostKey> InputQueue::next(const GameView& game) {
  while (keys_.empty() && !inputs_.empty()) {
    const Input input = inputs_.front();
    inputs_.pop_front();
    if (const auto* key = std::get_if<platform::HostKey>(&input)) return *key;
    const std::vector<platform::HostKey> keys = keys_for(game, std::get<PointerInput>(input));
    keys_.assign(keys.begin(), keys.end());
  }
  if (keys_.empty()) return std::nullopt;
  const platform::HostKey key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace vemla::frontends
