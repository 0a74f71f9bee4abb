#pragma once
// Views of a record's bytes for a map view's block panel: a hex view with a character column, the
// numbers the bytes at one place read as, and texts to copy the bytes into C, Python or base64.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelm {

// The hex view: 16 bytes a row, rows joined by "\n", no newline after the last; no bytes, no rows.
// A row holds the offset from the record's start (4 hex digits), a blank, the offset in the file
// (8 hex digits), two blanks, the bytes as HexByte texts with a blank between them and a second
// blank after the 8th, two blanks, then the bytes as characters: 0x20-0x7E as themselves, every
// other byte as ".". A short last row is padded with blanks up to the character column and ends
// with its last character. Offsets beyond 4 or 8 digits show their lowest digits (records are far
// shorter). The rows of the 21 bytes "Hello, world!" 00 01 02 FF 7F 20 41 42 at file offset 0x4A2:
//
//   0000 000004A2  48 65 6C 6C 6F 2C 20 77  6F 72 6C 64 21 00 01 02  Hello, world!...
//   0010 000004B2  FF 7F 20 41 42                                    .. AB
//   ^              ^ HexByteColumn(0)       ^ HexByteColumn(8)       ^ HexCharColumn(0)
std::string HexRows(std::span<const std::uint8_t> bytes, std::uint64_t fileOffset);

inline constexpr std::size_t HexRowBytes = 16;
inline constexpr std::size_t HexRecordOffsetColumn = 0; // 4 digits
inline constexpr std::size_t HexFileOffsetColumn = 5;   // 8 digits

// The column of the first of byte i's two hex digits, i < 16.
constexpr std::size_t HexByteColumn(std::size_t i)
{
    return 15 + 3 * i + (i >= 8 ? 1 : 0);
}

// The column of byte i's character, i < 16.
constexpr std::size_t HexCharColumn(std::size_t i)
{
    return HexByteColumn(HexRowBytes - 1) + 4 + i;
}

// The length of a full row.
inline constexpr std::size_t HexRowWidth = HexCharColumn(HexRowBytes);

// Which byte of its row a column shows, by either of its hex digits or its character; nothing
// for the offsets and blanks. On a short last row the caller checks the byte exists.
constexpr std::optional<std::size_t> HexByteAtColumn(std::size_t column)
{
    if (column >= HexCharColumn(0))
        return column < HexRowWidth ? std::optional<std::size_t>(column - HexCharColumn(0)) : std::nullopt;
    for (std::size_t i = 0; i < HexRowBytes; ++i) {
        if (column == HexByteColumn(i) || column == HexByteColumn(i) + 1)
            return i;
    }
    return std::nullopt;
}

// One row of the data inspector: a type's name and the bytes' value read as it, both byte orders.
struct InspectedValue {
    std::string name;
    std::string little;
    std::string big;
    friend bool operator==(const InspectedValue&, const InspectedValue&) = default;
};

// The bytes from `at` read as "int8", "uint8", "int16", "uint16", "int32", "uint32" and "float32",
// in that order, little-endian and big-endian, as decimal text; float32 in the shortest text that
// reads back to the same float (std::to_chars: "1", "0.1", "1e+20", "nan", "-inf"). A type wider
// than the bytes left from `at` gets "" in both.
std::vector<InspectedValue> InspectAt(std::span<const std::uint8_t> bytes, std::size_t at);

// The bytes as a C array named `name` (taken as it is), 12 bytes a line in upper-case hex:
//   const unsigned char block_2046[6] = {
//       0x00, 0x00, 0x12, 0x34, 0x56, 0x78,
//   };
// No newline after "};". No bytes give an array of size 0 with no lines.
std::string CArrayText(std::span<const std::uint8_t> bytes, std::string_view name);

// The bytes as a Python bytes literal: b'\x00\x00\x124Vx'. Bytes 0x20-0x7E stand as themselves but
// for "\" and "'", written \\ and \'; all others as \x and two lower-case hex digits.
std::string PythonBytesText(std::span<const std::uint8_t> bytes);

// The bytes in base64, standard alphabet, padded with "=" to a multiple of 4 characters.
std::string Base64Text(std::span<const std::uint8_t> bytes);

} // namespace zelm
