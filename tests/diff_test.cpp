// zelm-cli diff over a small pair of worlds: the lines, JSON Lines and counts, the order of regions
// and blocks, the limit, the warnings of files that end early, the exit statuses, and the picture of
// the differences read back from its PNG with its legend.

#include "cli/cli.h"
#include "support/cli_run.h"
#include "support/png_read.h"
#include "support/region_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zelm {
namespace {

using fixtures::RegionFileBuilder;
using fixtures::RunInProcess;
using fixtures::TempDir;
using Bytes = std::vector<std::uint8_t>;

void Write(const std::filesystem::path& path, const Bytes& bytes)
{
    // `bytes` brings its own header, so the 18 bytes the builder starts with have to go first.
    // Otherwise each offset the tests expect would be 18 too low.
    RegionFileBuilder().Cut(18).Raw(bytes).WriteTo(path);
}

// OLD and NEW, regions listed in another order than they are compared (rx, then ry):
//   -1_-1  65,536 "0000" records; NEW: its header's last byte and block 1 made a "4000" record
//   -2_5   only in OLD: removed
//   0_-3   65,536 "4000" records; NEW: byte 10 of block 70 changed
//   0_4    the same as 0_-3; NEW ends inside block 65530: blocks 65530 to 65535 vanished
//   1_0    only in NEW: added
//   3_3    the same file on both sides
class DiffTest : public ::testing::Test {
protected:
    // Writes the whole pair of worlds anew for each test. The members below are already set when
    // this body runs, so the folder paths can be used here.
    DiffTest()
    {
        std::filesystem::create_directories(oldFolder);
        std::filesystem::create_directories(newFolder);
        const Bytes empties = RegionFileBuilder().Records(65536, 0x00, 0x00).Bytes();
        const Bytes fulls = RegionFileBuilder().Records(65536, 0x40, 0x00).Bytes();
        Write(oldFolder / "-1_-1_conv.dat", empties);
        Bytes changed = empties;
        // Byte 17 is the last of the 18 header bytes. It lies ahead of the records, so the
        // replacement of block 1 below doesn't move it.
        changed[17] ^= 1;
        Bytes full(130, 0);
        full[0] = 0x40;
        // Block 1 of a file of 6-byte records lies at 18 + 6 = 24 and ends before 30. The 130
        // bytes put in its place push each later record 124 bytes on, yet only block 1 may be
        // reported, which shows that blocks are matched by index and not by offset.
        changed.erase(changed.begin() + 24, changed.begin() + 30);
        changed.insert(changed.begin() + 24, full.begin(), full.end());
        Write(newFolder / "-1_-1_conv.dat", changed);
        Write(oldFolder / "-2_5_conv.dat", empties);
        Write(oldFolder / "0_-3_conv.dat", fulls);
        changed = fulls;
        // Block 70 starts at 18 + 130 * 70 = 9118, the offset expected in the JSON line, and byte
        // 10 of it is the one expected as `first`.
        changed[18 + 130 * 70 + 10] ^= 1;
        Write(newFolder / "0_-3_conv.dat", changed);
        Write(oldFolder / "0_4_conv.dat", fulls);
        changed = fulls;
        // Leaves 7 of the 130 bytes of block 65530. A block that is cut short counts as missing,
        // so it vanishes together with the five after it.
        changed.resize(18 + 130 * 65530 + 7);
        Write(newFolder / "0_4_conv.dat", changed);
        Write(newFolder / "1_0_conv.dat", empties);
        Write(oldFolder / "3_3_conv.dat", fulls);
        // One file under two names, so the region is the same on both sides and must give no line.
        // In the picture it still has to appear, in the colour of equal blocks.
        std::filesystem::create_hard_link(oldFolder / "3_3_conv.dat", newFolder / "3_3_conv.dat");
    }

