/*
 * Checks the arithmetic that links world points, blocks and regions. A region is 256 by 256 blocks
 * of 128 points each, and point 0,0 is the corner of region 20_18. BlockAtWorld turns a point into
 * a place, BlockRect turns a place back into its points, and WorldBlock and Step work on one block
 * grid that runs across region borders. Places beyond the 32-bit region numbers are held at the
 * outermost block. The last tests read places from typed text.
 */
#include "base/failure.h"
#include "coords/coords.h"
#include "coords/regionname.h"
#include "fieldtext/fieldtext.h"
#include "world/geometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

namespace zelm {

// Readable failures for EXPECT_EQ on places.
void PrintTo(const BlockPlace& place, std::ostream* out)
{
    *out << RegionName(place.region) << " column " << place.bx << " row " << place.by;
}

namespace {

// Region numbers use the whole 32-bit range, so world coordinates and grid numbers derived from
// them need 64 bits.
constexpr std::int32_t MinRegion = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t MaxRegion = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t MinX = -70368744833024;        // (-2^31 - 20) * 32768
constexpr std::int64_t MaxX = 70368743489536 + 32767; // (2^31 - 1 - 20) * 32768 + 32767
constexpr std::int64_t MinY = -70368744767488;        // (-2^31 - 18) * 32768

// A corner is the region number less 20 (x) or 18 (y), times 32768: RegionX0(0) is -20 * 32768 =
// -655360. At MinRegion even the subtraction leaves the 32-bit range, so the number must be
// widened before it.
TEST(RegionCorner, ExactForEveryRegionNumber)
{
    EXPECT_EQ(RegionX0(20), 0);
    EXPECT_EQ(RegionY0(18), 0);
    EXPECT_EQ(RegionX0(21), 32768);
    EXPECT_EQ(RegionY0(17), -32768);
    EXPECT_EQ(RegionX0(0), -655360);
    EXPECT_EQ(RegionY0(0), -589824);
    EXPECT_EQ(RegionX0(MinRegion), MinX);
    EXPECT_EQ(RegionX0(MaxRegion), MaxX - 32767);
    EXPECT_EQ(RegionY0(MinRegion), MinY);
}

TEST(BlockAtWorld, FloorsAcrossEveryBorder)
{
    // Division must round down, not towards zero. For y = -200 the region is 18 - 1 = 17, leaving
    // 32568 points from its corner, and 32568 / 128 gives row 254. Truncation would pick region 18
    // and a negative row. Each axis is limited on its own, so a point past one end keeps its
    // proper place on the other.
    const struct {
        std::int64_t x;
        std::int64_t y;
        BlockPlace place;
    } rows[] = {
        {0, 0, {{20, 18}, 0, 0}},
        {127, 128, {{20, 18}, 0, 1}},
        {128, 127, {{20, 18}, 1, 0}},
        {32767, 32767, {{20, 18}, 255, 255}},
        {32768, 32768, {{21, 19}, 0, 0}},
        {1000, -200, {{20, 17}, 7, 254}},
        {-1, -1, {{19, 17}, 255, 255}},
        {-128, -129, {{19, 17}, 255, 254}},
        {-32768, -32769, {{19, 16}, 0, 255}},
        {-655360, -589824, {{0, 0}, 0, 0}},
        // Below region 0 the regions go on; the Position command would keep region 0 here.
        {-655361, -589825, {{-1, -1}, 255, 255}},
        {-688128, 0, {{-1, 18}, 0, 0}},
        {-688129, 0, {{-2, 18}, 255, 0}},
        // The ends of the 32-bit region numbers, and points beyond them.
        {MinX, MinY, {{MinRegion, MinRegion}, 0, 0}},
        {MaxX, 0, {{MaxRegion, 18}, 255, 0}},
        {MaxX - 128, 0, {{MaxRegion, 18}, 254, 0}},
        {MinX - 1, MinY - 1, {{MinRegion, MinRegion}, 0, 0}},
        {MaxX + 1, 0, {{MaxRegion, 18}, 255, 0}},
        {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
            {{MinRegion, MaxRegion}, 0, 255}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        EXPECT_EQ(BlockAtWorld(row.x, row.y), row.place);
    }
}

TEST(BlockAtWorld, AgreesWithThePositionCommandWhereItsSumsArePlain)
{
    // Points from the corner of region 0/0 up to the last whose sums fit in 32 bits.
    const struct {
        std::int32_t x;
        std::int32_t y;
    } rows[] = {
        {0, 0},
        {1000, -200},
        {-1, -1},
        {32767, 32768},
        {-655360, -589824},
        {-655233, -589697},
        {-300000, 400000},
        {123456, -98765},
        {5000000, 7000001},
        {2146828287, 2146893823},
    };
    // The last row reaches the limit exactly: 2146828287 + 655360 and 2146893823 + 589824 are both
    // 2147483647.
    for (const auto& row : rows) {
        const std::string position = IntToField(row.x) + "," + IntToField(row.y);
        SCOPED_TRACE(position);
        // The command takes and returns text, so the point is printed for it and the computed
        // place is printed for the comparison.
        const RegionBlock command = PositionToBlock(position);
        const BlockPlace place = BlockAtWorld(row.x, row.y);
        EXPECT_EQ(RegionName(place.region), command.region);
        EXPECT_EQ(IntToField(place.Index()), command.block);
    }
}

TEST(WorldBlock, OneGridAcrossRegionBorders)
{
    // The region is widened first, since MinRegion * 256 would overflow in 32 bits.
    constexpr std::int64_t MinGrid = std::int64_t{MinRegion} * 256;
    constexpr std::int64_t MaxGrid = std::int64_t{MaxRegion} * 256 + 255;
    // A grid number is region * 256 plus the column or row inside it: 17 * 256 + 254 = 4606. The
    // way back must round down as well, so that -257 becomes region -2, column 255.
    const struct {
        BlockPlace place;
        WorldBlock block;
    } rows[] = {
        {{{0, 0}, 0, 0}, {0, 0}},
        {{{20, 18}, 0, 0}, {5120, 4608}},
        {{{20, 17}, 7, 254}, {5127, 4606}},
        {{{20, 18}, 255, 255}, {5375, 4863}},
        {{{21, 19}, 0, 0}, {5376, 4864}},
        {{{-1, -1}, 255, 255}, {-1, -1}},
        {{{-1, 0}, 0, 0}, {-256, 0}},
        {{{-2, 3}, 255, 1}, {-257, 769}},
        {{{MinRegion, MaxRegion}, 0, 255}, {MinGrid, MaxGrid}},
        {{{MaxRegion, MinRegion}, 255, 0}, {MaxGrid, MinGrid}},
    };
    for (const auto& row : rows) {
        // Uses the PrintTo overload, so a failing row is named by its region, column and row.
        SCOPED_TRACE(testing::PrintToString(row.place));
        EXPECT_EQ(WorldBlock::Of(row.place), row.block);
        EXPECT_EQ(row.block.Place(), row.place);
        EXPECT_EQ(row.block.Region(), row.place.region);
        // Taking the offsets inside the region away leaves its first block, as in 5127 - 7 = 5120.
        // The outer parentheses keep the macro from splitting its arguments at the comma in the
        // braces.
        EXPECT_EQ(WorldBlock::CornerOf(row.place.region),
            (WorldBlock{row.block.column - row.place.bx, row.block.row - row.place.by}));
    }
}

TEST(WorldBlock, BeyondTheGridStandsForItsOutermostBlock)
{
    constexpr std::int64_t MinGrid = std::int64_t{MinRegion} * 256;
    constexpr std::int64_t MaxGrid = std::int64_t{MaxRegion} * 256 + 255;
    constexpr std::int64_t Huge = std::numeric_limits<std::int64_t>::max();
    // -Huge - 1 is the lowest 64-bit value, so the limiting itself must not overflow. Place and
    // Region must agree on the region even out here.
    const struct {
        WorldBlock block;
        BlockPlace place;
    } rows[] = {
        {{MinGrid - 1, MaxGrid + 1}, {{MinRegion, MaxRegion}, 0, 255}},
        {{-Huge - 1, Huge}, {{MinRegion, MaxRegion}, 0, 255}},
        {{Huge, 0}, {{MaxRegion, 0}, 255, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.block.column) + "," + std::to_string(row.block.row));
        EXPECT_EQ(row.block.Place(), row.place);
        EXPECT_EQ(row.block.Region(), row.place.region);
    }
}

TEST(BlockRect, CoversExactlyTheBlocksPoints)
{
    const BlockPlace places[] = {
        {{20, 18}, 0, 0},
        {{20, 17}, 7, 254},
        {{19, 17}, 255, 255},
        {{-5, 100}, 128, 3},
        {{MinRegion, MinRegion}, 0, 0},
        {{MaxRegion, MaxRegion}, 255, 255},
    };
    for (const BlockPlace& place : places) {
        SCOPED_TRACE(testing::PrintToString(place));
        const WorldRect rect = BlockRect(place);
        // Both corners belong to the block, so 128 points give a difference of 127.
        EXPECT_EQ(rect.x1 - rect.x0, 127);
        EXPECT_EQ(rect.y1 - rect.y0, 127);
        EXPECT_EQ(BlockAtWorld(rect.x0, rect.y0), place);
        EXPECT_EQ(BlockAtWorld(rect.x1, rect.y1), place);
        // The point diagonally outside a corner lies in the diagonal neighbour. At the ends of the
        // world both sides of the comparison stop at the same block, so the check holds there too.
        EXPECT_EQ(BlockAtWorld(rect.x0 - 1, rect.y0 - 1), Step(place, -1, -1));
        EXPECT_EQ(BlockAtWorld(rect.x1 + 1, rect.y1 + 1), Step(place, 1, 1));
    }
    // Column 7 starts at 7 * 128 = 896, and row 254 of region row 17 at -32768 + 254 * 128 = -256.
    EXPECT_EQ(BlockRect({{20, 17}, 7, 254}), (WorldRect{896, -256, 1023, -129}));
}

TEST(Step, CrossesRegionBordersAndStopsAtTheEnds)
{
    // Steps carry over several regions: 10 + 600 = 610 is two regions and column 98, while 10 -
    // 600 = -590 is three regions back and row 178. A step past the end stops at the last block
    // instead of wrapping, and the extreme int steps need a sum wider than 32 bits.
    const struct {
        BlockPlace from;
        int dx;
        int dy;
        BlockPlace to;
    } rows[] = {
        {{{20, 18}, 3, 4}, 0, 0, {{20, 18}, 3, 4}},
        {{{20, 18}, 255, 0}, 1, 0, {{21, 18}, 0, 0}},
        {{{21, 18}, 0, 0}, -1, 0, {{20, 18}, 255, 0}},
        {{{20, 18}, 5, 0}, 0, -1, {{20, 17}, 5, 255}},
        {{{20, 17}, 5, 255}, 0, 1, {{20, 18}, 5, 0}},
        {{{0, 0}, 0, 0}, -1, -1, {{-1, -1}, 255, 255}},
        {{{20, 18}, 10, 10}, 600, -600, {{22, 15}, 98, 178}},
        {{{20, 18}, 10, 10}, -600, 600, {{17, 20}, 178, 98}},
        {{{MaxRegion, 0}, 255, 3}, 1, 0, {{MaxRegion, 0}, 255, 3}},
        {{{MaxRegion, 0}, 250, 3}, 100, 0, {{MaxRegion, 0}, 255, 3}},
        {{{MinRegion, MinRegion}, 0, 0}, -1, -1, {{MinRegion, MinRegion}, 0, 0}},
        {{{MinRegion, MaxRegion}, 3, 254}, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
            {{MinRegion, MaxRegion}, 0, 255}},
        {{{MaxRegion - 1, 0}, 255, 0}, 1, 0, {{MaxRegion, 0}, 0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.from) + " by " + std::to_string(row.dx) + "," + std::to_string(row.dy));
        EXPECT_EQ(Step(row.from, row.dx, row.dy), row.to);
    }
}

TEST(PositionToPoint, ReadsAsThePositionCommand)
{
    EXPECT_EQ(PositionToPoint("1000,-200"), std::make_pair(1000, -200));
    EXPECT_EQ(PositionToPoint("  $80,x80"), std::make_pair(128, 128));
    // Only the first ten characters after the comma are read; all eleven digits would be beyond 32
    // bits.
    EXPECT_EQ(PositionToPoint("0,12345678901"), std::make_pair(0, 1234567890));
}

TEST(ParseGoTo, PositionsAndRegionBlocks)
{
    // A comma anywhere makes the text a position; otherwise a blank separates a region name from a
    // block index. The index counts down a column first, so 2046 = 7 * 256 + 254 is column 7, row
    // 254. Extra blanks around either field are dropped.
    const struct {
        const char* text;
        BlockPlace place;
    } rows[] = {
        {"1000,-200", {{20, 17}, 7, 254}},
        {"20_17 2046", {{20, 17}, 7, 254}},
        {"100_5 0", {{100, 5}, 0, 0}},
        {"-3_18 65535", {{-3, 18}, 255, 255}},
        {"  20_17   7 ", {{20, 17}, 0, 7}},
        {"20_17 $7FE", {{20, 17}, 7, 254}},
        {"-1,-1", {{19, 17}, 255, 255}},
        {"-655361,0", {{-1, 18}, 255, 0}}, // by geometry, not by the command's truncation
        {"0, 0", {{20, 18}, 0, 0}},        // a blank, but also a comma: a position
        {"  $80,x80", {{20, 18}, 1, 1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ParseGoTo(row.text).place, row.place);
    }
    EXPECT_EQ(ParseGoTo("1000,-200").place.Index(), 2046);
}

TEST(ParseGoTo, FailuresNameTheWrongField)
{
    // $FFFFFFFF is read as -1 before the range check, so the message shows -1. Everything after
    // the name is one index field, which is why "7 8" is quoted whole, and a position is split at
    // its first comma, leaving "2,3" as the second number. A name with a leading zero is refused.
    const struct {
        const char* text;
        const char* message;
    } rows[] = {
        {"20_17 65536", "Block index 65536 is outside 0 to 65535"},
        {"20_17 -1", "Block index -1 is outside 0 to 65535"},
        {"20_17 $FFFFFFFF", "Block index -1 is outside 0 to 65535"}, {"020_17 1", "'020_17' is not a region name"},
        {"x_y z", "'x_y' is not a region name"}, // the name is checked first
        {"20_17 x", "'x' is not a valid integer value"}, {"20_17 7 8", "'7 8' is not a valid integer value"},
        {"", "'' is not a valid integer value"}, {"   ", "'' is not a valid integer value"},
        {"20_17", "'' is not a valid integer value"}, // no blank: a position without a comma
        {"1,2,3", "'2,3' is not a valid integer value"},
        {"20_17 2046,5", "'20_17 2046' is not a valid integer value"}, // a comma: a position
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        try {
            ParseGoTo(row.text);
            ADD_FAILURE() << "accepted";
        } catch (const Failure& failure) {
            // Both sides are C strings, which EXPECT_EQ would compare by address.
            EXPECT_STREQ(failure.what(), row.message);
        }
    }
}

} // namespace
} // namespace zelm
