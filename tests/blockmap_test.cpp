/*
 * Checks how two kind bytes become a class with a name and a palette colour, how legends add up
 * and print their counts, and how the bytes of a region become a square tile of colour indices.
 * Most tests walk a table whose rows hold an input beside its expected result. The drawing test
 * builds its region in memory with RegionFileBuilder and finds blocks through TilePixelOf, whose
 * mapping has a test of its own.
 */
#include "blockmap/palette.h"
#include "blockmap/tile.h"
#include "support/region_builder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zelm {
namespace {

using fixtures::RegionFileBuilder;

TEST(Palette, ClassesColoursAndNames)
{
    // The ramp rows fit a length of 130 + 2 * k0 and a step of k0 / 2: 0x03 gives len136 and step
    // 1, 0x40 with k1 set gives len258 and step 32.
    const struct {
        std::uint8_t k0, k1;
        std::string name;
        std::uint8_t colour;
    } rows[] = {
        {0x00, 0x00, "0000", EmptyKindColour},
        {0x40, 0x00, "4000", FullKindColour},
        {0x00, 0x01, "len130", FirstRampColour}, // K1 alone makes it another kind
        {0x01, 0x00, "len132", FirstRampColour}, // two lengths share a step of the ramp
        {0x03, 0x00, "len136", FirstRampColour + 1},
        {0x40, 0x01, "len258", FirstRampColour + 32},
        {0xFF, 0xFF, "len640", MissingColour - 1}, // the last step
        {0xFF, 0x00, "len640", MissingColour - 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const BlockClass blockClass = ClassOfKind(row.k0, row.k1);
        EXPECT_EQ(ClassName(blockClass), row.name);
        EXPECT_EQ(ColourOfClass(blockClass), row.colour);
    }
    EXPECT_EQ(ClassName(MissingClass), "missing");
    EXPECT_EQ(ColourOfClass(MissingClass), MissingColour);
}

// Every class is told apart from the others it must not be confused with; only "no region" is clear.
TEST(Palette, ColoursAreDistinctAndOpaqueButNoRegion)
{
    const std::span<const Rgba> palette = Palette();
    ASSERT_EQ(palette.size(), PaletteSize);
    std::set<std::string> seen;
    for (std::size_t i = 0; i < PaletteSize; ++i) {
        const auto colour = static_cast<std::uint8_t>(i);
        EXPECT_EQ(palette[i].a, colour == NoRegionColour ? 0 : 255) << i;
        // The text carries no alpha, so the clear entry could match an opaque one and stays out of
        // the set. For a text already there, insert returns false in second.
        if (colour != NoRegionColour) {
            EXPECT_TRUE(seen.insert(ColourText(colour)).second) << "colour " << i << " twice: " << ColourText(colour);
        }
    }
    EXPECT_EQ(ColourText(EmptyKindColour), "#1F2430");
    EXPECT_EQ(ColourText(FirstRampColour), "#440154");
    EXPECT_EQ(ColourText(MissingColour - 1), "#FDE725");
}

TEST(Palette, LegendListsClassesPresentInOrder)
{
    Legend legend;
    // Filled out of class order on purpose: the text still puts the empty kind first and missing
    // last, and skips classes whose count is zero.
    legend.counts[MissingClass] = 5;
    legend.counts[EmptyKindClass] = 40212;
    legend.counts[ClassOfKind(0x03, 0x00)] = 7;
    Legend more;
    more.counts[EmptyKindClass] = 1;
    // Add sums class by class: 40212 + 1 gives the 40213 expected below.
    legend.Add(more);
    EXPECT_EQ(LegendText(legend),
        "0000 #1F2430 40213\n"
        "len136 " +
            ColourText(FirstRampColour + 1) +
            " 7\n"
            "missing " +
            ColourText(MissingColour) + " 5\n");
}

TEST(Tile, BlocksLieAsTheMapDoes)
{
    // An index is bx * 256 + by, and by grows upwards while pixel rows grow downwards, so the row
    // is 255 - by. 2046 is 7 * 256 + 254: column 7, row 1.
    const struct {
        std::int32_t index;
        std::size_t column, row;
    } rows[] = {
        {0, 0, 255},       // bx 0, by 0: bottom left
        {255, 0, 0},       // by 255: top left
        {256, 1, 255},     // bx 1: one to the right
        {65280, 255, 255}, // bx 255, by 0: bottom right
        {65535, 255, 0},   // top right
        {2046, 7, 1},      // bx 7, by 254
    };
    for (const auto& row : rows)
        EXPECT_EQ(TilePixelOf(row.index), row.row * TileSide + row.column) << row.index;
}

TEST(Tile, DrawsClassesAndMissingBlocks)
{
    RegionFileBuilder builder;
    // 1 + 1 + 1 + 997 makes 1000 whole records, at indices 0 to 999. The cut leaves the 0x03
    // record at index 1000 incomplete, so it is not counted and its block shows as missing.
    builder.Record(0x00, 0x00).Record(0x40, 0x00).Record(0xFF, 0xFF).Records(997, 0x00, 0x00).Record(0x03, 0x00).Cut(3);
    RegionTile tile;
    DrawRegion(builder.Bytes(), tile);
    EXPECT_EQ(tile.outcome.end, WalkEnd::EndsInside);
    EXPECT_EQ(tile.outcome.records, 1000);
    EXPECT_EQ(tile.pixels[TilePixelOf(0)], EmptyKindColour);
    EXPECT_EQ(tile.pixels[TilePixelOf(1)], FullKindColour);
    EXPECT_EQ(tile.pixels[TilePixelOf(2)], MissingColour - 1);
    EXPECT_EQ(tile.pixels[TilePixelOf(999)], EmptyKindColour);
    EXPECT_EQ(tile.pixels[TilePixelOf(1000)], MissingColour);
    EXPECT_EQ(tile.pixels[TilePixelOf(65535)], MissingColour);
    // Index 0 and the run of 997 are of the empty kind, hence 998.
    EXPECT_EQ(tile.legend.counts[EmptyKindClass], 998u);
    EXPECT_EQ(tile.legend.counts[MissingClass], 65536u - 1000u);

    // The same tile object drawn again starts afresh.
    DrawUnreadableRegion(tile);
    EXPECT_EQ(tile.legend.counts[MissingClass], 65536u);
    EXPECT_EQ(tile.legend.counts[EmptyKindClass], 0u);
    EXPECT_EQ(tile.pixels[TilePixelOf(0)], MissingColour);
}

TEST(Tile, ScaleRepeatsEachPixel)
{
    const std::uint8_t row[] = {1, 2, 3};
    std::uint8_t out[9] = {};
    ScaleRow(row, 3, out);
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 9), (std::vector<std::uint8_t>{1, 1, 1, 2, 2, 2, 3, 3, 3}));
    // The output span must hold row size times scale, here 3 * 1. The call before left 1, 1, 1 at
    // the front, so 1, 2, 3 can only come from this one.
    ScaleRow(row, 1, std::span(out, 3));
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 3), (std::vector<std::uint8_t>{1, 2, 3}));
}

} // namespace
} // namespace zelm