    // The members below are each made from the ones above, so their order matters: directory,
    // folders, names, warning.
    TempDir dir;
    const std::filesystem::path oldFolder = dir.Path() / "old";
    const std::filesystem::path newFolder = dir.Path() / "new";
    const std::string oldName = oldFolder.string();
    const std::string newName = newFolder.string();
    // The only warning this pair of worlds gives, as 0_4 in NEW is the only file that ends early.
    const std::string cutWarning = "warning: " + newName + "/0_4_conv.dat: The region file ends before block 65530.\n";
};

TEST_F(DiffTest, LinesJsonAndCountsInOrder)
{
    // Positions follow from region and block. Block 65530 is column 255, row 250 (255 * 256 +
    // 250), so x is (0 - 20) * 32768 + 255 * 128 = -622720 and y is (4 - 18) * 32768 + 250 * 128 =
    // -426752. Each next block lies 128 further in y.
    const std::string vanished = "0_4 65530 -622720,-426752 vanished 4000:130 missing\n"
                                 "0_4 65531 -622720,-426624 vanished 4000:130 missing\n"
                                 "0_4 65532 -622720,-426496 vanished 4000:130 missing\n"
                                 "0_4 65533 -622720,-426368 vanished 4000:130 missing\n"
                                 "0_4 65534 -622720,-426240 vanished 4000:130 missing\n"
                                 "0_4 65535 -622720,-426112 vanished 4000:130 missing\n";
    // A header difference takes a line of its own ahead of the region's blocks, while `--count`
    // puts it at the end of the region's line. Region 3_3 has no difference and is absent from
    // each form, counts included.
    const struct {
        std::vector<std::string_view> options;
        std::string out;
    } rows[] = {
        {{},
            "-2_5 removed\n"
            "-1_-1 header\n"
            "-1_-1 1 -688128,-622464 kind 0000:6 4000:130\n"
            "0_-3 70 -655360,-679168 bytes 4000:130 4000:130\n" +
                vanished + "1_0 added\n"},
        {{"--json"},
            "{\"region\":\"-2_5\",\"change\":\"removed\"}\n"
            "{\"region\":\"-1_-1\",\"change\":\"header\"}\n"
            "{\"region\":\"-1_-1\",\"change\":\"kind\",\"block\":1,\"x\":-688128,\"y\":-622464,"
            "\"old\":{\"kind\":\"0000\",\"length\":6,\"offset\":24},"
            "\"new\":{\"kind\":\"4000\",\"length\":130,\"offset\":24}}\n"
            "{\"region\":\"0_-3\",\"change\":\"bytes\",\"block\":70,\"x\":-655360,\"y\":-679168,"
            "\"old\":{\"kind\":\"4000\",\"length\":130,\"offset\":9118},"
            "\"new\":{\"kind\":\"4000\",\"length\":130,\"offset\":9118},\"differing\":1,\"first\":10}\n"
            "{\"region\":\"0_4\",\"change\":\"vanished\",\"block\":65530,\"x\":-622720,\"y\":-426752,"
            "\"old\":{\"kind\":\"4000\",\"length\":130,\"offset\":8518918},\"new\":null}\n"},
        {{"--count"},
            "-2_5 removed\n"
            "-1_-1 kind 1 bytes 0 appeared 0 vanished 0 header\n"
            "0_-3 kind 0 bytes 1 appeared 0 vanished 0\n"
            "0_4 kind 0 bytes 0 appeared 0 vanished 6\n"
            "1_0 added\n"
            "total kind 1 bytes 1 appeared 0 vanished 6 added 1 removed 1\n"},
        {{"--count", "--json"},
            "{\"region\":\"-2_5\",\"change\":\"removed\"}\n"
            "{\"region\":\"-1_-1\",\"kind\":1,\"bytes\":0,\"appeared\":0,\"vanished\":0,\"header\":true,\"tail\":false}"
            "\n"
            "{\"region\":\"0_-3\",\"kind\":0,\"bytes\":1,\"appeared\":0,\"vanished\":0,\"header\":false,\"tail\":false}"
            "\n"
            "{\"region\":\"0_4\",\"kind\":0,\"bytes\":0,\"appeared\":0,\"vanished\":6,\"header\":false,\"tail\":false}"
            "\n"
            "{\"region\":\"1_0\",\"change\":\"added\"}\n"
            "{\"total\":{\"kind\":1,\"bytes\":1,\"appeared\":0,\"vanished\":6,\"added\":1,\"removed\":1}}\n"},
    };
    for (const auto& row : rows) {
        std::vector<std::string_view> args{"diff", oldName, newName};
        // The options come after the two names. The views point into the fixture's strings and the
        // row, which both outlive the run.
        args.insert(args.end(), row.options.begin(), row.options.end());
        const fixtures::CliOutcome outcome = RunInProcess(args);
        SCOPED_TRACE(::testing::PrintToString(row.options));
        EXPECT_EQ(outcome.code, 1);
        // Applies to `--json` alone. With `--count` as well there is one line per region, and the
        // output is compared whole.
        if (row.options.size() == 1 && row.options[0] == "--json") {
            // Only the first line of each kind of difference is spelled out above.
            std::string kept;
            for (std::size_t at = 0; at < outcome.out.size();) {
                // One past the line break, so `line` keeps its break and `at` lands on the start
                // of the next line. This counts on the output ending in a line break.
                const std::size_t end = outcome.out.find('\n', at) + 1;
                const std::string line = outcome.out.substr(at, end - at);
                // Drops the lines of blocks 65531 to 65535, which share the digits 6553 with block
                // 65530, and the line of the added region. What is left must match the row
                // exactly, order included.
                if (line.find("\"block\":6553") == std::string::npos ||
                    line.find("\"block\":65530") != std::string::npos)
                    if (line.find("added") == std::string::npos)
                        kept += line;
                at = end;
            }
            EXPECT_EQ(kept, row.out);
        } else {
            EXPECT_EQ(outcome.out, row.out);
        }
        // The same for each form: the warning goes to stderr, once, and never mixes with the lines
        // or the JSON.
        EXPECT_EQ(outcome.err, cutWarning);
    }
}

TEST_F(DiffTest, TheLimitStopsAfterSoManyLines)
{
    // The limit counts lines over all regions together, and a header line counts as one. A limit
    // of 5 therefore stops inside 0_4, after the first of its six vanished blocks. With `--count`
    // the total line comes on top of the limit and sums only the regions listed before it: the
    // changed byte of 0_-3 is not in it.
    const struct {
        std::vector<std::string_view> options;
        const char* out;
    } rows[] = {
        {{"--limit", "1"}, "-2_5 removed\n"},
        {{"--limit", "3"}, "-2_5 removed\n-1_-1 header\n-1_-1 1 -688128,-622464 kind 0000:6 4000:130\n"},
        {{"--limit=5"},
            "-2_5 removed\n-1_-1 header\n-1_-1 1 -688128,-622464 kind 0000:6 4000:130\n"
            "0_-3 70 -655360,-679168 bytes 4000:130 4000:130\n"
            "0_4 65530 -622720,-426752 vanished 4000:130 missing\n"},
        {{"--count", "--limit", "2"},
            "-2_5 removed\n-1_-1 kind 1 bytes 0 appeared 0 vanished 0 header\n"
            "total kind 1 bytes 0 appeared 0 vanished 0 added 0 removed 1\n"},
    };
    for (const auto& row : rows) {
        std::vector<std::string_view> args{"diff", oldName, newName};
        args.insert(args.end(), row.options.begin(), row.options.end());
        const fixtures::CliOutcome outcome = RunInProcess(args);
        SCOPED_TRACE(::testing::PrintToString(row.options));
        EXPECT_EQ(outcome.code, 1);
        EXPECT_EQ(outcome.out, row.out);
    }
}

TEST_F(DiffTest, TwoRegionFilesAreOneRegionNamedByNew)
{
    const std::string oldFile = (oldFolder / "0_-3_conv.dat").string();
    // Lies outside both folders and has another region number than OLD, so the output shows which
    // name is used. Region 7_-7 puts block 70 at (7 - 20) * 32768 = -425984 and (-7 - 18) * 32768
    // + 70 * 128 = -810240; by OLD's name it would be -655360,-679168.
    const std::string newFile = (dir.Path() / "7_-7_conv.dat").string();
    std::filesystem::copy_file(newFolder / "0_-3_conv.dat", newFile);
    const fixtures::CliOutcome outcome = RunInProcess({"diff", oldFile, newFile});
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.out, "7_-7 70 -425984,-810240 bytes 4000:130 4000:130\n");
    EXPECT_EQ(outcome.err, "");
}

