/*
 * Builds the one colour table that pictures index into, and translates values and block classes to
 * and from it. The table is filled once from fixed colours and an interpolated ramp. ValueRamp
 * places numbers on the ramp's steps and gives back each step's bounds, while the text functions
 * name classes and colours for the legend, reading the same table so that text and picture agree.
 */
#include "blockmap/palette.h"

#include "fieldtext/fieldtext.h"

#include <algorithm>
#include <cmath>

namespace zelm {
namespace {

// Nine evenly spaced stops of the viridis ramp; the steps between them are interpolated.
constexpr std::array<Rgba, 9> RampStops{{
    {0x44, 0x01, 0x54, 255},
    {0x47, 0x2D, 0x7B, 255},
    {0x3B, 0x52, 0x8B, 255},
    {0x2C, 0x72, 0x8E, 255},
    {0x21, 0x90, 0x8C, 255},
    {0x27, 0xAD, 0x81, 255},
    {0x5D, 0xC8, 0x63, 255},
    {0xAA, 0xDC, 0x32, 255},
    {0xFD, 0xE7, 0x25, 255},
}};

constexpr Rgba EmptyKind{0x1F, 0x24, 0x30, 255};  // dark slate: the plentiful short records recede
constexpr Rgba FullKind{0xD9, 0xCB, 0xA3, 255};   // sand: apart from every colour of the ramp
constexpr Rgba Missing{0xE4, 0x32, 0x5F, 255};    // crimson: no ramp colour comes near it
constexpr Rgba NoRegion{0, 0, 0, 0};              // transparent
constexpr Rgba NotMatched{0x8A, 0x8A, 0x8A, 255}; // quiet mid grey: between slate and sand, no hue
constexpr Rgba NoValue{0xA6, 0xD8, 0xF0, 255};    // pale sky blue: lighter than any ramp colour near its hue
// The changes: a palette chosen to stay apart under the common colour-vision deficiencies.
constexpr Rgba KindChanged{0xE6, 0x9F, 0x00, 255};   // orange
constexpr Rgba BytesChanged{0x00, 0x72, 0xB2, 255};  // blue
constexpr Rgba Appeared{0x00, 0x9E, 0x73, 255};      // bluish green
constexpr Rgba Vanished{0xD5, 0x5E, 0x00, 255};      // vermilion
constexpr Rgba AddedRegion{0xF0, 0xE4, 0x42, 255};   // yellow
constexpr Rgba RemovedRegion{0xCC, 0x79, 0xA7, 255}; // reddish purple

// The subtraction is done in int before scaling, so falling channels work as well as rising ones.
// For t from 0 to 1 the result stays between the two ends: 0x44 to 0x47 at 0.5 is 69.5, rounded to
// 70.
std::uint8_t Mix(std::uint8_t from, std::uint8_t to, double t)
{
    return static_cast<std::uint8_t>(std::lround(from + (to - from) * t));
}

std::array<Rgba, PaletteSize> MakePalette()
{
    // The 2 kinds, 128 ramp steps and 10 colours set below fill all 140 entries; an index added in
    // the header without a line here would show as opaque black.
    std::array<Rgba, PaletteSize> palette{};
    palette[EmptyKindColour] = EmptyKind;
    palette[FullKindColour] = FullKind;
    for (std::size_t step = 0; step < RampSteps; ++step) {
        const double at =
            static_cast<double>(step) / static_cast<double>(RampSteps - 1) * static_cast<double>(RampStops.size() - 1);
        // The last step, 127, lands exactly on stop 8, which has no right-hand neighbour. Held at
        // stop 7 it gets t = 1 and so the last stop's own colour.
        const std::size_t stop = std::min(static_cast<std::size_t>(at), RampStops.size() - 2);
        const double t = at - static_cast<double>(stop);
        const Rgba& a = RampStops[stop];
        const Rgba& b = RampStops[stop + 1];
        palette[FirstRampColour + step] = {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), 255};
    }
    palette[MissingColour] = Missing;
    palette[NoRegionColour] = NoRegion;
    palette[NotMatchedColour] = NotMatched;
    palette[NoValueColour] = NoValue;
    palette[KindChangedColour] = KindChanged;
    palette[BytesChangedColour] = BytesChanged;
    palette[AppearedColour] = Appeared;
    palette[VanishedColour] = Vanished;
    palette[AddedRegionColour] = AddedRegion;
    palette[RemovedRegionColour] = RemovedRegion;
    return palette;
}

} // namespace

std::span<const Rgba> Palette()
{
    // Built on the first call and kept until the program ends, so the returned span does not go
    // stale.
    static const std::array<Rgba, PaletteSize> palette = MakePalette();
    return palette;
}

std::size_t ValueRamp::StepOf(double value) const
{
    // Written as negations so that a NaN also ends here in step 0 instead of reaching the cast to
    // an integer below.
    if (!(hi > lo) || !(value > lo))
        return 0;
    if (value >= hi)
        return RampSteps - 1;
    // With lo 0 and hi 256, value 3 gives 1.5 and so step 1, which covers 2 up to 4. The min
    // catches a value just below hi whose quotient rounds up to RampSteps.
    const double at = (value - lo) / (hi - lo) * static_cast<double>(RampSteps);
    return std::min(static_cast<std::size_t>(at), RampSteps - 1);
}

double ValueRamp::From(std::size_t step) const
{
    return step == 0 ? lo : lo + (hi - lo) * static_cast<double>(step) / static_cast<double>(RampSteps);
}

double ValueRamp::To(std::size_t step) const
{
    // The same expression as From(step + 1), so neighbouring steps meet without a gap; the last
    // step returns hi itself, free of rounding.
    return step + 1 >= RampSteps ? hi : lo + (hi - lo) * static_cast<double>(step + 1) / static_cast<double>(RampSteps);
}

std::string ColourText(std::uint8_t colour)
{
    // The index must be below PaletteSize. Opacity is left out of the text, so the transparent
    // entry reads "#000000".
    const Rgba& rgba = Palette()[colour];
    std::string text = "#";
    text += HexByte(rgba.r);
    text += HexByte(rgba.g);
    text += HexByte(rgba.b);
    return text;
}

std::string ClassName(BlockClass blockClass)
{
    if (blockClass == EmptyKindClass)
        return "0000";
    if (blockClass == FullKindClass)
        return "4000";
    if (blockClass >= MissingClass)
        return "missing";
    // Class 2 is "len130" and class 257, the last before MissingClass, is "len640".
    return "len" + IntToField(130 + 2 * (blockClass - FirstLengthClass));
}

std::string LegendText(const Legend& legend)
{
    std::string text;
    // Neighbouring lengths can share a colour but keep separate lines: len130 and len132 are both
    // drawn with palette index 2.
    for (std::size_t c = 0; c < legend.counts.size(); ++c) {
        if (legend.counts[c] == 0)
            continue;
        const auto blockClass = static_cast<BlockClass>(c);
        text += ClassName(blockClass);
        text += ' ';
        text += ColourText(ColourOfClass(blockClass));
        text += ' ';
        text += std::to_string(legend.counts[c]);
        text += '\n';
    }
    return text;
}

} // namespace zelm
