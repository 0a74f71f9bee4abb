/*
 * Checks the texts made from raw bytes: hex rows and their column arithmetic, the numbers read at
 * an offset in both byte orders, and the C array, Python and Base64 forms. Expected texts are
 * mostly literals, so a change of a single blank fails. Two tests work by reading back instead:
 * one finds each byte of a hex dump through the column functions, the other parses the Python
 * literal with a small strict reader kept here.
 */
#include "byteview/byteview.h"
#include "fieldtext/fieldtext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelm {

// GoogleTest finds PrintTo through argument-dependent lookup, so it has to stay in the namespace
// of InspectedValue; inside the unnamed namespace below it would not be found. A failing
// comparison then prints values such as int16 '-26214' '-25959'.
void PrintTo(const InspectedValue& value, std::ostream* out)
{
    *out << value.name << " '" << value.little << "' '" << value.big << "'";
}

namespace {

using Bytes = std::vector<std::uint8_t>;

// Gives size bytes that go up by one from first, wrapping from 0xFF to 0x00.
Bytes Counting(std::size_t size, std::uint8_t first)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(first + i);
    return bytes;
}

// Splits at each newline and keeps what follows the last one, so empty text gives one empty line
// and a closing newline would add an empty line at the end.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

TEST(HexRows, ExactRows)
{
    // A short row is padded up to the character column. With one byte its digits end at column 16,
    // and 48 blanks lead to the character at column 65. Rows are joined by newlines, with none
    // after the last.
    const struct {
        Bytes bytes;
        std::uint64_t fileOffset;
        std::string text;
    } rows[] = {
        {{}, 0x12, ""},
        {{0x41}, 0, "0000 00000000  41" + std::string(48, ' ') + "A"},
        {Counting(16, 0), 0x12, "0000 00000012  00 01 02 03 04 05 06 07  08 09 0A 0B 0C 0D 0E 0F  ................"},
        {Counting(17, 'A'), 0x1234ABCD,
            "0000 1234ABCD  41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP\n"
            "0010 1234ABDD  51" +
                std::string(48, ' ') + "Q"},
        // The row of the header's example; 0x7F and 0xFF are no characters, 0x20 is one.
        {{'H', 'e', 'l', 'l', 'o', ',', ' ', 'w', 'o', 'r', 'l', 'd', '!', 0x00, 0x01, 0x02, 0xFF, 0x7F, 0x20, 0x41,
             0x42},
            0x4A2,
            "0000 000004A2  48 65 6C 6C 6F 2C 20 77  6F 72 6C 64 21 00 01 02  Hello, world!...\n"
            "0010 000004B2  FF 7F 20 41 42                                    .. AB"},
        // Offsets show their lowest digits.
        {Counting(17, 0), 0xFFFFFFF8,
            "0000 FFFFFFF8  00 01 02 03 04 05 06 07  08 09 0A 0B 0C 0D 0E 0F  ................\n"
            "0010 00000008  10" +
                std::string(48, ' ') + "."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes.size());
        EXPECT_EQ(HexRows(row.bytes, row.fileOffset), row.text);
    }
}

TEST(HexRows, ColumnsFindEachByte)
{
    // 40 bytes: two full rows and a short one; every byte where the column functions say.
    Bytes bytes = Counting(40, 0x30);
    // The other bytes, 0x30 to 0x57, are all printable. A newline among them must show as a dot,
    // or it would split its row and upset the line count.
    bytes[9] = 0x0A;
    const std::vector<std::string> lines = Lines(HexRows(bytes, 0x100));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), HexRowWidth);
    EXPECT_EQ(lines[1].size(), HexRowWidth);
    // The last row holds 40 - 32 = 8 bytes and ends right after its 8th character, without
    // padding.
    EXPECT_EQ(lines[2].size(), HexCharColumn(8));
    EXPECT_EQ(lines[2].substr(0, 15), "0020 00000120  ");
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string& line = lines[i / HexRowBytes];
        const std::size_t inRow = i % HexRowBytes;
        EXPECT_EQ(line.substr(HexByteColumn(inRow), 2), HexByte(bytes[i]));
        EXPECT_EQ(line[HexCharColumn(inRow)], i == 9 ? '.' : static_cast<char>(bytes[i]));
        // HexByteAtColumn undoes both column functions: either hex digit of a byte, or its
        // character, leads back to the same index in the row.
        EXPECT_EQ(HexByteAtColumn(HexByteColumn(inRow)), inRow);
        EXPECT_EQ(HexByteAtColumn(HexByteColumn(inRow) + 1), inRow);
        EXPECT_EQ(HexByteAtColumn(HexCharColumn(inRow)), inRow);
    }
}