TEST_F(DiffTest, ExitStatuses)
{
    const std::filesystem::path copy = dir.Path() / "copy";
    // Separate files with equal contents, so status 0 has to come from comparing them, unlike the
    // row of a folder and itself.
    std::filesystem::copy(oldFolder, copy);
    const std::filesystem::path empty = dir.Path() / "empty";
    std::filesystem::create_directory(empty);
    const std::filesystem::path other = dir.Path() / "other";
    std::filesystem::create_directory(other);
    std::filesystem::create_directory(other / "0_-3_conv.dat"); // a region, though it cannot be read
    const std::string oldFile = (oldFolder / "0_-3_conv.dat").string();
    const std::string notRegion = (dir.Path() / "notes.txt").string();
    // Has the contents of a proper region file, so the name alone is what gets it refused.
    std::filesystem::copy_file(oldFile, notRegion);
    const std::string missing = (dir.Path() / "missing").string();
    const struct {
        const char* name;
        // Owned strings, because several are made from temporary paths that are gone once the
        // table is built. The views in `args` below point into them.
        std::vector<std::string> args;
        int code;
        // Compared as a prefix, so an empty text fits any stderr and such a row checks the status
        // alone.
        std::string err; // the start of stderr
    } rows[] = {
        {"a folder and itself", {oldName, oldName}, 0, ""},
        {"a folder and a copy", {oldName, copy.string()}, 0, ""},
        {"a file and a copy", {oldFile, (copy / "0_-3_conv.dat").string()}, 0, ""},
        {"differences", {oldName, newName}, 1, cutWarning},
        {"a region that cannot be read on one side", {oldName, other.string()}, 1, "warning: Cannot open file"},
        {"one argument", {oldName}, 2, "Usage:"},
        {"a side that does not exist", {oldName, missing}, 2, "Cannot open \"" + missing + "\""},
        {"a folder and a file", {oldName, oldFile}, 2, "\"" + oldName + "\" is a folder but"},
        {"NEW not named as a region file", {oldFile, notRegion}, 2, "The file \"" + notRegion + "\" is not named"},
        {"no region file on either side", {empty.string(), empty.string()}, 2, "Neither \""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string_view> args{"diff"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const fixtures::CliOutcome outcome = RunInProcess(args);
        EXPECT_EQ(outcome.code, row.code);
        EXPECT_TRUE(outcome.err.starts_with(row.err)) << outcome.err;
    }
}

// The picture: regions of both sides where they lie, each block in the colour of its change, regions on
// one side only in that side's colour; the legend after the lines, the lines as without a picture.
TEST_F(DiffTest, PictureOfTheChangesAndItsLegend)
{
    using fixtures::Pixel;
    const std::string picture = (dir.Path() / "diff.png").string();
    // The same comparison without a picture gives the expected lines, so the test holds the two
    // runs against each other and repeats no line here.
    const fixtures::CliOutcome plain = RunInProcess({"diff", oldName, newName});
    const fixtures::CliOutcome outcome = RunInProcess({"diff", oldName, newName, "--picture", picture});
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.err, cutWarning);
    // Four regions exist on both sides, 4 * 65536 = 262144 blocks. Less the 1 + 1 + 6 changed
    // ones, 262136 are the same. Regions on one side add all their 65536 blocks to added or
    // removed, and the changed header of -1_-1 counts nowhere, as it is no block.
    EXPECT_EQ(outcome.out,
        plain.out +
            "same #8A8A8A 262136\nkind #E69F00 1\nbytes #0072B2 1\nvanished #D55E00 6\n"
            "added #F0E442 65536\nremoved #CC79A7 65536\n");

    const fixtures::Picture png = fixtures::ReadPng(picture);
    ASSERT_EQ(png.error, "");
    // rx -2 to 3, ry 5 down to -3.
    EXPECT_EQ(png.width, 6u * 256);
    // Nine regions high, with the highest ry on top, though no region has ry 2, 1, 0 or -2. Places
    // without a region stay transparent.
    EXPECT_EQ(png.height, 9u * 256);
    const Pixel grey{0x8A, 0x8A, 0x8A, 255};
    const struct {
        const char* what;
        // At one pixel per block, x is (rx + 2) * 256 + block / 256, and y is (5 - ry) * 256 + 255
        // - block % 256, since blocks run upwards from the bottom of a region. Block 70 of 0_-3
        // comes to 512 and 8 * 256 + 185; block 65530 of 0_4 comes to 512 + 255 = 767 and 256 + 5.
        std::uint32_t x, y;
        Pixel pixel;
    } pixels[] = {
        {"-2_5 removed", 0, 0, {0xCC, 0x79, 0xA7, 255}},
        {"-2_5 removed, far corner", 255, 255, {0xCC, 0x79, 0xA7, 255}},
        {"1_0 added", 3 * 256 + 17, 5 * 256 + 200, {0xF0, 0xE4, 0x42, 255}},
        {"-1_-1 block 0 the same", 256, 6 * 256 + 255, grey},
        {"-1_-1 block 1 of another kind", 256, 6 * 256 + 254, {0xE6, 0x9F, 0x00, 255}},
        {"0_-3 block 70 other bytes", 512, 8 * 256 + 185, {0x00, 0x72, 0xB2, 255}},
        {"0_-3 block 71 the same", 512, 8 * 256 + 184, grey},
        {"0_4 block 65530 vanished", 767, 256 + 5, {0xD5, 0x5E, 0x00, 255}},
        {"0_4 block 65529 the same", 767, 256 + 6, grey},
        {"3_3 one file on both sides", 5 * 256, 2 * 256, grey},
        {"no region at -2_4", 0, 256, {0, 0, 0, 0}},
    };
    for (const auto& p : pixels) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(png.At(p.x, p.y).a, p.pixel.a);
        // Where nothing is drawn only the alpha matters, so the colour under a transparent pixel
        // is left open.
        if (p.pixel.a != 0) {
            EXPECT_EQ(png.At(p.x, p.y), p.pixel);
        }
    }

    // --json: the legend as JSON Lines too; --count and --limit leave the picture whole.
    const std::string counted = (dir.Path() / "counted.png").string();
    const fixtures::CliOutcome json =
        RunInProcess({"diff", oldName, newName, "--json", "--count", "--limit", "1", "--picture", counted});
    EXPECT_EQ(json.code, 1);
    EXPECT_TRUE(json.out.ends_with("{\"class\":\"added\",\"colour\":\"#F0E442\",\"blocks\":65536}\n"
                                   "{\"class\":\"removed\",\"colour\":\"#CC79A7\",\"blocks\":65536}\n"))
        << json.out;
    // Equal in each pixel, although the limit of 1 ends the lines at the first region. The regions
    // after it still have to be compared for the picture.
    EXPECT_EQ(fixtures::ReadPng(counted).pixels, png.pixels);
}

