#pragma once
// The command line run in-process with its streams captured: what the tests of its commands share.

#include "cli/cli.h"

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace zelm::fixtures {

struct CliOutcome {
    int code = -1; // the exit status; -1 when a program did not exit
    std::string out;
    std::string err;
};

// RunCli over `args`, stdin holding `input`.
inline CliOutcome RunInProcess(std::vector<std::string_view> args, const std::string& input = {})
{
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int code = RunCli(args, {in, out, err});
    return {code, out.str(), err.str()};
}

} // namespace zelm::fixtures
