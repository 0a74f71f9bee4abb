// diff: the differences between two versions of a world (two folders) or of a region file, as lines,
// JSON Lines or counts; the exit status says whether there is any, as comparisons of files do.

#include "base/failure.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "compare/worlddiff.h"
#include "coords/coords.h"
#include "coords/regionname.h"
#include "picture/outputfile.h"
#include "regionfile/regionfile.h"

#include <charconv>
#include <ostream>
#include <string>
#include <vector>

namespace zelm {
namespace {

// Exit statuses of a comparison: no difference, some difference, trouble.
constexpr int ExitSame = 0;
// The same number as ExitFailure, so a failure reported with that code would read as a difference.
// RunDiff therefore returns ExitTrouble instead.
constexpr int ExitDifferent = 1;
constexpr int ExitTrouble = 2;

// A template because the positions are signed and the counts unsigned. 24 characters hold any
// 64-bit number with its sign, so the error code needs no check.
template <typename Number> void AppendNumber(Number value, std::string& text)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end);
}

void AppendSide(const RecordSide& side, bool json, std::string& text)
{
    // A side without a whole record has no kind or length to tell, so this returns before those
    // fields are read.
    if (!side.whole) {
        text += json ? "null" : "missing";
        return;
    }
    if (json) {
        text += "{\"kind\":\"";
        text += KindText(side.k0, side.k1);
        text += "\",\"length\":";
        AppendNumber(side.length, text);
        text += ",\"offset\":";
        AppendNumber(side.offset, text);
        text += '}';
    } else {
        text += KindText(side.k0, side.k1);
        text += ':';
        AppendNumber(side.length, text);
    }
}

// The lines of a region's differing blocks.
void WriteBlocks(const RegionPair& pair, std::span<const BlockDifference> blocks, bool json, std::string& text)
{
    // The part that all lines of the region share is built once. In JSON it ends inside the open
    // string of the change, which the name and the quote before "block" complete.
    const std::string start =
        json ? "{\"region\":\"" + RegionName(pair.region) + "\",\"change\":\"" : RegionName(pair.region) + ' ';
    const std::int64_t x0 = RegionX0(pair.region.rx);
    const std::int64_t y0 = RegionY0(pair.region.ry);
    for (const BlockDifference& block : blocks) {
        // The index counts along y first: the quotient is the step in x, the remainder the step in
        // y. With 256 blocks a side, index 515 is 2 * 256 + 3, so the block lies 2 steps in x and
        // 3 in y from the region's corner. Widening before the multiplication keeps the product in
        // 64 bits.
        const std::int64_t x = x0 + std::int64_t{block.index / BlocksPerSide} * BlockUnits;
        const std::int64_t y = y0 + std::int64_t{block.index % BlocksPerSide} * BlockUnits;
        const std::string_view change = BlockChangeName(block.change);
        text += start;
        if (json) {
            text += change;
            text += "\",\"block\":";
            AppendNumber(block.index, text);
            text += ",\"x\":";
            AppendNumber(x, text);
            text += ",\"y\":";
            AppendNumber(y, text);
            text += ",\"old\":";
            AppendSide(block.old, true, text);
            text += ",\"new\":";
            AppendSide(block.now, true, text);
            // Only a change of bytes gets these two keys, so a reader of the JSON must not expect
            // them on other changes.
            if (block.change == BlockChange::Bytes) {
                text += ",\"differing\":";
                AppendNumber(block.differing, text);
                text += ",\"first\":";
                AppendNumber(block.first, text);
            }
            text += "}\n";
        } else {
            AppendNumber(block.index, text);
            text += ' ';
            AppendNumber(x, text);
            text += ',';
            AppendNumber(y, text);
            text += ' ';
            text += change;
            text += ' ';
            AppendSide(block.old, false, text);
            text += ' ';
            AppendSide(block.now, false, text);
            text += '\n';
        }
    }
}

// "REGION WHAT" or {"region":"REGION","change":"WHAT"}, a difference of a whole region.
std::string RegionLine(const RegionPair& pair, std::string_view what, bool json)
{
    const std::string name = RegionName(pair.region);
    if (json)
        return "{\"region\":\"" + name + "\",\"change\":\"" + std::string(what) + "\"}\n";
    return name + ' ' + std::string(what) + '\n';
}

