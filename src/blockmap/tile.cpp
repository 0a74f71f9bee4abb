#include "blockmap/tile.h"

#include <algorithm>

namespace zelm {
namespace {

// Sets every block from `outcome.records` on as missing and counts them.
void MarkMissing(RegionTile& tile, BlockClasses* classes)
{
    const std::int32_t first = tile.outcome.records;
    for (std::int32_t index = first; index < RegionBlockCount; ++index)
        tile.pixels[TilePixelOf(index)] = MissingColour;
    tile.legend.counts[MissingClass] += static_cast<std::uint64_t>(RegionBlockCount - first);
    if (classes != nullptr)
        std::fill(classes->begin() + first, classes->end(), MissingClass);
}

template <typename Walk> void Draw(RegionTile& tile, BlockClasses* classes, Walk&& walk)
{
    tile.legend = {};
    tile.index = {};
    tile.outcome = walk([&](const Record& record) {
        AddToIndex(tile.index, record);
        const BlockClass blockClass = ClassOfKind(record.k0, record.k1);
        ++tile.legend.counts[blockClass];
        tile.pixels[TilePixelOf(record.index)] = ColourOfClass(blockClass);
        if (classes != nullptr)
            (*classes)[static_cast<std::size_t>(record.index)] = blockClass;
    });
    tile.index.outcome = tile.outcome;
    MarkMissing(tile, classes);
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
    tile.legend = {};
    tile.outcome = WalkOutcome{WalkEnd::EndsBefore, 0, 0};
    tile.index = {};
    tile.index.outcome = tile.outcome;
    MarkMissing(tile, nullptr);
}

void DrawClasses(const BlockClasses& classes, RegionTile& tile)
{
    tile.legend = {};
    for (std::size_t index = 0; index < classes.size(); ++index) {
        const BlockClass blockClass = classes[index];
        ++tile.legend.counts[blockClass < BlockClassCount ? blockClass : MissingClass];
        tile.pixels[TilePixelOf(static_cast<std::int32_t>(index))] = ColourOfClass(blockClass);
    }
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
