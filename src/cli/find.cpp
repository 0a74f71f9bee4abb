// find: the blocks of a folder of region files that match a query, as lines, JSON Lines or counts.

#include "base/failure.h"
#include "base/filepath.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "coords/coords.h"
#include "coords/regionname.h"
#include "fieldtext/fieldtext.h"
#include "query/language.h"
#include "world/folder.h"
#include "world/search.h"

#include <algorithm>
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

// Writes the lines of a region's matches: a match is the hot path of find, so each line is put
// together in place, the region's name and the column's x made once.
class MatchWriter {
public:
    MatchWriter(const RegionEntry& entry, bool json)
        : json_(json), x0_(RegionX0(entry.region.rx)), y0_(RegionY0(entry.region.ry))
    {
        const std::string name = RegionName(entry.region);
        region_ = json ? "{\"region\":\"" + name + "\",\"block\":" : name + ' ';
    }

    void Write(std::span<const BlockMatch> matches, std::string& text)
    {
        // Room for the usual lines at once; none to find once the texts handed back for reuse have
        // grown.
        text.reserve(text.size() + matches.size() * (json_ ? 112 : 48));
        char line[LongestLine];
        for (const BlockMatch& match : matches) {
            char* at = Copy(line, region_);
            at = Number(at, match.index);
            at = Copy(at, XText(match.index / BlocksPerSide));
            at = Copy(at, json_ ? ",\"y\":" : ",");
            at = Number(at, y0_ + std::int64_t{match.index % BlocksPerSide} * BlockUnits);
            if (match.missing) {
                at = Copy(at, json_ ? ",\"missing\":true}\n" : " missing\n");
            } else {
                at = Copy(at, json_ ? ",\"kind\":\"" : " ");
                at = Copy(at, HexByte(match.k0));
                at = Copy(at, HexByte(match.k1));
                at = Copy(at, json_ ? "\",\"length\":" : " ");
                at = Number(at, match.length);
                at = Copy(at, json_ ? ",\"offset\":" : " ");
                at = Number(at, match.offset);
                at = Copy(at, json_ ? "}\n" : "\n");
            }
            text.append(line, static_cast<std::size_t>(at - line));
        }
    }

private:
    // Two int32 in the region's name, two int64, the kind, the length, the offset and the JSON names.
    static constexpr std::size_t LongestLine = 512;

    static char* Copy(char* at, std::string_view text) { return std::copy(text.begin(), text.end(), at); }
    // A number of at most 20 digits.
    template <typename Value> static char* Number(char* at, Value value)
    {
        return std::to_chars(at, at + 20, value).ptr;
    }

    // " X" or ",\"x\":X" of column bx, made once for its run of blocks.
    std::string_view XText(std::int32_t bx)
    {
        if (bx != bx_) {
            bx_ = bx;
            x_ = json_ ? ",\"x\":" : " ";
            AppendNumber(x0_ + std::int64_t{bx} * BlockUnits, x_);
        }
        return x_;
    }

    bool json_;
    std::int64_t x0_;
    std::int64_t y0_;
    std::string region_;
    std::int32_t bx_ = -1;
    std::string x_;
};

// The first `lines` lines of `text`.
std::string_view FirstLines(std::string_view text, std::uint64_t lines)
{
    std::size_t end = 0;
    for (std::uint64_t line = 0; line < lines && end < text.size(); ++line)
        end = text.find('\n', end) + 1;
    return text.substr(0, end);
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
    search.text = [&](const RegionEntry& entry, std::span<const BlockMatch> matches, std::string& text) {
        MatchWriter(entry, call.json).Write(matches, text);
    };
    search.found = [&](const RegionEntry& entry, const RegionMatches& found) {
        if (!call.count) {
            out.Append(found.cut ? FirstLines(found.text, found.count) : found.text);
            return;
        }
        std::string& text = out.Text();
        if (call.json) {
            text += "{\"region\":\"" + RegionName(entry.region) + "\",\"count\":";
            AppendNumber(found.count, text);
            text += "}\n";
        } else {
            text += RegionName(entry.region) + ' ';
            AppendNumber(found.count, text);
            text += '\n';
        }
        out.Pass();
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
