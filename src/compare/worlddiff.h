#pragma once
// Two versions of a world compared: the regions of two folders (or two region files, one region)
// paired by name, each pair compared on the worker pool, the differences handed on region by region
// in ascending rx then ry as the regions complete: never gathered for the whole world.

#include "compare/changecolour.h"
#include "compare/compare.h"
#include "coords/regionname.h"
#include "world/draw.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelm {

// A region on either side or both; a path is empty where that side has no file of its name.
struct RegionPair {
    RegionCoords region;
    std::string oldPath;
    std::string newPath;
};

enum class RegionPresence { Both, Added, Removed };

inline RegionPresence PresenceOf(const RegionPair& pair)
{
    return pair.oldPath.empty() ? RegionPresence::Added
        : pair.newPath.empty()  ? RegionPresence::Removed
                                : RegionPresence::Both;
}

// The regions of OLD and NEW, both folders (regions matched by the region-name rule, readable or not)
// or both files (one region, named by NEW's file name), in ascending rx then ry. Throws Failure when a
// side does not exist or cannot be listed, when one is a folder and the other is not, when NEW's file
// is not named as a region file, or when neither folder holds a region file.
std::vector<RegionPair> PairRegions(const std::string& oldPath, const std::string& newPath);

// What a comparison hands on of one region with any difference.
struct RegionDiff {
    const RegionPair& pair;
    RegionPresence presence;
    const RegionComparison& comparison; // empty for Added and Removed
    std::uint64_t differences = 0;      // 1 for Added and Removed
    // How many of the differences the limit leaves, in their order: header, blocks, tail.
    std::uint64_t shown = 0;
};

struct WorldDiffRun {
    std::size_t threads = 0; // workers; 0 for one per core, at most 4
    std::uint64_t limit = 0; // stop after this many differences; 0 for all
    // What each region's comparison keeps (keep.piece and keep.restart are not used). The differing
    // blocks are kept compactly, not as text, so that the few regions the pool holds ahead stay small
    // even when every block differs.
    RegionCompareKeep keep;
    // Each region with a difference, in order. Returning false stops the comparison there.
    std::function<bool(const RegionDiff& diff)> found;
    // Told about a file that cannot be read or does not hold all its blocks, in order, before its region.
    std::function<void(const RegionPair& pair, const std::string& message)> warning;
    std::function<void(std::size_t done, std::size_t total)> progress;
    // When given and set (from any thread), the comparison stops between regions.
    const std::atomic<bool>* stop = nullptr;
};

struct DiffOutcome {
    ChangeCounts counts; // of the blocks handed on
    std::uint64_t added = 0;
    std::uint64_t removed = 0;
    std::uint64_t differences = 0; // handed on, within the limit
    bool whole = false;            // every region was compared
};

// Compares the pairs (in the order given) on the pool. A Failure thrown by a callback stops the
// comparison and comes out of here once every worker has stopped.
DiffOutcome DiffWorlds(std::span<const RegionPair> pairs, const WorldDiffRun& run);

// The picture of the differences over the regions of both sides (their bounds together), written at
// `path` as WriteWorldPicture writes a world's, band by band with `drawing`'s scale, progress and stop
// flag: each block of a region on both sides in the colour of its change (each pair compared again
// with RegionCompareKeep::classes; its warnings are not given), every block of a region only in NEW
// AddedRegionColour, only in OLD RemovedRegionColour, no region transparent. `first`, when given, runs
// once the picture's name is checked and its temporary file made, before the drawing; `beforeCommit`
// gets the legend once the picture is written, before it takes its name. Throws as WriteWorldPicture.
ChangeLegend WriteDiffPicture(std::span<const RegionPair> pairs, const std::string& path, bool replace,
    WorldDrawing drawing, const std::function<void()>& first = {},
    const std::function<void(const ChangeLegend&)>& beforeCommit = {});

} // namespace zelm
