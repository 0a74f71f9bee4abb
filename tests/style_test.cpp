/*
 * Checks how blocks are coloured and counted under a picture style, from single values up to whole
 * region files. The first tests fix how ValueRamp cuts a range into steps and how ValueSpan
 * gathers one; the next pass hand-made records through StyleBlock, StyleLegendText and AddToSpan.
 * The last ones write region files to a temporary folder, draw them with DrawStyledRegion and
 * compare the tile with what DrawRegion makes of the same bytes. A style with neither query nor
 * value colours by class, which lets the two ways of drawing be compared.
 */
#include "blockmap/palette.h"
#include "blockmap/tile.h"
#include "query/style.h"
#include "support/region_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace zelm {
namespace {

using fixtures::RegionFileBuilder;
using fixtures::TempDir;

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A record of kind k0 k1 whose bytes 2 to 5 hold `value` as an f32le.
struct ValueRecord {
    std::vector<std::uint8_t> bytes;
    // Points into `bytes`, so a copied ValueRecord would still refer to the buffer of the one it
    // was copied from.
    Record record;

    ValueRecord(std::uint8_t k0, std::uint8_t k1, float value) : bytes(RecordLength(k0, k1))
    {
        bytes[0] = k0;
        bytes[1] = k1;
        // Needs a kind of at least 6 bytes, which 0000 just has. The copy keeps the machine's byte
        // order, so it is an f32le on a little-endian host. The bytes after it stay zero from the
        // vector's construction, and the AddToSpan test counts on that for u8@6.
        std::memcpy(bytes.data() + 2, &value, sizeof value);
        record = Record{0, 18, static_cast<std::uint32_t>(bytes.size()), k0, k1, bytes.data()};
    }
};

// A null `where` or `colour` leaves that part of the style unset, so two nulls give a style drawn
// by class. The ramp is stored either way.
PictureStyle StyleOf(const char* where, const char* colour, ValueRamp ramp = {})
{
    PictureStyle style;
    if (where != nullptr)
        style.where = Query::Parse(where);
    if (colour != nullptr)
        style.colour = BlockValue::Parse(colour);
    style.ramp = ramp;
    return style;
}

TEST(ValueRamp, StepsAtTheEndsClampedAndOnADegenerateRange)
{
    const ValueRamp ramp{0, 128}; // one value a step
    // 256 wide, so each of the 128 steps covers two values: -298 is 2 above the start and falls in
    // step 1, while -46.5 is 253.5 above it, and 253.5 / 2 rounds down to 126, the last step but
    // one.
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
    // The ends are given back exactly, and each step begins at the very double where the one
    // before it ends. A value on such a border belongs to the upper step.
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
    // An empty span still gives a usable ramp, {0, 0}, whose values all fall in the first step.
    EXPECT_EQ(span.Ramp(), (ValueRamp{0, 0}));
    for (const double value : {NaN, Inf, -Inf})
        span.Add(value);
    EXPECT_TRUE(span.Empty());

    span.Add(7);
    EXPECT_FALSE(span.Empty());
    // The first finite value becomes both ends. If the span started from 0 instead, this would be
    // {0, 7}.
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
    // The merge the other way round: an empty span that takes in a filled one ends up with exactly
    // its range.
    other = {};
    other.Add(span);
    EXPECT_EQ(other.Ramp(), (ValueRamp{-2.5, 1e6}));
}

TEST(StyleBlock, PlainStyleColoursAndCountsByClass)
{
    // The records carry no bytes, so a plain style has to colour and count them by their header
    // fields alone.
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
    // Sums the legends of the rows. Each row fills a fresh legend of its own, so that its count of
    // 1 can't come from an earlier row.
    StyleLegend all;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.blockClass);
        StyleLegend legend;
        EXPECT_EQ(StyleBlock(plain, BlockSubject{{20, 18}, 7, row.record}, legend), row.colour);
        EXPECT_EQ(legend.classes.counts[row.blockClass], 1u);
        EXPECT_EQ(legend.unmatched + legend.noValue, 0u);
        all.Add(legend);
    }
    // For a plain style the text is that of the class counts alone, with no line for unmatched
    // blocks or missing values.
    EXPECT_EQ(StyleLegendText(plain, all), LegendText(all.classes));
    EXPECT_EQ(StyleLegendText(plain, all),
        "0000 #1F2430 1\n4000 #D9CBA3 1\nlen136 #440456 1\nlen640 #FDE725 1\nmissing #E4325F 1\n");
}

