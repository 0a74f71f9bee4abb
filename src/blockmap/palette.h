#pragma once
// Block classes and the one palette every picture of Zelm is drawn with: the command line's PNGs and
// the viewer's tiles take their colours from here.
//
// A block is "0000", "4000", a record of another kind measured by its length (130 to 640 bytes, along
// a perceptually uniform ramp), or missing (the file does not hold it whole). The legend counts blocks
// by class, one class per length; the ramp gives two neighbouring lengths one colour, so that the whole
// palette, with a transparent entry for places without a region, fits an indexed PNG.

#include "base/colour.h"
#include "regionfile/regionfile.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace zelm {

// Legend classes: 0 "0000", 1 "4000", 2 + K0 a record of another kind (length 130 + 2 * K0),
// MissingClass a block the file does not hold.
using BlockClass = std::uint16_t;
inline constexpr BlockClass EmptyKindClass = 0;
inline constexpr BlockClass FullKindClass = 1;
inline constexpr BlockClass FirstLengthClass = 2;
inline constexpr BlockClass MissingClass = FirstLengthClass + 256;
inline constexpr std::size_t BlockClassCount = MissingClass + 1;

// Palette indices: the two kinds, RampSteps steps of the ramp, missing, no region (transparent), for
// pictures drawn by a query or a value: a block that does not match, a block without the value, and
// the changes of pictures of differences.
inline constexpr std::uint8_t EmptyKindColour = 0;
inline constexpr std::uint8_t FullKindColour = 1;
inline constexpr std::uint8_t FirstRampColour = 2;
inline constexpr std::size_t RampSteps = 128;
inline constexpr std::uint8_t MissingColour = FirstRampColour + RampSteps;
inline constexpr std::uint8_t NoRegionColour = MissingColour + 1;
inline constexpr std::uint8_t NotMatchedColour = NoRegionColour + 1;
inline constexpr std::uint8_t NoValueColour = NotMatchedColour + 1;
// For pictures of the differences between two versions of a world: a block that is the same on both
// sides is drawn NotMatchedColour; a changed block by its change; every block of a region on one side
// only by that side. Colours a reader with a common colour-vision deficiency still tells apart.
inline constexpr std::uint8_t KindChangedColour = NoValueColour + 1;
inline constexpr std::uint8_t BytesChangedColour = KindChangedColour + 1;
inline constexpr std::uint8_t AppearedColour = BytesChangedColour + 1;
inline constexpr std::uint8_t VanishedColour = AppearedColour + 1;
inline constexpr std::uint8_t AddedRegionColour = VanishedColour + 1;
inline constexpr std::uint8_t RemovedRegionColour = AddedRegionColour + 1;
inline constexpr std::size_t PaletteSize = RemovedRegionColour + 1;

// The palette index of step `step` (below RampSteps) of the ramp.
constexpr std::uint8_t RampColour(std::size_t step)
{
    return static_cast<std::uint8_t>(FirstRampColour + step);
}

// Values laid along the ramp: [lo, hi] in RampSteps equal steps.
struct ValueRamp {
    double lo = 0;
    double hi = 0;

    // The step of `value` (not NaN): values below lo and above hi are clamped to the ends; every
    // value is step 0 when hi <= lo.
    std::size_t StepOf(double value) const;
    // The values step `step` stands for: from From(step) up to To(step), the last step's end included.
    double From(std::size_t step) const;
    double To(std::size_t step) const;
    friend bool operator==(const ValueRamp&, const ValueRamp&) = default;
};

// The class of a record with kind bytes k0, k1.
constexpr BlockClass ClassOfKind(std::uint8_t k0, std::uint8_t k1)
{
    switch (KindRuleOf(k0, k1)) {
    case KindRule::Empty: return EmptyKindClass;
    case KindRule::Full: return FullKindClass;
    case KindRule::Other: break;
    }
    return static_cast<BlockClass>(FirstLengthClass + k0);
}

// The palette index a class is drawn with.
constexpr std::uint8_t ColourOfClass(BlockClass blockClass)
{
    if (blockClass == EmptyKindClass)
        return EmptyKindColour;
    if (blockClass == FullKindClass)
        return FullKindColour;
    if (blockClass >= MissingClass)
        return MissingColour;
    return static_cast<std::uint8_t>(FirstRampColour + (blockClass - FirstLengthClass) / 2);
}

// All PaletteSize colours, indexed by palette index.
std::span<const Rgba> Palette();

// "#RRGGBB" of a palette index.
std::string ColourText(std::uint8_t colour);

// The legend's name of a class: "0000", "4000", "len130" ... "len640", "missing".
std::string ClassName(BlockClass blockClass);

// Blocks counted by class.
struct Legend {
    std::array<std::uint64_t, BlockClassCount> counts{};

    void Add(const Legend& other)
    {
        for (std::size_t i = 0; i < counts.size(); ++i)
            counts[i] += other.counts[i];
    }
};

// One line per class present, in class order: "CLASS #RRGGBB COUNT\n".
std::string LegendText(const Legend& legend);

} // namespace zelm
