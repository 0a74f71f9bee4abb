/*
 * Colours and counts the blocks of a region in up to two passes. When a picture is coloured by
 * value and no range is given, a first pass gathers the finite values of matching blocks into a
 * ValueSpan, whose Ramp() must be put into the style before the second pass draws. PieceReader
 * only moves forward, so the file has to be opened again between the two. Both passes test `where`
 * before they take the value, so the ramp spans just the blocks that are drawn on it.
 */
#include "query/style.h"

#include "fieldtext/fieldtext.h"
#include "query/everyblock.h"

#include <algorithm>
#include <cmath>

namespace zelm {

void StyleLegend::Add(const StyleLegend& other)
{
    classes.Add(other.classes);
    for (std::size_t i = 0; i < steps.size(); ++i)
        steps[i] += other.steps[i];
    noValue += other.noValue;
    unmatched += other.unmatched;
}

std::uint8_t StyleBlock(const PictureStyle& style, const BlockSubject& block, StyleLegend& legend)
{
    // Each block raises exactly one counter: unmatched, noValue, a step or a class. The query
    // comes first, so a block that fails it is never counted as lacking a value.
    if (style.where && !style.where->Matches(block)) {
        ++legend.unmatched;
        return NotMatchedColour;
    }
    if (style.colour) {
        const std::optional<double> value = style.colour->Of(block);
        // A float field can hold NaN, which has no place on the ramp. Infinities do go on to
        // StepOf, although the span leaves them out.
        if (!value || std::isnan(*value)) {
            ++legend.noValue;
            return NoValueColour;
        }
        const std::size_t step = style.ramp.StepOf(*value);
        ++legend.steps[step];
        return RampColour(step);
    }
    const BlockClass blockClass =
        block.record != nullptr ? ClassOfKind(block.record->k0, block.record->k1) : MissingClass;
    ++legend.classes.counts[blockClass];
    return ColourOfClass(blockClass);
}

std::string StyleLegendText(const PictureStyle& style, const StyleLegend& legend)
{
    std::string text;
    const auto line = [&](std::string_view name, std::uint8_t colour, std::uint64_t count) {
        text += name;
        text += ' ';
        text += ColourText(colour);
        text += ' ';
        text += std::to_string(count);
        text += '\n';
    };
    // With `colour` set, StyleBlock leaves the class counts alone, so they are not printed.
    if (style.colour) {
        text += "range " + NumberText(style.ramp.lo) + ".." + NumberText(style.ramp.hi) + '\n';
        for (std::size_t step = 0; step < RampSteps; ++step) {
            if (legend.steps[step] != 0)
                line(NumberText(style.ramp.From(step)) + ".." + NumberText(style.ramp.To(step)), RampColour(step),
                    legend.steps[step]);
        }
        line("no-value", NoValueColour, legend.noValue);
    } else {
        text += LegendText(legend.classes);
    }
    if (style.where)
        line("unmatched", NotMatchedColour, legend.unmatched);
    return text;
}

void ValueSpan::Add(double value)
{
    if (!std::isfinite(value))
        return;
    // The first value replaces both infinities: adding 6 to an empty span gives 6..6, and adding 2
    // then gives 2..6.
    lo = std::min(lo, value);
    hi = std::max(hi, value);
}

void ValueSpan::Add(const ValueSpan& other)
{
    if (other.Empty())
        return;
    lo = std::min(lo, other.lo);
    hi = std::max(hi, other.hi);
}

ValueRamp ValueSpan::Ramp() const
{
    return Empty() ? ValueRamp{} : ValueRamp{lo, hi};
}

void AddToSpan(const PictureStyle& style, const BlockSubject& block, ValueSpan& span)
{
    if (!style.colour || (style.where && !style.where->Matches(block)))
        return;
    if (const std::optional<double> value = style.colour->Of(block))
        span.Add(*value);
}

void AddRegionToSpan(PieceReader& reader, RegionCoords region, const PictureStyle& style, ValueSpan& span)
{
    if (!style.colour)
        return;
    // One side needing records is enough to read the file: colour "x" with where "length > 300"
    // takes the full walk.
    if (!style.colour->NeedsRecord() && !(style.where && style.where->NeedsRecord())) {
        // Every block has the same value whether its record is read or not.
        AddUnreadableRegionToSpan(region, style, span);
        return;
    }
    // Taken apart first: a read that fails halfway adds nothing to `span`.
    ValueSpan taken;
    VisitEveryBlock(reader, region, [&](const BlockSubject& block) { AddToSpan(style, block, taken); });
    span.Add(taken);
}

void AddUnreadableRegionToSpan(RegionCoords region, const PictureStyle& style, ValueSpan& span)
{
    if (!style.colour)
        return;
    VisitMissingBlocks(region, [&](const BlockSubject& block) { AddToSpan(style, block, span); });
}

void DrawStyledRegion(
    PieceReader& reader, RegionCoords region, const PictureStyle& style, RegionTile& tile, StyleLegend& legend)
{
    if (style.Plain()) {
        // The quicker walk of records alone; the same pixels and counts.
        DrawRegion(reader, tile);
        legend.classes.Add(tile.legend);
        return;
    }
    // Counted apart first: a read that fails halfway adds nothing to `legend`.
    StyleLegend counted;
    BeginTile(tile);
    const WalkOutcome outcome = VisitEveryBlock(reader, region, [&](const BlockSubject& block) {
        if (block.record != nullptr)
            TileRecord(tile, *block.record);
        // Written after TileRecord, so the styled colour is the one that stays in the pixel.
        tile.pixels[TilePixelOf(block.index)] = StyleBlock(style, block, counted);
    });
    EndTile(tile, outcome);
    legend.Add(counted);
}

void DrawUnreadableStyledRegion(RegionCoords region, const PictureStyle& style, RegionTile& tile, StyleLegend& legend)
{
    BeginTile(tile);
    // Counts go straight into `legend`, since no file is read that could fail halfway.
    VisitMissingBlocks(region,
        [&](const BlockSubject& block) { tile.pixels[TilePixelOf(block.index)] = StyleBlock(style, block, legend); });
    EndTile(tile, WalkOutcome{WalkEnd::EndsBefore, 0, 0});
}

} // namespace zelm
