#pragma once
// A region drawn as a tile: its 256 x 256 blocks as palette indices, laid out as the map lies.
// Block (bx, by), index bx * 256 + by, is the pixel at column bx and row 255 - by from the top, so
// that y grows upwards as in the world.

#include "blockmap/palette.h"
#include "coords/coords.h"
#include "regionfile/filebytes.h"
#include "regionfile/sparseindex.h"
#include "regionfile/walk.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace zelm {

inline constexpr std::size_t TileSide = BlocksPerSide; // blocks along a region's side

// Where block `index` (0 to 65535) lies in a tile's pixels.
constexpr std::size_t TilePixelOf(std::int32_t index)
{
    const auto block = static_cast<std::size_t>(index);
    const std::size_t bx = block / TileSide;
    const std::size_t by = block % TileSide;
    return (TileSide - 1 - by) * TileSide + bx;
}

// The class of every block of a region, by block index: what a tile's colours and legend come from.
using BlockClasses = std::array<BlockClass, RegionBlockCount>;

struct RegionTile {
    std::array<std::uint8_t, TileSide * TileSide> pixels{}; // palette indices, row by row from the top
    Legend legend;                                          // the region's blocks by class
    WalkOutcome outcome;                                    // how the walk of its file ended
    SparseIndex index;                                      // where its columns' records lie
};

// Draws the region file that `reader` has open into `tile`: one walk, blocks the file does not hold
// whole are missing. Throws Failure when a read fails. `classes`, when given, receives every block's
// class (MissingClass for the missing ones).
void DrawRegion(PieceReader& reader, RegionTile& tile, BlockClasses* classes = nullptr);
// The same for a region file's bytes in memory.
void DrawRegion(std::span<const std::uint8_t> data, RegionTile& tile, BlockClasses* classes = nullptr);
// A region whose file cannot be read: every block missing.
void DrawUnreadableRegion(RegionTile& tile);
// The pixels and the legend of `tile` from the classes of its blocks, as DrawRegion draws them; its
// outcome and index are left as they are.
void DrawClasses(const BlockClasses& classes, RegionTile& tile);

// The parts of a drawing that do not depend on how blocks are coloured, for drawings that colour them
// otherwise (query/style.h): BeginTile empties the legend and the index, TileRecord counts each whole
// record of the walk, in order, into both and returns its class, and EndTile takes the walk's outcome
// and counts the blocks after its last record as missing. The pixels are the caller's.
void BeginTile(RegionTile& tile);
inline BlockClass TileRecord(RegionTile& tile, const Record& record)
{
    AddToIndex(tile.index, record);
    const BlockClass blockClass = ClassOfKind(record.k0, record.k1);
    ++tile.legend.counts[blockClass];
    return blockClass;
}
void EndTile(RegionTile& tile, const WalkOutcome& outcome);

// One row of a tile (or of a band of tiles) at `scale` pixels a block: each pixel repeated `scale`
// times. `out` holds row.size() * scale pixels.
void ScaleRow(std::span<const std::uint8_t> row, std::size_t scale, std::span<std::uint8_t> out);

} // namespace zelm
