#include "blockmap/palette.h"
#include "blockmap/tile.h"
#include "query/style.h"
#include "support/region_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace zelm {
namespace {

using fixtures::RegionFileBuilder;
using fixtures::TempDir;

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(ValueRamp, StepsAtTheEndsClampedAndOnADegenerateRange)
{
    const ValueRamp ramp{0, 128}; // one value a step
    const ValueRamp negative{-300, -44};
    const struct {
        ValueRamp ramp;
        double value;
        std::size_t step;
    } rows[] = {
        {ramp, 0, 0},
        {ramp, 0.999, 0},
        {ramp, 1, 1},
        {ramp, 64, 64},
        {ramp, 127, 127},
        {ramp, 127.5, 127},
        {ramp, 128, RampSteps - 1}, // the last step holds its end
        {ramp, -1, 0},              // clamped
        {ramp, 1e300, RampSteps - 1},
        {ramp, -Inf, 0},
        {ramp, Inf, RampSteps - 1},
        {negative, -300, 0},
        {negative, -298, 1},
        {negative, -44, RampSteps - 1},
        {negative, -45, RampSteps - 1},
        {negative, -46, RampSteps - 1}, // steps of two: the last one is [-46, -44]
        {negative, -46.5, RampSteps - 2},
        {ValueRamp{5, 5}, 5, 0}, // one value: every value is the first step
        {ValueRamp{5, 5}, 6, 0},
        {ValueRamp{5, 5}, -Inf, 0},
        {ValueRamp{9, 1}, 5, 0}, // upside down: the same
        {ValueRamp{}, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "[" << row.ramp.lo << ", " << row.ramp.hi << "] " << row.value);
        EXPECT_EQ(row.ramp.StepOf(row.value), row.step);
    }
}

TEST(ValueRamp, StepsCoverTheRangeWithoutGaps)
{
    const ValueRamp ramp{-2.5, 1e3};
    EXPECT_EQ(ramp.From(0), -2.5);
    EXPECT_EQ(ramp.To(RampSteps - 1), 1e3);
    for (std::size_t step = 0; step + 1 < RampSteps; ++step) {
        EXPECT_EQ(ramp.To(step), ramp.From(step + 1)) << step;
        EXPECT_EQ(ramp.StepOf(ramp.From(step + 1)), step + 1) << step;
    }
}

TEST(ValueSpan, TakesFiniteValuesOnly)
{
    ValueSpan span;
    EXPECT_TRUE(span.Empty());
    EXPECT_EQ(span.Ramp(), (ValueRamp{0, 0}));
    for (const double value : {NaN, Inf, -Inf})
        span.Add(value);
    EXPECT_TRUE(span.Empty());

    span.Add(7);
    EXPECT_FALSE(span.Empty());
    EXPECT_EQ(span.Ramp(), (ValueRamp{7, 7}));
    span.Add(-2.5);
    span.Add(3);
    span.Add(Inf);
    EXPECT_EQ(span.Ramp(), (ValueRamp{-2.5, 7}));

    // Spans of parts merged: an empty part changes nothing.
    ValueSpan other;
    span.Add(other);
    EXPECT_EQ(span.Ramp(), (ValueRamp{-2.5, 7}));
    other.Add(1e6);
    span.Add(other);
    EXPECT_EQ(span.Ramp(), (ValueRamp{-2.5, 1e6}));
    other = {};
    other.Add(span);
    EXPECT_EQ(other.Ramp(), (ValueRamp{-2.5, 1e6}));
}

TEST(StyleBlock, PlainStyleColoursAndCountsByClass)
{
    const Record records[] = {
        {0, 18, 6, 0x00, 0x00, nullptr},
        {1, 24, 390, 0x40, 0x00, nullptr},
        {2, 414, 640, 0xFF, 0xFF, nullptr},
        {3, 1054, 136, 0x03, 0x00, nullptr},
    };
    const struct {
        const Record* record;
        std::uint8_t colour;
        BlockClass blockClass;
    } rows[] = {
        {&records[0], EmptyKindColour, EmptyKindClass},
        {&records[1], FullKindColour, FullKindClass},
        {&records[2], MissingColour - 1, ClassOfKind(0xFF, 0xFF)},
        {&records[3], FirstRampColour + 1, ClassOfKind(0x03, 0x00)},
        {nullptr, MissingColour, MissingClass},
    };
    const PictureStyle plain;
    ASSERT_TRUE(plain.Plain());
    StyleLegend all;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.blockClass);
        StyleLegend legend;
        EXPECT_EQ(StyleBlock(plain, BlockSubject{{20, 18}, 7, row.record}, legend), row.colour);
        EXPECT_EQ(legend.classes.counts[row.blockClass], 1u);
        EXPECT_EQ(legend.unmatched + legend.noValue, 0u);
        all.Add(legend);
    }
    EXPECT_EQ(StyleLegendText(plain, all), LegendText(all.classes));
    EXPECT_EQ(StyleLegendText(plain, all),
        "0000 #1F2430 1\n4000 #D9CBA3 1\nlen136 #440456 1\nlen640 #FDE725 1\nmissing #E4325F 1\n");
}

