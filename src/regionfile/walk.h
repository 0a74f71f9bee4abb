#pragma once
// The one record walk. Every reader of region files (FindBlock, the whole-file walk of blocks, map and
// world) measures records here and nowhere else.

#include "regionfile/filebytes.h"
#include "regionfile/regionfile.h"

#include <algorithm>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace zelm {

// A whole region holds this many records, blocks 0 to 65535.
inline constexpr std::int32_t RegionBlockCount = 65536;

// One whole record, as a walk reports it.
struct Record {
    std::int32_t index = 0;   // block index
    std::uint64_t offset = 0; // of the record's first byte in the file
    std::uint32_t length = 0; // kind bytes included
    std::uint8_t k0 = 0;
    std::uint8_t k1 = 0;
    const std::uint8_t* bytes = nullptr; // the record's `length` bytes, valid during the visit only
};

// Where a walk goes on: the index of the next record and the offset of its first byte in the data.
struct WalkPosition {
    std::int64_t index = 0;
    std::size_t offset = RegionHeaderSize;
};

// Walks the whole records of `data` from `from` (the first byte of record `from.index`), calling
// visit(const Record&) for each, until record `end` would be next or the next record is not whole in
// the data (its kind bytes or its body lie beyond the end). Returns where it stopped; never reads past
// the end. `base` is the file offset of data[0], for the offsets the records report.
template <typename Visit>
WalkPosition WalkRecords(
    std::span<const std::uint8_t> data, std::uint64_t base, WalkPosition from, std::int64_t end, Visit&& visit)
{
    constexpr std::size_t PrefetchRecords = 16;
    const std::size_t size = data.size();
    std::size_t offset = from.offset;
    std::int64_t index = from.index;
    // offset <= size holds after the first check, so the sums below cannot overflow.
    while (index < end && offset <= size && size - offset >= 2) {
        const std::uint8_t k0 = data[offset];
        const std::uint8_t k1 = data[offset + 1];
        const std::size_t length = RecordLength(k0, k1);
        if (size - offset < length)
            break;
        // Each step waits for the previous record's kind bytes, so a cold buffer would cost a memory
        // round trip per record. Records of one kind tend to come in runs: ask for the kind bytes a
        // few records ahead at the current length, so that their loads overlap.
        const std::size_t ahead = offset + PrefetchRecords * length;
        if (ahead < size)
            __builtin_prefetch(data.data() + ahead);
        visit(Record{static_cast<std::int32_t>(index), base + offset, static_cast<std::uint32_t>(length), k0, k1,
            data.data() + offset});
        offset += length;
        ++index;
    }
    return {index, offset};
}

// How a walk over a whole region file ended.
enum class WalkEnd {
    Whole,      // exactly 65536 whole records and nothing after them
    EndsBefore, // the data ends right where record `records` would start
    EndsInside, // the data ends inside record `records` (or inside the header)
    BytesAfter, // 65536 whole records, then `bytesAfter` more bytes
};

struct WalkOutcome {
    WalkEnd end = WalkEnd::Whole;
    std::int32_t records = 0;     // whole records walked; when fewer than 65536, the first missing block
    std::uint64_t bytesAfter = 0; // bytes after block 65535
    friend bool operator==(const WalkOutcome&, const WalkOutcome&) = default;
};

// The outcome of a walk that stopped at `stop` with `left` bytes of data after that point.
WalkOutcome WalkOutcomeAt(WalkPosition stop, std::uint64_t left);

// What a user reads about an outcome that is not Whole: "The region file ends before block N" or
// "The region file has K bytes after block 65535" ("1 byte"). Empty for Whole.
std::string WalkEndMessage(const WalkOutcome& outcome);

// Walks all of a region file held in memory: records 0 to 65535, as far as the data holds them whole.
template <typename Visit> WalkOutcome WalkRegion(std::span<const std::uint8_t> data, Visit&& visit)
{
    const WalkPosition stop = WalkRecords(data, 0, WalkPosition{}, RegionBlockCount, visit);
    const std::uint64_t left = stop.offset <= data.size() ? data.size() - stop.offset : 0;
    return WalkOutcomeAt(stop, left);
}

// Walks all of the file that `reader` has open, piece by piece through the reader's buffer: one pass,
// memory bounded by the buffer. Throws Failure when a read fails.
template <typename Visit> WalkOutcome WalkRegionFile(PieceReader& reader, Visit&& visit)
{
    WalkPosition at;
    for (;;) {
        at = WalkRecords(reader.Bytes(), reader.Base(), at, RegionBlockCount, visit);
        if (at.index >= RegionBlockCount)
            break;
        // Keep the record that is not whole yet (or what there is of the header) and read on.
        const std::size_t keep = std::min(at.offset, reader.Bytes().size());
        const bool more = reader.Advance(keep);
        at.offset -= keep;
        if (!more)
            break;
    }
    const std::span<const std::uint8_t> rest = reader.Bytes();
    std::uint64_t left = at.offset <= rest.size() ? rest.size() - at.offset : 0;
    if (at.index >= RegionBlockCount)
        left += reader.SkipRest();
    return WalkOutcomeAt(at, left);
}

// What a user reads about a walk of the file that `reader` has read to its end: WalkEndMessage, then
// the reader's ChangeMessage when the file changed meanwhile, as sentences. Empty when the file was
// whole and unchanged.
inline std::string WalkFileMessage(const WalkOutcome& outcome, const PieceReader& reader)
{
    std::string message = WalkEndMessage(outcome);
    if (const std::string change = reader.ChangeMessage(); !change.empty())
        message += (message.empty() ? "" : ". ") + change;
    return message;
}

} // namespace zelm
