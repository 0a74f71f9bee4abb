#pragma once
// Where a region's records lie, kept small: the file offset of the first record of every column (block
// c * 256), taken during a walk of the whole file, with how that walk ended. With it the record of any
// block is found by reading the records of one column at most, never the file from its start.

#include "regionfile/walk.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace zelm {

inline constexpr std::size_t IndexedColumns = 256; // columns of a region, one offset each
inline constexpr std::int32_t ColumnBlocks = 256;  // blocks of a column

struct SparseIndex {
    // columnOffsets[c] is the offset of block c * 256's record; meaningful for c * 256 < outcome.records.
    // A whole region is at most 18 + 65536 * 640 bytes long, so 32 bits hold every offset.
    std::array<std::uint32_t, IndexedColumns> columnOffsets{};
    WalkOutcome outcome;
    friend bool operator==(const SparseIndex&, const SparseIndex&) = default;
};

// Takes the column offsets from a walk's records: call it for every record, in order.
inline void AddToIndex(SparseIndex& index, const Record& record)
{
    if (record.index % ColumnBlocks == 0)
        index.columnOffsets[static_cast<std::size_t>(record.index / ColumnBlocks)] =
            static_cast<std::uint32_t>(record.offset);
}

} // namespace zelm
