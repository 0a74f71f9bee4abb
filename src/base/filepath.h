#pragma once
// The full path a file name stands for, as messages show it.

#include <string>
#include <string_view>

namespace zelm {

// Joins the current directory and `name` (unless `name` is absolute) and resolves "." and ".."
// steps and repeated slashes in the text alone: no link is followed, nothing needs to exist.
std::string FullPathName(std::string_view name);

// The same against a given directory; FullPathName uses the process's current one.
std::string FullPathName(std::string_view directory, std::string_view name);

} // namespace zelm
