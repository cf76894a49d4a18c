// The command line of vemla-headless.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.hpp"

namespace vemla::frontends::headless {

struct Options {
  std::vector<platform::HostKey> keys;  // --keys and --keys-file, in the order given
  bool num_lock = false;
  std::optional<std::filesystem::path> frame;
  std::optional<std::filesystem::path> png;
  std::optional<std::filesystem::path> frames;
  std::optional<std::filesystem::path> state;
  std::optional<std::filesystem::path> export_puz;
  std::optional<std::filesystem::path> icon;
  int icon_size = 64;
  bool help = false;
  bool version = false;
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line was good
};

// The arguments after the program name.
ParsedOptions parse_options(std::span<const std::string_view> arguments);

std::string_view usage_line();
std::string_view help_text();

}  // namespace vemla::frontends::headless
