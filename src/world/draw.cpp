#include "world/draw.h"

#include "base/failure.h"
#include "blockmap/tile.h"
#include "regionfile/filebytes.h"

#include "world/pool.h"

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
    const WorldBounds bounds = BoundsOf(regions);
    const std::size_t scale = drawing.scale;
    const PictureSize size = WorldPictureSize(bounds, scale);
    CheckPictureSize(size);
    const std::size_t tileWidth = TileSide * scale;
    // Bands count from the top of the picture: the largest ry is band 0.
    const auto bandOf = [&](std::size_t item) { return std::int64_t{bounds.maxRy} - regions[item].region.ry; };
    const auto stopAsked = [&] { return drawing.stop != nullptr && drawing.stop->load(std::memory_order_relaxed); };

    PoolRun run;
    run.threads = drawing.threads;
    run.stop = drawing.stop;
    std::size_t done = 0;
    run.progress = [&](std::size_t finished, std::size_t) { done = finished; };
    // The workers stay at most one band ahead of the band handed on, so that only two bands of tiles
    // are ever held.
    run.mayStart = [&](std::size_t item, std::size_t next) { return bandOf(item) <= bandOf(next) + 1; };

    StyleLegend legend;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(size.width), NoRegionColour);
    std::vector<Drawn> band; // the regions of the band being drawn, from `first`
    std::size_t first = 0;
    const auto take = [&](std::size_t item, Drawn& drawn) {
        band.push_back(std::move(drawn));
        if (item + 1 < regions.size() && bandOf(item + 1) == bandOf(item))
            return;
        if (drawing.progress)
            drawing.progress(done, regions.size());
        for (std::size_t i = 0; i < band.size(); ++i) {
            legend.Add(band[i].legend);
            if (!band[i].warning.empty() && drawing.warning)
                drawing.warning(regions[first + i], band[i].warning);
        }
        // The rows from this band to the next one with a region, the rows between them without any.
        const std::int64_t rows = item + 1 < regions.size() ? bandOf(item + 1) - bandOf(item) : 1;
        for (std::int64_t b = 0; b < rows; ++b) {
            if (b != 0 && drawing.progress)
                drawing.progress(done, regions.size());
            for (std::size_t y = 0; y < TileSide; ++y) {
                if (stopAsked())
                    throw DrawingStopped();
                std::fill(row.begin(), row.end(), NoRegionColour);
                if (b == 0) {
                    for (std::size_t i = 0; i < band.size(); ++i) {
                        const auto column =
                            static_cast<std::size_t>(std::int64_t{regions[first + i].region.rx} - bounds.minRx);
                        const std::span<const std::uint8_t> tileRow(
                            band[i].tile->pixels.data() + y * TileSide, TileSide);
                        ScaleRow(tileRow, scale, std::span(row).subspan(column * tileWidth, tileWidth));
                    }
                }
                for (std::size_t copy = 0; copy < scale; ++copy)
                    drawing.row(row, copy != 0);
            }
        }
        band.clear();
        first = item + 1;
    };
    if (!RunPool<Drawn>(
            regions.size(), run,
            [&](PieceReader& reader, std::size_t item) { return DrawOne(reader, regions[item], drawing.style); }, take))
        throw DrawingStopped();
    if (drawing.progress)
        drawing.progress(regions.size(), regions.size());
    return legend;
}

Legend DrawWorld(std::span<const RegionEntry> regions, const WorldDrawing& drawing)
{
    return DrawStyledWorld(regions, drawing).classes;
}

} // namespace zelm
