// FieldToInt on arbitrary text, checked against a model of its rules written without its code:
// the same text must be accepted or refused, an accepted one with the same value, and a refused one
// with the exact message. Accepted values must survive IntToField and back, and so must the value
// the first 4 bytes make (little endian), so that every 32-bit value is reached, not only the ones
// a text spells out. IntToField must write plain decimal.

#include "fuzz_check.h"

#include "base/failure.h"
#include "fieldtext/fieldtext.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace {

bool AllOf(std::string_view text, bool (*wanted)(char))
{
    for (const char c : text)
        if (!wanted(c))
            return false;
    return true;
}

bool IsDecimal(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHex(char c)
{
    return IsDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The value `text` stands for, or nothing when it is not an integer.
std::optional<std::int32_t> Model(std::string_view text)
{
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::string_view digits = text;
    bool hex = false;
    if (!digits.empty() && (digits.front() == '$' || digits.front() == 'x' || digits.front() == 'X')) {
        hex = true;
        digits.remove_prefix(1);
    } else if (digits.starts_with("0x") || digits.starts_with("0X")) {
        hex = true;
        digits.remove_prefix(2);
    }
    if (digits.empty() || !AllOf(digits, hex ? IsHex : IsDecimal))
        return std::nullopt;
    // Leading zeros never count; what is left must fit.
    digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size() - 1));
    if (hex) {
        if (digits.size() > 8)
            return std::nullopt;
        std::uint32_t bits = 0;
        const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), bits, 16);
        ZELM_FUZZ_CHECK(result.ec == std::errc{} && result.ptr == digits.data() + digits.size());
        const std::int64_t value = negative ? -std::int64_t{bits} : std::int64_t{bits};
        // Wrap into 32 bits, as the hex form is read as a bit pattern.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value & 0xFFFFFFFF));
    }
    std::int64_t value = 0;
    if (digits.size() > 12)
        return std::nullopt; // beyond any 32-bit magnitude, and keeps from_chars in range
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    ZELM_FUZZ_CHECK(result.ec == std::errc{} && result.ptr == digits.data() + digits.size());
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// IntToField(value): plain decimal (no blank, no "+", no leading zero, "-" exactly for negative
// values) that stands for `value` and that FieldToInt reads back as `value`.
void CheckField(std::int32_t value)
{
    const std::string field = zelm::IntToField(value);
    ZELM_FUZZ_CHECK(!field.empty() && field.size() <= 11);
    ZELM_FUZZ_CHECK((field.front() == '-') == (value < 0));
    const std::string_view magnitude = field.front() == '-' ? std::string_view(field).substr(1) : field;
    ZELM_FUZZ_CHECK(!magnitude.empty() && AllOf(magnitude, IsDecimal));
    ZELM_FUZZ_CHECK(magnitude == "0" ? field == "0" : magnitude.front() != '0');
    std::int64_t read = 0;
    const auto result = std::from_chars(field.data(), field.data() + field.size(), read);
    ZELM_FUZZ_CHECK(result.ec == std::errc{} && result.ptr == field.data() + field.size());
    ZELM_FUZZ_CHECK(read == value);
    ZELM_FUZZ_CHECK(zelm::FieldToInt(field) == value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size >= 4) {
        const std::uint32_t bits = std::uint32_t{data[0]} | std::uint32_t{data[1]} << 8 | std::uint32_t{data[2]} << 16 |
            std::uint32_t{data[3]} << 24;
        CheckField(static_cast<std::int32_t>(bits));
    }

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> expected = Model(text);

    std::int32_t value = 0;
    try {
        value = zelm::FieldToInt(text);
    } catch (const zelm::Failure& failure) {
        ZELM_FUZZ_CHECK(!expected.has_value());
        // what() ends at the first NUL, so only that much of the message can be compared.
        std::string message = "'" + std::string(text) + "' is not a valid integer value";
        message.resize(std::min(message.find('\0'), message.size()));
        ZELM_FUZZ_CHECK(failure.what() == message);
        return 0;
    }
    ZELM_FUZZ_CHECK(expected.has_value());
    ZELM_FUZZ_CHECK(value == *expected);
    CheckField(value);
    return 0;
}
