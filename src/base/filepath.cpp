/*
 * Resolves a file name to a full path by editing text, with the process's current directory as the
 * default base. The name is joined to the directory, cut at its slashes into steps, and put
 * together again from the steps that survive.
 */
#include "base/filepath.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace zelm {
namespace {

std::string CurrentDirectory()
{
    std::vector<char> buffer(4096);
    // ERANGE means the buffer is too small for the path, so it is doubled and the call repeated.
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return {}; // removed or unreadable: the name alone is the best we can say
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

} // namespace

std::string FullPathName(std::string_view directory, std::string_view name)
{
    std::string joined;
    if (!name.starts_with('/') && !directory.empty()) {
        joined = directory;
        joined += '/';
    }
    joined += name;

    // Walk the steps; ".." removes the last kept step and stops at the root.
    std::vector<std::string_view> steps;
    // The steps are views into `joined`, which must stay unchanged until the result is built.
    // "/a/b" with "../c/./d" keeps a, c, d and gives "/a/c/d".
    std::string_view rest = joined;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view step = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        if (step.empty() || step == ".")
            continue;
        if (step == "..") {
            if (!steps.empty())
                steps.pop_back();
            continue;
        }
        steps.push_back(step);
    }

    const bool absolute = joined.starts_with('/');
    std::string result;
    for (const std::string_view step : steps) {
        if (absolute || !result.empty())
            result += '/';
        result += step;
    }
    // "/.." leaves no steps but still names the root; a relative path without steps stays empty.
    if (result.empty() && absolute)
        result = "/";
    return result;
}

std::string FullPathName(std::string_view name)
{
    return FullPathName(CurrentDirectory(), name);
}

} // namespace zelm