TEST(HexRows, ColumnsBetweenBytesShowNone)
{
    // Byte i starts at column 15 + 3 * i, plus one from the 8th index on for the wider gap: byte 7
    // covers 36 and 37, byte 8 starts at 15 + 24 + 1 = 40. Characters start at 65, so the 16th is
    // at 80 and the width is 81.
    const struct {
        std::size_t column;
        std::optional<std::size_t> byte;
    } rows[] = {
        {0, std::nullopt}, // the offsets
        {12, std::nullopt},
        {14, std::nullopt},
        {15, 0},
        {16, 0},
        {17, std::nullopt},
        {37, 7},
        {38, std::nullopt}, // the two blanks after the 8th byte
        {39, std::nullopt},
        {40, 8},
        {62, 15},
        {63, std::nullopt},
        {64, std::nullopt},
        {65, 0},
        {80, 15},
        {81, std::nullopt},
        {1000, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.column);
        EXPECT_EQ(HexByteAtColumn(row.column), row.byte);
    }
    EXPECT_EQ(HexRowWidth, 81u);
}

// The seven rows InspectAt gives, from the little- and big-endian texts in type order.
std::vector<InspectedValue> Inspected(const std::vector<std::pair<std::string, std::string>>& texts)
{
    const char* const names[] = {"int8", "uint8", "int16", "uint16", "int32", "uint32", "float32"};
    std::vector<InspectedValue> values;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        // Types without a given text keep their name and get two empty texts, which is what
        // InspectAt returns for a type that no longer fits.
        const bool given = i < texts.size();
        values.push_back({names[i], given ? texts[i].first : "", given ? texts[i].second : ""});
    }
    return values;
}

TEST(InspectAt, BothByteOrdersOfEachWidth)
{
    // At offset 0 the first two bytes are 0x999A in little-endian order: 39322 unsigned, and 39322
    // - 65536 = -26214 signed. Big-endian they are 0x9A99, or 39577. The largest offset is among
    // the rows because adding a width to it would wrap round to a small number.
    const Bytes bytes = {0x9A, 0x99, 0x99, 0x3F, 0x00, 0x00, 0x80, 0xFF};
    const struct {
        std::size_t at;
        std::vector<InspectedValue> values;
    } rows[] = {
        {0,
            Inspected({{"-102", "-102"}, {"154", "154"}, {"-26214", "-25959"}, {"39322", "39577"},
                {"1067030938", "-1701209793"}, {"1067030938", "2593757503"}, {"1.2", "-6.35269e-23"}})},
        {3,
            Inspected({{"63", "63"}, {"63", "63"}, {"63", "16128"}, {"63", "16128"}, {"-2147483585", "1056964736"},
                {"2147483711", "1056964736"}, {"-8.8e-44", "0.5000076"}})},
        {4,
            Inspected({{"0", "0"}, {"0", "0"}, {"0", "0"}, {"0", "0"}, {"-8388608", "33023"}, {"4286578688", "33023"},
                {"-inf", "4.6275e-41"}})},
        // Near the end only the narrower types fit.
        {5, Inspected({{"0", "0"}, {"0", "0"}, {"-32768", "128"}, {"32768", "128"}})},
        {6, Inspected({{"-128", "-128"}, {"128", "128"}, {"-128", "-32513"}, {"65408", "33023"}})},
        {7, Inspected({{"-1", "-1"}, {"255", "255"}})},
        {8, Inspected({})},
        {std::numeric_limits<std::size_t>::max(), Inspected({})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.at);
        EXPECT_EQ(InspectAt(bytes, row.at), row.values);
    }
}

