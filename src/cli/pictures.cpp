// map and world: pictures of a region and of a folder of regions.

#include "cli/commands.h"

#include <ostream>

namespace zelm {

int RunMap(const Invocation& call)
{
    return ReportFailure(call.io.err, "map is not built yet");
}

int RunWorld(const Invocation& call)
{
    return ReportFailure(call.io.err, "world is not built yet");
}

} // namespace zelm
