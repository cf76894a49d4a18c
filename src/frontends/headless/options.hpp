// The command line of vemla-headless.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/shared/key_script.hpp"
#include "frontends/shared/result.hpp"
#include "platform/host.hpp"

namespace vemla::frontends::headless {

struct Options {
  KeyScript keys;  // --keys and --keys-file, in the order given
  bool num_lock = false;
  std::optional<std::filesystem::path> frame;
  std::optional<std::filesystem::path> png;
  std::optional<std::filesystem::path> frames;
  std::optional<std::filesystem::path> state;
  // The folder where the game reads and writes its progress file, and the exports read it.
  std::filesystem::path save_dir = ".";
  std::optional<std::filesystem::path> export_puz;
  std::optional<std::filesystem::path> export_ipuz;
  std::optional<std::filesystem::path> export_pdf;
  bool blank = false;          // .puz and .ipuz without the player's letters
  bool paper_letter = false;   // the PDF on US letter rather than A4
  bool with_progress = false;  // the PDF with the player's letters
  bool with_solution = false;  // the PDF with a second page, the filled grid
  std::optional<std::filesystem::path> icon;
  int icon_size = 64;
  bool help = false;
  bool version = false;

  bool exports() const { return export_puz || export_ipuz || export_pdf; }
};

// The arguments after the program name; a failure names the option that is wrong.
Result<Options> parse_options(std::span<const std::string_view> arguments);

std::string_view usage_line();
std::string_view help_text();

}  // namespace vemla::frontends::headless
