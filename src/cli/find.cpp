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
#include <array>
#include <charconv>
#include <cstring>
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

// A short text kept in a fixed room, copied whole: a copy of a known size, with no call.
template <std::size_t Room> class Piece {
public:
    explicit Piece(std::string_view text = {}) { Set(text); }
    void Set(std::string_view text)
    {
        size_ = std::min(text.size(), Room);
        std::copy_n(text.begin(), size_, bytes_.begin());
    }
    // Copies the whole room to `at`, which must have room for it, and returns the end of the text.
    char* CopyTo(char* at) const
    {
        std::memcpy(at, bytes_.data(), Room);
        return at + size_;
    }

private:
    std::array<char, Room> bytes_{};
    std::size_t size_ = 0;
};

// Copies a literal without its terminating zero.
template <std::size_t N> char* Literal(char* at, const char (&text)[N])
{
    std::memcpy(at, text, N - 1);
    return at + N - 1;
}

// A number of at most 20 digits.
template <typename Value> char* Number(char* at, Value value)
{
    return std::to_chars(at, at + 20, value).ptr;
}

// Writes the lines of a region's matches: a match is the hot path of find, so the lines are put
// together in a buffer from pieces made once (the region's name, the column's x) and handed to the
// text a buffer at a time.
class MatchWriter {
public:
    MatchWriter(const RegionEntry& entry, bool json)
        : json_(json), x0_(RegionX0(entry.region.rx)), y0_(RegionY0(entry.region.ry))
    {
        const std::string name = RegionName(entry.region);
        region_.Set(json ? "{\"region\":\"" + name + "\",\"block\":" : name + ' ');
    }

    void Write(std::span<const BlockMatch> matches, std::string& text)
    {
        if (json_)
            Write<true>(matches, text);
        else
            Write<false>(matches, text);
    }

private:
    // Longer than any line: a region's name of two int32, two int64, a kind, a length, an offset and
    // the JSON names, with the room the pieces are copied with.
    static constexpr std::size_t LongestLine = 256;
    static constexpr std::size_t Buffer = 16384;

    template <bool Json> void Write(std::span<const BlockMatch> matches, std::string& text)
    {
        // Room for the lines of a whole region at once, once for each text (they are handed back for
        // reuse): a text that grew piece by piece would copy itself and fault in fresh memory each time.
        text.reserve(std::size_t{RegionBlockCount} * (Json ? 112 : 48));
        char buffer[Buffer];
        char* at = buffer;
        for (const BlockMatch& match : matches) {
            if (buffer + Buffer - at < static_cast<std::ptrdiff_t>(LongestLine)) {
                text.append(buffer, static_cast<std::size_t>(at - buffer));
                at = buffer;
            }
            at = region_.CopyTo(at);
            at = Number(at, match.index);
            at = XText<Json>(match.index / BlocksPerSide).CopyTo(at);
            at = Json ? Literal(at, ",\"y\":") : Literal(at, ",");
            at = Number(at, y0_ + std::int64_t{match.index % BlocksPerSide} * BlockUnits);
            if (match.missing) {
                at = Json ? Literal(at, ",\"missing\":true}\n") : Literal(at, " missing\n");
                continue;
            }
            at = Json ? Literal(at, ",\"kind\":\"") : Literal(at, " ");
            const std::string_view k0 = HexByte(match.k0);
            const std::string_view k1 = HexByte(match.k1);
            const std::array<char, 4> kind{k0[0], k0[1], k1[0], k1[1]};
            std::memcpy(at, kind.data(), kind.size());
            at += kind.size();
            at = Json ? Literal(at, "\",\"length\":") : Literal(at, " ");
            at = Number(at, match.length);
            at = Json ? Literal(at, ",\"offset\":") : Literal(at, " ");
            at = Number(at, match.offset);
            at = Json ? Literal(at, "}\n") : Literal(at, "\n");
        }
        text.append(buffer, static_cast<std::size_t>(at - buffer));
    }

    // " X" or ",\"x\":X" of column bx, made once for its run of blocks.
    template <bool Json> const Piece<32>& XText(std::int32_t bx)
    {
        if (bx != bx_) {
            bx_ = bx;
            std::string x = Json ? ",\"x\":" : " ";
            AppendNumber(x0_ + std::int64_t{bx} * BlockUnits, x);
            x_.Set(x);
        }
        return x_;
    }

    bool json_;
    std::int64_t x0_;
    std::int64_t y0_;
    Piece<64> region_; // {"region":" and two int32 and ","block": at most
    std::int32_t bx_ = -1;
    Piece<32> x_;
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
    // A query that does not parse is a usage error (RunCli tells it), before the folder is even listed.
    const Query query = Query::Parse(call.positional[1]);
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
    const SearchOutcome outcome = SearchWorld(regions, query, search);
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
