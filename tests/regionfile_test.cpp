/*
 * Checks the byte-level functions on data built in memory, with no file involved. RecordLength
 * gives a record's size from its two kind bytes, and those sizes are the steps by which the
 * offsets expected from FindBlock grow, starting after the 18-byte header. DumpBytes turns bytes
 * into the hex text. Much of the weight lies on the ends of the data, where one byte decides
 * between a location and a Failure.
 */
#include "base/failure.h"
#include "regionfile/regionfile.h"
#include "support/region_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zelm {
namespace {

using fixtures::RegionFileBuilder;

TEST(RecordLength, EachKindRule)
{
    // The rows fit 130 + 2 * k0, with two exceptions when k1 is 0: 00 00 is 6 and 40 00 is 130. So
    // 41 00 gives 130 + 2 * 65 = 260, and 40 01 gives 130 + 2 * 64 = 258. In these rows k1 matters
    // only as zero or not zero.
    const struct {
        std::uint8_t k0, k1;
        std::size_t length;
    } rows[] = {
        {0x00, 0x00, 6},
        {0x40, 0x00, 130},
        {0x03, 0x00, 136},
        {0x00, 0x01, 130},
        {0x40, 0x01, 258},
        {0xFF, 0xFF, 640},
        {0x00, 0x40, 130},
        {0x01, 0x00, 132},
        {0x3F, 0x00, 256},
        {0x41, 0x00, 260},
        {0xFF, 0x00, 640},
    };
    for (const auto& row : rows) {
        // Widened to int so that the trace shows plain numbers rather than characters.
        SCOPED_TRACE(testing::PrintToString(std::vector<int>{row.k0, row.k1}));
        EXPECT_EQ(RecordLength(row.k0, row.k1), row.length);
    }
}

// With equal records the offset is 18 + n * length; block 50 of the second file lies at 18 + 50 *
// 130 = 6518.
TEST(FindBlock, UniformFilesPutRecordsAtFixedSteps)
{
    RegionFileBuilder zeros;
    zeros.Records(100, 0x00, 0x00);
    RegionFileBuilder forties;
    forties.Records(100, 0x40, 0x00);
    for (const std::int32_t n : {0, 1, 2, 50, 99}) {
        const auto un = static_cast<std::size_t>(n);
        EXPECT_EQ(FindBlock(zeros.Bytes(), n), (BlockLocation{18 + 6 * un, 6}));
        EXPECT_EQ(FindBlock(forties.Bytes(), n), (BlockLocation{18 + 130 * un, 130}));
    }
}

TEST(FindBlock, MixedKindsWalkEveryRecord)
{
    // No two neighbours have the same length, so a wrong step shows in the next offset. The
    // records start at 18, 154, 284, 542 and 1182.
    RegionFileBuilder builder;
    builder.Record(0x03, 0x00).Record(0x00, 0x01).Record(0x40, 0x01).Record(0xFF, 0xFF).Record(0x00, 0x00);
    const std::size_t lengths[] = {136, 130, 258, 640, 6};
    std::size_t offset = 18;
    for (std::int32_t n = 0; n < 5; ++n) {
        const auto un = static_cast<std::size_t>(n);
        EXPECT_EQ(FindBlock(builder.Bytes(), n), (BlockLocation{offset, lengths[un]})) << "block " << n;
        EXPECT_EQ(builder.OffsetOf(un), offset);
        offset += lengths[un];
    }
}

TEST(FindBlock, NegativeIndexIsEmptyWithoutLookingAtTheData)
{
    // The result is offset 18 with length 0 even when the data has no byte 18, so the offset alone
    // does not prove that there is data there.
    const std::vector<std::uint8_t> nothing;
    for (const std::int32_t n : {-1, -2, -65536, INT32_MIN}) {
        EXPECT_EQ(FindBlock(nothing, n), (BlockLocation{18, 0}));
        EXPECT_EQ(FindBlock(RegionFileBuilder().Record(0xFF, 0xFF).Bytes(), n), (BlockLocation{18, 0}));
    }
}

// Every place the data can end before the walk reaches the end of block n.
TEST(FindBlock, FailsWhereTheDataEndsEarly)
{
    // The header is 18 bytes; the copy below stops one byte short of it.
    const std::vector<std::uint8_t> header = RegionFileBuilder().Bytes();
    const std::vector<std::uint8_t> shortHeader(header.begin(), header.begin() + 17);
    // The message names the block asked for, not the one where the data ended: with record 0 cut
    // short and block 3 wanted, it says block 3. A lone kind byte is not enough, since the length
    // depends on both.
    const struct {
        const char* what;
        std::vector<std::uint8_t> data;
        std::int32_t n;
    } rows[] = {
        {"empty data", {}, 0},
        {"header cut short", shortHeader, 0},
        {"header alone", header, 0},
        {"one kind byte of record 0", RegionFileBuilder().Raw({0x00}).Bytes(), 0},
        {"record 0 one byte short", RegionFileBuilder().Record(0x00, 0x00).Cut(1).Bytes(), 0},
        {"record 0 long kind cut", RegionFileBuilder().Record(0xFF, 0xFF).Cut(1).Bytes(), 0},
        {"no record 1", RegionFileBuilder().Record(0x00, 0x00).Bytes(), 1},
        {"one kind byte of record 1", RegionFileBuilder().Record(0x00, 0x00).Raw({0x40}).Bytes(), 1},
        {"record 1 one byte short", RegionFileBuilder().Records(2, 0x40, 0x00).Cut(1).Bytes(), 1},
        {"record 0 short, asking for 3", RegionFileBuilder().Record(0x40, 0x00).Cut(100).Bytes(), 3},
        {"far beyond the end", RegionFileBuilder().Records(10, 0x00, 0x00).Bytes(), INT32_MAX},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        try {
            FindBlock(row.data, row.n);
            ADD_FAILURE() << "found a location";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.what(), "The region file ends before block " + std::to_string(row.n));
        }
    }
}

