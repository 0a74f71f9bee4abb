#pragma once
// The subcommands of zelm-cli, as the dispatcher in cli.cpp calls them. Each reports its own failures
// on the error stream and returns the exit code.

#include "cli/cli.h"
#include "query/style.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace zelm {

// A subcommand's arguments once the dispatcher has read its options.
struct Invocation {
    std::span<const std::string_view> positional;
    bool bytes = false;     // --bytes
    bool json = false;      // --json
    bool force = false;     // --force
    std::int32_t scale = 0; // --scale N; 0 when not given
    bool count = false;     // --count
    std::int32_t limit = 0; // --limit N; 0 when not given
    CliStreams io;
    PictureStyle style;       // --where QUERY, --colour VALUE, --range A..B
    bool rangeGiven = false;  // --range: style.ramp is it; else the span of the picture's values
    std::string_view picture; // --picture OUT.png; empty when not given
};

// The one way a failure reaches the user: its message with the "." rule, on the error stream.
int ReportFailure(std::ostream& err, std::string_view message);

int RunQuery(const Invocation& call);
int RunPosition(const Invocation& call); // one text, or one per line of stdin without one
int RunRegion(const Invocation& call);   // the same
int RunBlocks(const Invocation& call);
// "" when `text` is a range "A..B" of two numbers as queries write them, with A <= B, put into `ramp`;
// else the problem, as a usage error tells it.
std::string ReadRange(std::string_view text, ValueRamp& ramp);

int RunMap(const Invocation& call);
int RunWorld(const Invocation& call);
int RunFind(const Invocation& call);
// Exit status 0 when the two sides hold no difference, 1 when they do, 2 for any trouble.
int RunDiff(const Invocation& call);

} // namespace zelm
