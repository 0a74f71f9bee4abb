#include "cli/cli.h"

#include "coords/coords.h"
#include "fieldtext/failure.h"
#include "regionfile/regionfile.h"

#include <array>
#include <ostream>
#include <string>

namespace zelm {
namespace {

using Arguments = std::span<const std::string_view>;

struct Command {
    std::string_view name;
    std::size_t argumentCount;
    std::string (*run)(Arguments arguments);
};

constexpr std::array Commands{
    Command{"query", 2, [](Arguments a) { return QueryBlock(a[0], a[1]); }},
    Command{"position", 1,
            [](Arguments a) {
                const RegionBlock found = PositionToBlock(a[0]);
                return found.region + " " + found.block;
            }},
    Command{"region", 1, [](Arguments a) { return RegionToCorner(a[0]); }},
};

constexpr std::string_view Usage =
    "Usage: zelm-cli COMMAND ARGUMENT...\n"
    "\n"
    "Commands:\n"
    "  query REGION INDEX   print block INDEX of the region file REGION_conv.dat in the\n"
    "                       current directory, each byte as two hex digits and a blank\n"
    "  position X,Y         print the region name and the block index of world position X,Y\n"
    "  region NAME          print the world position X,Y of the corner of region NAME (rx_ry)\n"
    "  --help               print this text\n"
    "\n"
    "Numbers may be decimal or hexadecimal ($1F, 0x1F). Arguments are taken as they stand,\n"
    "even when they start with \"-\".\n"
    "Exit status: 0 done, 1 the command failed (message on stderr), 2 usage error.\n";

} // namespace

int RunCli(Arguments args, std::ostream& out, std::ostream& err)
{
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << Usage;
        return ExitOk;
    }
    for (const Command& command : Commands) {
        if (args.empty() || args[0] != command.name)
            continue;
        if (args.size() - 1 != command.argumentCount)
            break;
        try {
            const std::string result = command.run(args.subspan(1));
            out << result << '\n';
        } catch (const Failure& failure) {
            err << ReportText(failure.what()) << '\n';
            return ExitFailure;
        }
        out.flush();
        if (!out) {
            err << "Cannot write the result.\n";
            return ExitFailure;
        }
        return ExitOk;
    }
    err << Usage;
    return ExitUsage;
}

} // namespace zelm
