/*
 * Checks that walking a region's bytes in memory and walking its file through a PieceReader give
 * the same records and the same end. The in-memory walk is held to a table of ways the data can
 * stop, and then serves as the reference for the piecewise walk over the same bytes, written to a
 * temporary folder. Both walks hand records to a callback and return the outcome separately, so
 * the tests gather the two side by side. The last test takes one reader through several files,
 * opening each before walking it.
 */
#include "base/failure.h"
#include "regionfile/filebytes.h"
#include "regionfile/regionfile.h"
#include "regionfile/walk.h"
#include "support/region_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelm {
namespace {

using fixtures::RegionFileBuilder;
using fixtures::TempDir;

// Every kind rule, over and over, so that records of all lengths cross piece boundaries.
RegionFileBuilder MixedRecords(std::size_t count)
{
    // The index below wraps with a literal 8, which must stay equal to the number of rows here.
    // Record 100, for example, takes row 100 % 8 = 4, {0x40, 0x01}.
    static constexpr std::uint8_t Kinds[][2] = {
        {0x00, 0x00}, {0x40, 0x00}, {0x03, 0x00}, {0x00, 0x01}, {0x40, 0x01}, {0xFF, 0xFF}, {0x00, 0x00}, {0x7E, 0x10}};
    RegionFileBuilder builder;
    for (std::size_t i = 0; i < count; ++i)
        builder.Record(Kinds[i % 8][0], Kinds[i % 8][1]);
    return builder;
}

// Holds its own copy of the record's bytes, so the defaulted comparison goes by content; with the
// pointer from Record it would compare addresses.
struct Seen {
    std::int32_t index;
    std::uint64_t offset;
    std::uint32_t length;
    std::vector<std::uint8_t> bytes;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// Runs the given walk with a visitor that appends to `seen`. The visitor captures by reference, so
// copies of it still fill the same list. Only the records are returned: a caller that needs the
// WalkOutcome stores it from inside its own lambda.
template <typename Walk> std::vector<Seen> Collect(Walk&& walk)
{
    std::vector<Seen> seen;
    walk([&](const Record& record) {
        seen.push_back({record.index, record.offset, record.length,
            std::vector<std::uint8_t>(record.bytes, record.bytes + record.length)});
    });
    return seen;
}

TEST(WalkRegion, EveryWayTheDataCanEnd)
{
    const RegionFileBuilder whole = RegionFileBuilder().Records(65536, 0x00, 0x00);
    // A walk takes at most 65536 records, so even a complete further record counts as 640 bytes
    // after block 65535, not as block 65536.
    const struct {
        const char* what;
        std::vector<std::uint8_t> data;
        WalkEnd end;
        std::int32_t records;
        std::string message;
    } rows[] = {
        {"nothing at all", {}, WalkEnd::EndsBefore, 0, "The region file ends before block 0"},
        {"a header cut short", RegionFileBuilder().Cut(8).Bytes(), WalkEnd::EndsBefore, 0,
            "The region file ends before block 0"},
        {"the header alone", RegionFileBuilder().Bytes(), WalkEnd::EndsBefore, 0,
            "The region file ends before block 0"},
        {"100 whole records", MixedRecords(100).Bytes(), WalkEnd::EndsBefore, 100,
            "The region file ends before block 100"},
        {"a lone kind byte", MixedRecords(100).Raw({0x40}).Bytes(), WalkEnd::EndsInside, 100,
            "The region file ends before block 100"},
        {"a record cut short", MixedRecords(101).Cut(1).Bytes(), WalkEnd::EndsInside, 100,
            "The region file ends before block 100"},
        {"65536 whole records", whole.Bytes(), WalkEnd::Whole, 65536, ""},
        {"one byte after them", RegionFileBuilder(whole).Raw({0x00}).Bytes(), WalkEnd::BytesAfter, 65536,
            "The region file has 1 byte after block 65535"},
        {"a record after them", RegionFileBuilder(whole).Record(0xFF, 0xFF).Bytes(), WalkEnd::BytesAfter, 65536,
            "The region file has 640 bytes after block 65535"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::int64_t visited = 0;
        const WalkOutcome outcome = WalkRegion(row.data, [&](const Record&) { ++visited; });
        // EndsBefore and EndsInside give the same message for block 100, so only this check tells
        // them apart.
        EXPECT_EQ(outcome.end, row.end);
        EXPECT_EQ(outcome.records, row.records);
        // A record that is cut short must not reach the visitor either: 101 records less one byte
        // give 100 visits.
        EXPECT_EQ(visited, row.records);
        EXPECT_EQ(WalkEndMessage(outcome), row.message);
    }
}

// Reading in pieces must not change what the walk sees, wherever a piece cuts a record.
TEST(WalkRegionFile, PiecesSeeWhatTheWholeSees)
{
    TempDir dir;
    // The 5000 extra bytes are more than either small capacity below, so counting them takes more
    // than one piece.
    const struct {
        const char* what;
        RegionFileBuilder builder;
    } files[] = {
        {"whole region", MixedRecords(65536)},
        {"bytes after", MixedRecords(65536).Raw(std::vector<std::uint8_t>(5000, 0x11))},
        {"cut inside a record", MixedRecords(3001).Cut(100)},
        {"header cut", RegionFileBuilder().Cut(1)},
    };
    for (const auto& file : files) {
        const std::string path = (dir.Path() / "r_conv.dat").string();
        file.builder.WriteTo(path);
        const std::vector<std::uint8_t>& bytes = file.builder.Bytes();
        WalkOutcome expected;
        const std::vector<Seen> whole = Collect([&](auto visit) { expected = WalkRegion(bytes, visit); });
        for (const std::size_t capacity : {std::size_t{4096}, std::size_t{4099}, PieceReader::DefaultCapacity}) {
            SCOPED_TRACE(std::string(file.what) + ", pieces of " + std::to_string(capacity));
            PieceReader reader(capacity);
            reader.Open(path);
            WalkOutcome outcome;
            const std::vector<Seen> pieces = Collect([&](auto visit) { outcome = WalkRegionFile(reader, visit); });
            EXPECT_EQ(outcome.end, expected.end);
            EXPECT_EQ(outcome.records, expected.records);
            EXPECT_EQ(outcome.bytesAfter, expected.bytesAfter);
            EXPECT_TRUE(pieces == whole);
        }
        // The lines add up: each record starts where the one before ended, and FindBlock agrees.
        std::uint64_t offset = RegionHeaderSize;
        // With the header cut there are no records, and this loop checks nothing.
        for (const Seen& record : whole) {
            ASSERT_EQ(record.offset, offset);
            offset += record.length;
            // 997 leaves 5 when divided by 8, so the sampled indexes 0, 997, 1994 and so on step
            // through rows 0, 5, 2, 7, 4, 1, 6, 3 of the kinds, and a whole region has every row
            // looked up.
            if (record.index % 997 == 0) {
                EXPECT_EQ(FindBlock(bytes, record.index), (BlockLocation{record.offset, record.length}));
            }
        }
    }
}

TEST(PieceReader, ReusesItsBufferAcrossFiles)
{
    TempDir dir;
    MixedRecords(65536).WriteTo(dir.Path() / "a_conv.dat");
    MixedRecords(10).WriteTo(dir.Path() / "b_conv.dat");
    PieceReader reader(4096);
    // Long, short, long: bytes left from the first file would show as more than 10 records in the
    // second, and an end remembered from the second would cut the third short.
    for (const char* name : {"a_conv.dat", "b_conv.dat", "a_conv.dat"}) {
        reader.Open((dir.Path() / name).string());
        const WalkOutcome outcome = WalkRegionFile(reader, [](const Record&) {});
        EXPECT_EQ(outcome.records, name[0] == 'a' ? 65536 : 10) << name;
    }
    EXPECT_THROW(reader.Open((dir.Path() / "missing_conv.dat").string()), Failure);
}

} // namespace
} // namespace zelm