TEST_F(DiffTest, PictureAtAScaleOfOneRegion)
{
    const std::string oldFile = (oldFolder / "0_-3_conv.dat").string();
    const std::string newFile = (newFolder / "0_-3_conv.dat").string();
    const std::string picture = (dir.Path() / "one.png").string();
    const fixtures::CliOutcome outcome = RunInProcess({"diff", oldFile, newFile, "--picture", picture, "--scale", "2"});
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.out, "0_-3 70 -655360,-679168 bytes 4000:130 4000:130\nsame #8A8A8A 65535\nbytes #0072B2 1\n");
    const fixtures::Picture png = fixtures::ReadPng(picture);
    // Stops here on a wrong size, as the pixels read below would otherwise lie outside the
    // picture. One region of 256 blocks a side at scale 2 gives 512.
    ASSERT_EQ(png.width, 512u);
    ASSERT_EQ(png.height, 512u);
    // Block 70: column 0, row 185 from the top, two by two pixels.
    for (const auto& [x, y] : {std::pair{0u, 370u}, {1u, 370u}, {0u, 371u}, {1u, 371u}})
        EXPECT_EQ(png.At(x, y), (fixtures::Pixel{0x00, 0x72, 0xB2, 255})) << x << "," << y;
    // The nearest pixels outside the square: to the right block 326 in column 1, and below it
    // block 69. Both are unchanged, so the colour must not spread past its two by two pixels.
    EXPECT_EQ(png.At(2, 370), (fixtures::Pixel{0x8A, 0x8A, 0x8A, 255}));
    EXPECT_EQ(png.At(0, 372), (fixtures::Pixel{0x8A, 0x8A, 0x8A, 255}));
}

