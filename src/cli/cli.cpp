/*
 * Finds the subcommand named by the first argument in a table, splits the other arguments into
 * positional ones and options, and runs the command with the Invocation built from them. Mistakes
 * in the options come back as a text, which is printed above the usage text. Everything else that
 * goes wrong travels as an exception up to RunCli, which turns it into a message and an exit code.
 * The table decides how many arguments a command has, which options it takes and how large its
 * scale may be, so the parsing code has few rules for single commands.
 */
#include "cli/cli.h"

#include "base/failure.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "fieldtext/fieldtext.h"
#include "picture/outputfile.h"

#include <array>
#include <ostream>
#include <string>

namespace zelm {
namespace {

// Each value is a bit of its own, so a command's options can be joined with | and tested with &.
// An option whose bit is not set for the command falls through ReadOptions to the "does not take"
// message.
enum Option : unsigned {
    OptionBytes = 1,
    OptionJson = 2,
    OptionForce = 4,
    OptionScale = 8,
    OptionCount = 16,
    OptionLimit = 32,
    OptionStyle = 64,    // --where, --colour, --range
    OptionPicture = 128, // --picture OUT.png, with --scale and --force
};

struct Subcommand {
    std::string_view name;
    // With fewer arguments than this, the usage text is printed without a problem line.
    std::size_t minPositional;
    // Arguments beyond this count are read as options, so a surplus one is refused there: "query A
    // 5 6" answers that query does not take '6'.
    std::size_t maxPositional;
    unsigned options;      // the Options it takes
    std::int32_t maxScale; // for OptionScale: 1 to this
    int (*run)(const Invocation& call);
};

// The scale limits and options here are also spelled out in the Usage text below, and nothing
// checks one against the other, so change both together. A maxScale of 0 stands where OptionScale
// is missing and is not read.
constexpr std::array Subcommands{
    Subcommand{"query", 2, 2, 0, 0, RunQuery},
    Subcommand{"position", 0, 1, 0, 0, RunPosition},
    Subcommand{"region", 0, 1, 0, 0, RunRegion},
    Subcommand{"blocks", 1, 1, OptionBytes | OptionJson, 0, RunBlocks},
    Subcommand{"map", 2, 2, OptionScale | OptionForce | OptionStyle, 16, RunMap},
    Subcommand{"world", 2, 2, OptionScale | OptionForce | OptionStyle, 4, RunWorld},
    Subcommand{"find", 2, 2, OptionJson | OptionCount | OptionLimit, 0, RunFind},
    Subcommand{
        "diff", 2, 2, OptionJson | OptionCount | OptionLimit | OptionPicture | OptionScale | OptionForce, 4, RunDiff},
};

constexpr std::string_view Usage =
    "Usage: zelm-cli COMMAND ARGUMENT... [OPTION...]\n"
    "\n"
    "Commands:\n"
    "  query REGION INDEX     print block INDEX of the region file REGION_conv.dat in the\n"
    "                         current directory, each byte as two hex digits and a blank\n"
    "  position X,Y           print the region name and the block index of world position X,Y\n"
    "  region NAME            print the world position X,Y of the corner of region NAME (rx_ry)\n"
    "  position, region       without an argument: one text per line of stdin, one result line\n"
    "                         each (an empty line where a text fails, its message on stderr)\n"
    "  blocks REGION          print every whole record of REGION_conv.dat: INDEX OFFSET LENGTH KIND\n"
    "      --bytes            and the record's bytes as query prints them\n"
    "      --json             as JSON Lines\n"
    "  map REGION OUT.png     draw the region's 256 x 256 blocks into OUT.png; print the legend\n"
    "      --scale N          N x N pixels a block, 1 to 16 (default 2)\n"
    "      --force            replace OUT.png if it exists\n"
    "  world FOLDER OUT.png   draw every region file RX_RY_conv.dat of FOLDER where it lies\n"
    "      --scale N          N x N pixels a block, 1 to 4 (default 1)\n"
    "      --force            replace OUT.png if it exists\n"
    "  map, world             draw by a query of blocks or by a value (see the README):\n"
    "      --where QUERY      blocks that do not match QUERY in grey; the legend counts the others\n"
    "      --colour VALUE     blocks coloured along the ramp by VALUE (a field, e.g. length, u16le@4)\n"
    "      --range A..B       the values at the ramp's ends (default: the smallest and largest drawn)\n"
    "  find FOLDER QUERY      print every block of the region files of FOLDER that matches QUERY,\n"
    "                         by rx, ry, then index: REGION INDEX X,Y KIND LENGTH OFFSET, or\n"
    "                         REGION INDEX X,Y missing; a QUERY that does not parse is a usage error\n"
    "      --json             as JSON Lines\n"
    "      --count            print REGION COUNT for each region with a match, then total N\n"
    "      --limit N          stop after N matches, N from 1 up\n"
    "  diff OLD NEW           print the differences between two folders of region files (regions\n"
    "                         by name) or two region files (one region, named by NEW's file name),\n"
    "                         by rx, ry, then index: REGION added, REGION removed, REGION header,\n"
    "                         REGION INDEX X,Y CHANGE OLD NEW (CHANGE kind, bytes, appeared or\n"
    "                         vanished; OLD and NEW KIND:LENGTH or missing), REGION tail\n"
    "      --json             as JSON Lines\n"
    "      --count            print the counts of each region with a difference, then the totals\n"
    "      --limit N          stop after N lines, N from 1 up\n"
    "      --picture OUT.png  also draw the regions of both sides, each block in the colour of its\n"
    "                         change; print the legend after the lines\n"
    "      --scale N          N x N pixels a block, 1 to 4 (default 1)\n"
    "      --force            replace OUT.png if it exists\n"
    "  --help                 print this text\n"
    "\n"
    "Numbers may be decimal or hexadecimal ($1F, 0x1F). Arguments before the options are taken as\n"
    "they stand, even when they start with \"-\".\n"
    "Exit status: 0 done, 1 the command failed (message on stderr), 2 usage error; diff: 0 no\n"
    "difference, 1 some difference, 2 trouble (usage, a side missing or unreadable as a whole).\n";

// Without a problem only the usage text is printed, for calls where no single argument can be
// blamed. The usage goes to the error stream here, while --help sends it to the results.
int UsageError(std::ostream& err, std::string_view problem = {})
{
    if (!problem.empty())
        err << "zelm-cli: " << problem << "\n\n";
    err << Usage;
    return ExitUsage;
}

// Whether `option` is `name` ("--where") or `name=...`; takes its value, the next argument or the text
// after "=", into `value`. Returns false when it is neither; sets `problem` when the value is missing.
bool OptionWithValue(std::string_view name, std::span<const std::string_view> options, std::size_t& i,
    std::string_view& value, std::string& problem)
{
    const std::string_view option = options[i];
    if (option == name) {
        // The next argument is the value whatever it looks like, so "--where --json" takes
        // "--json" as the query. Moving i makes the caller's loop skip the value.
        if (i + 1 == options.size())
            problem = std::string(name) + " needs a value";
        else
            value = options[++i];
        // True even when the value is missing: the option was recognised, so the caller must look
        // at the problem before it uses the value.
        return true;
    }
    // The size test comes first so that the character after the name exists. "--wherever" is not
    // taken for "--where", while "--where=" counts as given with an empty value.
    if (option.size() > name.size() && option.starts_with(name) && option[name.size()] == '=') {
        value = option.substr(name.size() + 1);
        return true;
    }
    return false;
}

// Reads the options after the positional arguments into `call`; returns the problem, or "" when fine.
// A query, value or range that does not parse throws its QueryError.
std::string ReadOptions(const Subcommand& command, std::span<const std::string_view> options, Invocation& call)
{
    // Options may come in any order, and a repeated one overwrites the earlier value. Each round
    // handles one option and, where it has a separate value, moves i past that too.
    for (std::size_t i = 0; i < options.size(); ++i) {
        const std::string_view option = options[i];
        std::string_view given;
        std::string problem;
        if ((command.options & OptionStyle) != 0 && OptionWithValue("--where", options, i, given, problem)) {
            if (!problem.empty())
                return problem;
            call.style.where = Query::Parse(given);
        } else if ((command.options & OptionStyle) != 0 && OptionWithValue("--colour", options, i, given, problem)) {
            if (!problem.empty())
                return problem;
            call.style.colour = BlockValue::Parse(given);
        } else if ((command.options & OptionStyle) != 0 && OptionWithValue("--range", options, i, given, problem)) {
            if (!problem.empty())
                return problem;
            // ReadRange writes the ramp itself and returns "" on success, so the assignment and
            // the test belong together.
            if (problem = ReadRange(given, call.style.ramp); !problem.empty())
                return problem;
            call.rangeGiven = true;
        } else if ((command.options & OptionPicture) != 0 && OptionWithValue("--picture", options, i, given, problem)) {
            if (!problem.empty())
                return problem;
            // An empty picture name means "not given" in the Invocation, so "--picture=" has to be
            // refused here or it would be dropped without a word.
            if (given.empty())
                return "--picture needs a file name";
            call.picture = given;
        } else if (option == "--bytes" && (command.options & OptionBytes) != 0) {
            call.bytes = true;
        } else if (option == "--json" && (command.options & OptionJson) != 0) {
            call.json = true;
        } else if (option == "--force" && (command.options & OptionForce) != 0) {
            call.force = true;
        } else if (option == "--count" && (command.options & OptionCount) != 0) {
            call.count = true;
        } else if ((option == "--limit" || option.starts_with("--limit=")) && (command.options & OptionLimit) != 0) {
            std::string_view value;
            if (option == "--limit") {
                if (i + 1 == options.size())
                    return "--limit needs a number";
                value = options[++i];
            } else {
                // 8 is the length of "--limit=", and of "--scale=" further down.
                value = option.substr(8);
            }
            try {
                // The Failure is caught here so that a bad number becomes a usage error with exit
                // code 2. Left to RunCli, it would end with 1 like a failed command.
                call.limit = FieldToInt(value);
            } catch (const Failure&) {
                return "--limit takes a whole number from 1 up, not '" + std::string(value) + "'";
            }
            // Zero is a number but means "no limit given" in the Invocation, so it is refused
            // together with the negative ones.
            if (call.limit < 1)
                return "--limit takes a whole number from 1 up, not " + IntToField(call.limit);
        } else if ((option == "--scale" || option.starts_with("--scale=")) && (command.options & OptionScale) != 0) {
            std::string_view value;
            if (option == "--scale") {
                if (i + 1 == options.size())
                    return "--scale needs a number";
                value = options[++i];
            } else {
                value = option.substr(8);
            }
            // The upper end comes from the table, so the same text fits each command: "1 to 16"
            // for map, "1 to 4" for world.
            const std::string range = "1 to " + IntToField(command.maxScale);
            try {
                call.scale = FieldToInt(value);
            } catch (const Failure&) {
                return "--scale takes a whole number from " + range + ", not '" + std::string(value) + "'";
            }
            // As with the limit, 0 is kept for "not given", which lets a command put in its own
            // default.
            if (call.scale < 1 || call.scale > command.maxScale)
                return "--scale takes a whole number from " + range + ", not " + IntToField(call.scale);
        } else {
            return std::string(command.name) + " does not take '" + std::string(option) + "'";
        }
    }
    // Checked after the loop, because --range may stand before the --colour it belongs to.
    if (call.rangeGiven && !call.style.colour)
        return "--range goes with --colour";
    // Applies only to a command with OptionPicture, where scale and force concern nothing but the
    // picture. The test for a scale other than 0 is enough, since a given scale is at least 1 by
    // now.
    if ((command.options & OptionPicture) != 0 && call.picture.empty() && (call.scale != 0 || call.force))
        return "--scale and --force go with --picture";
    return {};
}

// Runs the command `args` names; a failure comes out as the exception that tells it.
int Dispatch(std::span<const std::string_view> args, CliStreams streams)
{
    // Help is recognised only as the sole argument; with anything after it, the word is looked up
    // as a command name and ends in the usage error.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        OutputBuffer out(streams.out);
        out.Text() = Usage;
        out.Flush();
        return ExitOk;
    }
    for (const Subcommand& command : Subcommands) {
        // The test for no arguments must stand before args[0] is read. With no arguments, every
        // row is skipped and the usage error at the end answers.
        if (args.empty() || args[0] != command.name)
            continue;
        const std::span<const std::string_view> rest = args.subspan(1);
        // The split goes by count alone, not by a leading "-", so "position -5,3" keeps "-5,3" as
        // its position. For "blocks R --json" there are two arguments left and a maximum of one,
        // which leaves "--json" to ReadOptions.
        const std::size_t positional = std::min(rest.size(), command.maxPositional);
        if (positional < command.minPositional)
            return UsageError(streams.err);
        // The values follow the order of Invocation's fields, so a field added in the middle there
        // needs its value here too. The streams are references and cannot be left out. The views
        // in it point into args, which must live until the command returns.
        Invocation call{rest.first(positional), false, false, false, 0, false, 0, streams, {}, false, {}};
        // A query, value or range that does not parse throws out of here, past Dispatch, and is
        // caught in RunCli.
        if (const std::string problem = ReadOptions(command, rest.subspan(positional), call); !problem.empty())
            return UsageError(streams.err, problem);
        return command.run(call);
    }
    return UsageError(streams.err);
}

} // namespace

// Returns the exit code so that a caller can report and leave in one statement.
int ReportFailure(std::ostream& err, std::string_view message)
{
    err << ReportText(message) << '\n';
    return ExitFailure;
}

int RunCli(std::span<const std::string_view> args, CliStreams streams)
{
    // Handlers are tried from the top, so those with their own wording or exit code have to stand
    // before the one for Failure. Exceptions that fit none of them leave RunCli.
    try {
        return Dispatch(args, streams);
    } catch (const QueryError& error) {
        // A query, value or range that does not parse is a usage error; its message, which names the
        // column, says all there is to say.
        streams.err << ReportText(error.what()) << '\n';
        return ExitUsage;
    } catch (const OutputFailed& failed) {
        return ReportFailure(streams.err, failed.what());
    } catch (const FileExists& exists) {
        // The hint is added here because --force belongs to the command line, not to the code that
        // writes the file.
        return ReportFailure(streams.err, std::string(exists.what()) + "; add --force to replace it");
    } catch (const Failure& failure) {
        return ReportFailure(streams.err, failure.what());
    }
}

} // namespace zelm
