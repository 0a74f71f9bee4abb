/*
 * Pins how numbers and messages are turned into text and back. Tables of accepted and rejected
 * strings fix the grammar of FieldToInt, and the tests of IntToField and HexByte feed their output
 * back into it, so a fault in the parser can fail those too. The last test covers the closing
 * period of a reported message.
 */
#include "base/failure.h"
#include "fieldtext/fieldtext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace zelm {
namespace {

struct Accepted {
    std::string_view text;
    std::int32_t value;
};

TEST(FieldToInt, AcceptsEveryForm)
{
    // Decimal values are range checked, but hexadecimal digits fill the 32 bits directly and a
    // minus then negates with wrap-around: $FFFFFFFF is -1, so -$FFFFFFFF is 1, and -$80000000
    // stays INT32_MIN. Leading zeros do not count towards the size, in either base.
    const Accepted rows[] = {
        // decimal, signs, blanks, leading zeros
        {"0", 0},
        {"-0", 0},
        {"+0", 0},
        {"42", 42},
        {"+42", 42},
        {"-42", -42},
        {"   7", 7},
        {" -7", -7},
        {"007", 7},
        {"-0000000000000000000012", -12},
        {"2147483647", 2147483647},
        {"+2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"-2147483647", -2147483647},
        {"0000002147483647", 2147483647},
        // hexadecimal, each way of introducing it
        {"$1F", 31},
        {"$1f", 31},
        {"x1F", 31},
        {"X1F", 31},
        {"0x1F", 31},
        {"0X1F", 31},
        {"-$10", -16},
        {"+$10", 16},
        {"-0x10", -16},
        {"  x10", 16},
        {"$0", 0},
        {"$00000000000000FF", 255},
        {"0x00000000000000FF", 255},
        {"$7FFFFFFF", 2147483647},
        {"$80000000", INT32_MIN},
        {"$FFFFFFFF", -1},
        {"-$FFFFFFFF", 1},
        {"-$80000000", INT32_MIN},
        {"-$1", -1},
        {"$0A", 10},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.text));
        EXPECT_EQ(FieldToInt(row.text), row.value);
    }
}

TEST(FieldToInt, RejectsWithTheTextQuotedExactly)
{
    // Only leading spaces are skipped; a tab, a trailing blank or a blank after the sign fails.
    // $100000000 needs 33 bits, so it is refused rather than cut to 0. One prefix is allowed, and
    // in 0x exactly one zero may precede the x.
    const std::string_view rows[] = {
        "",
        " ",
        "-",
        "+",
        "+-1",
        "--1",
        "- 1",
        "\t1",
        "1 ",
        "1\t",
        "1,",
        "12a",
        "1.0",
        "1e3",
        "2147483648",
        "+2147483648",
        "-2147483649",
        "99999999999999999999",
        "$",
        "x",
        "0x",
        "-$",
        "$G",
        "$1G",
        "$100000000",
        "$123456789",
        "0x1 ",
        "00x1",
        "$0x1",
        "$$1",
        "x$1",
        "１２",
    };
    for (const std::string_view text : rows) {
        SCOPED_TRACE(std::string(text));
        try {
            FieldToInt(text);
            ADD_FAILURE() << "accepted";
        } catch (const Failure& failure) {
            // The right side is a std::string, so characters are compared, not addresses.
            EXPECT_EQ(failure.what(), "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

TEST(IntToField, PlainDecimal)
{
    EXPECT_EQ(IntToField(0), "0");
    EXPECT_EQ(IntToField(2046), "2046");
    EXPECT_EQ(IntToField(-256), "-256");
    EXPECT_EQ(IntToField(INT32_MIN), "-2147483648");
    EXPECT_EQ(IntToField(INT32_MAX), "2147483647");
}

TEST(IntToField, RoundTripsThroughFieldToInt)
{
    // INT32_MIN is the hard case: its digits, 2147483648, are out of range without the minus, so
    // the parser must take the sign into account when checking the limit.
    for (const std::int32_t value : {INT32_MIN, INT32_MIN + 1, -65535, -1, 0, 1, 65535, INT32_MAX - 1, INT32_MAX})
        EXPECT_EQ(FieldToInt(IntToField(value)), value);
}

TEST(HexByte, EveryByteIsTwoUpperCaseDigits)
{
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int b = 0; b < 256; ++b) {
        const std::string_view text = HexByte(static_cast<std::uint8_t>(b));
        ASSERT_EQ(text.size(), 2u);
        EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string_view::npos);
        EXPECT_EQ(FieldToInt("$" + std::string(text)), b);
    }
    EXPECT_EQ(HexByte(0x00), "00");
    EXPECT_EQ(HexByte(0x0A), "0A");
    EXPECT_EQ(HexByte(0x40), "40");
    EXPECT_EQ(HexByte(0xFF), "FF");
}

TEST(ReportText, AppendsAPeriodOnlyAfterCharactersThatSortAfterIt)
{
    // The last byte decides. Blank, quote, comma and dash sort below the period (0x2E) and stay
    // bare, while the slash (0x2F) gets one. The Chinese row needs bytes above 0x7F to compare as
    // unsigned. Empty text stays empty.
    const struct {
        std::string_view message;
        std::string_view shown;
    } rows[] = {
        {"", ""},
        {"Done.", "Done."},
        {"value", "value."},
        {"block 7", "block 7."},
        {"ends with a blank ", "ends with a blank "},
        {"bang!", "bang!"},
        {"quote\"", "quote\""},
        {"dash-", "dash-"},
        {"comma,", "comma,"},
        {"slash/", "slash/."},
        {"'' is not a valid integer value", "'' is not a valid integer value."},
        {"中文", "中文."},
        {"tab\t", "tab\t"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.message));
        EXPECT_EQ(ReportText(row.message), row.shown);
    }
}

} // namespace
} // namespace zelm
