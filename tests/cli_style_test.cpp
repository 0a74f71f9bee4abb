// map and world with --where, --colour and --range: the pictures read back and the legends printed.

#include "base/failure.h"
#include "blockmap/palette.h"
#include "cli/cli.h"
#include "support/cli_run.h"
#include "support/png_read.h"
#include "support/region_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace zelm {
namespace {

using fixtures::CurrentDirectory;
using fixtures::RegionFileBuilder;
using fixtures::TempDir;

using Outcome = fixtures::CliOutcome;
using fixtures::RunInProcess;

fixtures::Pixel Colour(std::uint8_t index)
{
    const Rgba rgba = Palette()[index];
    return {rgba.r, rgba.g, rgba.b, rgba.a};
}

std::string Line(std::string_view name, std::uint8_t colour, std::uint64_t count)
{
    return std::string(name) + " " + ColourText(colour) + " " + std::to_string(count) + "\n";
}

// A temporary folder made current, holding
//   20_18_conv.dat     block i: "0000" (6 bytes) when i % 3 == 0, "4000" (130) when 1, len136 when 2;
//                      it ends before block 60000, so the blocks from there on are missing;
//   world/-1_0_conv.dat  whole: column bx 0 "0000", the rest "4000";
//   world/1_1_conv.dat   10 len136 records, then it ends;
//   world/0_1_conv.dat   a folder: a region that cannot be read.
class StyledPictureTest : public ::testing::Test {
protected:
    StyledPictureTest()
    {
        RegionFileBuilder map;
        for (int index = 0; index < 60000; ++index) {
            const int kind = index % 3;
            map.Record(kind == 2 ? 0x03 : kind == 1 ? 0x40 : 0x00, 0x00);
        }
        map.Cut(1).WriteTo("20_18_conv.dat");

        std::filesystem::create_directories("world/0_1_conv.dat");
        RegionFileBuilder west;
        west.Records(256, 0x00, 0x00).Records(65536 - 256, 0x40, 0x00).WriteTo("world/-1_0_conv.dat");
        RegionFileBuilder().Records(10, 0x03, 0x00).WriteTo("world/1_1_conv.dat");
    }

    std::vector<std::string> FolderNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The map's block (bx, by) at one pixel a block.
    static const fixtures::Pixel& Block(const fixtures::Picture& picture, int index)
    {
        return picture.At(static_cast<std::uint32_t>(index / 256), static_cast<std::uint32_t>(255 - index % 256));
    }