// The lines of a region's blocks are made this many at a time.
constexpr std::size_t BlocksAtOnce = 256;

// Writes the four counts without braces, because the callers put other keys around them: the
// region's name before and the header and tail flags after, or the added and removed regions in
// the totals.
void AppendCounts(const ChangeCounts& counts, bool json, std::string& text)
{
    const std::pair<const char*, std::uint64_t> fields[] = {
        {"kind", counts.kind}, {"bytes", counts.bytes}, {"appeared", counts.appeared}, {"vanished", counts.vanished}};
    bool first = true;
    for (const auto& [name, value] : fields) {
        if (json) {
            text += first ? "\"" : ",\"";
            text += name;
            text += "\":";
        } else {
            text += first ? "" : " ";
            text += name;
            text += ' ';
        }
        AppendNumber(value, text);
        first = false;
    }
}

// The legend of a difference picture: CLASS COLOUR COUNT, or a JSON object, a line each.
void AppendLegend(const ChangeLegend& legend, bool json, std::string& text)
{
    if (!json) {
        text += ChangeLegendText(legend);
        return;
    }
    // The position in the counts is the number of the class, so the array and the enum must keep
    // the same order. Classes without a block get no line.
    for (std::size_t c = 0; c < legend.counts.size(); ++c) {
        if (legend.counts[c] == 0)
            continue;
        const auto changeClass = static_cast<ChangeClass>(c);
        text += "{\"class\":\"";
        text += ChangeClassName(changeClass);
        text += "\",\"colour\":\"";
        text += ColourText(ColourOfChangeClass(changeClass));
        text += "\",\"blocks\":";
        AppendNumber(legend.counts[c], text);
        text += "}\n";
    }
}

// Declared ahead because Diff calls it from a lambda.
void WriteTotals(const Invocation& call, const DiffOutcome& outcome, OutputBuffer& out);

