/*
 * Builds one message from what the environment says and which drivers were tried. The X display
 * and the Wayland display each add exactly one part, whichever branch is taken, so parts[0] and
 * parts[1] are there when the message is joined. Other drivers add a last clause only if there
 * were some.
 */
#include "frontends/shared/no_display.hpp"

#include <algorithm>
#include <vector>

namespace vemla::frontends {

namespace {

// Null becomes an empty string, so a variable set to nothing reads as unset.
std::string value_of(const std::function<const char*(const char*)>& variable, const char* name) {
  const char* value = variable(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += ", ";
    text += parts[i];
  }
  return text;
}

}  // namespace

std::string no_display_reason(std::span<const std::string> drivers_tried,
                              const std::function<const char*(const char*)>& variable) {
  const auto tried = [&](std::string_view name) {
    return std::find(drivers_tried.begin(), drivers_tried.end(), name) != drivers_tried.end();
  };
  const std::string display = value_of(variable, "DISPLAY");
  const std::string wayland = value_of(variable, "WAYLAND_DISPLAY");
  std::vector<std::string> parts;
  if (display.empty()) {
    parts.emplace_back("DISPLAY is not set, so there is no X display");
  } else if (tried("x11")) {
    parts.emplace_back("the X display DISPLAY=" + display + " did not answer");
  } else {
    parts.emplace_back("DISPLAY=" + display + " names an X display, which this build cannot use");
  }
  if (wayland.empty()) {
    // libwayland falls back to the name wayland-0 when the variable is unset, so the driver may
    // have been tried even so.
    parts.emplace_back("WAYLAND_DISPLAY is not set" +
                       std::string(tried("wayland") ? " and no Wayland display answered" : ""));
  } else if (tried("wayland")) {
    parts.emplace_back("the Wayland display WAYLAND_DISPLAY=" + wayland + " did not answer");
  } else {
    parts.emplace_back("WAYLAND_DISPLAY=" + wayland +
                       " names a Wayland display, which cannot be reached without "
                       "XDG_RUNTIME_DIR");
  }
  std::vector<std::string> others;
  for (const std::string& driver : drivers_tried) {
    if (driver != "x11" && driver != "wayland") others.push_back(driver);
  }
  // With x11 and kmsdrm tried, DISPLAY=:0 and no WAYLAND_DISPLAY: "no display to show it on: the X
  // display DISPLAY=:0 did not answer; WAYLAND_DISPLAY is not set; nor could the screen be taken
  // directly (kmsdrm)".
  std::string reason = "no display to show it on: " + parts[0] + "; " + parts[1];
  if (!others.empty())
    reason += "; nor could the screen be taken directly (" + joined(others) + ")";
  return reason;
}

}  // namespace vemla::frontends
