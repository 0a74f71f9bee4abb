#pragma once
// Every block of a region file as the query language sees it: the whole records in index order, then
// the blocks the file does not hold whole, as missing. What `find`, the pictures and the viewer's Find
// go through, so that a region always has its 65,536 blocks.

#include "query/language.h"
#include "regionfile/filebytes.h"
#include "regionfile/walk.h"

namespace zelm {

// Walks the file that `reader` has open (one pass through its buffer) and calls
// visit(const BlockSubject&) for each of the 65,536 blocks of `region`, in index order. Returns how the
// walk ended. Throws Failure when a read fails: the blocks visited so far were visited, the others not.
template <typename Visit> WalkOutcome VisitEveryBlock(PieceReader& reader, RegionCoords region, Visit&& visit)
{
    BlockSubject block{region, 0, nullptr};
    const WalkOutcome outcome = WalkRegionFile(reader, [&](const Record& record) {
        block.index = record.index;
        block.record = &record;
        visit(static_cast<const BlockSubject&>(block));
        block.record = nullptr; // the record lives only during its visit
    });
    for (std::int32_t index = outcome.records; index < RegionBlockCount; ++index) {
        block.index = index;
        visit(static_cast<const BlockSubject&>(block));
    }
    return outcome;
}

// The same for a region file that cannot be read: every block missing.
template <typename Visit> void VisitMissingBlocks(RegionCoords region, Visit&& visit)
{
    BlockSubject block{region, 0, nullptr};
    for (std::int32_t index = 0; index < RegionBlockCount; ++index) {
        block.index = index;
        visit(static_cast<const BlockSubject&>(block));
    }
}

} // namespace zelm