TEST(StyleLegend, AddsEveryCount)
{
    // Every count set here has a different value, so one added to the wrong place would show. The
    // first and the last step stand for both ends of the array.
    StyleLegend a;
    a.classes.counts[MissingClass] = 2;
    a.steps[0] = 3;
    a.steps[RampSteps - 1] = 4;
    a.noValue = 5;
    a.unmatched = 6;
    StyleLegend b = a;
    // `b` starts as a copy of `a`, so each count must come out doubled.
    b.Add(a);
    EXPECT_EQ(b.classes.counts[MissingClass], 4u);
    EXPECT_EQ(b.steps[0], 6u);
    EXPECT_EQ(b.steps[RampSteps - 1], 8u);
    EXPECT_EQ(b.noValue, 10u);
    EXPECT_EQ(b.unmatched, 12u);
}

// Each block under each kind of style: its colour and where it is counted.
TEST(StyleBlock, ByQueryByValueAndBoth)
{
    const ValueRecord empty(0x00, 0x00, 0); // 6 bytes: f32le@2 is present
    const ValueRecord full(0x40, 0x00, 100);
    const ValueRecord half(0x40, 0x00, 50);
    const ValueRecord below(0x40, 0x00, -7);
    // An infinite value is still a value and is clamped to an end of the ramp, whereas NaN counts
    // as no value. ValueSpan is stricter and takes neither.
    const ValueRecord huge(0x40, 0x00, Inf);
    const ValueRecord nan(0x40, 0x00, NaN);
    const ValueRecord other(0x03, 0x00, 75);
    enum Count { Class, Step, NoValue, Unmatched };
    // A comparison with an absent value is false, and `not` turns that into a match: u8@200 lies
    // beyond the 6-byte record, so that row is drawn by its class. On the ramp [0, 100] a value v
    // falls in step v * 128 / 100, rounded down: 50 gives 64, and the length 6 gives 7.68, so 7.
    const struct {
        const char* where;
        const char* colour;
        const ValueRecord* record; // null: the block is missing
        std::uint8_t colourIndex;
        Count counted;
        std::size_t at; // the class or the step counted
    } rows[] = {
        // --where: matching blocks keep their class, the others are grey.
        {"kind = 4000", nullptr, &full, FullKindColour, Class, FullKindClass},
        {"kind = 4000", nullptr, &empty, NotMatchedColour, Unmatched, 0},
        {"kind = 4000", nullptr, nullptr, NotMatchedColour, Unmatched, 0},
        {"missing", nullptr, nullptr, MissingColour, Class, MissingClass},
        {"not (u8@200 = 5)", nullptr, &empty, EmptyKindColour, Class, EmptyKindClass},
        {"length > 300", nullptr, &other, NotMatchedColour, Unmatched, 0},
        // --colour over [0, 100]: clamped at both ends; absent and NaN values are "no value".
        {nullptr, "f32le@2", &empty, RampColour(0), Step, 0},
        {nullptr, "f32le@2", &half, RampColour(64), Step, 64},
        {nullptr, "f32le@2", &full, RampColour(RampSteps - 1), Step, RampSteps - 1},
        {nullptr, "f32le@2", &below, RampColour(0), Step, 0},
        {nullptr, "f32le@2", &huge, RampColour(RampSteps - 1), Step, RampSteps - 1},
        {nullptr, "f32le@2", &nan, NoValueColour, NoValue, 0},
        {nullptr, "f32le@2", nullptr, NoValueColour, NoValue, 0},
        {nullptr, "u8@6", &empty, NoValueColour, NoValue, 0}, // beyond a 6-byte record
        {nullptr, "length", &empty, RampColour(7), Step, 7},
        {nullptr, "index", nullptr, RampColour(RampSteps - 1), Step, RampSteps - 1}, // always present
        // Both: the query first, then the value.
        {"kind = 4000", "f32le@2", &half, RampColour(64), Step, 64},
        {"kind = 4000", "f32le@2", &other, NotMatchedColour, Unmatched, 0},
        {"kind = 4000", "f32le@2", &nan, NoValueColour, NoValue, 0},
        {"missing", "f32le@2", nullptr, NoValueColour, NoValue, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.where ? row.where : "-") << " / " << (row.colour ? row.colour : "-")
                                        << " / " << (row.record ? row.record - &empty : -1));
        const PictureStyle style = StyleOf(row.where, row.colour, ValueRamp{0, 100});
        StyleLegend legend;
        // The index 2046 lies far above the ramp's end of 100, which is why the "index" row
        // expects the last step, even without a record.
        const BlockSubject block{{20, 18}, 2046, row.record != nullptr ? &row.record->record : nullptr};
        EXPECT_EQ(StyleBlock(style, block, legend), row.colourIndex);

        // Holds a single 1 where the row says the block is counted. Comparing every count with it
        // shows that the block was counted once and nowhere else.
        StyleLegend expected;
        // `at` matters only for the first two cases; the other two counts are single numbers.
        switch (row.counted) {
        case Class: ++expected.classes.counts[row.at]; break;
        case Step: ++expected.steps[row.at]; break;
        case NoValue: ++expected.noValue; break;
        case Unmatched: ++expected.unmatched; break;
        }
        EXPECT_EQ(legend.classes.counts, expected.classes.counts);
        EXPECT_EQ(legend.steps, expected.steps);
        EXPECT_EQ(legend.noValue, expected.noValue);
        EXPECT_EQ(legend.unmatched, expected.unmatched);
    }
}

