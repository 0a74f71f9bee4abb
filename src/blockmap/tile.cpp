#include "blockmap/tile.h"

#include <algorithm>

namespace zelm {
namespace {

// Sets every block from `outcome.records` on as missing and counts them.
void MarkMissing(RegionTile& tile)
{
    const std::int32_t first = tile.outcome.records;
    for (std::int32_t index = first; index < RegionBlockCount; ++index)
        tile.pixels[TilePixelOf(index)] = MissingColour;
    tile.legend.counts[MissingClass] += static_cast<std::uint64_t>(RegionBlockCount - first);
}

template <typename Walk> void Draw(RegionTile& tile, Walk&& walk)
{
    tile.legend = {};
    tile.index = {};
    tile.outcome = walk([&](const Record& record) {
        AddToIndex(tile.index, record);
        const BlockClass blockClass = ClassOfKind(record.k0, record.k1);
        ++tile.legend.counts[blockClass];
        tile.pixels[TilePixelOf(record.index)] = ColourOfClass(blockClass);
    });
    tile.index.outcome = tile.outcome;
    MarkMissing(tile);
}

} // namespace

void DrawRegion(PieceReader& reader, RegionTile& tile)
{
    Draw(tile, [&](auto&& visit) { return WalkRegionFile(reader, visit); });
}

void DrawRegion(std::span<const std::uint8_t> data, RegionTile& tile)
{
    Draw(tile, [&](auto&& visit) { return WalkRegion(data, visit); });
}

void DrawUnreadableRegion(RegionTile& tile)
{
    tile.legend = {};
    tile.outcome = WalkOutcome{WalkEnd::EndsBefore, 0, 0};
    tile.index = {};
    tile.index.outcome = tile.outcome;
    MarkMissing(tile);
}

void ScaleRow(std::span<const std::uint8_t> row, std::size_t scale, std::span<std::uint8_t> out)
{
    if (scale == 1) {
        std::copy(row.begin(), row.end(), out.begin());
        return;
    }
    std::uint8_t* to = out.data();
    for (const std::uint8_t pixel : row) {
        std::fill_n(to, scale, pixel);
        to += scale;
    }
}

} // namespace zelm