    TempDir dir;
    CurrentDirectory here{dir.Path()};
};

// Blocks 0 to 59998 are whole, a third of each kind but one len136 short; 59999 on are missing.
constexpr std::uint64_t ThirdOfMap = 20000;
constexpr std::uint64_t MissingOfMap = 65536 - 59999;

TEST_F(StyledPictureTest, MapWhereKeepsTheMatchingClassesAndGreysTheRest)
{
    const Outcome done = RunInProcess({"map", "20_18", "out.png", "--scale", "1", "--where", "kind = 4000 or missing"});
    EXPECT_EQ(done.code, 0) << done.err;
    EXPECT_EQ(done.err, "warning: The region file ends before block 59999.\n");
    EXPECT_EQ(done.out,
        Line("4000", FullKindColour, ThirdOfMap) + Line("missing", MissingColour, MissingOfMap) +
            Line("unmatched", NotMatchedColour, 2 * ThirdOfMap - 1));

    const fixtures::Picture picture = fixtures::ReadPng("out.png");
    ASSERT_EQ(picture.error, "");
    EXPECT_EQ(Block(picture, 0), Colour(NotMatchedColour));
    EXPECT_EQ(Block(picture, 1), Colour(FullKindColour));
    EXPECT_EQ(Block(picture, 2), Colour(NotMatchedColour));
    EXPECT_EQ(Block(picture, 59998), Colour(FullKindColour));
    EXPECT_EQ(Block(picture, 59999), Colour(MissingColour)); // cut short
    EXPECT_EQ(Block(picture, 65535), Colour(MissingColour));
}

TEST_F(StyledPictureTest, MapColourRunsTheRampOverTheValuesDrawnOrTheRangeGiven)
{
    // Lengths 6, 130 and 136: the ramp from 6 to 136 puts 130 in step 122 (from 6 + 130 x 122 / 128).
    const Outcome spanned = RunInProcess({"map", "20_18", "span.png", "--scale=1", "--colour", "length"});
    EXPECT_EQ(spanned.code, 0) << spanned.err;
    EXPECT_EQ(spanned.out,
        "range 6..136\n" + Line("6..7.015625", RampColour(0), ThirdOfMap) +
            Line("129.90625..130.921875", RampColour(122), ThirdOfMap) +
            Line("134.984375..136", RampColour(RampSteps - 1), ThirdOfMap - 1) +
            Line("no-value", NoValueColour, MissingOfMap));
    fixtures::Picture picture = fixtures::ReadPng("span.png");
    ASSERT_EQ(picture.error, "");
    EXPECT_EQ(Block(picture, 0), Colour(RampColour(0)));
    EXPECT_EQ(Block(picture, 1), Colour(RampColour(122)));
    EXPECT_EQ(Block(picture, 2), Colour(RampColour(RampSteps - 1)));
    EXPECT_EQ(Block(picture, 59999), Colour(NoValueColour));

    // A range given: values beyond it go to its ends; combined with --where.
    const Outcome ranged = RunInProcess(
        {"map", "20_18", "range.png", "--scale=1", "--colour=length", "--range", "100..0x82", "--where=not missing"});
    EXPECT_EQ(ranged.code, 0) << ranged.err;
    EXPECT_EQ(ranged.out,
        "range 100..130\n" + Line("100..100.234375", RampColour(0), ThirdOfMap) +
            Line("129.765625..130", RampColour(RampSteps - 1), 2 * ThirdOfMap - 1) +
            Line("no-value", NoValueColour, 0) + Line("unmatched", NotMatchedColour, MissingOfMap));
    picture = fixtures::ReadPng("range.png");
    ASSERT_EQ(picture.error, "");
    EXPECT_EQ(Block(picture, 0), Colour(RampColour(0)));
    EXPECT_EQ(Block(picture, 1), Colour(RampColour(RampSteps - 1)));
    EXPECT_EQ(Block(picture, 2), Colour(RampColour(RampSteps - 1)));
    EXPECT_EQ(Block(picture, 59999), Colour(NotMatchedColour));

    // The region's place comes from its name, folders before it allowed.
    std::filesystem::create_directory("sub");
    std::filesystem::copy_file("20_18_conv.dat", "sub/-3_7_conv.dat");
    const Outcome placed = RunInProcess({"map", "sub/-3_7", "place.png", "--colour", "ry", "--where", "rx = -3"});
    EXPECT_EQ(placed.code, 0) << placed.err;
    EXPECT_EQ(placed.out,
        "range 7..7\n" + Line("7..7", RampColour(0), 65536) + Line("no-value", NoValueColour, 0) +
            Line("unmatched", NotMatchedColour, 0));
    // A name that does not give the place cannot be drawn by a query or a value.
    std::filesystem::copy_file("20_18_conv.dat", "sub/backup_conv.dat");
    const Outcome unplaced = RunInProcess({"map", "sub/backup", "backup.png", "--where", "length > 6"});
    EXPECT_EQ(unplaced.code, 1);
    EXPECT_EQ(unplaced.err, "map --where and --colour take a region named RX_RY, not \"backup\"\n");
    EXPECT_FALSE(std::filesystem::exists("backup.png"));
}

TEST_F(StyledPictureTest, WorldWhereAndColourCombined)
{
    const Outcome done = RunInProcess({"world", "world", "world.png", "--where", "length > 6", "--colour", "length"});
    EXPECT_EQ(done.code, 0) << done.err;
    // The unreadable 0_1 and the missing blocks of 1_1 do not match; nor does the "0000" column of -1_0.
    EXPECT_EQ(done.out,
        "range 130..136\n" + Line("130..130.046875", RampColour(0), 65536 - 256) +
            Line("135.953125..136", RampColour(RampSteps - 1), 10) + Line("no-value", NoValueColour, 0) +
            Line("unmatched", NotMatchedColour, 256 + 65536 + 65526) + "regions 3\n");

    const fixtures::Picture picture = fixtures::ReadPng("world.png");
    ASSERT_EQ(picture.error, "");
    ASSERT_EQ(picture.width, 3u * 256u);
    ASSERT_EQ(picture.height, 2u * 256u);
    EXPECT_EQ(picture.At(0, 511), Colour(NotMatchedColour));            // -1_0, bx 0: "0000"
    EXPECT_EQ(picture.At(1, 511), Colour(RampColour(0)));               // -1_0, bx 1
    EXPECT_EQ(picture.At(300, 300).a, 0);                               // 0_0 is a gap
    EXPECT_EQ(picture.At(300, 0), Colour(NotMatchedColour));            // 0_1 cannot be read
    EXPECT_EQ(picture.At(512, 255), Colour(RampColour(RampSteps - 1))); // 1_1, block 0
    EXPECT_EQ(picture.At(512, 0), Colour(NotMatchedColour));            // 1_1, block 255: missing
}

TEST_F(StyledPictureTest, WorldColourSpanCountsEveryRegionAndARangeClamps)
{
    // The span is taken over all regions, the unreadable one included: index 0 is in none but 0_1.
    const Outcome spanned = RunInProcess({"world", "world", "span.png", "--colour", "index", "--where", "missing"});
    EXPECT_EQ(spanned.code, 0) << spanned.err;
    EXPECT_TRUE(spanned.out.starts_with("range 0..65535\n" + Line("0..511.9921875", RampColour(0), 512 + 502)))
        << spanned.out;
    EXPECT_TRUE(spanned.out.ends_with(Line("65023.0078125..65535", RampColour(RampSteps - 1), 2 * 512) +
        Line("no-value", NoValueColour, 0) + Line("unmatched", NotMatchedColour, 65536 + 10) + "regions 3\n"))
        << spanned.out;

    // rx is there for every block, read or not (0_1 has it): -1 and 1 lie beyond the range and are clamped.
    const Outcome ranged = RunInProcess({"world", "world", "range.png", "--colour", "rx", "--range", "-0.5..0.5"});
    EXPECT_EQ(ranged.code, 0) << ranged.err;
    EXPECT_EQ(ranged.out,
        "range -0.5..0.5\n" + Line("-0.5..-0.4921875", RampColour(0), 65536) +
            Line("0..0.0078125", RampColour(64), 65536) + Line("0.4921875..0.5", RampColour(RampSteps - 1), 65536) +
            Line("no-value", NoValueColour, 0) + "regions 3\n");
    const fixtures::Picture picture = fixtures::ReadPng("range.png");
    ASSERT_EQ(picture.error, "");
    EXPECT_EQ(picture.At(0, 511), Colour(RampColour(0)));
    EXPECT_EQ(picture.At(512, 0), Colour(RampColour(RampSteps - 1)));
}

// Every usage error is told before anything is read or written: the region files need not even be
// there, and no picture appears.
TEST_F(StyledPictureTest, UsageErrorsComeFirst)
{
    const struct {
        std::vector<std::string_view> options;
        std::string message;
    } rows[] = {
        {{"--where", "length >"}, "query: column 9: expected a value after \">\""},
        {{"--where", "lenght > 5"}, "query: column 1: unknown field \"lenght\""},
        {{"--where"}, "--where needs a value"},
        {{"--colour", "length > 5"}, "value: column 8: expected the end of the value"},
        {{"--colour", "u16le@"}, "value: column 7: expected a byte offset after \"u16le@\""},
        {{"--colour="}, "value: column 1: expected a field"},
        {{"--colour", "length", "--range", "5..1"}, "--range A..B takes A no larger than B, not '5..1'"},
        {{"--colour", "length", "--range"}, "--range needs a value"},
        {{"--range", "1..5"}, "--range goes with --colour"},
        {{"--colour", "index", "--range", "1..5", "--where", "("}, "query: column 2: expected a test after \"(\""},
    };
    const std::string notNumbers[] = {"", "1", "1..", "..5", "1...5", "a..b", "1.5.", "1e..2", "0x..1", "1 ..5 6",
        "+1..2", ".5..1", "0X1..2", "1.0x5", "1e999..2"};
    for (const char* command : {"map", "world"}) {
        const std::string_view from = command == std::string_view("map") ? "20_17" : "nowhere";
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(command) + " " + row.message);
            std::vector<std::string_view> args = {command, from, "out.png"};
            args.insert(args.end(), row.options.begin(), row.options.end());
            const Outcome refused = RunInProcess(args);
            EXPECT_EQ(refused.code, 2);
            EXPECT_EQ(refused.out, "");
            // A query or value that does not parse is told by its message alone, which names the column.
            if (row.message.starts_with("query:") || row.message.starts_with("value:"))
                EXPECT_EQ(refused.err, ReportText(row.message) + "\n");
            else
                EXPECT_TRUE(refused.err.starts_with("zelm-cli: " + row.message + "\n\nUsage: zelm-cli")) << refused.err;
        }
        for (const std::string& range : notNumbers) {
            SCOPED_TRACE(std::string(command) + " --range " + range);
            const Outcome refused = RunInProcess({command, from, "out.png", "--colour", "length", "--range", range});
            EXPECT_EQ(refused.code, 2);
            EXPECT_TRUE(refused.err.starts_with("range: column ")) << refused.err;
        }
    }
    // Numbers as queries write them, blanks around them allowed.
    for (const std::string_view range : {"-1.5..0x7F", "0x0..0xfF", "1e2..2E+3", " 7 .. 7 ", "-2e-3..-1e-3"}) {
        const Outcome done =
            RunInProcess({"map", "20_18", "out.png", "--force", "--colour", "length", "--range", range});
        EXPECT_EQ(done.code, 0) << range << ": " << done.err;
    }
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"20_18_conv.dat", "out.png", "world"}));
    // map and world alone take them.
    const Outcome blocks = RunInProcess({"blocks", "20_18", "--where", "length > 6"});
    EXPECT_EQ(blocks.code, 2);
    EXPECT_TRUE(blocks.err.starts_with("zelm-cli: blocks does not take '--where'\n")) << blocks.err;
}

} // namespace
} // namespace zelm