TEST(InspectAt, Float32InItsShortestText)
{
    // The expected text is the shortest that reads back as the same float, in whichever notation
    // is shorter: 1e+07 beats 10000000, but 16777216 beats 1.6777216e+07. The sign of a negative
    // zero is kept.
    const struct {
        Bytes big;
        const char* text;
    } rows[] = {
        {{0x00, 0x00, 0x00, 0x00}, "0"},
        {{0x80, 0x00, 0x00, 0x00}, "-0"},
        {{0x3D, 0xCC, 0xCC, 0xCD}, "0.1"},
        {{0x60, 0xAD, 0x78, 0xEC}, "1e+20"},
        {{0x4B, 0x18, 0x96, 0x80}, "1e+07"},
        {{0x4B, 0x80, 0x00, 0x00}, "16777216"},
        {{0x00, 0x00, 0x00, 0x01}, "1e-45"},
        {{0x7F, 0x7F, 0xFF, 0xFF}, "3.4028235e+38"},
        {{0x7F, 0x80, 0x00, 0x00}, "inf"},
        {{0xFF, 0x80, 0x00, 0x00}, "-inf"},
        {{0x7F, 0xC0, 0x00, 0x00}, "nan"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // The same float with its bytes reversed must give the same text in the little-endian
        // column. Both checks use back(), which relies on float32 being the last row.
        const Bytes little(row.big.rbegin(), row.big.rend());
        EXPECT_EQ(InspectAt(row.big, 0).back().big, row.text);
        EXPECT_EQ(InspectAt(little, 0).back().little, row.text);
    }
}

const Bytes ShortRecord = {0x00, 0x00, 0x12, 0x34, 0x56, 0x78};

TEST(CArrayText, TwelveBytesALine)
{
    EXPECT_EQ(CArrayText(ShortRecord, "block_2046"),
        "const unsigned char block_2046[6] = {\n"
        "    0x00, 0x00, 0x12, 0x34, 0x56, 0x78,\n"
        "};");
    // Twelve bytes fill one line without opening a second; the 13th starts a new one. Every value
    // is followed by a comma, the last included.
    EXPECT_EQ(CArrayText(Counting(12, 0xF0), "r"),
        "const unsigned char r[12] = {\n"
        "    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB,\n"
        "};");
    EXPECT_EQ(CArrayText(Counting(13, 0xF0), "r"),
        "const unsigned char r[13] = {\n"
        "    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB,\n"
        "    0xFC,\n"
        "};");
    EXPECT_EQ(CArrayText({}, "none"), "const unsigned char none[0] = {\n};");
}

// Reads a Python bytes literal of the forms PythonBytesText may write; nothing for anything else,
// such as an unescaped quote or a character Python would not take as it is.
std::optional<Bytes> ReadPythonBytes(std::string_view literal)
{
    // The size check matters for b' alone, where one quote would pass as both the opening and the
    // closing one. The shortest literal accepted is b'' with three characters.
    if (!literal.starts_with("b'") || !literal.ends_with('\'') || literal.size() < 3)
        return std::nullopt;
    literal = literal.substr(2, literal.size() - 3);
    // Upper-case digits give -1 as well, so the reader accepts only the lower-case escapes the
    // writer is expected to produce.
    const auto hexDigit = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    Bytes bytes;
    for (std::size_t i = 0; i < literal.size(); ++i) {
        const char c = literal[i];
        // Bytes from 0x80 up are refused whether char is signed or not: they are either negative,
        // thus below 0x20, or above 0x7E.
        if (c < 0x20 || c > 0x7E || c == '\'')
            return std::nullopt;
        if (c != '\\') {
            bytes.push_back(static_cast<std::uint8_t>(c));
            continue;
        }
        // A backslash as the last character has nothing to escape.
        if (++i == literal.size())
            return std::nullopt;
        if (literal[i] == '\\' || literal[i] == '\'') {
            bytes.push_back(static_cast<std::uint8_t>(literal[i]));
        } else if (literal[i] == 'x' && i + 2 < literal.size() && hexDigit(literal[i + 1]) >= 0 &&
            hexDigit(literal[i + 2]) >= 0) {
            // Exactly two digits are taken, as Python does: \xab is 10 * 16 + 11 = 171. The loop's
            // own step then moves past the second digit.
            bytes.push_back(static_cast<std::uint8_t>(hexDigit(literal[i + 1]) * 16 + hexDigit(literal[i + 2])));
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    return bytes;
}

TEST(PythonBytesText, EscapesWhatPythonNeeds)
{
    // In ShortRecord 0x34, 0x56 and 0x78 are the printable 4, V and x. The 4 may follow \x12
    // directly because a Python escape ends after two digits. A newline is written as \x0a, and
    // the double quote stays bare inside single quotes.
    const struct {
        Bytes bytes;
        const char* text;
    } rows[] = {
        {{}, "b''"},
        {ShortRecord, R"(b'\x00\x00\x124Vx')"},
        {{'\'', '\\', '"', ' ', '~', 0x7F, 0x0A, 0xAB}, R"(b'\'\\" ~\x7f\x0a\xab')"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(PythonBytesText(row.bytes), row.text);
    }
}

TEST(PythonBytesText, EveryByteReadsBack)
{
    // Each byte alone and before a hex digit, which must not join its escape.
    Bytes bytes;
    // The counter is an int because a std::uint8_t would wrap to 0 and never reach 256.
    for (int b = 0; b < 256; ++b) {
        bytes.push_back(static_cast<std::uint8_t>(b));
        bytes.push_back('a');
    }
    // A literal the reader refuses comes back as nullopt, which equals no byte vector, so it fails
    // here too.
    EXPECT_EQ(ReadPythonBytes(PythonBytesText(bytes)), bytes);
}

TEST(Base64Text, Rfc4648Vectors)
{
    // Three bytes make four letters; one left over gives two letters and two equals signs, two
    // left over give three letters and one.
    const struct {
        std::string_view text;
        const char* base64;
    } rows[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const Bytes bytes(row.text.begin(), row.text.end());
        EXPECT_EQ(Base64Text(bytes), row.base64);
    }
    EXPECT_EQ(Base64Text(ShortRecord), "AAASNFZ4");
    // The bits of 0xFB 0xFF split into 62, 63 and, padded with two zero bits, 60: plus, slash and
    // 8.
    EXPECT_EQ(Base64Text(Bytes{0xFB, 0xFF}), "+/8="); // the last two letters of the alphabet
}

} // namespace
} // namespace zelm
