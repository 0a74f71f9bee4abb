#pragma once
// Region files: an 18-byte header, then one variable-length record per block in block index order.
// A record's first two bytes (its kind) decide its length; nothing else in it is interpreted.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelm {

inline constexpr std::size_t RegionHeaderSize = 18;

// Where a record lies in the file's bytes. An empty location has length 0.
struct BlockLocation {
    std::size_t offset = RegionHeaderSize;
    std::size_t length = 0;
    friend bool operator==(const BlockLocation&, const BlockLocation&) = default;
};

// Which rule measures a record: the kinds "0000" and "4000" have lengths of their own; every other
// pair of kind bytes is measured by its first byte.
enum class KindRule { Empty, Full, Other };

constexpr KindRule KindRuleOf(std::uint8_t k0, std::uint8_t k1)
{
    if (k0 == 0x00 && k1 == 0x00)
        return KindRule::Empty;
    if (k0 == 0x40 && k1 == 0x00)
        return KindRule::Full;
    return KindRule::Other;
}

// Length of a record, its two kind bytes included: 00 00 -> 6, 40 00 -> 130, else 130 + 2 * k0.
constexpr std::size_t RecordLength(std::uint8_t k0, std::uint8_t k1)
{
    switch (KindRuleOf(k0, k1)) {
    case KindRule::Empty: return 6;
    case KindRule::Full: return 2 + 2 * std::size_t{k0};
    case KindRule::Other: break;
    }
    return 130 + 2 * std::size_t{k0};
}

// Walks the records from block 0 to block `n` (WalkRecords) and returns where record `n` lies. A negative `n`
// gives the empty location at offset 18 without looking at the data. Never reads past the end:
// when the kind bytes of a record on the way, or the whole of record `n`, lie beyond the data, it
// throws Failure("The region file ends before block <n>").
BlockLocation FindBlock(std::span<const std::uint8_t> data, std::int32_t n);

// A record's kind as text: the hexadecimal texts of its two kind bytes, "0000", "4000", "0301".
std::string KindText(std::uint8_t k0, std::uint8_t k1);

// "The region file ends before block <n>": the data does not hold record n whole.
std::string EndsBeforeMessage(std::int32_t n);

// Each byte as two hexadecimal digits and a blank: 3 characters a byte, a blank after the last.
std::string DumpBytes(std::span<const std::uint8_t> bytes);
// The same text, appended to `text`.
void AppendDump(std::span<const std::uint8_t> bytes, std::string& text);

// A record as the Query command finds it: where it lies and its bytes.
struct QueriedRecord {
    BlockLocation location;
    std::vector<std::uint8_t> bytes; // empty for a negative index
};

// The Query command without its text: reads the file, converts `index`, finds the block and returns its
// bytes, with the same failures in the same order as QueryBlock.
QueriedRecord QueryRecord(std::string_view region, std::string_view index);

// The Query command: reads the file `region` + "_conv.dat" from the current directory, then
// converts `index` (FieldToInt), finds that block and returns its dump. The file is opened and
// read before the index is converted, so a bad file is the failure reported when both are bad.
std::string QueryBlock(std::string_view region, std::string_view index);

} // namespace zelm
