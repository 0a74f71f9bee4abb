/*
 * Pairs the region files of two worlds by coordinates, then runs the pairs through a worker pool,
 * either to report their differences or to draw them as a picture. PairRegions comes first: its
 * result feeds both DiffWorlds and WriteDiffPicture, and an empty path in a pair marks the side
 * that lacks the region. In both, a worker compares two files with the pool's reader and a second
 * one borrowed from SpareReaders, and hands back a self-contained result. Totals are added up
 * outside the worker functions, so the spare readers are the only state that workers change in
 * common.
 */
#include "compare/worlddiff.h"

#include "base/failure.h"
#include "base/filedescriptor.h"
#include "base/filepath.h"
#include "blockmap/tile.h"
#include "world/bands.h"
#include "world/folder.h"
#include "world/pool.h"
#include "world/search.h"
#include "world/worldpicture.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <sys/stat.h>

namespace zelm {
namespace {

// Whether `path` is a folder; throws Failure when it does not exist or cannot be looked at.
bool IsFolder(const std::string& path)
{
    struct stat status { };
    // stat follows symbolic links, so a link to a folder counts as a folder.
    if (::stat(path.c_str(), &status) != 0)
        throw Failure("Cannot open \"" + FullPathName(path) + "\". " + SystemErrorText(errno));
    return S_ISDIR(status.st_mode);
}

std::string FileNameOf(const std::string& path)
{
    // "w/0_1_conv.dat" gives "0_1_conv.dat"; a path without a slash is returned as it is, and one
    // ending in a slash gives an empty name.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The workers a comparison starts by default. Each holds up to a region's differing blocks (a few MB
// when every block differs) and two readers; reading two files is bound by memory bandwidth long
// before this many cores are busy.
constexpr std::size_t MostWorkers = 4;

// One region compared on a worker.
struct Compared {
    RegionComparison comparison;
};

// The second reader of each worker: the pool gives each worker one, a comparison reads two files.
class SpareReaders {
public:
    // Hands over ownership, so no two workers can hold the same reader. A new one is made only
    // when none is spare, which keeps their number to the most ever borrowed at once.
    std::unique_ptr<PieceReader> Take()
    {
        const std::lock_guard lock(mutex_);
        if (spare_.empty())
            return std::make_unique<PieceReader>();
        std::unique_ptr<PieceReader> reader = std::move(spare_.back());
        spare_.pop_back();
        return reader;
    }
    void GiveBack(std::unique_ptr<PieceReader> reader)
    {
        const std::lock_guard lock(mutex_);
        spare_.push_back(std::move(reader));
    }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<PieceReader>> spare_;
};

// One region of a difference picture, drawn on a worker.
struct DrawnChanges {
    std::unique_ptr<RegionTile> tile;
    std::string warning; // never given: the comparison's pass gives them
    ChangeLegend legend;
};

} // namespace

std::vector<RegionPair> PairRegions(const std::string& oldPath, const std::string& newPath)
{
    const bool oldFolder = IsFolder(oldPath);
    const bool newFolder = IsFolder(newPath);
    if (oldFolder != newFolder) {
        const std::string& folder = oldFolder ? oldPath : newPath;
        const std::string& file = oldFolder ? newPath : oldPath;
        throw Failure("\"" + FullPathName(folder) + "\" is a folder but \"" + FullPathName(file) +
            "\" is not: compare two folders or two region files");
    }
    std::vector<RegionPair> pairs;
    if (!oldFolder) {
        // Only NEW's name gives the coordinates; OLD's file may have any name.
        const std::optional<RegionCoords> region = ParseRegionFileName(FileNameOf(newPath));
        if (!region)
            throw Failure("The file \"" + FullPathName(newPath) + "\" is not named RX_RY_conv.dat");
        pairs.push_back({*region, oldPath, newPath});
        return pairs;
    }
    std::vector<RegionEntry> olds = FindRegionFiles(oldPath);
    std::vector<RegionEntry> news = FindRegionFiles(newPath);
    if (olds.empty() && news.empty())
        throw Failure("Neither \"" + FullPathName(oldPath) + "\" nor \"" + FullPathName(newPath) +
            "\" holds a region file named RX_RY_conv.dat");
    // The merge below needs both lists ordered by rx, then ry, as `before` tests; in another
    // order, a region held by both sides could come out as two one-sided pairs.
    SortForSearch(olds);
    SortForSearch(news);
    const auto before = [](RegionCoords a, RegionCoords b) { return a.rx != b.rx ? a.rx < b.rx : a.ry < b.ry; };
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < olds.size() || j < news.size()) {
        // Testing for the end of `news` first keeps news[j] in range, and the loop condition then
        // guarantees that olds[i] exists. For example, OLD (0,0), (1,0) and NEW (0,0), (0,2) give
        // (0,0) with both paths, (0,2) with only NEW's and (1,0) with only OLD's.
        if (j == news.size() || (i < olds.size() && before(olds[i].region, news[j].region))) {
            pairs.push_back({olds[i].region, std::move(olds[i].path), {}});
            ++i;
        } else if (i == olds.size() || before(news[j].region, olds[i].region)) {
            pairs.push_back({news[j].region, {}, std::move(news[j].path)});
            ++j;
        } else {
            pairs.push_back({olds[i].region, std::move(olds[i].path), std::move(news[j].path)});
            ++i;
            ++j;
        }
    }
    return pairs;
}

DiffOutcome DiffWorlds(std::span<const RegionPair> pairs, const WorldDiffRun& run)
{
    PoolRun poolRun;
    // The cap of MostWorkers holds only for the default; a thread count given by the caller is
    // passed on as it is.
    poolRun.threads = run.threads != 0 ? run.threads : std::min<std::size_t>(PoolWorkers(0, pairs.size()), MostWorkers);
    poolRun.stop = run.stop;
    poolRun.progress = run.progress;
    // A region where every block differs holds a few MB of them: fewer regions ahead than a search
    // keeps, so that memory stays bounded by a handful of regions.
    const std::size_t workers = PoolWorkers(poolRun.threads, pairs.size());
    // With 4 workers and `next` at 10, items up to 13 may start and item 14 has to wait.
    poolRun.mayStart = [workers](std::size_t item, std::size_t next) { return item < next + workers; };
    SpareReaders spare;
    const auto work = [&](PieceReader& reader, std::size_t item) {
        Compared compared;
        const RegionPair& pair = pairs[item];
        // A region on one side is not read at all; its comparison stays empty and `take` counts it
        // as one difference.
        if (PresenceOf(pair) != RegionPresence::Both)
            return compared;
        // Works on a copy, as `run` is shared by the workers. Without `piece`, CompareRegionFiles
        // leaves the blocks in the comparison when keep.blocks is set, where run.found can read
        // them.
        RegionCompareKeep keep = run.keep;
        keep.piece = nullptr;
        keep.restart = nullptr;
        std::unique_ptr<PieceReader> second = spare.Take();
        try {
            compared.comparison = CompareRegionFiles(reader, pair.oldPath, *second, pair.newPath, keep);
        } catch (...) {
            // The reader goes back before the failure travels on; unwinding would otherwise
            // destroy it, and its buffers could not be used again.
            spare.GiveBack(std::move(second));
            throw;
        }
        spare.GiveBack(std::move(second));
        return compared;
    };
    DiffOutcome outcome;
    // Changes `outcome` without a lock, so it relies on being called for one item at a time.
    // Returning false asks the pool to stop.
    const auto take = [&](std::size_t item, Compared& compared) {
        const RegionPair& pair = pairs[item];
        // Warnings are passed on before the test for differences, so a region that compares equal
        // still reports them.
        if (run.warning)
            for (const std::string& warning : compared.comparison.warnings)
                run.warning(pair, warning);
        const RegionPresence presence = PresenceOf(pair);
        const std::uint64_t differences = presence == RegionPresence::Both ? compared.comparison.Differences() : 1;
        if (differences == 0)
            return true;
        std::uint64_t shown = differences;
        // With a limit of 10 and 7 already counted, a region with 5 differences shows 3 and the
        // total reaches 10, which ends the run. The subtraction cannot wrap as long as no call
        // follows that false result.
        if (run.limit != 0)
            shown = std::min(shown, run.limit - outcome.differences);
        outcome.differences += shown;
        if (presence == RegionPresence::Added)
            ++outcome.added;
        else if (presence == RegionPresence::Removed)
            ++outcome.removed;
        else
            outcome.counts += compared.comparison.counts;
        bool go = true;
        if (run.found)
            go = run.found({pair, presence, compared.comparison, differences, shown});
        return go && (run.limit == 0 || outcome.differences < run.limit);
    };
    outcome.whole = RunPool<Compared>(pairs.size(), poolRun, work, take);
    return outcome;
}

ChangeLegend WriteDiffPicture(std::span<const RegionPair> pairs, const std::string& path, bool replace,
    WorldDrawing drawing, const std::function<void()>& first,
    const std::function<void(const ChangeLegend&)>& beforeCommit)
{
    // The regions in drawing order, each named by a side that holds it.
    std::vector<std::size_t> order(pairs.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Rows run from the highest ry down, and within a row rx rises: (0,1), (1,1), (0,0).
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const RegionCoords& ra = pairs[a].region;
        const RegionCoords& rb = pairs[b].region;
        return ra.ry != rb.ry ? ra.ry > rb.ry : ra.rx < rb.rx;
    });
    std::vector<RegionEntry> regions;
    regions.reserve(order.size());
    // Entry k of `regions` stands for pairs[order[k]], and `draw` relies on this to get from its
    // item number back to the pair.
    for (const std::size_t i : order)
        regions.push_back({pairs[i].region, pairs[i].newPath.empty() ? pairs[i].oldPath : pairs[i].newPath});
    if (drawing.threads == 0)
        drawing.threads = std::min<std::size_t>(PoolWorkers(0, pairs.size()), MostWorkers);