// Sets up the callbacks of a WorldDiffRun, lets DiffWorlds call them and derives the exit status
// from the outcome. The callbacks hold references to the locals here, so the run must not outlive
// this function.
int Diff(const Invocation& call)
{
    const std::vector<RegionPair> pairs = PairRegions(std::string(call.positional[0]), std::string(call.positional[1]));

    OutputBuffer out(call.io.out);
    RegionProgress progress(call.io.err, call.io.progress, "diff");
    WorldDiffRun run;
    const bool json = call.json;
    std::uint64_t regionLines = 0;
    // With counts, the list of blocks is never read, so it is not kept. The limit then means lines
    // of regions, not of differences, so it is not handed to the run but applied in the found
    // callback.
    if (call.count)
        run.keep.blocks = false;
    else
        run.limit = static_cast<std::uint64_t>(call.limit);
    run.warning = [&](const RegionPair&, const std::string& message) {
        // The progress line shares the error stream with the warning and has to go first, or the
        // two would run together.
        progress.Clear();
        PrintWarning(call.io.err, message);
    };
    run.progress = [&](std::size_t done, std::size_t total) { progress.Show(done, total); };
    run.found = [&](const RegionDiff& diff) {
        std::string& text = out.Text();
        // A region that only one side has gives a single line in either mode, as there is nothing
        // to compare it with.
        if (diff.presence != RegionPresence::Both) {
            text += RegionLine(diff.pair, diff.presence == RegionPresence::Added ? "added" : "removed", json);
        } else if (call.count) {
            const std::string name = RegionName(diff.pair.region);
            text += json ? "{\"region\":\"" + name + "\"," : name + ' ';
            AppendCounts(diff.comparison.counts, json, text);
            if (json) {
                text += std::string(",\"header\":") + (diff.comparison.header ? "true" : "false");
                text += std::string(",\"tail\":") + (diff.comparison.tail ? "true" : "false") + "}\n";
            } else {
                text += diff.comparison.header ? " header" : "";
                text += diff.comparison.tail ? " tail" : "";
                text += '\n';
            }
        } else {
            // Header, blocks, tail: as many lines as the limit leaves.
            std::uint64_t left = diff.shown;
            // Each line written takes one from what is left. With 5 lines left, a header and 10
            // differing blocks, the header and 4 blocks are printed and a tail is not. With only 3
            // blocks, the tail is the fifth line.
            if (diff.comparison.header && left != 0) {
                text += RegionLine(diff.pair, "header", json);
                --left;
            }
            const std::span<const BlockDifference> blocks(diff.comparison.blocks);
            // Compared in 64 bits before the cast, so a large limit is not cut. The result is at
            // most the number of blocks and fits.
            const std::size_t shown = static_cast<std::size_t>(std::min<std::uint64_t>(left, blocks.size()));
            // A piece at a time, so that the text of a region where every block differs is not held whole.
            for (std::size_t at = 0; at < shown; at += BlocksAtOnce) {
                // The last piece may be smaller: 600 blocks go out as 256, 256 and 88.
                WriteBlocks(diff.pair, blocks.subspan(at, std::min(BlocksAtOnce, shown - at)), json, out.Text());
                out.Pass();
            }
            left -= shown;
            if (diff.comparison.tail && left != 0)
                out.Text() += RegionLine(diff.pair, "tail", json);
        }
        out.Pass();
        ++regionLines;
        // False asks the run to stop, which happens here only when counting with a limit. With
        // --limit 2, the first region gives 1 < 2 and goes on, the second 2 < 2 and ends it.
        // Regions added or removed count as lines too.
        return !call.count || call.limit == 0 || regionLines < static_cast<std::uint64_t>(call.limit);
    };
    // Declared outside the lambda because the exit status is taken from it after the lines are
    // done.
    DiffOutcome outcome;
    // Kept as a lambda because the same work runs either directly or from within WriteDiffPicture.
    const auto lines = [&] {
        outcome = DiffWorlds(pairs, run);
        progress.Clear();
        WriteTotals(call, outcome, out);
    };
    if (call.picture.empty()) {
        lines();
        return outcome.differences != 0 ? ExitDifferent : ExitSame;
    }
    // The picture's name and size are refused before the lines; its legend goes out after them and
    // before the picture takes its name, as world's does.
    WorldDrawing drawing;
    // 0 means that no scale was given, and the picture then has one pixel a block. ReadOptions has
    // refused negative numbers, so the cast keeps the value.
    drawing.scale = call.scale != 0 ? static_cast<std::size_t>(call.scale) : 1;
    drawing.progress = run.progress;
    WriteDiffPicture(pairs, std::string(call.picture), call.force, drawing, lines, [&](const ChangeLegend& legend) {
        progress.Clear();
        AppendLegend(legend, json, out.Text());
        // WriteTotals has already flushed the lines by now, so the legend needs a flush of its
        // own.
        out.Flush();
    });
    return outcome.differences != 0 ? ExitDifferent : ExitSame;
}

void WriteTotals(const Invocation& call, const DiffOutcome& outcome, OutputBuffer& out)
{
    const bool json = call.json;
    // Without --count there are no totals to print, but the flush at the end is still needed: it
    // sends out what the lines left in the buffer.
    if (call.count) {
        std::string& text = out.Text();
        // Two objects are opened here, "total" inside the line's own, and the "}}" after the last
        // number closes both.
        text += json ? "{\"total\":{" : "total ";
        AppendCounts(outcome.counts, json, text);
        if (json) {
            text += ",\"added\":";
            AppendNumber(outcome.added, text);
            text += ",\"removed\":";
            AppendNumber(outcome.removed, text);
            text += "}}\n";
        } else {
            text += " added ";
            AppendNumber(outcome.added, text);
            text += " removed ";
            AppendNumber(outcome.removed, text);
            text += '\n';
        }
    }
    out.Flush();
}

} // namespace

int RunDiff(const Invocation& call)
{
    // Trouble of any kind is told by 2: 1 says that the sides differ.
    try {
        // The exceptions are caught here rather than in RunCli, which would answer them with 1,
        // the status for a difference. For the same reason the code that ReportFailure returns is
        // ignored in the handlers.
        return Diff(call);
    } catch (const OutputFailed& failed) {
        ReportFailure(call.io.err, failed.what());
    } catch (const FileExists& exists) {
        ReportFailure(call.io.err, std::string(exists.what()) + "; add --force to replace it");
    } catch (const Failure& failure) {
        ReportFailure(call.io.err, failure.what());
    }
    // Reached only from the handlers, since the try block returns when Diff succeeds.
    return ExitTrouble;
}

} // namespace zelm
