#pragma once
// One block's record read through a region's sparse index: the records of its column at most, with one
// read, from a file checked to be the one the index was taken from. What the map viewer shows of a block.

#include "regionfile/filebytes.h"
#include "regionfile/sparseindex.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelm {

// Why a block has a record or none.
enum class RecordCase {
    Found,      // the record is there
    EndsBefore, // the file (as indexed) ends before this block
    Unreadable, // the file cannot be opened or read now; `why` says why
    Changed,    // the file is not the one the index was taken from, or no longer holds what it said
};

// The records of one column of a region (blocks column * 256 to column * 256 + 255), as far as the
// file holds them whole.
struct ColumnRecords {
    RecordCase result = RecordCase::Found; // Found when the records could be read; else why not
    std::string why;                       // for Unreadable: the failure's message
    std::int32_t firstBlock = 0;           // column * 256
    std::uint64_t base = 0;                // the file offset of bytes[0]
    std::vector<std::uint8_t> bytes;       // the column's bytes, as read
    std::vector<std::uint32_t> starts;     // starts[i]: where block firstBlock + i's record lies in bytes
    std::int32_t indexedRecords = 0;       // the index's whole records: blocks from here on end the file

    // What there is of `block` (in this column): Found with the record, or the case why there is none.
    RecordCase CaseOf(std::int32_t block) const;
};

// One record, copied out: where it lies and its bytes, kind bytes included.
struct BlockRecord {
    std::uint64_t offset = 0;
    std::uint32_t length = 0;
    std::uint8_t k0 = 0;
    std::uint8_t k1 = 0;
    std::vector<std::uint8_t> bytes;
    friend bool operator==(const BlockRecord&, const BlockRecord&) = default;
};

// The record of `block` from a column that holds it (CaseOf(block) == Found).
BlockRecord RecordOf(const ColumnRecords& column, std::int32_t block);

// Reads the records of column `column` (0 to 255) of the region file `path`, whose sparse index is
// `index`, taken when the file had the stamp `stamp`. Opens the file and checks its stamp (Changed when
// it differs), then reads with one pread from the column's first record to the next column's (for the
// last indexed column, as far as the file held whole records) and walks them with WalkRecords.
// Columns the index says the file ends before are EndsBefore without opening the file. Never throws
// Failure: a file that cannot be opened or read is Unreadable with the failure's message.
ColumnRecords ReadColumnRecords(
    const std::string& path, const SparseIndex& index, const FileStamp& stamp, std::int32_t column);

// The record of `block` (0 to 65535) read as ReadColumnRecords reads its column; the record when the
// case is Found.
struct RecordRead {
    RecordCase result = RecordCase::Found;
    std::string why;
    std::optional<BlockRecord> record;
};
RecordRead ReadBlockRecord(
    const std::string& path, const SparseIndex& index, const FileStamp& stamp, std::int32_t block);

} // namespace zelm