    SpareReaders spare;
    const auto draw = [&](PieceReader& reader, std::size_t item) {
        DrawnChanges drawn{std::make_unique<RegionTile>(), {}, {}};
        RegionTile& tile = *drawn.tile;
        const RegionPair& pair = pairs[order[item]];
        const RegionPresence presence = PresenceOf(pair);
        if (presence != RegionPresence::Both) {
            const ChangeClass side = presence == RegionPresence::Added ? ChangeClass::Added : ChangeClass::Removed;
            // The whole tile gets one colour without the file being opened, and the legend counts
            // all RegionBlockCount blocks, whether or not the file holds them whole.
            std::fill(tile.pixels.begin(), tile.pixels.end(), ColourOfChangeClass(side));
            drawn.legend.Add(side, RegionBlockCount);
            return drawn;
        }
        RegionCompareKeep keep;
        // The picture needs one change for each block and no details, so the list of differing
        // blocks is not built.
        keep.blocks = false;
        keep.classes = true;
        std::unique_ptr<PieceReader> second = spare.Take();
        RegionComparison comparison;
        try {
            comparison = CompareRegionFiles(reader, pair.oldPath, *second, pair.newPath, keep);
        } catch (...) {
            spare.GiveBack(std::move(second));
            throw;
        }
        spare.GiveBack(std::move(second));
        // Two names of one file are not read: every block is the same.
        if (comparison.classes.empty())
            comparison.classes.assign(RegionBlockCount, BlockChange::Same);
        // The classes are in block index order, which need not be pixel order, so TilePixelOf
        // finds each place. Pixel and legend use the same change and therefore agree.
        for (std::int32_t index = 0; index < RegionBlockCount; ++index) {
            const BlockChange change = comparison.classes[static_cast<std::size_t>(index)];
            tile.pixels[TilePixelOf(index)] = ColourOfChange(change);
            drawn.legend.Add(ClassOfChange(change));
        }
        return drawn;
    };
    ChangeLegend legend;
    WriteWorldRows(
        regions, path, replace, std::move(drawing),
        [&](const WorldDrawing& rows) {
            if (first)
                first();
            // Each tile carries its own legend, and the totals are formed here as tiles are handed
            // over, so `draw` never touches the shared `legend`.
            DrawWorldBands<DrawnChanges>(
                regions, rows, draw, [&](std::size_t, const DrawnChanges& drawn) { legend.Add(drawn.legend); });
        },
        [&] {
            // The caller sees the legend summed from the tiles drawn so far, so the bands have to
            // be drawn before this call for it to be complete.
            if (beforeCommit)
                beforeCommit(legend);
        });
    return legend;
}

} // namespace zelm
