#pragma once
// How a picture colours its blocks: by class (the default), with the blocks that do not match a query
// drawn as "not matched" (--where), by where a value lies on the ramp (--colour), or both. The command
// line's pictures and the viewer draw and count through here.

#include "blockmap/palette.h"
#include "blockmap/tile.h"
#include "query/language.h"
#include "regionfile/filebytes.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace zelm {

struct PictureStyle {
    std::optional<Query> where;       // blocks that do not match are drawn NotMatchedColour
    std::optional<BlockValue> colour; // blocks are drawn by their value's step on `ramp`
    ValueRamp ramp;                   // used with `colour` only

    bool Plain() const { return !where && !colour; }
};

// A picture's blocks counted as they are coloured.
struct StyleLegend {
    Legend classes;                               // blocks drawn by class: all, or with `where` the matching
    std::array<std::uint64_t, RampSteps> steps{}; // with `colour`: matching blocks by ramp step
    std::uint64_t noValue = 0;                    // with `colour`: matching blocks without a value
    std::uint64_t unmatched = 0;                  // with `where`: blocks that do not match

    void Add(const StyleLegend& other);
};

// The palette index of `block` under `style`, counted into `legend`.
std::uint8_t StyleBlock(const PictureStyle& style, const BlockSubject& block, StyleLegend& legend);

// The legend as the pictures print it, one line per entry:
//   plain or `where` alone: LegendText of the classes;
//   with `colour`: "range LO..HI", then a line per step used "FROM..TO #RRGGBB COUNT" (the step's
//   interval of values), then "no-value #RRGGBB COUNT";
//   with `where`, last: "unmatched #RRGGBB COUNT".
// Numbers are printed in their shortest exact form ("6", "10.953125", "-2.5e+20").
std::string StyleLegendText(const PictureStyle& style, const StyleLegend& legend);

// The smallest and largest finite values of a picture's matching blocks, for a ramp over them.
struct ValueSpan {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();

    bool Empty() const { return lo > hi; }
    void Add(double value);
    void Add(const ValueSpan& other);
    // The ramp over the span; [0, 0] when it is empty.
    ValueRamp Ramp() const;
};

// Adds `block`'s value to `span` when it has one, is finite and matches `style.where`.
void AddToSpan(const PictureStyle& style, const BlockSubject& block, ValueSpan& span);

// Adds the values of every block of the region file that `reader` has open to `span`, as AddToSpan
// takes them: the first pass of a picture coloured by a value without a range given. When neither the
// value nor the query looks at records the file is not read. Throws Failure when a read fails, and then
// adds nothing.
void AddRegionToSpan(PieceReader& reader, RegionCoords region, const PictureStyle& style, ValueSpan& span);
// The same for a region whose file cannot be read: every block missing.
void AddUnreadableRegionToSpan(RegionCoords region, const PictureStyle& style, ValueSpan& span);

// Draws the region file that `reader` has open into `tile` (pixels, outcome, index, and its plain legend
// of classes) and counts its blocks under `style` into `legend`. Throws Failure when a read fails.
void DrawStyledRegion(
    PieceReader& reader, RegionCoords region, const PictureStyle& style, RegionTile& tile, StyleLegend& legend);
// The same for a region whose file cannot be read: every block missing.
void DrawUnreadableStyledRegion(RegionCoords region, const PictureStyle& style, RegionTile& tile, StyleLegend& legend);

} // namespace zelm
