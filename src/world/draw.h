#pragma once
// Draws a world of region files band by band: one row of regions at a time, read in parallel by a
// bounded pool of workers while the rows of the band before are handed on, so that neither the files
// nor the picture are ever held whole.

#include "blockmap/palette.h"
#include "query/style.h"
#include "world/folder.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <span>
#include <string>

namespace zelm {

struct WorldDrawing {
    std::size_t scale = 1;   // pixels a block
    std::size_t threads = 0; // workers; 0 for one per core
    PictureStyle style;      // how blocks are coloured; by class when plain
    // Takes the picture's rows from the top, each WorldPictureSize(...).width palette indices;
    // `repeated` when the row is the one before once more (at a scale above 1).
    std::function<void(std::span<const std::uint8_t> row, bool repeated)> row;
    // Told about a region that cannot be read or does not hold all its blocks, in drawing order.
    std::function<void(const RegionEntry& region, const std::string& message)> warning;
    // Told how many regions are drawn, of all, now and then.
    std::function<void(std::size_t done, std::size_t total)> progress;
    // When given and set (from any thread), the drawing stops: the workers take no further region, the
    // band writer hands on no further row, and DrawWorld throws DrawingStopped once they have stopped.
    const std::atomic<bool>* stop = nullptr;
};

// What DrawWorld throws when it was stopped: the drawing was given up, nothing failed.
class DrawingStopped : public std::exception {
public:
    const char* what() const noexcept override { return "The drawing was stopped"; }
};

// Draws `regions` (non-empty, sorted as FindRegionFiles sorts them) in `drawing.style` and returns the
// legend over all of them: the blocks of unreadable regions count as missing. A Failure thrown by a
// callback stops the drawing and comes out of here once every worker has stopped; so does
// DrawingStopped when the stop flag is set, also when it is set after the last row.
StyleLegend DrawStyledWorld(std::span<const RegionEntry> regions, const WorldDrawing& drawing);
// The same, returning the legend's classes alone: for a plain style, all blocks by class.
Legend DrawWorld(std::span<const RegionEntry> regions, const WorldDrawing& drawing);

// The span of `drawing.style`'s value over the matching blocks of all `regions` (AddRegionToSpan), read
// on the pool of `drawing.threads` workers with `drawing.progress`: the ramp of a world picture coloured
// by a value without a range given. A region that cannot be read counts with every block missing; no
// warning is given (the drawing gives them). Throws DrawingStopped when the stop flag is set.
ValueSpan WorldValueSpan(std::span<const RegionEntry> regions, const WorldDrawing& drawing);

} // namespace zelm