// A picture that cannot be written is trouble (2): refused before any line, nothing left behind; an
// existing picture is replaced only with --force.
TEST_F(DiffTest, PictureNamesAndForce)
{
    const std::filesystem::path existing = dir.Path() / "existing.png";
    fixtures::RegionFileBuilder().Cut(0).Raw({'o', 'l', 'd'}).WriteTo(existing);
    // Taken from the file as written, to tell after each refusal that it was not replaced.
    const std::uintmax_t existingSize = std::filesystem::file_size(existing);
    const std::string overRegion = (dir.Path() / "5_5_conv.dat").string();
    const std::string noFolder = (dir.Path() / "nowhere" / "d.png").string();
    // Each row must fail with status 2, even though the two worlds differ and would give 1.
    // Trouble with the picture or its options goes ahead of the result of the comparison.
    const struct {
        const char* name;
        std::vector<std::string> options;
        int code;
        std::string err; // the start of stderr, or all of it with the warning
    } rows[] = {
        {"an existing picture", {"--picture", existing.string()}, 2,
            "The file \"" + existing.string() + "\" already exists; add --force to replace it.\n"},
        {"a region file's name", {"--picture", overRegion}, 2, ""},
        {"a folder that does not exist", {"--picture", noFolder}, 2, "Cannot write file"},
        {"--scale without --picture", {"--scale", "2"}, 2, "zelm-cli: --scale and --force go with --picture"},
        {"--force without --picture", {"--force"}, 2, "zelm-cli: --scale and --force go with --picture"},
        {"--scale above 4", {"--picture", noFolder, "--scale", "5"}, 2, "zelm-cli: --scale takes a whole number"},
        {"--picture without a name", {"--picture"}, 2, "zelm-cli: --picture needs a value"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string_view> args{"diff", oldName, newName};
        args.insert(args.end(), row.options.begin(), row.options.end());
        const fixtures::CliOutcome outcome = RunInProcess(args);
        EXPECT_EQ(outcome.code, row.code);
        // Shows that the refusal comes before the comparison prints anything, also for the missing
        // folder, which is found out only by trying to write.
        EXPECT_EQ(outcome.out, "");
        EXPECT_FALSE(outcome.err.empty());
        EXPECT_TRUE(outcome.err.starts_with(row.err)) << outcome.err;
        EXPECT_FALSE(std::filesystem::exists(overRegion));
        EXPECT_EQ(std::filesystem::file_size(existing), existingSize);
    }
    // Lists the entries directly inside the directory, without going into the two folders, so each
    // folder counts once.
    const std::vector<std::filesystem::path> left = {
        std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()};
    EXPECT_EQ(left.size(), 3u) << "old, new, existing.png: no temporary file is left";

    // The options of the first row with `--force` added. The status is that of the comparison
    // again, and the file can now be read as a picture six regions wide.
    const fixtures::CliOutcome forced =
        RunInProcess({"diff", oldName, newName, "--picture", existing.string(), "--force"});
    EXPECT_EQ(forced.code, 1);
    EXPECT_EQ(fixtures::ReadPng(existing).width, 6u * 256);
}

} // namespace
} // namespace zelm
