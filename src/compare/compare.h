#pragma once
// Two versions of a region file compared block by block: each block's change from its two records,
// and a region's differences found in one pass over both files, piece by piece.

#include "coords/regionname.h"
#include "regionfile/filebytes.h"
#include "regionfile/walk.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelm {

// How a block differs between OLD and NEW.
enum class BlockChange : std::uint8_t {
    Same,     // both whole and equal, or both missing
    Kind,     // both whole, the kind bytes differ
    Bytes,    // both whole, same kind (so the same length), other bytes differ
    Appeared, // missing in OLD, whole in NEW
    Vanished, // whole in OLD, missing in NEW
};

inline constexpr std::size_t BlockChangeCount = 5;

// "same", "kind", "bytes", "appeared", "vanished".
std::string_view BlockChangeName(BlockChange change);

// One side's record of a block; `whole` false when that file does not hold it whole.
struct RecordSide {
    bool whole = false;
    std::uint8_t k0 = 0;
    std::uint8_t k1 = 0;
    std::uint32_t length = 0;
    std::uint64_t offset = 0;
};

// A block that differs.
struct BlockDifference {
    std::int32_t index = 0;
    BlockChange change = BlockChange::Same;
    RecordSide old;
    RecordSide now;              // NEW's record
    std::uint32_t differing = 0; // Bytes: how many byte positions differ
    std::uint32_t first = 0;     // Bytes: the first of them, from the record's start
};

// Classifies one block from its records, each null when that side does not hold it whole. Fills
// change, old, now and, for Bytes, differing and first; index is left to the caller.
BlockDifference ClassifyBlock(const Record* old, const Record* now);

// How many blocks of each change, the Same left out.
struct ChangeCounts {
    std::uint64_t kind = 0;
    std::uint64_t bytes = 0;
    std::uint64_t appeared = 0;
    std::uint64_t vanished = 0;

    void Add(BlockChange change);
    std::uint64_t Blocks() const { return kind + bytes + appeared + vanished; }
    ChangeCounts& operator+=(const ChangeCounts& other);
    friend bool operator==(const ChangeCounts&, const ChangeCounts&) = default;
};

// What the comparison of one region is asked to keep.
struct RegionCompareKeep {
    // Each differing block, in index order (else only the counts).
    bool blocks = true;
    // Each block's change, all 65536 of them: what a difference picture colours.
    bool classes = false;
    // When given, the differing blocks are handed here in index order, a piece at a time, instead of
    // being kept: lets a caller turn them into text on the worker without holding them.
    std::function<void(std::span<const BlockDifference> blocks)> piece;
    // With piece: called when a file fails to read midway and the comparison starts over without it;
    // what was handed on so far is to be dropped.
    std::function<void()> restart;
};

// The differences of one region present on both sides.
struct RegionComparison {
    bool header = false; // the 18-byte header differs, or only one file holds it
    bool tail = false;   // the bytes after block 65535 differ in count or content
    ChangeCounts counts;
    std::vector<BlockDifference> blocks; // with RegionCompareKeep::blocks and no piece
    std::vector<BlockChange> classes;    // with RegionCompareKeep::classes: 65536 entries
    std::vector<std::string> warnings;   // about either file, as `world` gives them: OLD's first
    bool sameFile = false;               // both names lead to one file: nothing was read

    std::uint64_t Differences() const { return counts.Blocks() + (header ? 1 : 0) + (tail ? 1 : 0); }
};

// Compares the region files `oldPath` and `newPath` in one pass over both, through the two readers
// (each reused from file to file; no file is held whole). A file that cannot be opened or read holds no
// block whole, and a warning names it; a file that ends early holds its blocks up to the first missing
// one. Two names of one file (same device and inode) have no difference and are not read.
RegionComparison CompareRegionFiles(PieceReader& oldReader, const std::string& oldPath, PieceReader& newReader,
    const std::string& newPath, const RegionCompareKeep& keep = {});

} // namespace zelm