TEST(StyleLegendText, LinesOfEachStyle)
{
    // Fills class, step and unmatched counts together, so that each row shows which of them its
    // style prints. Without a value the steps are left out, and without a query the unmatched
    // blocks are. Steps that count nothing get no line, but "no-value" is printed even at 0.
    StyleLegend legend;
    legend.classes.counts[EmptyKindClass] = 3;
    legend.classes.counts[MissingClass] = 1;
    legend.steps[0] = 4;
    legend.steps[64] = 5;
    legend.steps[RampSteps - 1] = 6;
    legend.unmatched = 7;
    // 12.8 wide, so a step is 0.1. Step 64 starts at -2.5 + 6.4, which as a double prints as
    // 3.9000000000000004; the expected text keeps such digits.
    const ValueRamp ramp{-2.5, 10.3};
    const struct {
        const char* where;
        const char* colour;
        ValueRamp ramp;
        std::string text;
    } rows[] = {
        {nullptr, nullptr, {}, "0000 #1F2430 3\nmissing #E4325F 1\n"},
        {"kind = 0000", nullptr, {}, "0000 #1F2430 3\nmissing #E4325F 1\nunmatched #8A8A8A 7\n"},
        {nullptr, "u16le@4", ramp,
            "range -2.5..10.3\n-2.5..-2.4 #440154 4\n3.9000000000000004..4 #21918C 5\n10.200000000000001..10.3 #FDE725 "
            "6\nno-value #A6D8F0 0\n"},
        {"length > 6", "length", ValueRamp{0, 128},
            "range 0..128\n0..1 #440154 4\n64..65 #21918C 5\n127..128 #FDE725 6\nno-value #A6D8F0 0\n"
            "unmatched #8A8A8A 7\n"},
        // One value: every block in the first step, which spans nothing.
        {nullptr, "length", ValueRamp{6, 6},
            "range 6..6\n6..6 #440154 4\n6..6 #21918C 5\n6..6 #FDE725 6\nno-value #A6D8F0 0\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.where ? row.where : "-") << " / " << (row.colour ? row.colour : "-"));
        EXPECT_EQ(StyleLegendText(StyleOf(row.where, row.colour, row.ramp), legend), row.text);
    }
}

TEST(AddToSpan, FiniteValuesOfMatchingBlocksOnly)
{
    const ValueRecord low(0x40, 0x00, -3);
    const ValueRecord high(0x40, 0x00, 250);
    const ValueRecord short6(0x00, 0x00, 1000);
    const ValueRecord huge(0x40, 0x00, -Inf);
    const ValueRecord nan(0x40, 0x00, NaN);
    // The null entry is a missing block. It can match a query, as "missing" does, but has no
    // length or bytes to add, so that row's span stays empty.
    const ValueRecord* records[] = {&low, &high, &short6, &huge, &nan, nullptr};
    const struct {
        const char* where;
        const char* colour;
        // Built from its two ends directly, so the expected range doesn't depend on
        // ValueSpan::Add.
        ValueSpan span;
    } rows[] = {
        {nullptr, "f32le@2", ValueSpan{-3, 1000}}, {"kind = 4000", "f32le@2", ValueSpan{-3, 250}},
        {"kind = 4000 and f32le@2 > 0", "f32le@2", ValueSpan{250, 250}}, {"kind = ffff", "f32le@2", ValueSpan{}},
        {nullptr, "u8@6", ValueSpan{0, 0}}, // beyond the 6-byte record: its 1000 is not taken
        {nullptr, "length", ValueSpan{6, 130}}, {"missing", "length", ValueSpan{}},
        {"kind = ffff", nullptr, ValueSpan{}}, // no value to take
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.where ? row.where : "-") << " / " << (row.colour ? row.colour : "-"));
        const PictureStyle style = StyleOf(row.where, row.colour);
        // One span gathers all the records of a row. With "kind = 4000" the 1000 of the 0000
        // record is left out, so the range ends at 250.
        ValueSpan span;
        for (const ValueRecord* record : records)
            AddToSpan(style, BlockSubject{{20, 18}, 9, record != nullptr ? &record->record : nullptr}, span);
        EXPECT_EQ(span.Empty(), row.span.Empty());
        // The ends are compared only when there are values; what an empty span holds in them is
        // left open.
        if (!span.Empty()) {
            EXPECT_EQ(span.lo, row.span.lo);
            EXPECT_EQ(span.hi, row.span.hi);
        }
    }
}

