// The program's command-line arguments as UTF-8 text, whatever the system's own form.
#pragma once

#include <string>
#include <vector>

namespace vemla::frontends {

// The arguments after the program's name.
std::vector<std::string> command_line_arguments(int argc, char** argv);

}  // namespace vemla::frontends
