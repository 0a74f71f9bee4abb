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

// Runs `zelm-cli` on `args` (the arguments after the program name). Results go to `out`; a failure's
// message, as the error box shows it, goes to `err`. Every argument after the subcommand is taken as
// the text it is, even one starting with "-".
int RunCli(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

} // namespace zelm
