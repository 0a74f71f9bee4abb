#pragma once
// The regions of a folder of region files and where they lie in the world.

#include "coords/regionname.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zelm {

struct RegionEntry {
    RegionCoords region;
    std::string path; // the folder and the file name joined
};

// Every entry of `folder` (not of its subfolders) whose name follows the region-file name rule,
// whatever kind of file it is: one that cannot be read is still a region, drawn as missing. Sorted as
// a world picture is drawn: the largest ry first, then by rx. Throws Failure
// "Cannot open folder "<full path>". <description>" when the folder cannot be listed.
std::vector<RegionEntry> FindRegionFiles(const std::string& folder);

// The rectangle of regions a world covers.
struct WorldBounds {
    std::int32_t minRx = 0, maxRx = 0, minRy = 0, maxRy = 0;

    std::uint64_t Columns() const { return std::uint64_t(std::int64_t{maxRx} - minRx + 1); }
    std::uint64_t Rows() const { return std::uint64_t(std::int64_t{maxRy} - minRy + 1); }
};

// The bounds of a non-empty list of regions.
WorldBounds BoundsOf(std::span<const RegionEntry> regions);

// The size in pixels of a world picture at `scale` pixels a block.
struct PictureSize {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
};
PictureSize WorldPictureSize(const WorldBounds& bounds, std::size_t scale);

// The largest world picture written: a side of at most this many pixels...
inline constexpr std::uint64_t MaxPictureSide = 1'000'000;
// ... and at most this many pixels in all.
inline constexpr std::uint64_t MaxPicturePixels = std::uint64_t{1} << 31;

// Throws Failure naming the size when a picture of `size` is too large to write.
void CheckPictureSize(PictureSize size);

} // namespace zelm