// A style that draws every block by class (plain, or a query that every block matches, which takes the
// walk of every block) draws exactly what DrawRegion draws, the tile's outcome, index and legend
// included, for a whole file and one that ends inside a record; and so for an unreadable one.
TEST(DrawStyledRegion, ByClassDrawsAsDrawRegion)
{
    TempDir dir;
    RegionFileBuilder whole;
    // 300 + 65000 + 236 = 65536 records, one for each block of the region.
    whole.Records(300, 0x00, 0x00).Records(65000, 0x40, 0x00).Records(236, 0x05, 0x00);
    RegionFileBuilder cut;
    // 603 records, the last of which loses its final 3 bytes. Block 602 and all those after it
    // therefore have no whole record.
    cut.Record(0x00, 0x00).Record(0x40, 0x00).Records(600, 0xFF, 0xFF).Record(0x03, 0x00).Cut(3);
    const struct {
        const char* name;
        const RegionFileBuilder& builder;
    } files[] = {{"whole", whole}, {"cut", cut}};
    // The second style isn't plain, yet its query holds for every block, missing ones included,
    // because an index needs no record.
    for (const PictureStyle& style : {PictureStyle{}, StyleOf("index >= 0", nullptr)}) {
        for (const auto& file : files) {
            SCOPED_TRACE(testing::Message() << file.name << (style.Plain() ? " plain" : " where"));
            const auto path = dir.Path() / (std::string(file.name) + "_conv.dat");
            file.builder.WriteTo(path);
            const auto expected = std::make_unique<RegionTile>();
            DrawRegion(file.builder.Bytes(), *expected);

            // Drawn over a tile that held another region, into a legend that already counts some blocks.
            const auto tile = std::make_unique<RegionTile>();
            // The tile and the legend are treated differently: whatever the tile held must be
            // replaced, while the legend must be added to.
            DrawUnreadableRegion(*tile);
            tile->index.columnOffsets.fill(7);
            StyleLegend legend;
            legend.classes.counts[EmptyKindClass] = 10;
            PieceReader reader(PieceReader::MinimumCapacity); // many pieces: records cross their ends
            reader.Open(path.string());
            DrawStyledRegion(reader, {20, 18}, style, *tile, legend);

            EXPECT_TRUE(tile->pixels == expected->pixels);
            EXPECT_EQ(tile->outcome, expected->outcome);
            EXPECT_EQ(tile->index, expected->index);
            EXPECT_EQ(tile->legend.counts, expected->legend.counts);
            // Takes off the 10 blocks counted beforehand. Had the drawing reset the legend, the
            // count would now be wrong.
            legend.classes.counts[EmptyKindClass] -= 10;
            EXPECT_EQ(legend.classes.counts, expected->legend.counts);
            EXPECT_EQ(legend.unmatched, 0u);
        }

        const auto expected = std::make_unique<RegionTile>();
        DrawUnreadableRegion(*expected);
        const auto tile = std::make_unique<RegionTile>();
        // The reverse of the case above: a tile filled from a readable file must lose all of it.
        DrawRegion(whole.Bytes(), *tile);
        StyleLegend legend;
        DrawUnreadableStyledRegion({20, 18}, style, *tile, legend);
        EXPECT_TRUE(tile->pixels == expected->pixels);
        EXPECT_EQ(tile->outcome, expected->outcome);
        EXPECT_EQ(tile->index, expected->index);
        EXPECT_EQ(tile->legend.counts, expected->legend.counts);
        // 256 * 256 blocks, each counted as missing.
        EXPECT_EQ(legend.classes.counts[MissingClass], 65536u);
    }
}

