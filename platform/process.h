// Starting another program without waiting for it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pal {

// Starts the program at `enginePath` with `args` (code page; each one argument as it stands,
// no shell and no quoting rules) in the caller's folder and environment. The new process
// inherits no open files but the standard three, and it is not the caller's child: nobody has
// to wait for it and it leaves no zombie. True when the program was started.
bool StartProcess(std::string_view enginePath, const std::vector<std::string>& args);

}  // namespace pal
