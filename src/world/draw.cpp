#include "world/draw.h"

#include "base/failure.h"
#include "blockmap/tile.h"
#include "regionfile/filebytes.h"

#include "world/bands.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace zelm {
namespace {

// A drawn region waiting for its band to be handed on.
struct Drawn {
    std::unique_ptr<RegionTile> tile;
    std::string warning; // empty when the region was whole
    StyleLegend legend;
};

// Draws one region on a worker; a file that cannot be read is drawn as missing.
Drawn DrawOne(PieceReader& reader, const RegionEntry& region, const PictureStyle& style)
{
    Drawn drawn{std::make_unique<RegionTile>(), {}, {}};
    try {
        reader.Open(region.path);
        DrawStyledRegion(reader, region.region, style, *drawn.tile, drawn.legend);
        if (const std::string message = WalkFileMessage(drawn.tile->outcome, reader); !message.empty())
            drawn.warning = region.path + ": " + message;
    } catch (const Failure& failure) {
        DrawUnreadableStyledRegion(region.region, style, *drawn.tile, drawn.legend);
        drawn.warning = failure.what();
    }
    return drawn;
}

} // namespace

StyleLegend DrawStyledWorld(std::span<const RegionEntry> regions, const WorldDrawing& drawing)
{
    StyleLegend legend;
    DrawWorldBands<Drawn>(
        regions, drawing,
        [&](PieceReader& reader, std::size_t item) { return DrawOne(reader, regions[item], drawing.style); },
        [&](std::size_t, const Drawn& drawn) { legend.Add(drawn.legend); });
    return legend;
}

Legend DrawWorld(std::span<const RegionEntry> regions, const WorldDrawing& drawing)
{
    return DrawStyledWorld(regions, drawing).classes;
}

} // namespace zelm
