/*
 * Query texts are parsed by `Query::Parse`, and the resulting query is asked through `Matches`
 * about a `BlockSubject`: a region, a block index and a pointer to a record that may be null. A
 * text that does not parse ends in a `QueryError`, whose full message, column included, is
 * compared word for word. The evaluation tests are tables of texts with expected answers, run on
 * records whose bytes are known in advance, so that values and offsets can be worked out by hand.
 * The last two tests put the same field and number syntax through `BlockValue::Parse` and
 * `ParseNumberRange`, whose messages open with "value:" and "range:" instead of "query:".
 */
#include "query/language.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace zelm {
namespace {

// A record made by hand: kind bytes k0 k1, then `length` - 2 bytes counting up from 2 (byte i is i
// modulo 256), with `patch` written over it at `at`.
struct HandRecord {
    std::vector<std::uint8_t> bytes;
    Record record;

    // `length` must be at least 2, because both kind bytes are written unconditionally, and `at`
    // plus the size of `patch` must not exceed `length`, because the copy checks no bounds. The
    // patch goes in last, so with `at` below 2 it would replace kind bytes in `bytes` while
    // `record` still carried `k0` and `k1`.
    HandRecord(std::uint8_t k0, std::uint8_t k1, std::uint32_t length, std::uint64_t offset = 1000,
        std::vector<std::uint8_t> patch = {}, std::size_t at = 2)
        : bytes(length)
    {
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(i);
        bytes[0] = k0;
        bytes[1] = k1;
        std::copy(patch.begin(), patch.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        // The record points into `bytes` and owns nothing. A copied HandRecord would still point
        // at the buffer of the one it was copied from, which is why the tests build one in place
        // and pass its address.
        record = Record{0, offset, length, k0, k1, bytes.data()};
    }
};

// Block 2046 of region 20_17 (corner 896,-256), with or without a record.
BlockSubject Block(const HandRecord* hand, std::int32_t index = 2046, RegionCoords region = {20, 17})
{
    // The subject holds the address of the caller's record, so the HandRecord has to outlive it. A
    // null `hand` is how the tests describe a missing block: region and index stay known, the
    // record does not.
    return {region, index, hand != nullptr ? &hand->record : nullptr};
}

// Turns the outcome of a parse into one comparable string. "parsed" cannot be mistaken for a
// refusal, since those messages start with "query: column". Only QueryError is caught, so an
// exception of another type fails the test that called this.
std::string ParseMessage(const std::string& text)
{
    try {
        Query::Parse(text);
    } catch (const QueryError& error) {
        return error.what();
    }
    return "parsed";
}

// Columns count from 1, and a text that ends too early is reported one past its last character:
// "length > 5 and" has 14 characters, so the missing test is at column 15. Blanks are normally
// skipped before the column is taken, as in "length 5" with column 8. The "@" of a typed value is
// the exception: "u16le = 1" names column 6, right behind the type, and not the "=" at column 7.
TEST(QueryLanguage, RefusesWhatDoesNotParseNamingTheColumn)
{
    const struct {
        std::string text;
        std::string message;
    } rows[] = {
        {"", "query: column 1: expected a test"},
        {"   ", "query: column 4: expected a test"},
        {"lenght > 5", "query: column 1: unknown field \"lenght\""},
        {"LENGTH > 5", "query: column 1: unknown field \"LENGTH\""},
        {"u24le@4 = 1", "query: column 1: unknown type \"u24le\""},
        {"u16le = 1", "query: column 6: expected \"@\" and a byte offset after \"u16le\""},
        {"u16le@ = 1", "query: column 8: expected a byte offset after \"u16le@\""},
        {"u16le@-1 = 1", "query: column 7: expected a byte offset after \"u16le@\""},
        {"u16le@1.5 = 1", "query: column 7: expected a byte offset after \"u16le@\""},
        {"u8@65536 = 1", "query: column 4: byte offset 65536 is beyond 65535"},
        {"u8@0x10000 = 1", "query: column 4: byte offset 0x10000 is beyond 65535"},
        {"u8@99999999999999999999 = 1", "query: column 4: byte offset 99999999999999999999 is beyond 65535"},
        {"length > 300 and u8@4 >=", "query: column 25: expected a value after \">=\""},
        {"length >= and", "query: column 11: expected a value after \">=\""},
        {"length", "query: column 7: expected a comparison after \"length\""},
        {"length 5", "query: column 8: expected a comparison after \"length\""},
        {"length == 5", "query: column 9: expected a value after \"=\""},
        {"length > 5 length", "query: column 12: expected \"and\", \"or\" or the end of the query"},
        {"length > 5 AND x > 0", "query: column 12: expected \"and\", \"or\" or the end of the query"},
        {"length > 5 and", "query: column 15: expected a test after \"and\""},
        {"or length > 5", "query: column 1: expected a test"},
        {"not", "query: column 4: expected a test after \"not\""},
        {"(length > 5", "query: column 12: expected \")\""},
        {"()", "query: column 2: expected a test after \"(\""},
        {"length > 5)", "query: column 11: expected \"and\", \"or\" or the end of the query"},
        {"length in 5", "query: column 12: expected \"..\" after \"5\""},
        {"length in 1..", "query: column 14: expected a number after \"..\""},
        {"length in ..5", "query: column 11: expected a number after \"in\""},
        {"length in x..5", "query: column 11: expected a number after \"in\""},
        {"length > 0x", "query: column 12: expected hex digits after \"0x\""},
        {"length > 2e", "query: column 12: expected the digits of an exponent"},
        {"length > 12ab", "query: column 10: \"12ab\" is not a number"},
        {"length > - 5", "query: column 11: expected a digit after \"-\""},
        {"length > 1e999", "query: column 10: \"1e999\" is out of range"},
        {"kind 4000", "query: column 6: expected \"=\", \"!=\" or \"in\" after \"kind\""},
        {"kind = 400", "query: column 8: expected a kind of four hex digits after \"=\""},
        {"kind = 40000", "query: column 8: expected a kind of four hex digits after \"=\""},
        {"kind != 4g00", "query: column 9: expected a kind of four hex digits after \"!=\""},
        {"kind in 4000", "query: column 9: expected \"(\" after \"in\""},
        {"kind in (4000 0000)", "query: column 15: expected \",\" or \")\""},
        {"kind in (4000,)", "query: column 15: expected a kind of four hex digits after \",\""},
        {"kind > 4000", "query: column 6: expected \"=\", \"!=\" or \"in\" after \"kind\""},
        {"contains FF", "query: column 10: expected a pattern in double quotes after \"contains\""},
        {"contains \"FF 0\"", "query: column 14: \"0\" is not a hex byte or \"??\""},
        {"contains \"FF00\"", "query: column 11: \"FF00\" is not a hex byte or \"??\""},
        {"contains \"FF ?\"", "query: column 14: \"?\" is not a hex byte or \"??\""},
        {"contains \"FF 00", "query: column 16: expected the closing '\"' of the pattern"},
        {"contains \"\"", "query: column 11: expected hex bytes in the pattern"},
        {"contains \"  \"", "query: column 13: expected hex bytes in the pattern"},
        {"missing = 1", "query: column 9: expected \"and\", \"or\" or the end of the query"},
        {"x > 5 ; y < 3", "query: column 7: expected \"and\", \"or\" or the end of the query"},
        {"length > 5 and and", "query: column 16: expected a test after \"and\""},
        {"length > in", "query: column 10: expected a value after \">\""},
        {"length \xC3\xA9 5", "query: column 8: expected a comparison after \"length\""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ParseMessage(row.text), row.message) << row.text;
}

// Both limits are tried at the last accepted size and one step beyond it, so a limit that shifts
// by one in either direction fails here.
TEST(QueryLanguage, RefusesPatternsAndNestingBeyondTheirLimits)
{
    std::string pattern = "contains \"";
    for (std::size_t i = 0; i < MaxPatternBytes; ++i)
        pattern += i % 2 != 0 ? "?? " : "AB ";
    EXPECT_EQ(ParseMessage(pattern + "\""), "parsed");
    EXPECT_EQ(ParseMessage(pattern + "CD\""), "query: column 10: the pattern holds more than 640 bytes");

    // Wraps "missing" in `depth` openings. The reported column is where the opening that goes too
    // deep starts: the 101st "(" is at column 101, and the 101st "not " starts after 100 * 4
    // characters, at column 401. Parentheses and "not" are both held to 100.
    const auto nested = [](std::size_t depth, const std::string& open, const std::string& close) {
        std::string text;
        for (std::size_t i = 0; i < depth; ++i)
            text += open;
        text += "missing";
        for (std::size_t i = 0; i < depth; ++i)
            text += close;
        return text;
    };
    EXPECT_EQ(ParseMessage(nested(100, "(", ")")), "parsed");
    EXPECT_EQ(ParseMessage(nested(101, "(", ")")), "query: column 101: nested more than 100 deep");
    EXPECT_EQ(ParseMessage(nested(100, "not ", "")), "parsed");
    EXPECT_EQ(ParseMessage(nested(101, "not ", "")), "query: column 401: nested more than 100 deep");
    // A deep text is refused before the parser's own recursion could exhaust the stack.
    EXPECT_EQ(ParseMessage(nested(1'000'000, "(", ")")), "query: column 101: nested more than 100 deep");
}

TEST(QueryLanguage, TheErrorCarriesItsColumnAndReasonApart)
{
    try {
        // The text is 10 characters long with its trailing blank, so the missing value is reported
        // at column 11.
        Query::Parse("length >= ");
        FAIL() << "parsed";
    } catch (const QueryError& error) {
        EXPECT_EQ(error.Column(), 11u);
        // `Reason` leaves out the "query: column 11: " that `what` puts in front, so a caller can
        // show the place and the reason separately.
        EXPECT_EQ(error.Reason(), "expected a value after \">=\"");
        // A handler written for Failure also receives parse errors, and this holds only as long as
        // QueryError derives from it.
        EXPECT_NE(dynamic_cast<const Failure*>(&error), nullptr);
    }
}

// The index packs the block's position as bx * 256 + by: 7 * 256 + 254 = 2046. Position fields are
// asked with and without a record, since they come from the region and index alone. A kind is
// written as k0 followed by k1 in hex of either case, so k0 = 0xFF and k1 = 0x07 match both FF07
// and ff07.
TEST(QueryLanguage, EveryFieldOfABlockAndItsRecord)
{
    // Region 20_17, block 2046: bx 7, by 254, corner (0 + 7 * 128, -32768 + 254 * 128) = (896, -256).
    const HandRecord six(0x00, 0x00, 6, 262278);
    const HandRecord full(0x40, 0x00, 130);
    const HandRecord longest(0xFF, 0x07, 640);
    // The highest index in a region with negative coordinates: x = (-1 - 20) * 32768 + 255 * 128 =
    // -655488 and y = (-2 - 18) * 32768 + 255 * 128 = -622720.
    const BlockSubject negative{{-1, -2}, 65535, nullptr}; // bx = by = 255
    const struct {
        std::string text;
        BlockSubject block;
        bool matches;
    } rows[] = {
        {"index = 2046", Block(&six), true},
        {"bx = 7 and by = 254", Block(&six), true},
        {"rx = 20 and ry = 17", Block(nullptr), true},
        {"x = 896 and y = -256", Block(nullptr), true},
        {"x = -655360 and y = -589824", Block(nullptr, 0, {0, 0}), true},
        {"x = -655488 and y = -622720", negative, true},
        {"length = 6 and offset = 262278 and k0 = 0 and k1 = 0", Block(&six), true},
        {"length = 640 and k0 = 255 and k1 = 7", Block(&longest), true},
        {"length = 130 and k0 = 0x40", Block(&full), true},
        {"kind = 0000", Block(&six), true},
        {"kind = 4000", Block(&full), true},
        {"kind = FF07", Block(&longest), true},
        {"kind = ff07", Block(&longest), true},
        {"kind != 4000", Block(&six), true},
        {"kind != 4000", Block(&full), false},
        {"kind in (4000, ff07)", Block(&longest), true},
        {"kind in (4000,ff07)", Block(&six), false},
        {"missing", Block(nullptr), true},
        {"missing", Block(&six), false},
        {"not missing", Block(&six), true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Query::Parse(row.text).Matches(row.block), row.matches) << row.text;
}

// The smallest rx gives (-2147483648 - 20) * 32768 = -70368744833024. The y case uses index 255,
// so by = 255 adds 255 * 128 = 32640 to (2147483647 - 18) * 32768. The results lie near 2 to the
// power of 46, where a double still holds whole numbers exactly, so testing them with "=" is
// sound.
TEST(QueryLanguage, CornersAreExactFarFromTheOrigin)
{
    const std::int32_t min = std::numeric_limits<std::int32_t>::min();
    const std::int32_t max = std::numeric_limits<std::int32_t>::max();
    // (rx - 20) * 32768 overflows 32 bits for these regions; the corner must not wrap around.
    EXPECT_TRUE(Query::Parse("x = -70368744833024").Matches({{min, 0}, 0, nullptr}));
    EXPECT_TRUE(Query::Parse("x = 70368743489536").Matches({{max, 0}, 0, nullptr}));
    EXPECT_TRUE(Query::Parse("y = 70368743587712").Matches({{0, max}, 255, nullptr}));
}

// All rows look at a record of length 130. Ranges include both ends, so 130..130 matches, and a
// range whose first number is the larger, such as 131..1, is accepted but holds nothing; its ends
// are not swapped. In "1..130" the first dot belongs to ".." and must not be taken for a decimal
// point. A number runs on through letters that touch it, so "130and" is one bad word, while the
// "(" in "and(" ends the keyword.
TEST(QueryLanguage, NumbersInEveryForm)
{
    const HandRecord full(0x40, 0x00, 130);
    const struct {
        std::string text;
        bool matches;
    } rows[] = {
        {"length = 130", true},
        {"length = 0x82", true},
        {"length = 0X82", false}, // only "0x" introduces hex: "0X82" is not a number, see below
        {"length = 1.3e2", true},
        {"length = 13e1", true},
        {"length = 1300e-1", true},
        {"length = 130.0", true},
        {"length = 130.5", false},
        {"length > -1", true},
        {"length > -0x1", true},
        {"length > -2e3", true},
        {"length in 1..130", true},
        {"length in 130..130", true},
        {"length in 1.5..129.5", false},
        {"length in -5..-1", false},
        {"length in 131..1", false},
        {"130 = length", true},
        {"5 < 6", true},
        {"length>=130and length<=130", false}, // "130and" is not a number
        {"length>=130 and(length<=130)", true},
        {"  length   =   130  ", true},
        {"length\t=\n130", true},
    };
    for (const auto& row : rows) {
        const std::string message = ParseMessage(row.text);
        // `matches` is false both for a query that does not hold and for a text that does not
        // parse. A text that fails to parse must therefore be marked false, and the exact messages
        // of the two such rows are checked after the loop.
        if (message != "parsed") {
            EXPECT_FALSE(row.matches) << row.text << ": " << message;
            continue;
        }
        EXPECT_EQ(Query::Parse(row.text).Matches(Block(&full)), row.matches) << row.text;
    }
    EXPECT_EQ(ParseMessage("length = 0X82"), "query: column 10: \"0X82\" is not a number");
    EXPECT_EQ(ParseMessage("length>=130and length<=130"), "query: column 9: \"130and\" is not a number");
}

// On this record "length = 6" is true while "missing" and "k0 = 1" are false. The third and fourth
// rows differ only in parentheses: true or (false and false) is true, but (true or false) and
// false is false. The fifth and sixth do the same for "not": (not false) and false is false,
// whereas not (false and false) is true.
TEST(QueryLanguage, AndBindsTighterThanOrAndNotTighterThanBoth)
{
    const HandRecord six(0x00, 0x00, 6);
    const struct {
        std::string text;
        bool matches;
    } rows[] = {
        {"missing or length = 6 and k0 = 1", false}, // missing or (length = 6 and k0 = 1)
        {"(missing or length = 6) and k0 = 1", false},
        {"length = 6 or missing and k0 = 1", true}, // length = 6 or (missing and k0 = 1)
        {"(length = 6 or missing) and k0 = 1", false},
        {"not missing and length = 7", false}, // (not missing) and length = 7
        {"not (missing and length = 7)", true},
        {"not missing or missing", true},
        {"not not missing", false},
        {"not not not missing", true},
        {"missing or missing or missing or length = 6", true},
        {"length = 6 and length = 6 and length = 6 and missing", false},
        {"((((length = 6))))", true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Query::Parse(row.text).Matches(Block(&six)), row.matches) << row.text;
}

// A typed value needs its whole width inside the record. With 130 bytes, u32be@126 reads bytes 126
// to 129 and works, while u32be@127 would need byte 130 and is absent, so even ">= 0" is false for
// it. Offsets count from the first kind byte, so u8@0 is k0.
TEST(QueryLanguage, TypedValuesReadAsTheDataInspectorReadsThem)
{
    // Bytes 2.. of the record: 01 80 FF 7F 00 00 C0 3F 3F C0 00 00 (1.5f little, -1.5f big after it).
    const HandRecord record(
        0x40, 0x00, 130, 1000, {0x01, 0x80, 0xFF, 0x7F, 0x00, 0x00, 0xC0, 0x3F, 0xBF, 0xC0, 0x00, 0x00});
    const struct {
        std::string text;
        bool matches;
    } rows[] = {
        {"u8@0 = 0x40 and u8@1 = 0", true},
        {"u8@2 = 1 and u8@3 = 128 and i8@3 = -128", true},
        {"u16le@2 = 0x8001 and u16be@2 = 0x0180", true},
        {"i16le@2 = -32767 and i16be@2 = 384", true},
        {"u16le@4 = 0x7FFF and i16be@4 = -129", true},
        {"u32le@2 = 0x7FFF8001 and u32be@2 = 0x0180FF7F", true},
        {"i32le@4 = 32767 and i32be@4 = -8454144", true},
        {"u32le@4 = 32767 and u32be@4 = 4286513152", true},
        {"f32le@6 = 1.5 and f32be@10 = -1.5", true},
        {"f32le@6 > 1.49 and f32le@6 < 1.51", true},
        {"i32le@0x2 = 2147450881", true},
        {"u8@129 = 129", true},  // the last byte
        {"u8@130 = 130", false}, // beyond the record: absent
        {"u16le@128 = 0x8180", true},
        {"u16le@129 >= 0", false},
        {"u32be@126 = 0x7E7F8081", true},
        {"u32be@127 >= 0", false},
        {"not (u8@200 = 5)", true}, // absent is false, so its negation is true
        {"u8@200 != 5", false},
        {"u8@200 in 0..255", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Query::Parse(row.text).Matches(Block(&record)), row.matches) << row.text;
}

// A test on an absent value is false whatever its comparison, so "length != 1" is not the same as
// "not (length = 1)": without a record the first is false and the second true. A caller who wants
// missing blocks included has to write the "not" form or add "or missing".
TEST(QueryLanguage, FieldsOfTheRecordAreAbsentForAMissingBlock)
{
    const std::string absent[] = {"length >= 0", "offset >= 0", "k0 >= 0", "k1 >= 0", "u8@0 >= 0", "length != 1",
        "kind = 0000", "kind != 0000", "kind in (0000, 4000)", "contains \"??\"", "length in 0..1000"};
    for (const std::string& text : absent) {
        EXPECT_FALSE(Query::Parse(text).Matches(Block(nullptr))) << text;
        // The parentheses keep the whole test under the "not" whatever form it takes. The plain
        // text has to be false and its negation true, which rules out an absent value that makes
        // both of them false.
        EXPECT_TRUE(Query::Parse("not (" + text + ")").Matches(Block(nullptr))) << text;
    }
    // Region and index are enough for these. The default block has its corner at 896,-256, hence
    // "y < 0" where the others ask for ">= 0".
    const std::string present[] = {"index >= 0", "bx >= 0", "by >= 0", "rx >= 0", "ry >= 0", "x >= 0", "y < 0"};
    for (const std::string& text : present)
        EXPECT_TRUE(Query::Parse(text).Matches(Block(nullptr))) << text;
}

// NaN is a value that is there, unlike an absent one: "!=" is true for it, even against itself,
// where an absent value makes "!=" false. Ordered comparisons, "=" and ranges are false, as IEEE
// 754 comparison has it.
TEST(QueryLanguage, NotANumberComparesFalseButForNotEqual)
{
    // f32le@2 of 00 00 C0 7F is a quiet NaN.
    const HandRecord nan(0x40, 0x00, 130, 0, {0x00, 0x00, 0xC0, 0x7F});
    // Little-endian 00 00 80 7F is 0x7F800000, positive infinity. It is greater than 3.4e38 and
    // equal to itself, which sets it apart from NaN.
    const HandRecord inf(0x40, 0x00, 130, 0, {0x00, 0x00, 0x80, 0x7F});
    const struct {
        std::string text;
        const HandRecord* record;
        bool matches;
    } rows[] = {
        {"f32le@2 = 0", &nan, false},
        {"f32le@2 < 0", &nan, false},
        {"f32le@2 >= 0", &nan, false},
        {"f32le@2 in -1e300..1e300", &nan, false},
        {"f32le@2 != 0", &nan, true},
        {"f32le@2 != f32le@2", &nan, true},
        {"f32le@2 = f32le@2", &nan, false},
        {"f32le@2 > 3.4e38", &inf, true},
        {"f32le@2 = f32le@2", &inf, true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Query::Parse(row.text).Matches(Block(row.record)), row.matches) << row.text;
}

// A pattern matches when its entries line up with consecutive bytes from some start and the last
// of them still lies inside the record. Blanks and tabs between and around the entries carry no
// meaning, and hex digits may be of either case.
TEST(QueryLanguage, PatternsMatchAnywhereInTheRecordKindBytesIncluded)
{
    const HandRecord record(0x40, 0x00, 130, 0, {0xFF, 0x00, 0x12, 0x1A}, 60);
    const HandRecord six(0x00, 0x00, 6, 0, {0xAB, 0xCD, 0xEF, 0x01}, 2);
    const struct {
        std::string text;
        const HandRecord* on;
        bool matches;
    } rows[] = {
        {"contains \"FF 00 ?? 1A\"", &record, true},
        {"contains \"ff 00 12 1a\"", &record, true},
        {"contains \"FF 00 13 1A\"", &record, false},
        {"contains \"40 00 02\"", &record, true},  // the kind bytes count
        {"contains \"7F 80 81\"", &record, true},  // the record's last bytes
        {"contains \"80 81 82\"", &record, false}, // one beyond its end
        {"contains \"?? ?? ?? ?? ?? ??\"", &six, true},
        {"contains \"?? ?? ?? ?? ?? ?? ??\"", &six, false},
        {"contains \"?? CD ?? 01\"", &six, true},
        {"contains \"00 00 AB CD EF 01\"", &six, true},
        {"contains \"00 00 AB CD EF 01 00\"", &six, false},
        {"contains \"  AB\tCD  \"", &six, true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Query::Parse(row.text).Matches(Block(row.on)), row.matches) << row.text;
}

// The chain holds 200000 times "index = 7" and then a single "index = 5". Block 5 matches only
// through that last operand, so the evaluation has to get past the others to find it, and block 6
// matches none. The parser has to take the same chain, which is far longer than the nesting limit
// of 100, so operands in a row must not count as nesting.
TEST(QueryLanguage, LongChainsEvaluateWithoutDeepRecursion)
{
    // Thousands of "or"s lean the tree one way; evaluating it must not recurse once per operand.
    std::string text = "index = 7";
    for (int i = 1; i < 200'000; ++i)
        text += " or index = 7";
    const Query any = Query::Parse(text + " or index = 5");
    EXPECT_TRUE(any.Matches(Block(nullptr, 5)));
    EXPECT_FALSE(any.Matches(Block(nullptr, 6)));
}

// The answer depends on the text alone, not on a block: "x > 0 or length > 5" needs the record
// even though x may settle it for many blocks. "missing" counts as well, because whether a record
// exists is itself knowledge of the record. If a query that needs records answered false, a caller
// relying on it could pass none, and the record's fields would silently be absent.
TEST(QueryLanguage, NeedsRecordOnlyWhenTheRecordIsLookedAt)
{
    const struct {
        std::string text;
        bool needs;
    } rows[] = {
        {"x > 0 and (ry = 3 or not index in 0..5)", false},
        {"5 = 5", false},
        {"missing", true},
        {"x > 0 or length > 5", true},
        {"k1 = 0", true},
        {"kind = 0000", true},
        {"contains \"00\"", true},
        {"u8@0 = 1", true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Query::Parse(row.text).NeedsRecord(), row.needs) << row.text;
    // `Text` gives the query back without the blanks and line breaks around it.
    EXPECT_EQ(Query::Parse("  x > 0\n").Text(), "x > 0");
}

// `Of` gives an empty optional for an absent value, so a missing block is not confused with a
// length of 0. Bytes 2 and 3 are 34 12, hence 0x1234 in little-endian order, and blanks around the
// "@" change nothing. Just one field is accepted: a number, a parenthesis or a comparison is
// refused, and in "length > 5" the error is at column 8, where the text goes on after the field.
TEST(BlockValueOfAField, ReadsOneFieldOrIsRefused)
{
    const HandRecord record(0x40, 0x00, 130, 4242, {0x34, 0x12});
    EXPECT_EQ(BlockValue::Parse("length").Of(Block(&record)), 130.0);
    EXPECT_EQ(BlockValue::Parse(" offset ").Of(Block(&record)), 4242.0);
    EXPECT_EQ(BlockValue::Parse("u16le@2").Of(Block(&record)), 0x1234);
    EXPECT_EQ(BlockValue::Parse("u16le @ 0x2").Of(Block(&record)), 0x1234);
    EXPECT_EQ(BlockValue::Parse("x").Of(Block(nullptr)), 896.0);
    EXPECT_EQ(BlockValue::Parse("length").Of(Block(nullptr)), std::nullopt);
    EXPECT_EQ(BlockValue::Parse("u8@130").Of(Block(&record)), std::nullopt);
    EXPECT_TRUE(BlockValue::Parse("k0").NeedsRecord());
    EXPECT_FALSE(BlockValue::Parse("by").NeedsRecord());
    EXPECT_EQ(BlockValue::Parse(" u8@3 ").Text(), "u8@3");

    const struct {
        std::string text;
        std::string message;
    } refused[] = {
        {"", "value: column 1: expected a field"},
        {"5", "value: column 1: expected a field"},
        {"lenght", "value: column 1: unknown field \"lenght\""},
        {"length > 5", "value: column 8: expected the end of the value"},
        {"u8@70000", "value: column 4: byte offset 70000 is beyond 65535"},
        {"(length)", "value: column 1: expected a field"},
    };
    for (const auto& row : refused) {
        try {
            BlockValue::Parse(row.text);
            // Unlike FAIL, this records the failure and lets the loop go on to the remaining
            // texts.
            ADD_FAILURE() << row.text << " parsed";
        } catch (const QueryError& error) {
            EXPECT_EQ(std::string(error.what()), row.message);
        }
    }
}

// The two ends are kept in the order written, so "5..1" gives lo = 5 and hi = 1. A caller must be
// ready for lo above hi.
TEST(NumberRangeOfTheLanguage, ReadsTwoNumbersAsQueriesWriteThem)
{
    const struct {
        std::string text;
        double lo;
        double hi;
    } read[] = {{"0..640", 0, 640}, {" -1.5 .. 0x7F ", -1.5, 127}, {"1e2..2E+3", 100, 2000}, {"5..1", 5, 1}};
    for (const auto& row : read) {
        const NumberRange range = ParseNumberRange(row.text);
        EXPECT_EQ(range.lo, row.lo) << row.text;
        EXPECT_EQ(range.hi, row.hi) << row.text;
    }
    // In "1...5" the ".." takes columns 2 and 3, so the third dot is found at column 4, where a
    // number should start. A leading "+" is refused even though an exponent may carry one, as in
    // 2E+3.
    const struct {
        std::string text;
        std::string message;
    } refused[] = {
        {"", "range: column 1: expected a number"},
        {"1", "range: column 2: expected \"..\" after \"1\""},
        {"1...5", "range: column 4: expected a number after \"..\""},
        {"1..5 6", "range: column 6: expected the end of the range"},
        {"+1..2", "range: column 1: expected a number"},
        {"0X1..2", "range: column 1: \"0X1..2\" is not a number"},
    };
    for (const auto& row : refused) {
        try {
            ParseNumberRange(row.text);
            ADD_FAILURE() << row.text << " parsed";
        } catch (const QueryError& error) {
            EXPECT_EQ(std::string(error.what()), row.message);
        }
    }
}

} // namespace
} // namespace zelm
