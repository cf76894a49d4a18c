#include "frontends/shared/arguments.hpp"

namespace vemla::frontends {

// The bytes as given: file names on POSIX systems are bytes, and are passed on unchanged.
std::vector<std::string> command_line_arguments(int argc, char** argv) {
  if (argc <= 1) return {};
  return {argv + 1, argv + argc};
}

}  // namespace vemla::frontends
