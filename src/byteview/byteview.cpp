/*
 * Turns a span of bytes into texts to show or copy: hex rows, numbers of several types, a C array,
 * a Python literal and base64. Each public function builds its result afresh and keeps no state,
 * so they can be called in any order. The hex view lays out its rows through the column functions
 * of the header, which HexByteAtColumn also uses, so a column looked up there matches what is
 * written here. InspectAt instead walks a table of types that pairs each width with its own
 * conversion to text.
 */
#include "byteview/byteview.h"

#include "fieldtext/fieldtext.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>

namespace zelm {
namespace {

// The range ends before 0x7F, a control character, and leaves out all bytes from 0x80, so a cast
// to char gives one ASCII character whether char is signed or not.
bool IsPrintable(std::uint8_t byte)
{
    return byte >= 0x20 && byte <= 0x7E;
}

// The lowest `digits` hex digits of `value` (an even count), written over text[column...].
void PutHex(std::uint64_t value, std::size_t digits, std::string& text, std::size_t column)
{
    for (std::size_t i = 0; i < digits / 2; ++i) {
        // Highest byte first: 0x4A2 with 4 digits is shifted by 8 for "04", then by 0 for "A2".
        // The cast drops whatever lies above the byte.
        const auto byte = static_cast<std::uint8_t>(value >> (8 * (digits / 2 - 1 - i)));
        text.replace(column + 2 * i, 2, HexByte(byte));
    }
}

std::string HexRow(std::span<const std::uint8_t> row, std::uint64_t recordOffset, std::uint64_t fileOffset)
{
    // Blanks fill the row up to column 65 first. The hex texts then only overwrite, which keeps a
    // short row padded, and the characters appended last start in the right column.
    std::string text(HexCharColumn(0), ' ');
    PutHex(recordOffset, 4, text, HexRecordOffsetColumn);
    PutHex(fileOffset, 8, text, HexFileOffsetColumn);
    for (std::size_t i = 0; i < row.size(); ++i)
        text.replace(HexByteColumn(i), 2, HexByte(row[i]));
    for (const std::uint8_t byte : row)
        text += IsPrintable(byte) ? static_cast<char>(byte) : '.';
    return text;
}

// The `width` bytes at `at` as an unsigned number, first byte lowest (little) or highest (big).
std::uint32_t ReadUnsigned(std::span<const std::uint8_t> bytes, std::size_t width, bool little)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        // The byte taken first ends up highest. For the bytes 34 12, little reads 12 first and
        // gives 0x1234, big gives 0x3412. The width may be at most 4, or the first bytes are
        // shifted out.
        const std::uint8_t byte = bytes[little ? width - 1 - i : i];
        value = (value << 8) | byte;
    }
    return value;
}

// How a type reads the unsigned number of its width.
struct InspectedType {
    const char* name;
    std::size_t width;
    // raw has zeros above the type's width, so the signed types must cast down to their own width
    // to get the sign: 0xFF becomes -1 as int8, not 255.
    std::string (*text)(std::uint32_t raw);
};

// The order of the rows is the order of InspectAt's result.
constexpr InspectedType InspectedTypes[] = {
    {"int8", 1, [](std::uint32_t raw) { return NumberText(static_cast<std::int8_t>(raw)); }},
    {"uint8", 1, [](std::uint32_t raw) { return NumberText(raw); }},
    {"int16", 2, [](std::uint32_t raw) { return NumberText(static_cast<std::int16_t>(raw)); }},
    {"uint16", 2, [](std::uint32_t raw) { return NumberText(raw); }},
    {"int32", 4, [](std::uint32_t raw) { return NumberText(static_cast<std::int32_t>(raw)); }},
    {"uint32", 4, [](std::uint32_t raw) { return NumberText(raw); }},
    {"float32", 4, [](std::uint32_t raw) { return NumberText(std::bit_cast<float>(raw)); }},
};

char LowerHexDigit(char digit)
{
    return digit >= 'A' && digit <= 'F' ? static_cast<char>(digit - 'A' + 'a') : digit;
}

constexpr std::size_t CArrayBytesPerLine = 12;
constexpr std::string_view Base64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

std::string HexRows(std::span<const std::uint8_t> bytes, std::uint64_t fileOffset)
{
    std::string text;
    for (std::size_t start = 0; start < bytes.size(); start += HexRowBytes) {
        if (start > 0)
            text += '\n';
        const std::span<const std::uint8_t> row = bytes.subspan(start, std::min(HexRowBytes, bytes.size() - start));
        text += HexRow(row, start, fileOffset + start);
    }
    return text;
}

std::vector<InspectedValue> InspectAt(std::span<const std::uint8_t> bytes, std::size_t at)
{
    std::vector<InspectedValue> values;
    for (const InspectedType& type : InspectedTypes) {
        InspectedValue value{type.name, {}, {}};
        // The first test keeps the unsigned subtraction from wrapping: 3 bytes and at = 5 would
        // otherwise seem to leave a huge number.
        if (at <= bytes.size() && bytes.size() - at >= type.width) {
            const std::span<const std::uint8_t> field = bytes.subspan(at, type.width);
            value.little = type.text(ReadUnsigned(field, type.width, true));
            value.big = type.text(ReadUnsigned(field, type.width, false));
        }
        values.push_back(std::move(value));
    }
    return values;
}

std::string CArrayText(std::span<const std::uint8_t> bytes, std::string_view name)
{
    std::string text = "const unsigned char ";
    text += name;
    text += '[';
    text += std::to_string(bytes.size());
    text += "] = {\n";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text += i % CArrayBytesPerLine == 0 ? "    0x" : " 0x";
        text += HexByte(bytes[i]);
        text += ',';
        // One test for both cases, so a last line of exactly 12 bytes gets one newline, not two.
        if (i % CArrayBytesPerLine == CArrayBytesPerLine - 1 || i + 1 == bytes.size())
            text += '\n';
    }
    text += "};";
    return text;
}

std::string PythonBytesText(std::span<const std::uint8_t> bytes)
{
    std::string text = "b'";
    for (const std::uint8_t byte : bytes) {
        if (byte == '\\' || byte == '\'') {
            text += '\\';
            text += static_cast<char>(byte);
        } else if (IsPrintable(byte)) {
            text += static_cast<char>(byte);
        } else {
            const std::string_view digits = HexByte(byte);
            text += "\\x";
            text += LowerHexDigit(digits[0]);
            text += LowerHexDigit(digits[1]);
        }
    }
    text += '\'';
    return text;
}

std::string Base64Text(std::span<const std::uint8_t> bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        // Bytes past the end count as zero, so the group has 24 bits for the shifts below. The
        // single byte 0x4D gives 0x4D0000, whose first two sextets are 19 and 16: "TQ==".
        for (std::size_t k = 0; k < 3; ++k)
            group = (group << 8) | (k < count ? bytes[i + k] : 0u);
        // count bytes fill count + 1 characters; the rest of the four are padding.
        for (std::size_t k = 0; k < 4; ++k)
            text += k <= count ? Base64Alphabet[(group >> (18 - 6 * k)) & 63] : '=';
    }
    return text;
}

} // namespace zelm
