/*
 * Computes one ValueSpan over a set of regions. Pool workers fill a part from one region file at a
 * time, and the calling thread adds the parts up, so the total needs no lock. An unreadable file
 * still contributes a part, and a stopped run throws instead of returning a partial span.
 */
#include "base/failure.h"
#include "world/draw.h"
#include "world/pool.h"

namespace zelm {

ValueSpan WorldValueSpan(std::span<const RegionEntry> regions, const WorldDrawing& drawing)
{
    PoolRun run;
    run.threads = drawing.threads;
    run.stop = drawing.stop;
    run.progress = drawing.progress;
    run.ordered = false; // spans merge in any order
    ValueSpan span;
    const auto work = [&](PieceReader& reader, std::size_t item) {
        ValueSpan part;
        try {
            reader.Open(regions[item].path);
            AddRegionToSpan(reader, regions[item].region, drawing.style, part);
        } catch (const Failure&) {
            AddUnreadableRegionToSpan(regions[item].region, drawing.style, part);
        }
        return part;
    };
    if (!RunPool<ValueSpan>(regions.size(), run, work, [&](std::size_t, ValueSpan& part) { span.Add(part); }))
        throw DrawingStopped();
    return span;
}

} // namespace zelm
