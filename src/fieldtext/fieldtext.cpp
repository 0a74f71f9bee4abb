/*
 * Reads integers in one pass over the text: spaces, sign, hexadecimal prefix, then digits up to
 * the end. Every refusal goes through NotAnInteger with the untouched text. Hexadecimal output
 * comes from a table built at compile time, so HexByte allocates nothing and its view stays valid
 * for the whole program.
 */
#include "fieldtext/fieldtext.h"

#include "base/failure.h"

#include <array>

namespace zelm {
namespace {

[[noreturn]] void NotAnInteger(std::string_view text)
{
    std::string message;
    message.reserve(text.size() + 32);
    message += '\'';
    message += text;
    message += "' is not a valid integer value";
    throw Failure(message);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

constexpr std::array<char, 512> MakeHexTable()
{
    std::array<char, 512> table{};
    constexpr char digits[] = "0123456789ABCDEF";
    for (std::size_t b = 0; b < 256; ++b) {
        table[2 * b] = digits[b >> 4];
        table[2 * b + 1] = digits[b & 15];
    }
    return table;
}

constexpr std::array<char, 512> HexTable = MakeHexTable();

} // namespace

std::int32_t FieldToInt(std::string_view text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        i += 1;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // One check refuses every text without digits: empty, only spaces, a lone sign, or a bare "$"
    // or "0x".
    if (i == n)
        NotAnInteger(text);

    if (hex) {
        std::uint32_t value = 0;
        int significant = 0;
        for (; i < n; ++i) {
            const int digit = HexDigit(text[i]);
            if (digit < 0)
                NotAnInteger(text);
            // value is zero only until the first non-zero digit, so this skips leading zeros and
            // nothing later.
            if (value == 0 && digit == 0)
                continue; // a leading zero
            // Counted before the shift, so a ninth digit is refused instead of pushing the top one
            // out.
            if (++significant > 8)
                NotAnInteger(text);
            value = (value << 4) | static_cast<std::uint32_t>(digit);
        }
        if (negative)
            value = 0u - value;
        return static_cast<std::int32_t>(value); // modular since C++20
    }

    // Decimal: stop as soon as the magnitude passes 2^31, so the sum never overflows.
    std::uint64_t magnitude = 0;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            NotAnInteger(text);
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
        // 2147483648 itself passes, since it is valid after a "-"; the check after the loop
        // refuses it without one.
        if (magnitude > 0x80000000u)
            NotAnInteger(text);
    }
    if (!negative && magnitude > 0x7FFFFFFFu)
        NotAnInteger(text);
    const auto value = static_cast<std::uint32_t>(magnitude);
    // Negated unsigned, because +2147483648 has no int32 form: 0 - 0x80000000 is 0x80000000, which
    // converts to -2147483648.
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

std::string IntToField(std::int32_t value)
{
    return std::to_string(value);
}

std::string_view HexByte(std::uint8_t byte)
{
    // Byte 10 starts at offset 20, where "0A" stands. No terminator follows a pair, so the length
    // must go with the pointer.
    return {HexTable.data() + 2 * std::size_t{byte}, 2};
}

} // namespace zelm
