/*
 * Gets single blocks' records out of a region file by reading one column at a time.
 * ReadBlockRecord picks the column, ReadColumnRecords fills a ColumnRecords from the file, CaseOf
 * then tells whether that column holds the block, and RecordOf copies the record out. RecordOf
 * must come after a Found from CaseOf, because it looks the block up unchecked.
 */
#include "regionfile/recordread.h"

#include "base/failure.h"
#include "regionfile/walk.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace zelm {
namespace {

// The longest record: kind bytes FF xx, 130 + 2 * 255 bytes.
constexpr std::uint64_t LongestRecord = 640;

} // namespace

RecordCase ColumnRecords::CaseOf(std::int32_t block) const
{
    // The index decides first: a block past its records is EndsBefore even when reading the column
    // ended as Changed or Unreadable.
    if (block >= indexedRecords)
        return RecordCase::EndsBefore;
    if (result != RecordCase::Found)
        return result;
    // The file held fewer whole records here than when it was indexed.
    if (block < firstBlock || block - firstBlock >= static_cast<std::int32_t>(starts.size()))
        return RecordCase::Changed;
    return RecordCase::Found;
}

BlockRecord RecordOf(const ColumnRecords& column, std::int32_t block)
{
    const std::uint32_t start = column.starts[static_cast<std::size_t>(block - column.firstBlock)];
    const std::uint8_t k0 = column.bytes[start];
    const std::uint8_t k1 = column.bytes[start + 1];
    const auto length = static_cast<std::uint32_t>(RecordLength(k0, k1));
    const auto first = column.bytes.begin() + static_cast<std::ptrdiff_t>(start);
    return {column.base + start, length, k0, k1, {first, first + length}};
}

ColumnRecords ReadColumnRecords(
    const std::string& path, const SparseIndex& index, const FileStamp& stamp, std::int32_t column)
{
    ColumnRecords read;
    read.firstBlock = column * ColumnBlocks;
    read.indexedRecords = index.outcome.records;
    if (column < 0 || static_cast<std::size_t>(column) >= IndexedColumns || read.firstBlock >= read.indexedRecords) {
        read.result = RecordCase::EndsBefore;
        return read;
    }
    // Where the column's records lie: up to the next column's first record, or for the last column the
    // file holds, as far as its whole records can reach.
    const std::uint64_t start = index.columnOffsets[static_cast<std::size_t>(column)];
    // With 600 indexed records, column 1 stops at block 512 and ends at column 2's offset, while
    // column 2 stops at block 600 and takes the file size as its end.
    const std::int32_t lastBlock = std::min(read.firstBlock + ColumnBlocks, read.indexedRecords);
    std::uint64_t end =
        lastBlock < read.indexedRecords ? index.columnOffsets[static_cast<std::size_t>(column) + 1] : stamp.size;
    // Bytes after the last record must not swell the read: 88 blocks left in a last column get at
    // most 88 * 640 = 56320 bytes.
    end = std::min(end, start + LongestRecord * static_cast<std::uint64_t>(lastBlock - read.firstBlock));
    // The subtraction that sizes the buffer is unsigned and would wrap for an end before start.
    if (end < start) {
        read.result = RecordCase::Changed;
        return read;
    }

    try {
        std::uint64_t size = 0;
        const FileDescriptor file = OpenRegularFile(path, size);
        // Stamped through the open descriptor, so the file checked is the file read, even if the
        // path is replaced meanwhile.
        const std::optional<FileStamp> now = StampOfFile(file.Get());
        if (!now || *now != stamp) {
            read.result = RecordCase::Changed;
            return read;
        }
        read.bytes.resize(static_cast<std::size_t>(end - start));
        ssize_t got = 0;
        do
            got = ::pread(file.Get(), read.bytes.data(), read.bytes.size(), static_cast<off_t>(start));
        while (got < 0 && errno == EINTR);
        if (got < 0)
            FailFile("Cannot read", path, SystemErrorText(errno));
        // A short read leaves records out: the blocks past them read as changed.
        read.bytes.resize(static_cast<std::size_t>(got));
    } catch (const Failure& failure) {
        read.result = RecordCase::Unreadable;
        read.why = failure.what();
        read.bytes.clear();
        return read;
    }
    read.base = start;
    read.starts.reserve(static_cast<std::size_t>(lastBlock - read.firstBlock));
    // The bytes begin at a record, not at the file header, so the walk starts at offset 0 instead
    // of the default 18.
    WalkRecords(read.bytes, start, WalkPosition{read.firstBlock, 0}, lastBlock,
        [&](const Record& record) { read.starts.push_back(static_cast<std::uint32_t>(record.offset - start)); });
    return read;
}

RecordRead ReadBlockRecord(
    const std::string& path, const SparseIndex& index, const FileStamp& stamp, std::int32_t block)
{
    const ColumnRecords column = ReadColumnRecords(path, index, stamp, block / ColumnBlocks);
    RecordRead read;
    read.result = column.CaseOf(block);
    if (read.result == RecordCase::Unreadable)
        read.why = column.why;
    if (read.result == RecordCase::Found)
        read.record = RecordOf(column, block);
    return read;
}

} // namespace zelm
