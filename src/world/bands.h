#pragma once
// The band writer of world pictures: each region's tile made on the pool of workers, the tiles handed
// on band by band as the picture's rows, the workers at most one band ahead. DrawStyledWorld draws a
// world's blocks with it; other pictures over a world's regions bring their own tiles.

#include "blockmap/tile.h"
#include "regionfile/filebytes.h"
#include "world/draw.h"
#include "world/folder.h"
#include "world/pool.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zelm {

// Draws `regions` (non-empty, sorted as FindRegionFiles sorts them) with `drawing`'s scale, threads,
// rows, warnings, progress and stop flag. `draw(reader, item)` makes region `item`'s Drawn on a worker:
// a value with `std::unique_ptr<RegionTile> tile` and `std::string warning` (empty when none);
// `taken(item, drawn)` sees each on this thread, in order, before its band's rows are handed on.
// Throws as DrawStyledWorld does.
template <typename Drawn, typename Draw, typename Taken>
void DrawWorldBands(std::span<const RegionEntry> regions, const WorldDrawing& drawing, Draw&& draw, Taken&& taken)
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
            taken(first + i, band[i]);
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
    if (!RunPool<Drawn>(regions.size(), run, draw, take))
        throw DrawingStopped();
    if (drawing.progress)
        drawing.progress(regions.size(), regions.size());
}

} // namespace zelm