// In a style, the pixels and the style's legend follow the style while the tile's own legend keeps
// counting every block by class (the viewer's legend and the tile cache take it).
TEST(DrawStyledRegion, PixelsAndLegendFollowTheStyle)
{
    TempDir dir;
    RegionFileBuilder cut; // blocks 0 "0000", 1 "4000", 2-601 len640, 602 len136 cut short
    cut.Record(0x00, 0x00).Record(0x40, 0x00).Records(600, 0xFF, 0xFF).Record(0x03, 0x00).Cut(3);
    const auto path = dir.Path() / "cut_conv.dat";
    cut.WriteTo(path);
    const auto plain = std::make_unique<RegionTile>();
    DrawRegion(cut.Bytes(), *plain);

    // Blocks 1 to 601 match by their length, of 130 or 640 bytes, and block 65535 by its index.
    // Block 0 is only 6 bytes long and stays out.
    const PictureStyle style = StyleOf("length >= 130 or index = 65535", "u8@2", ValueRamp{0, 255});
    const auto tile = std::make_unique<RegionTile>();
    StyleLegend legend;
    PieceReader reader;
    reader.Open(path.string());
    DrawStyledRegion(reader, {20, 18}, style, *tile, legend);

    EXPECT_EQ(tile->legend.counts, plain->legend.counts);
    EXPECT_EQ(tile->outcome, plain->outcome);
    EXPECT_EQ(tile->index, plain->index);
    // u8@2 of a record counts up from its offset: block 1's record lies at 24, so its byte 2 is 26.
    const struct {
        // A block's index in the region. Block 1 has the value 26, which gives step 13 (26 * 128 /
        // 255 = 13.05). Block 2 starts at 24 + 130 = 154, so its value is 156 and its step 78.
        std::int32_t index;
        std::uint8_t colour;
    } pixels[] = {
        {0, NotMatchedColour}, {1, RampColour(ValueRamp{0, 255}.StepOf(26))},
        {2, RampColour(ValueRamp{0, 255}.StepOf(static_cast<std::uint8_t>(24 + 130 + 2)))},
        {602, NotMatchedColour},                           // cut short: missing, no length
        {65534, NotMatchedColour}, {65535, NoValueColour}, // matches by its index, has no record
    };
    for (const auto& pixel : pixels)
        EXPECT_EQ(tile->pixels[TilePixelOf(pixel.index)], pixel.colour) << pixel.index;
    std::uint64_t stepped = 0;
    for (const std::uint64_t count : legend.steps)
        stepped += count;
    // Blocks 1 to 601, the matching ones that have a record. With block 65535, which has no value,
    // they make the 602 matches taken off below.
    EXPECT_EQ(stepped, 601u);
    EXPECT_EQ(legend.noValue, 1u);
    EXPECT_EQ(legend.unmatched, 65536u - 602u);
    // With a value to colour by, the style's legend counts no classes at all, not even for block
    // 65535, which matches but has no value.
    EXPECT_EQ(legend.classes.counts, Legend{}.counts);
}

} // namespace
} // namespace zelm
