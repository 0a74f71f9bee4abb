#pragma once
// Plain map geometry for a map view: the region and block a world point lies in, the world units a
// block covers, neighbouring blocks, and the go-to texts. Unlike the Position command, positions are
// 64-bit and divided with floor, so every point belongs to exactly one block: x = -1 lies in region
// 19, column 255.

#include "coords/coords.h"
#include "coords/regionname.h"

#include <cstdint>
#include <string_view>

namespace zelm {

// A block: its region, column bx (0-255, growing with x) and row by (0-255, growing with y).
struct BlockPlace {
    RegionCoords region;
    int bx = 0;
    int by = 0;
    // The block index the region file and the commands use.
    int Index() const { return bx * BlocksPerSide + by; }
    friend bool operator==(const BlockPlace&, const BlockPlace&) = default;
};

// A block's place on the world's one grid of blocks: column rx * 256 + bx grows with x and row
// ry * 256 + by with y, so that neighbouring blocks differ by one across region borders too. In 64
// bits every block of every 32-bit region has its place: columns and rows run from -2^31 * 256 to
// (2^31 - 1) * 256 + 255.
struct WorldBlock {
    std::int64_t column = 0;
    std::int64_t row = 0;

    static constexpr WorldBlock Of(const BlockPlace& place)
    {
        return {std::int64_t{place.region.rx} * BlocksPerSide + place.bx,
            std::int64_t{place.region.ry} * BlocksPerSide + place.by};
    }
    // The block at column 0, row 0 of `region`.
    static constexpr WorldBlock CornerOf(RegionCoords region) { return Of({region, 0, 0}); }

    // The region and the block it stands for; a place beyond the grid's ends stands for the outermost
    // block on that side.
    RegionCoords Region() const { return Place().region; }
    BlockPlace Place() const;

    friend bool operator==(const WorldBlock&, const WorldBlock&) = default;
};

// World units covered, bounds included.
struct WorldRect {
    std::int64_t x0 = 0;
    std::int64_t y0 = 0;
    std::int64_t x1 = 0;
    std::int64_t y1 = 0;
    friend bool operator==(const WorldRect&, const WorldRect&) = default;
};

// The block holding world point (x, y). Points beyond the regions whose numbers fit in 32 bits
// are clamped to the outermost block on that side, so any input is safe.
BlockPlace BlockAtWorld(std::int64_t x, std::int64_t y);

// The world units `place` covers: 128 x 128 from its corner.
WorldRect BlockRect(const BlockPlace& place);

// The block dx columns toward greater x and dy rows toward greater y, across region borders
// (column 255 + 1 is column 0 of region rx + 1). Stops at the outermost block when rx or ry would
// leave the 32-bit range.
BlockPlace Step(const BlockPlace& place, int dx, int dy);

struct GoToTarget {
    BlockPlace place;
};

// A go-to text, in one of two forms:
// - a region name and a block index separated by one or more blanks, "20_17 2046": chosen when the
//   text holds no "," and, without its leading and trailing blanks, has a blank between two
//   non-blank parts. The name is read by ParseRegionName, the index by FieldToInt.
// - otherwise a world position "x,y" read as the Position command reads it (PositionToPoint), the
//   block then found by BlockAtWorld. "1000,-200" is block 2046 of region 20_17.
// A blank is the space character, as in FieldToInt. Throws Failure with the message of the field
// that is wrong: FieldToInt's "'<text>' is not a valid integer value" (also for an empty text),
// "'<name>' is not a region name", or "Block index <n> is outside 0 to 65535".
GoToTarget ParseGoTo(std::string_view text);

} // namespace zelm
