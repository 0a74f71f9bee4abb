/*
 * Checks QueryBlock from the outside: region files are built in a temporary folder, queried by
 * region text and index text, and the hex text or the failure message is compared in full. The
 * builder fills a record after its two kind bytes with the low byte of each position in the file,
 * so the expected text also proves where a record was found. The cases cover index and region
 * spellings, files that cannot be opened, files that end early, and sizes large enough to change
 * how the file is held.
 */
#include "base/failure.h"
#include "regionfile/regionfile.h"
#include "support/region_builder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace zelm {
namespace {

using fixtures::CurrentDirectory;
using fixtures::RegionFileBuilder;
using fixtures::TempDir;

// A temporary folder made current, holding 20_18_conv.dat with a "0000" record and a "4000" one.
class QueryBlockTest : public ::testing::Test {
protected:
    // Members are initialised before this body runs, so the folder already exists and is current
    // when the file is written. Record 0 takes offsets 18 to 23 and record 1 offsets 24 to 153.
    QueryBlockTest()
    {
        RegionFileBuilder().Record(0x00, 0x00).Record(0x40, 0x00).WriteTo(dir.Path() / "20_18_conv.dat");
    }

    // The failure message of a query that must fail.
    static std::string FailureOf(std::string_view region, std::string_view index)
    {
        // Only Failure is caught; an exception of another type leaves the helper and fails the
        // test by itself.
        try {
            QueryBlock(region, index);
        } catch (const Failure& failure) {
            return failure.what();
        }
        // ADD_FAILURE, since the fatal ASSERT macros cannot be used in a function that returns a
        // value. The empty string returned then fails the caller's comparison too, and the
        // remaining rows still run.
        ADD_FAILURE() << "query of " << region << " " << index << " succeeded";
        return {};
    }

    std::string Path(const std::string& name) const { return (dir.Path() / name).string(); }