TEST(FindBlock, RecordEndingExactlyAtTheEndIsFound)
{
    // Record 1 covers 24 to 663 in 664 bytes. An end equal to the data's size must count as whole.
    RegionFileBuilder builder;
    builder.Record(0x00, 0x00).Record(0xFF, 0xFF);
    EXPECT_EQ(FindBlock(builder.Bytes(), 1), (BlockLocation{24, 640}));
    EXPECT_EQ(builder.Bytes().size(), 24u + 640u);
}

TEST(FindBlock, LastBlockOfAWholeRegion)
{
    RegionFileBuilder builder;
    builder.Records(65536, 0xFF, 0xFF);
    EXPECT_EQ(FindBlock(builder.Bytes(), 65535), (BlockLocation{18 + 65535 * 640, 640}));
    // One index past the last record has no data left and must throw.
    EXPECT_THROW(FindBlock(builder.Bytes(), 65536), Failure);
}

TEST(DumpBytes, TwoDigitsAndABlankPerByte)
{
    EXPECT_EQ(DumpBytes({}), "");
    const std::vector<std::uint8_t> record{0x00, 0x00, 0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(DumpBytes(record), "00 00 12 34 56 78 ");

    // Covers every byte value. Byte i is written at position 3 * i, which the checks below use to
    // pick out single bytes.
    std::vector<std::uint8_t> all(256);
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<std::uint8_t>(i);
    const std::string text = DumpBytes(all);
    ASSERT_EQ(text.size(), 3u * 256u);
    EXPECT_EQ(text.substr(0, 12), "00 01 02 03 ");
    EXPECT_EQ(text.substr(3 * 0x0A, 3), "0A ");
    // Taken up to the end of the text, so this also proves that the blank after the last byte is
    // kept.
    EXPECT_EQ(text.substr(3 * 0xFF), "FF ");
    EXPECT_EQ(text.find('\n'), std::string::npos);
}

} // namespace
} // namespace zelm
