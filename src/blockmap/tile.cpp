/*
 * Turns a region's records, or classes already known, into a tile's pixels and legend. A drawing
 * runs BeginTile, then the walk with TileRecord for each record, then EndTile, and finally
 * PaintMissing, which relies on the outcome EndTile stored. DrawClasses skips the walk and fills
 * pixels and legend straight from an array of classes.
 */
#include "blockmap/tile.h"

#include <algorithm>

namespace zelm {
namespace {

// Draws every block from `tile.outcome.records` on as missing.
void PaintMissing(RegionTile& tile, BlockClasses* classes)
{
    // Records come in index order from 0, so their count is also the index of the first missing
    // block; with 0 the whole tile is painted.
    const std::int32_t first = tile.outcome.records;
    for (std::int32_t index = first; index < RegionBlockCount; ++index)
        tile.pixels[TilePixelOf(index)] = MissingColour;
    if (classes != nullptr)
        std::fill(classes->begin() + first, classes->end(), MissingClass);
}

// Shared by both DrawRegion forms: `walk` takes the visitor and returns the outcome. If it throws,
// EndTile and PaintMissing do not run and the tile is left partly drawn.
template <typename Walk> void Draw(RegionTile& tile, BlockClasses* classes, Walk&& walk)
{
    BeginTile(tile);
    const WalkOutcome outcome = walk([&](const Record& record) {
        const BlockClass blockClass = TileRecord(tile, record);
        tile.pixels[TilePixelOf(record.index)] = ColourOfClass(blockClass);
        if (classes != nullptr)
            (*classes)[static_cast<std::size_t>(record.index)] = blockClass;
    });
    EndTile(tile, outcome);
    PaintMissing(tile, classes);
}

} // namespace

void DrawRegion(PieceReader& reader, RegionTile& tile, BlockClasses* classes)
{
    Draw(tile, classes, [&](auto&& visit) { return WalkRegionFile(reader, visit); });
}

void DrawRegion(std::span<const std::uint8_t> data, RegionTile& tile, BlockClasses* classes)
{
    Draw(tile, classes, [&](auto&& visit) { return WalkRegion(data, visit); });
}

void DrawUnreadableRegion(RegionTile& tile)
{
    BeginTile(tile);
    // Zero records make EndTile count all 65536 blocks as missing.
    EndTile(tile, WalkOutcome{WalkEnd::EndsBefore, 0, 0});
    PaintMissing(tile, nullptr);
}

void BeginTile(RegionTile& tile)
{
    // Pixels are not cleared here, since a drawing paints over them all: walked records first,
    // missing blocks after.
    tile.legend = {};
    tile.index = {};
}

void EndTile(RegionTile& tile, const WalkOutcome& outcome)
{
    tile.outcome = outcome;
    tile.index.outcome = outcome;
    // ClassOfKind yields at most 257, below MissingClass, so records and missing blocks never
    // share a count and the legend adds up to RegionBlockCount.
    tile.legend.counts[MissingClass] += static_cast<std::uint64_t>(RegionBlockCount - outcome.records);
}

void DrawClasses(const BlockClasses& classes, RegionTile& tile)
{
    static const std::array<std::uint8_t, BlockClassCount> colours = [] {
        std::array<std::uint8_t, BlockClassCount> table{};
        for (std::size_t c = 0; c < table.size(); ++c)
            table[c] = ColourOfClass(static_cast<BlockClass>(c));
        return table;
    }();
    // Two counts a class, taken in turns, so that a run of one class does not wait on each increment.
    std::array<std::array<std::uint32_t, BlockClassCount>, 2> counts{};
    for (std::size_t bx = 0; bx < TileSide; ++bx) {
        const BlockClass* column = classes.data() + bx * TileSide;
        // Classes run column by column but pixels row by row from the top, so going up one block
        // means going back TileSide pixels. Block (1, 0) is pixel 255 * 256 + 1 = 65281, as
        // TilePixelOf has it.
        std::uint8_t* pixel = tile.pixels.data() + (TileSide - 1) * TileSide + bx; // by = 0, the bottom row
        for (std::size_t by = 0; by < TileSide; by += 2, pixel -= 2 * TileSide) {
            // A class above MissingClass is treated as missing, which keeps both table lookups in
            // range.
            const std::size_t a = std::min<std::size_t>(column[by], MissingClass);
            const std::size_t b = std::min<std::size_t>(column[by + 1], MissingClass);
            ++counts[0][a];
            ++counts[1][b];
            pixel[0] = colours[a];
            pixel[-static_cast<std::ptrdiff_t>(TileSide)] = colours[b];
        }
    }
    // Assigned, not added, so the legend's earlier counts do not matter and no BeginTile is
    // needed.
    for (std::size_t c = 0; c < BlockClassCount; ++c)
        tile.legend.counts[c] = static_cast<std::uint64_t>(counts[0][c]) + counts[1][c];
}

void ScaleRow(std::span<const std::uint8_t> row, std::size_t scale, std::span<std::uint8_t> out)
{
    if (scale == 1) {
        std::copy(row.begin(), row.end(), out.begin());
        return;
    }
    // At scale 3 the row 7, 9 becomes 7, 7, 7, 9, 9, 9; `out` must have room for all of it, as
    // nothing here checks its size.
    std::uint8_t* to = out.data();
    for (const std::uint8_t pixel : row) {
        std::fill_n(to, scale, pixel);
        to += scale;
    }
}

} // namespace zelm
