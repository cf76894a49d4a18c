#include "frontends/shared/c_file.hpp"

namespace vemla::frontends {

std::FILE* open_c_file(const std::filesystem::path& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

}  // namespace vemla::frontends
