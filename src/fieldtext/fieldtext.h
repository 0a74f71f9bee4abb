#pragma once
// Texts of fields: the integer conversion every command reads numbers with, the decimal text it
// writes them with, the shortest text of any number, and the two-digit hexadecimal text of a byte.

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace zelm {

// Converts the whole of `text` to a signed 32-bit integer.
// Accepted: leading spaces (no other blank); at most one "+" or "-" directly before the number;
// then decimal digits in -2147483648..2147483647, or a hexadecimal number introduced by "$", "x",
// "X", or by "0x"/"0X" as the number's first two characters, with at least one hex digit and at
// most 8 digits after its leading zeros. The hex digits are read as a signed 32-bit value (FFFFFFFF
// is -1) and a "-" negates it modulo 2^32. Leading zeros are fine in both forms; nothing may follow.
// Anything else throws Failure("'<text>' is not a valid integer value"), quoting `text` exactly.
std::int32_t FieldToInt(std::string_view text);

// Plain decimal: "-" for negative values, no leading zeros, no grouping.
std::string IntToField(std::int32_t value);

// Two upper-case hexadecimal digits: "00", "0A", "FF".
std::string_view HexByte(std::uint8_t byte);

// A number in its shortest exact text (std::to_chars): "-5", "1", "0.1", "1e+20", "nan", "-inf".
template <typename Number> std::string NumberText(Number number)
{
    std::array<char, 64> buffer{};
    const std::to_chars_result result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
    return {buffer.data(), result.ptr};
}

} // namespace zelm