    // Must stay declared before here, whose initialiser uses its path; destruction runs in
    // reverse, so here goes first.
    TempDir dir;
    CurrentDirectory here{dir.Path()};
};

TEST_F(QueryBlockTest, ShowsTheRecordOfTheBlock)
{
    // Record 0 lies at offset 18: its bytes after the kind count up from 18 + 2.
    EXPECT_EQ(QueryBlock("20_18", "0"), "00 00 14 15 16 17 ");
    // Record 1 starts at 18 + 6 = 24, so its bytes after the kind run from 26 (1A) to 24 + 129 =
    // 153 (99). Its 130 bytes give 130 * 3 = 390 characters.
    const std::string second = QueryBlock("20_18", "1");
    EXPECT_EQ(second.size(), 390u);
    EXPECT_TRUE(second.starts_with("40 00 1A 1B "));
    EXPECT_TRUE(second.ends_with("98 99 "));
}

// Leading blanks and a $ prefix are accepted. A negative index, down to the smallest 32-bit value,
// is an empty result and not a failure.
TEST_F(QueryBlockTest, IndexTextForms)
{
    EXPECT_EQ(QueryBlock("20_18", "   1"), QueryBlock("20_18", "1"));
    EXPECT_EQ(QueryBlock("20_18", "$1"), QueryBlock("20_18", "1"));
    EXPECT_EQ(QueryBlock("20_18", "-1"), "");
    EXPECT_EQ(QueryBlock("20_18", "-2147483648"), "");
}

TEST_F(QueryBlockTest, OpenFailuresNameTheFullPath)
{
    std::filesystem::create_directory(dir.Path() / "20_19_conv.dat");
    std::filesystem::create_directory(dir.Path() / "sub");
    // Opening a FIFO for reading normally waits for a writer, and /dev/zero never ends, so a query
    // that did not refuse these two would hang here.
    ASSERT_EQ(::mkfifo(Path("pipe_conv.dat").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir.Path() / "zero_conv.dat");

    // Messages carry the absolute path with "." and ".." folded away, while a leading blank in the
    // region text stays in the name.
    const struct {
        const char* region;
        std::string message;
    } rows[] = {
        {"20_17", "Cannot open file \"" + Path("20_17_conv.dat") + "\". No such file or directory"},
        {"", "Cannot open file \"" + Path("_conv.dat") + "\". No such file or directory"},
        {" 20_18", "Cannot open file \"" + Path(" 20_18_conv.dat") + "\". No such file or directory"},
        {"sub/../20_18x", "Cannot open file \"" + Path("20_18x_conv.dat") + "\". No such file or directory"},
        {"./nowhere/20_18", "Cannot open file \"" + Path("nowhere/20_18_conv.dat") + "\". No such file or directory"},
        {"20_19", "Cannot open file \"" + Path("20_19_conv.dat") + "\". Is a directory"},
        {"pipe", "Cannot open file \"" + Path("pipe_conv.dat") + "\". Not a regular file"},
        {"zero", "Cannot open file \"" + Path("zero_conv.dat") + "\". Not a regular file"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.region);
        EXPECT_EQ(FailureOf(row.region, "0"), row.message);
        // The file is opened before the index is looked at, so its failure wins.
        EXPECT_EQ(FailureOf(row.region, "bad"), row.message);
        // On a file that opens, -1 gives an empty text; here the failed open must still be
        // reported.
        EXPECT_EQ(FailureOf(row.region, "-1"), row.message);
    }
}

// Blanks, folders, an absolute path and even no text at all are valid region texts. Each file has
// a 00 00 record at offset 18, hence the same expected text throughout.
TEST_F(QueryBlockTest, RegionTextGoesIntoTheNameAsTyped)
{
    std::filesystem::create_directory(dir.Path() / "sub");
    RegionFileBuilder().Record(0x00, 0x00).WriteTo(dir.Path() / "sub" / "a b_conv.dat");
    RegionFileBuilder().Record(0x00, 0x00).WriteTo(dir.Path() / "_conv.dat");
    EXPECT_EQ(QueryBlock("sub/a b", "0"), "00 00 14 15 16 17 ");
    EXPECT_EQ(QueryBlock("./sub/../sub/a b", "0"), "00 00 14 15 16 17 ");
    EXPECT_EQ(QueryBlock("", "0"), "00 00 14 15 16 17 ");
    EXPECT_EQ(QueryBlock(Path("20_18"), "0"), "00 00 14 15 16 17 ");
}

TEST_F(QueryBlockTest, BadIndexAfterAGoodOpenAndTheNextQuery)
{
    // A trailing blank is refused although leading ones are accepted. Index 2 is the first one
    // past the two records, so it tests the exact end.
    const struct {
        const char* index;
        std::string message;
    } rows[] = {
        {"1 ", "'1 ' is not a valid integer value"},
        {"", "'' is not a valid integer value"},
        {"abc", "'abc' is not a valid integer value"},
        {"2", "The region file ends before block 2"},
        {"65535", "The region file ends before block 65535"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(FailureOf("20_18", row.index), row.message);
        // Nothing is left open or broken: the same file queries fine at once.
        EXPECT_EQ(QueryBlock("20_18", "0"), "00 00 14 15 16 17 ");
    }
}

TEST_F(QueryBlockTest, TruncatedFilesFailAndEmptyFilesStillGiveNegativeBlocks)
{
    // Cut(1) leaves the kind bytes of the record but not its full 130 bytes. Cut(18) takes away
    // the whole header, leaving a file of no bytes, which still opens and still answers a negative
    // index.
    RegionFileBuilder().Record(0x40, 0x00).Cut(1).WriteTo(dir.Path() / "cut_conv.dat");
    RegionFileBuilder().Cut(18).WriteTo(dir.Path() / "empty_conv.dat");
    EXPECT_EQ(FailureOf("cut", "0"), "The region file ends before block 0");
    EXPECT_EQ(FailureOf("empty", "0"), "The region file ends before block 0");
    EXPECT_EQ(QueryBlock("empty", "-5"), "");
}

// Buffers from 2 MiB up are set up differently from small ones: try sizes around that boundary
// and a whole region of the longest records.
TEST_F(QueryBlockTest, LargeFilesAroundTheBufferBoundary)
{
    constexpr std::size_t MiB2 = std::size_t{2} << 20;
    for (const std::size_t size : {MiB2 - 1, MiB2, MiB2 + 1, 3 * MiB2 + 5}) {
        SCOPED_TRACE(size);
        // "0000" records, padded by a last "0000" record whose length is cut to fit.
        const std::size_t records = (size - 18) / 6;
        RegionFileBuilder builder;
        // The filler after the last whole record must not disturb finding it. For 2 MiB, 2097152 -
        // 18 = 2097134 bytes hold 349522 records of 6 bytes and leave 2 bytes of EE.
        builder.Records(records, 0x00, 0x00).Raw(std::vector<std::uint8_t>((size - 18) % 6, 0xEE));
        ASSERT_EQ(builder.Bytes().size(), size);
        builder.WriteTo(dir.Path() / "big_conv.dat");
        const std::size_t last = records - 1;
        EXPECT_EQ(QueryBlock("big", std::to_string(last)).substr(0, 6), "00 00 ");
        if ((size - 18) % 6 == 0) {
            EXPECT_EQ(FailureOf("big", std::to_string(records)),
                "The region file ends before block " + std::to_string(records));
        }
    }

    // The largest region of 65536 records: 18 + 65536 * 640 = 41943058 bytes, and its last block
    // is reached only past all the others.
    RegionFileBuilder whole;
    whole.Records(65536, 0xFF, 0xFF).WriteTo(dir.Path() / "whole_conv.dat");
    const std::string last = QueryBlock("whole", "65535");
    EXPECT_EQ(last.size(), 3u * 640u);
    EXPECT_TRUE(last.starts_with("FF FF "));
}

TEST_F(QueryBlockTest, FileLargerThanMemoryFailsClearly)
{
    // A sparse file: its size is far beyond this machine's memory, its disk use nothing.
    const std::string name = Path("huge_conv.dat");
    {
        // resize_file needs an existing file, so an empty one is created first and closed at the
        // end of this scope.
        std::ofstream touch(name);
    }
    // 1 << 42 bytes is 4 TiB. The open succeeds, so the message expected says "Cannot read" and
    // not "Cannot open".
    std::filesystem::resize_file(name, std::uintmax_t{1} << 42);
    EXPECT_EQ(FailureOf("huge", "0"), "Cannot read file \"" + name + "\". The file is too large to hold in memory");
}

} // namespace
} // namespace zelm