TEST(StyleLegend, AddsEveryCount)
{
    StyleLegend a;
    a.classes.counts[MissingClass] = 2;
    a.steps[0] = 3;
    a.steps[RampSteps - 1] = 4;
    a.noValue = 5;
    a.unmatched = 6;
    StyleLegend b = a;
    b.Add(a);
    EXPECT_EQ(b.classes.counts[MissingClass], 4u);
    EXPECT_EQ(b.steps[0], 6u);
    EXPECT_EQ(b.steps[RampSteps - 1], 8u);
    EXPECT_EQ(b.noValue, 10u);
    EXPECT_EQ(b.unmatched, 12u);
}

// A plain style draws exactly what DrawRegion draws, the tile's outcome, index and legend included,
// for a whole file, one that ends inside a record and an unreadable one.
TEST(DrawStyledRegion, PlainStyleDrawsAsDrawRegion)
{
    TempDir dir;
    RegionFileBuilder whole;
    whole.Records(300, 0x00, 0x00).Records(65000, 0x40, 0x00).Records(236, 0x05, 0x00);
    RegionFileBuilder cut;
    cut.Record(0x00, 0x00).Record(0x40, 0x00).Records(600, 0xFF, 0xFF).Record(0x03, 0x00).Cut(3);
    const struct {
        const char* name;
        const RegionFileBuilder& builder;
    } rows[] = {{"whole", whole}, {"cut", cut}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto path = dir.Path() / (std::string(row.name) + "_conv.dat");
        row.builder.WriteTo(path);
        const auto expected = std::make_unique<RegionTile>();
        DrawRegion(row.builder.Bytes(), *expected);

        // Drawn over a tile that held another region, into a legend that already counts some blocks.
        const auto tile = std::make_unique<RegionTile>();
        DrawUnreadableRegion(*tile);
        tile->index.columnOffsets.fill(7);
        StyleLegend legend;
        legend.classes.counts[EmptyKindClass] = 10;
        PieceReader reader(PieceReader::MinimumCapacity); // many pieces: records cross their ends
        reader.Open(path.string());
        DrawStyledRegion(reader, {20, 18}, PictureStyle{}, *tile, legend);

        EXPECT_TRUE(tile->pixels == expected->pixels);
        EXPECT_EQ(tile->outcome, expected->outcome);
        EXPECT_EQ(tile->index, expected->index);
        EXPECT_EQ(tile->legend.counts, expected->legend.counts);
        legend.classes.counts[EmptyKindClass] -= 10;
        EXPECT_EQ(legend.classes.counts, expected->legend.counts);
    }

    const auto expected = std::make_unique<RegionTile>();
    DrawUnreadableRegion(*expected);
    const auto tile = std::make_unique<RegionTile>();
    DrawRegion(whole.Bytes(), *tile);
    StyleLegend legend;
    DrawUnreadableStyledRegion({20, 18}, PictureStyle{}, *tile, legend);
    EXPECT_TRUE(tile->pixels == expected->pixels);
    EXPECT_EQ(tile->outcome, expected->outcome);
    EXPECT_EQ(tile->index, expected->index);
    EXPECT_EQ(tile->legend.counts, expected->legend.counts);
    EXPECT_EQ(legend.classes.counts[MissingClass], 65536u);
}

} // namespace
} // namespace zelm
