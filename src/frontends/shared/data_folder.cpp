/*
 * Finds the player's folder from environment variables and, on request, creates it.
 * make_data_folder starts from data_folder's answer and passes its failure on before touching the
 * disk. Both take the lookup as a function, environment_path by default, so a caller can supply
 * values other than the process's own.
 */
#include "frontends/shared/data_folder.hpp"

#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/utf8_path.hpp"

namespace vemla::frontends {

namespace fs = std::filesystem;

std::optional<fs::path> environment_path(const char* name) {
#ifdef _WIN32
  const std::wstring wide(name, name + std::char_traits<char>::length(name));
  const wchar_t* value = ::_wgetenv(wide.c_str());
  if (value == nullptr || *value == L'\0') return std::nullopt;
  return fs::path(value);
#else
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return fs::path(value);
#endif
}

Result<fs::path> data_folder(const Environment& environment) {
  const auto absolute = [&](const char* name) -> std::optional<fs::path> {
    std::optional<fs::path> value = environment(name);
    if (!value || !value->is_absolute()) return std::nullopt;
    return value;
  };
#ifdef _WIN32
  if (const auto roaming = absolute("APPDATA")) return *roaming / "vemla";
  return Failed{"APPDATA is not an absolute path, so there is no folder for the game's files"};
#else
  if (const auto data = absolute("XDG_DATA_HOME")) return *data / "vemla";
  if (const auto home = absolute("HOME")) return *home / ".local" / "share" / "vemla";
  return Failed{
      "neither XDG_DATA_HOME nor HOME is an absolute path, so there is no folder for the game's "
      "files"};
#endif
}

Result<fs::path> make_data_folder(const Environment& environment) {
  Result<fs::path> found = data_folder(environment);
  if (!found) return found;
  // From the outermost missing folder in: each one made here gets the player's rights alone.
  std::vector<fs::path> missing;
  std::error_code error;
  // Climbs until something exists; a root is its own parent, which ends the climb there. With only
  // /home/u present, missing holds .local/share/vemla, .local/share and .local under it, in that
  // order, hence the reverse walk below.
  for (fs::path p = *found; !p.empty() && !fs::exists(p, error); p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (auto p = missing.rbegin(); p != missing.rend() && !error; ++p) {
    // create_directory returns false without an error when the folder has appeared meanwhile; its
    // rights are then left alone.
    if (fs::create_directory(*p, error)) fs::permissions(*p, fs::perms::owner_all, error);
  }
  // The last !error keeps an error from is_directory itself; a plain file under the name gives
  // not_a_directory.
  if (!error && !fs::is_directory(*found, error) && !error) {
    error = std::make_error_code(std::errc::not_a_directory);
  }
  if (error) {
    return Failed{"cannot use the folder " + platform::utf8_string(*found) +
                  " for the game's files (" + error.message() + ")"};
  }
  return found;
}

}  // namespace vemla::frontends
