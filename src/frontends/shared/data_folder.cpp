#include "frontends/shared/data_folder.hpp"

#include <optional>
#include <system_error>

#include "platform/utf8_path.hpp"

namespace vemla::frontends {

namespace {

std::optional<std::filesystem::path> absolute_variable(
    const std::function<const char*(const char*)>& variable, const char* name) {
  const char* value = variable(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::filesystem::path path = platform::path_from_utf8(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

}  // namespace

DataFolder data_folder(const std::function<const char*(const char*)>& variable, FolderRules rules) {
  if (rules == FolderRules::windows) {
    if (const auto appdata = absolute_variable(variable, "APPDATA"))
      return {*appdata / "vemla", ""};
    return {{}, "APPDATA is not a full path, so there is no folder for the game's files"};
  }
  if (const auto data = absolute_variable(variable, "XDG_DATA_HOME")) return {*data / "vemla", ""};
  if (const auto home = absolute_variable(variable, "HOME")) {
    return {*home / ".local" / "share" / "vemla", ""};
  }
  return {{},
          "neither XDG_DATA_HOME nor HOME is an absolute path, so there is no folder for the "
          "game's files"};
}

std::string make_data_folder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!error && std::filesystem::is_directory(folder, error)) return "";
  return "cannot use the folder " + platform::utf8_string(folder) + " for the game's files" +
         (error ? " (" + error.message() + ")" : " (it is no folder)");
}

std::string saved_game_left_behind(const std::filesystem::path& data,
                                   const std::filesystem::path& current, std::string_view name) {
  std::error_code error;
  if (std::filesystem::equivalent(data, current, error)) return "";
  const std::filesystem::path here = current / platform::path_from_utf8(name);
  if (std::filesystem::exists(data / platform::path_from_utf8(name), error) ||
      !std::filesystem::is_regular_file(here, error)) {
    return "";
  }
  return platform::utf8_string(here) + " is a saved game, but the game keeps its saved game in " +
         platform::utf8_string(data) + ", where there is none: start vemla --save-dir . in " +
         platform::utf8_string(current) + " to play it, or move it there";
}

}  // namespace vemla::frontends
