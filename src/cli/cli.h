#pragma once
// The command line: one subcommand per core command, for scripts.

#include <iosfwd>
#include <span>
#include <string_view>

namespace zelm {

// Exit codes of the command line.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1; // the command failed; its message is on stderr
inline constexpr int ExitUsage = 2;   // the arguments do not name a command properly

// Where the command line reads and writes.
struct CliStreams {
    std::istream& in;      // lines of the batches
    std::ostream& out;     // results
    std::ostream& err;     // failures, warnings and progress
    bool progress = false; // err is a terminal: long work shows a progress line there
};

// Runs `zelm-cli` on `args` (the arguments after the program name). Results go to `out`; a failure's
// message, as the error box shows it, goes to `err`. The positional arguments of a subcommand are taken
// as the texts they are, even ones starting with "-"; options follow them.
int RunCli(std::span<const std::string_view> args, CliStreams streams);

} // namespace zelm
