#include "regionfile/filebytes.h"
#include "regionfile/recordread.h"
#include "regionfile/sparseindex.h"
#include "regionfile/walk.h"
#include "support/region_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zelm {
namespace {

using fixtures::RegionFileBuilder;
using fixtures::TempDir;

// Records of every kind rule and of many lengths, so that columns differ in size.
RegionFileBuilder MixedRecords(std::size_t count)
{
    static constexpr std::uint8_t Kinds[][2] = {{0x00, 0x00}, {0x40, 0x00}, {0x03, 0x00}, {0x00, 0x01}, {0x40, 0x01},
        {0xFF, 0xFF}, {0x00, 0x00}, {0x7E, 0x10}, {0x11, 0x02}};
    RegionFileBuilder builder;
    for (std::size_t i = 0; i < count; ++i)
        builder.Record(Kinds[i % 9][0], Kinds[i % 9][1]);
    return builder;
}

// A region file as the viewer indexes it: the sparse index and the stamp from one walk of the file.
struct Indexed {
    SparseIndex index;
    FileStamp stamp;
    std::vector<BlockRecord> records; // every whole record, as the full walk sees it
};

Indexed IndexFile(const std::string& path)
{
    Indexed indexed;
    PieceReader reader(PieceReader::MinimumCapacity);
    reader.Open(path);
    indexed.index.outcome = WalkRegionFile(reader, [&](const Record& record) {
        AddToIndex(indexed.index, record);
        indexed.records.push_back(
            {record.offset, record.length, record.k0, record.k1, {record.bytes, record.bytes + record.length}});
    });
    indexed.stamp = *reader.StampAtOpen();
    return indexed;
}

// Every block's record read through the index is the full walk's record; every block after the last
// whole one is EndsBefore. Files that end early, inside a record, inside the header, and hold bytes after.
TEST(ReadColumnRecords, TheIndexFindsWhatTheFullWalkFinds)
{
    TempDir dir;
    const struct {
        const char* name;
        RegionFileBuilder file;
        std::int32_t records;
    } rows[] = {
        {"whole", MixedRecords(65536), 65536},
        {"bytes after", MixedRecords(65536).Raw({1, 2, 3}), 65536},
        {"ends before a column", MixedRecords(3 * 256), 768},
        {"ends within a column", MixedRecords(1000), 1000},
        {"ends inside a record", MixedRecords(1001).Cut(3), 1000},
        {"ends inside the first record of a column", MixedRecords(513).Cut(1), 512},
        {"the header alone", RegionFileBuilder(), 0},
        {"inside the header", RegionFileBuilder().Cut(5), 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = (dir.Path() / (std::string(row.name) + ".dat")).string();
        row.file.WriteTo(path);
        const Indexed indexed = IndexFile(path);
        ASSERT_EQ(indexed.index.outcome.records, row.records);
        for (std::int32_t column = 0; column < 256; ++column) {
            const ColumnRecords read = ReadColumnRecords(path, indexed.index, indexed.stamp, column);
            for (std::int32_t block = column * 256; block < (column + 1) * 256; ++block) {
                if (block >= row.records) {
                    ASSERT_EQ(read.CaseOf(block), RecordCase::EndsBefore) << block;
                    continue;
                }
                ASSERT_EQ(read.CaseOf(block), RecordCase::Found) << block;
                ASSERT_EQ(RecordOf(read, block), indexed.records[std::size_t(block)]) << block;
            }
        }
        // One block at a time, at the edges of columns and of the file.
        for (const std::int32_t block : {0, 255, 256, row.records - 1, row.records, 65535}) {
            if (block < 0)
                continue;
            const RecordRead read = ReadBlockRecord(path, indexed.index, indexed.stamp, block);
            if (block < row.records) {
                ASSERT_EQ(read.result, RecordCase::Found) << block;
                EXPECT_EQ(*read.record, indexed.records[std::size_t(block)]) << block;
            } else {
                EXPECT_EQ(read.result, RecordCase::EndsBefore) << block;
                EXPECT_FALSE(read.record.has_value());
            }
        }
    }
}

// A file that is no longer the one indexed is never read as if it were: a rewrite (even of the same
// bytes), a cut, a removal; and a file whose stamp matches but holds fewer records reads as changed
// from the first record it lacks.
TEST(ReadColumnRecords, AChangedFileIsToldNotMisread)
{
    TempDir dir;
    const std::string path = (dir.Path() / "0_0_conv.dat").string();
    const RegionFileBuilder file = MixedRecords(65536);
    file.WriteTo(path);
    const Indexed indexed = IndexFile(path);
    ASSERT_EQ(ReadBlockRecord(path, indexed.index, indexed.stamp, 2046).result, RecordCase::Found);

    FileStamp moved = indexed.stamp;
    moved.modifiedNs += 1;
    EXPECT_EQ(ReadBlockRecord(path, indexed.index, moved, 2046).result, RecordCase::Changed);

    file.WriteTo(path); // the same bytes again: a new status-change time
    const RecordRead rewritten = ReadBlockRecord(path, indexed.index, indexed.stamp, 2046);
    EXPECT_EQ(rewritten.result, RecordCase::Changed);
    EXPECT_FALSE(rewritten.record.has_value());

    std::filesystem::resize_file(path, 18 + 6 * 100);
    EXPECT_EQ(ReadBlockRecord(path, indexed.index, indexed.stamp, 2046).result, RecordCase::Changed);
    // The index alone says where the file ended: no need to look at it.
    EXPECT_EQ(ReadBlockRecord(path, IndexFile(path).index, indexed.stamp, 2046).result, RecordCase::EndsBefore);

    // Same stamp, fewer records (as a file that changes without its stamp telling would be).
    const Indexed cut = IndexFile(path);
    const RecordRead fewer = ReadBlockRecord(path, indexed.index, cut.stamp, 150);
    EXPECT_EQ(fewer.result, RecordCase::Changed);
    const ColumnRecords column = ReadColumnRecords(path, indexed.index, cut.stamp, 0);
    EXPECT_EQ(column.CaseOf(3), RecordCase::Found);
    EXPECT_EQ(column.CaseOf(4), RecordCase::Changed);

    std::filesystem::remove(path);
    const RecordRead gone = ReadBlockRecord(path, indexed.index, indexed.stamp, 2046);
    EXPECT_EQ(gone.result, RecordCase::Unreadable);
    EXPECT_TRUE(gone.why.starts_with("Cannot open file \"")) << gone.why;
    EXPECT_TRUE(gone.why.ends_with("0_0_conv.dat\". No such file or directory")) << gone.why;

    std::filesystem::create_directory(path);
    EXPECT_TRUE(ReadBlockRecord(path, indexed.index, indexed.stamp, 0).why.ends_with(". Is a directory"));
}

} // namespace
} // namespace zelm
