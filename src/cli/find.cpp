// find: the blocks of a folder of region files that match a query, as lines, JSON Lines or counts.

#include "base/failure.h"
#include "base/filepath.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "coords/coords.h"
#include "coords/regionname.h"
#include "query/language.h"
#include "regionfile/regionfile.h"
#include "world/folder.h"
#include "world/search.h"

#include <charconv>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zelm {
namespace {

template <typename Number> void AppendNumber(Number value, std::string& text)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end);
}

// REGION INDEX X,Y KIND LENGTH OFFSET, or REGION INDEX X,Y missing.
void AppendLine(std::string_view region, std::int64_t x0, std::int64_t y0, const BlockMatch& match, std::string& text)
{
    text += region;
    text += ' ';
    AppendNumber(match.index, text);
    text += ' ';
    AppendNumber(x0 + std::int64_t{match.index / BlocksPerSide} * BlockUnits, text);
    text += ',';
    AppendNumber(y0 + std::int64_t{match.index % BlocksPerSide} * BlockUnits, text);
    if (match.missing) {
        text += " missing\n";
        return;
    }
    text += ' ';
    text += KindText(match.k0, match.k1);
    text += ' ';
    AppendNumber(match.length, text);
    text += ' ';
    AppendNumber(match.offset, text);
    text += '\n';
}

// {"region":"R","block":I,"x":X,"y":Y,"kind":"K","length":L,"offset":O}, or ...,"missing":true}.
void AppendJson(std::string_view region, std::int64_t x0, std::int64_t y0, const BlockMatch& match, std::string& text)
{
    text += "{\"region\":\"";
    text += region;
    text += "\",\"block\":";
    AppendNumber(match.index, text);
    text += ",\"x\":";
    AppendNumber(x0 + std::int64_t{match.index / BlocksPerSide} * BlockUnits, text);
    text += ",\"y\":";
    AppendNumber(y0 + std::int64_t{match.index % BlocksPerSide} * BlockUnits, text);
    if (match.missing) {
        text += ",\"missing\":true}\n";
        return;
    }
    text += ",\"kind\":\"";
    text += KindText(match.k0, match.k1);
    text += "\",\"length\":";
    AppendNumber(match.length, text);
    text += ",\"offset\":";
    AppendNumber(match.offset, text);
    text += "}\n";
}

} // namespace

int RunFind(const Invocation& call)
{
    // A query that does not parse is a usage error, told before the folder is even listed.
    std::optional<Query> query;
    try {
        query = Query::Parse(call.positional[1]);
    } catch (const QueryError& error) {
        call.io.err << ReportText(error.what()) << '\n';
        return ExitUsage;
    }
    const std::string folder(call.positional[0]);
    const std::vector<RegionEntry> regions = FindRegionFiles(folder);
    if (regions.empty())
        throw Failure("The folder \"" + FullPathName(folder) + "\" holds no region file named RX_RY_conv.dat");

    OutputBuffer out(call.io.out);
    RegionProgress progress(call.io.err, call.io.progress, "find");
    WorldSearch search;
    search.limit = static_cast<std::uint64_t>(call.limit);
    search.countOnly = call.count;
    search.warning = [&](const RegionEntry&, const std::string& message) {
        progress.Clear();
        PrintWarning(call.io.err, message);
    };
    search.progress = [&](std::size_t done, std::size_t total) { progress.Show(done, total); };
    const auto append = call.json ? AppendJson : AppendLine;
    search.found = [&](const RegionEntry& entry, std::span<const BlockMatch> matches, std::uint64_t count) {
        const std::string region = RegionName(entry.region);
        std::string& text = out.Text();
        if (call.count) {
            if (call.json) {
                text += "{\"region\":\"" + region + "\",\"count\":";
                AppendNumber(count, text);
                text += "}\n";
            } else {
                text += region + ' ';
                AppendNumber(count, text);
                text += '\n';
            }
            out.Pass();
            return;
        }
        const std::int64_t x0 = RegionX0(entry.region.rx);
        const std::int64_t y0 = RegionY0(entry.region.ry);
        for (const BlockMatch& match : matches) {
            append(region, x0, y0, match, text);
            out.Pass();
        }
    };
    const SearchOutcome outcome = SearchWorld(regions, *query, search);
    progress.Clear();
    if (call.count) {
        if (call.json) {
            out.Text() += "{\"total\":";
            AppendNumber(outcome.matches, out.Text());
            out.Text() += "}\n";
        } else {
            out.Text() += "total ";
            AppendNumber(outcome.matches, out.Text());
            out.Text() += '\n';
        }
    }
    out.Flush();
    return ExitOk;
}

} // namespace zelm
