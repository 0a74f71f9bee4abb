/*
 * Checks zelm-cli from outside: each test writes region files or input text, runs a command and
 * compares its exit code, stdout and stderr with exact expectations. Most runs go through
 * RunInProcess; a few start the real program, because shell redirection and signals exist only
 * there. The fixtures own a temporary folder and make it current, so the relative names in
 * commands, written files and pictures all meet in that folder. Pictures are read back with
 * ReadPng and compared pixel by pixel with palette colours. Throughout, code 0 is success, 1 a
 * failed command and 2 wrong usage.
 */
#include "blockmap/palette.h"
#include "cli/cli.h"
#include "regionfile/regionfile.h"
#include "support/cli_run.h"
#include "support/png_read.h"
#include "support/region_builder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace zelm {
namespace {

using fixtures::CurrentDirectory;
using fixtures::RegionFileBuilder;
using fixtures::TempDir;

using Outcome = fixtures::CliOutcome;
using fixtures::RunInProcess;

// Members are built in declaration order and before the constructor body runs, so dir exists when
// here takes its path, and here is destroyed before dir. Keep that order.
class CliTest : public ::testing::Test {
protected:
    CliTest()
    {
        // Region 20_18 holds just two records, block 0 of 6 bytes and block 1 of 136, so asking
        // for any later block runs past its end.
        RegionFileBuilder().Record(0x00, 0x00).Record(0x03, 0x00).WriteTo(dir.Path() / "20_18_conv.dat");
        // A region name with a leading dash, to show that it is not read as an option.
        RegionFileBuilder().Record(0x00, 0x00).WriteTo(dir.Path() / "-x_conv.dat");
    }
    TempDir dir;
    CurrentDirectory here{dir.Path()};
};

TEST_F(CliTest, QueryPrintsTheDumpAndANewline)
{
    // Every byte is dumped as two hex digits and a blank, so the line keeps a blank before its
    // newline. After the two kind bytes the filler here equals the file offset: block 0 starts at
    // 18, so its third byte, at 20, is 14 in hex.
    const Outcome done = RunInProcess({"query", "20_18", "0"});
    EXPECT_EQ(done.code, 0);
    EXPECT_EQ(done.out, "00 00 14 15 16 17 \n");
    EXPECT_EQ(done.err, "");

    // Index -1 is no failure: the dump is empty and the newline still comes.
    const Outcome empty = RunInProcess({"query", "20_18", "-1"});
    EXPECT_EQ(empty.code, 0);
    EXPECT_EQ(empty.out, "\n");
}

TEST_F(CliTest, ArgumentsStartingWithADashAreTexts)
{
    EXPECT_EQ(RunInProcess({"query", "-x", "0"}).out, "00 00 14 15 16 17 \n");
    EXPECT_EQ(RunInProcess({"query", "20_18", "-0"}).out, "00 00 14 15 16 17 \n");
    // After a command, --help is taken as the region's name, so the run fails on opening a file
    // with code 1 and prints neither help nor usage.
    const Outcome help = RunInProcess({"query", "--help", "0"});
    EXPECT_EQ(help.code, 1);
    EXPECT_TRUE(help.err.starts_with("Cannot open file \"")) << help.err;
}

TEST_F(CliTest, FailuresGoToStderrWithTheirPeriod)
{
    // The whole of stderr is compared, so the period and the newline count. The region is given by
    // a bare name, yet the message must carry its full path.
    const struct {
        std::vector<std::string_view> args;
        std::string err;
    } rows[] = {
        {{"query", "20_18", "x"}, "'x' is not a valid integer value.\n"},
        {{"query", "20_18", "5"}, "The region file ends before block 5.\n"},
        {{"query", "20_17", "0"},
            "Cannot open file \"" + (dir.Path() / "20_17_conv.dat").string() + "\". No such file or directory.\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.err);
        const Outcome failed = RunInProcess(row.args);
        EXPECT_EQ(failed.code, 1);
        EXPECT_EQ(failed.out, "");
        EXPECT_EQ(failed.err, row.err);
    }
}

TEST(Cli, PositionAndRegion)
{
    // A region is 32768 units wide, a block 128, and 0,0 is the corner of 20_18. For 1000,-200 the
    // column is 1000 / 128 = 7; -200 lies in the region below at 32568, row 254; the index is 7 *
    // 256 + 254 = 2046. West of region 0 the division rounds towards zero: -655560 is 200 units
    // beyond its edge, which gives region 0, column -1 and index -256.
    const struct {
        std::vector<std::string_view> args;
        int code;
        std::string out;
        std::string err;
    } rows[] = {
        {{"position", "1000,-200"}, 0, "20_17 2046\n", ""},
        {{"position", "-655560,0"}, 0, "0_18 -256\n", ""},
        {{"position", "-1000,-200"}, 0, "19_17 63742\n", ""},
        {{"region", "20_17"}, 0, "0,-32768\n", ""},
        {{"region", "-1_18"}, 0, "-688128,0\n", ""},
        {{"position", "1000"}, 1, "", "'' is not a valid integer value.\n"},
        {{"position", "1 ,2"}, 1, "", "'1 ' is not a valid integer value.\n"},
        {{"region", "9_18"}, 1, "", "'9_' is not a valid integer value.\n"},
        {{"region", "20_17", "20_18"}, 2, "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.args));
        const Outcome outcome = RunInProcess(row.args);
        EXPECT_EQ(outcome.code, row.code);
        EXPECT_EQ(outcome.out, row.out);
        // For wrong usage it is enough that the usage text appears; the wording before it is not
        // fixed by these rows.
        if (row.code != 2)
            EXPECT_EQ(outcome.err, row.err);
        else
            EXPECT_NE(outcome.err.find("Usage: zelm-cli"), std::string::npos) << outcome.err;
    }
}

TEST(Cli, UsageAndHelp)
{
    const Outcome help = RunInProcess({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: zelm-cli")) << help.out;
    EXPECT_EQ(help.err, "");

    // Wrong calls: no command, too few or too many arguments, unknown names, and --help with
    // something after it. They print usage to stderr, whereas --help alone prints it to stdout
    // with code 0.
    const std::vector<std::vector<std::string_view>> wrong = {
        {},
        {"query"},
        {"query", "20_18"},
        {"query", "20_18", "0", "1"},
        {"nonsense"},
        {"--help", "x"},
        {"-q"},
    };
    for (const auto& args : wrong) {
        const Outcome usage = RunInProcess(args);
        EXPECT_EQ(usage.code, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(usage.out, "");
        EXPECT_NE(usage.err.find("Usage: zelm-cli"), std::string::npos) << usage.err;
    }
}

// The real program, through a shell: its streams and exit codes as a script sees them.
Outcome RunProcess(const std::string& arguments)
{
    // The arguments reach the shell unquoted, so callers can pass quotes and redirections of their
    // own. popen hands back stdout alone, so stderr goes to a file in the current folder; call
    // this with a temporary folder current.
    const std::string command = std::string(ZELM_CLI_PATH) + " " + arguments + " 2>stderr.txt";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> chunk{};
    std::size_t got = 0;
    // Read until the end of the stream before pclose: a program with more output than the pipe
    // holds would otherwise be cut off.
    while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        out.append(chunk.data(), got);
    // pclose waits for the shell to end, so stderr.txt is complete when it is opened below.
    const int status = ::pclose(pipe);
    std::ifstream errFile("stderr.txt");
    std::stringstream err;
    // With an empty stderr.txt this insertion sets the failbit of err, but str() still gives the
    // empty text that is wanted.
    err << errFile.rdbuf();
    return {WEXITSTATUS(status), out, err.str()};
}

TEST_F(CliTest, RealProcess)
{
    const Outcome done = RunProcess("query 20_18 1");
    EXPECT_EQ(done.code, 0);
    // Block 1 has 136 bytes, three characters each, plus the newline: 409.
    EXPECT_EQ(done.out.size(), 3u * 136u + 1u);
    EXPECT_TRUE(done.out.starts_with("03 00 1A 1B "));
    EXPECT_EQ(done.err, "");

    // The single quotes carry the blanks through the shell, so the program gets them as part of
    // the index.
    const Outcome failed = RunProcess("query 20_18 ' 7 '");
    EXPECT_EQ(failed.code, 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(failed.err, "' 7 ' is not a valid integer value.\n");

    // A result that cannot be written is a failure, not a success.
    std::ofstream("positions.txt") << "1,2\n";
    // /dev/full refuses every write for lack of space. The outputs are short enough to sit in a
    // buffer, so the failure may show only when that is flushed, and it must still reach the exit
    // code.
    for (const char* command :
        {"query 20_18 0 >/dev/full", "blocks 20_18 >/dev/full", "position <positions.txt >/dev/full"}) {
        const Outcome full = RunProcess(command);
        EXPECT_EQ(full.code, 1) << command;
        EXPECT_EQ(full.err, "Cannot write the result.\n") << command;
    }
    // A batch without input, or with stdin closed, has nothing to say.
    for (const char* command : {"position </dev/null", "region <&-"}) {
        const Outcome none = RunProcess(command);
        EXPECT_EQ(none.code, 0) << command;
        EXPECT_EQ(none.out, "") << command;
        EXPECT_EQ(none.err, "") << command;
    }
}

// A whole region whose block kinds a function chooses; the bytes of `cut` are dropped at the end.
RegionFileBuilder RegionOf(const std::function<std::pair<std::uint8_t, std::uint8_t>(int)>& kind, std::size_t cut = 0)
{
    // Records are appended in index order, and a record's offset depends on the lengths of those
    // before it, so kind is asked for 0 to 65535 in turn.
    RegionFileBuilder builder;
    for (int index = 0; index < 65536; ++index) {
        const auto [k0, k1] = kind(index);
        builder.Record(k0, k1);
    }
    // A cut shorter than the last record spoils block 65535 alone: 1 or 5 bytes off a 6-byte
    // record leave the 65535 before it whole.
    return builder.Cut(cut);
}

// Newlines are dropped and a final one adds no empty entry, so "a\n" and "a" both give one line.
// Tests that care about the last newline must compare the raw text.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A flat JSON object of strings and whole numbers, as blocks --json writes it, read back strictly.
std::map<std::string, std::string> ParseFlatJson(std::string_view text)
{
    std::map<std::string, std::string> fields;
    // Throwing ends the test as failed. Running off the end of the text throws too, since the
    // single characters are read with at().
    const auto fail = [&] { throw std::runtime_error("not a flat JSON object: " + std::string(text)); };
    // Reads a quoted string starting at position at and moves at past its closing quote. A
    // backslash is refused, not decoded, so the first quote found is always the end.
    const auto string = [&](std::size_t& at) {
        if (text.at(at) != '"')
            fail();
        const std::size_t end = text.find('"', at + 1);
        if (end == std::string_view::npos || text.substr(at + 1, end - at - 1).find('\\') != std::string_view::npos)
            fail();
        std::string value(text.substr(at + 1, end - at - 1));
        at = end + 1;
        return value;
    };
    std::size_t at = 0;
    if (text.at(at++) != '{')
        fail();
    for (;;) {
        // A key is required on each turn, so an empty object and a comma before the closing brace
        // are both refused, as are blanks between tokens.
        const std::string key = string(at);
        if (text.at(at++) != ':')
            fail();
        std::string value;
        if (text.at(at) == '"') {
            // The quotes stay in the value, so the number 136 and the string "136" compare as
            // different.
            value = "\"" + string(at) + "\"";
        } else {
            while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
                value += text[at++];
            // Refuses a value without digits, such as -1 or true, and leading zeros: "0" passes,
            // "018" does not.
            if (value.empty() || (value.size() > 1 && value[0] == '0'))
                fail();
        }
        // emplace reports a key already present, so a repeated field fails and does not vanish
        // into the map.
        if (!fields.emplace(key, value).second)
            fail();
        const char next = text.at(at++);
        if (next == '}')
            break;
        if (next != ',')
            fail();
    }
    if (at != text.size())
        fail();
    return fields;
}

// Starts with an empty folder; gtest builds a new fixture for every test, so each one writes the
// regions it needs.
class BlocksTest : public ::testing::Test {
protected:
    TempDir dir;
    CurrentDirectory here{dir.Path()};
};

TEST_F(BlocksTest, LinesAndJsonOfAWholeRegion)
{
    const RegionFileBuilder region = RegionOf([](int index) -> std::pair<std::uint8_t, std::uint8_t> {
        switch (index) {
        case 0: return {0x03, 0x00};
        case 1: return {0x40, 0x01};
        case 2046: return {0x40, 0x00};
        default: return {0x00, 0x00};
        }
    });
    region.WriteTo("-1_18_conv.dat");

    const Outcome text = RunInProcess({"blocks", "-1_18"});
    EXPECT_EQ(text.code, 0);
    EXPECT_EQ(text.err, "");
    const std::vector<std::string> lines = Lines(text.out);
    // Offsets add up from the 18-byte header: block 0 takes 136 bytes, so block 1 is at 154; it
    // takes 258, so block 2 is at 412. Block 2046 follows 2044 records of 6 bytes, at 412 + 12264
    // = 12676.
    ASSERT_EQ(lines.size(), 65536u);
    EXPECT_EQ(lines[0], "0 18 136 0300");
    EXPECT_EQ(lines[1], "1 154 258 4001");
    EXPECT_EQ(lines[2], "2 412 6 0000");
    EXPECT_EQ(lines[2046], "2046 " + std::to_string(region.OffsetOf(2046)) + " 130 4000");
    EXPECT_EQ(lines[65535], "65535 " + std::to_string(region.OffsetOf(65535)) + " 6 0000");

    const Outcome json = RunInProcess({"blocks", "-1_18", "--bytes", "--json"});
    EXPECT_EQ(json.code, 0);
    const std::vector<std::string> objects = Lines(json.out);
    ASSERT_EQ(objects.size(), 65536u);
    for (const std::size_t index : {std::size_t{0}, std::size_t{1}, std::size_t{2046}, std::size_t{65535}}) {
        SCOPED_TRACE(index);
        const std::map<std::string, std::string> fields = ParseFlatJson(objects[index]);
        std::istringstream line(lines[index]);
        std::string block, offset, length, kind;
        line >> block >> offset >> length >> kind;
        // Comparing whole maps also catches a missing or additional field. The text line supplies
        // the expected values, and QueryBlock the bytes, so the three ways of showing a block must
        // agree.
        EXPECT_EQ(fields,
            (std::map<std::string, std::string>{
                {"block", block},
                {"offset", offset},
                {"length", length},
                {"kind", "\"" + kind + "\""},
                {"bytes", "\"" + QueryBlock("-1_18", std::to_string(index)) + "\""},
            }));
    }

    // --bytes appends the dump exactly as query prints it, final blank included.
    const Outcome bytes = RunInProcess({"blocks", "-1_18", "--bytes"});
    EXPECT_EQ(Lines(bytes.out)[1], lines[1] + " " + QueryBlock("-1_18", "1"));
}

TEST_F(BlocksTest, TheLinesOfWholeRecordsThenTheFailure)
{
    const auto zeros = [](int) { return std::pair<std::uint8_t, std::uint8_t>{0x00, 0x00}; };
    // Whole records are printed before the failure is found, so stdout keeps their lines although
    // the code is 1. A file that stops inside block 3 is reported just like one that stops right
    // before it, and a surplus byte is noticed after all 65536 lines.
    const struct {
        const char* what;
        RegionFileBuilder region;
        std::size_t lines;
        std::string err;
    } rows[] = {
        {"ends before block 3", RegionFileBuilder().Records(3, 0x00, 0x00), 3,
            "The region file ends before block 3.\n"},
        {"ends inside block 3", RegionFileBuilder().Records(3, 0x00, 0x00).Raw({0x40, 0x00, 0x01}), 3,
            "The region file ends before block 3.\n"},
        {"ends inside the last block", RegionOf(zeros, 1), 65535, "The region file ends before block 65535.\n"},
        {"one byte after", RegionOf(zeros).Raw({0x00}), 65536, "The region file has 1 byte after block 65535.\n"},
        {"a header alone", RegionFileBuilder(), 0, "The region file ends before block 0.\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        row.region.WriteTo("r_conv.dat");
        const Outcome outcome = RunInProcess({"blocks", "r"});
        EXPECT_EQ(outcome.code, 1);
        EXPECT_EQ(Lines(outcome.out).size(), row.lines);
        EXPECT_EQ(outcome.err, row.err);
    }

    const Outcome missing = RunInProcess({"blocks", "nowhere", "--json"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err,
        "Cannot open file \"" + (dir.Path() / "nowhere_conv.dat").string() + "\". No such file or directory.\n");
}

TEST(Cli, BatchesGiveOneLinePerInputLine)
{
    // Without an argument the commands read stdin. A bad line gives an empty output line, so
    // output line n still answers input line n; its message counts from 1 and the final code is 1.
    // The last line may lack its newline, a carriage return before the newline is dropped, and
    // "\n" is one empty line while "" is none.
    const struct {
        std::vector<std::string_view> args;
        std::string input;
        int code;
        std::string out;
        std::string err;
    } rows[] = {
        {{"position"}, "1000,-200\n0,0\n", 0, "20_17 2046\n20_18 0\n", ""},
        {{"position"}, "1000,-200\nnonsense\n\n-1,-1", 1, "20_17 2046\n\n\n19_17 65535\n",
            "line 2: '' is not a valid integer value.\nline 3: '' is not a valid integer value.\n"},
        {{"position"}, "1,x\r\n0,0\r\n", 1, "\n20_18 0\n", "line 1: 'x' is not a valid integer value.\n"},
        {{"region"}, "20_17\n9_18\n21_19", 1, "0,-32768\n\n32768,32768\n",
            "line 2: '9_' is not a valid integer value.\n"},
        {{"region"}, "", 0, "", ""},
        {{"region"}, "\n", 1, "\n", "line 1: '' is not a valid integer value.\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.input);
        const Outcome outcome = RunInProcess(row.args, row.input);
        EXPECT_EQ(outcome.code, row.code);
        EXPECT_EQ(outcome.out, row.out);
        EXPECT_EQ(outcome.err, row.err);
    }

    // Lines longer than a piece of the reader, and many of them.
    std::string input;
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        // Every thousandth line has 70000 blanks before its numbers, which are allowed there, and
        // the differing answers show up any line lost, split or moved.
        input += i % 1000 == 0 ? std::string(70000, ' ') + "0,0\n" : "32768,0\n";
        expected += i % 1000 == 0 ? "20_18 0\n" : "21_18 0\n";
    }
    const Outcome many = RunInProcess({"position"}, input);
    EXPECT_EQ(many.code, 0);
    // Compared as a bool, so a mismatch does not print both long texts.
    EXPECT_TRUE(many.out == expected);
}

class PictureTest : public ::testing::Test {
protected:
    TempDir dir;
    CurrentDirectory here{dir.Path()};

    static fixtures::Pixel Colour(std::uint8_t index)
    {
        const Rgba rgba = Palette()[index];
        return {rgba.r, rgba.g, rgba.b, rgba.a};
    }

    // Sorted because directory_iterator promises no order. Names starting with a dot are listed
    // too, so a temporary file left behind makes the comparison fail.
    std::vector<std::string> FolderNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(PictureTest, MapDrawsEveryClassWhereItsBlockLies)
{
    // Block (bx, by) has index bx * 256 + by; its pixels lie at column bx, row 255 - by.
    RegionOf(
        [](int index) -> std::pair<std::uint8_t, std::uint8_t> {
            // Together with the 5 bytes cut from the last record this gives one block of 4000, one
            // of len640, 256 of len136 and one missing, which leaves 65536 - 259 = 65277 of 0000.
            if (index == 255)
                return {0x40, 0x00}; // bx 0, by 255: top left
            if (index == 256)
                return {0xFF, 0x01}; // bx 1, by 0: bottom, one to the right
            if (index / 256 == 100)
                return {0x03, 0x00}; // the column bx 100
            return {0x00, 0x00};
        },
        5)
        .WriteTo("20_18_conv.dat");

    const Outcome done = RunInProcess({"map", "20_18", "out.png", "--scale", "3"});
    EXPECT_EQ(done.code, 0) << done.err;
    EXPECT_EQ(done.err, "warning: The region file ends before block 65535.\n");
    EXPECT_EQ(done.out,
        "0000 #1F2430 65277\n"
        "4000 " +
            ColourText(FullKindColour) +
            " 1\n"
            "len136 " +
            ColourText(FirstRampColour + 1) +
            " 256\n"
            "len640 " +
            ColourText(MissingColour - 1) +
            " 1\n"
            "missing " +
            ColourText(MissingColour) + " 1\n");

    const fixtures::Picture picture = fixtures::ReadPng(dir.Path() / "out.png");
    ASSERT_EQ(picture.error, "");
    ASSERT_EQ(picture.width, 768u);
    ASSERT_EQ(picture.height, 768u);
    // Pixel (dx, dy), both 0 to 2, of a block's 3 by 3 square. Rows run downwards while by runs
    // upwards, hence 255 - by: block(1, 0, 1, 2) is column 4, row 767, the bottom row.
    const auto block = [&](std::uint32_t bx, std::uint32_t by, std::uint32_t dx, std::uint32_t dy) {
        return picture.At(bx * 3 + dx, (255 - by) * 3 + dy);
    };
    EXPECT_EQ(block(0, 255, 0, 0), Colour(FullKindColour));
    EXPECT_EQ(block(0, 255, 2, 2), Colour(FullKindColour));
    EXPECT_EQ(block(0, 254, 0, 0), Colour(EmptyKindColour));
    EXPECT_EQ(block(1, 0, 1, 2), Colour(MissingColour - 1));
    EXPECT_EQ(block(100, 17, 1, 1), Colour(FirstRampColour + 1));
    EXPECT_EQ(block(255, 255, 0, 0), Colour(MissingColour));
    EXPECT_EQ(block(255, 254, 2, 2), Colour(EmptyKindColour));

    const Outcome plain = RunInProcess({"map", "20_18", "small.png"});
    EXPECT_EQ(plain.code, 0);
    // Without --scale a block is two pixels wide: 2 * 256.
    EXPECT_EQ(fixtures::ReadPng(dir.Path() / "small.png").width, 512u);
}

TEST_F(PictureTest, MapNeverReplacesWithoutForceNorLeavesABrokenFile)
{
    RegionOf([](int) { return std::pair<std::uint8_t, std::uint8_t>{0x40, 0x00}; }).WriteTo("20_18_conv.dat");
    {
        // The unnamed stream is closed at the end of the statement, so the text is on disk before
        // the command runs.
        std::ofstream("out.png") << "precious";
    }
    const Outcome refused = RunInProcess({"map", "20_18", "out.png"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err,
        "The file \"" + (dir.Path() / "out.png").string() + "\" already exists; add --force to replace it.\n");
    std::stringstream kept;
    kept << std::ifstream("out.png").rdbuf();
    EXPECT_EQ(kept.str(), "precious");

    const Outcome missing = RunInProcess({"map", "20_17", "other.png"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.starts_with("Cannot open file")) << missing.err;
    const Outcome usage = RunInProcess({"map", "20_18", "other.png", "--scale", "17"});
    EXPECT_EQ(usage.code, 2);
    // Neither failed run may leave other.png or a temporary file.
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"20_18_conv.dat", "out.png"}));

    const Outcome forced = RunInProcess({"map", "20_18", "out.png", "--force", "--scale=1"});
    EXPECT_EQ(forced.code, 0) << forced.err;
    const fixtures::Picture picture = fixtures::ReadPng(dir.Path() / "out.png");
    EXPECT_EQ(picture.width, 256u);
    EXPECT_EQ(picture.At(17, 99), Colour(FullKindColour));
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"20_18_conv.dat", "out.png"}));
}

// map and world never write a picture under a name that may be a region file's, even with --force.
TEST_F(PictureTest, PicturesNeverTakeARegionFilesName)
{
    RegionOf([](int) { return std::pair<std::uint8_t, std::uint8_t>{0x40, 0x00}; }).WriteTo("20_18_conv.dat");
    // The name alone decides, whatever its case, whether or not such a file exists and whether or
    // not --force is given. For the existing 20_18_conv.dat without --force, this message must
    // come instead of the one about adding --force.
    const std::vector<std::vector<std::string_view>> calls = {
        {"map", "20_18", "20_18_conv.dat"},
        {"map", "20_18", "20_18_conv.dat", "--force"},
        {"map", "20_18", "21_18_CONV.DAT"},
        {"world", ".", "20_18_conv.dat", "--force"},
        {"world", ".", "21_18_CONV.DAT"},
    };
    for (const std::vector<std::string_view>& call : calls) {
        SCOPED_TRACE(std::string(call[0]) + " " + std::string(call[2]) + (call.size() > 3 ? " --force" : ""));
        const Outcome refused = RunInProcess(call);
        EXPECT_EQ(refused.code, 1);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err,
            "Will not write a picture to \"" + (dir.Path() / call[2]).string() + "\": the name of a region file.\n");
    }
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"20_18_conv.dat"});
    // The region must still have its full size: the header and 65536 records of 130 bytes.
    EXPECT_EQ(std::filesystem::file_size("20_18_conv.dat"), RegionHeaderSize + 65536u * 130u);
}

TEST_F(PictureTest, WorldPlacesRegionsAndCountsThem)
{
    std::filesystem::create_directory("world");
    RegionOf([](int) { return std::pair<std::uint8_t, std::uint8_t>{0x00, 0x00}; }).WriteTo("world/-1_0_conv.dat");
    RegionOf([](int) { return std::pair<std::uint8_t, std::uint8_t>{0x40, 0x00}; }).WriteTo("world/1_0_conv.dat");
    RegionFileBuilder().Records(10, 0x40, 0x00).WriteTo("world/1_1_conv.dat");
    // Its content is that of a region without records, but its name does not fit, so it is neither
    // counted nor warned about.
    RegionFileBuilder().WriteTo("world/notes.txt");

    const Outcome done = RunInProcess({"world", "world", "world.png", "--scale", "2"});
    EXPECT_EQ(done.code, 0) << done.err;
    EXPECT_EQ(done.out,
        "0000 #1F2430 65536\n"
        "4000 " +
            ColourText(FullKindColour) +
            " 65546\n"
            "missing " +
            ColourText(MissingColour) +
            " 65526\n"
            "regions 3\n");
    EXPECT_EQ(done.err, "warning: world/1_1_conv.dat: The region file ends before block 10.\n");

    const fixtures::Picture picture = fixtures::ReadPng(dir.Path() / "world.png");
    ASSERT_EQ(picture.error, "");
    // The picture spans rx -1 to 1 and ry 0 to 1, at 512 pixels a region. Region (rx, ry) starts
    // at column (rx + 1) * 512 and row (1 - ry) * 512, so 1_1 starts at (1024, 0) and its block 0
    // is at the bottom left, row 511.
    ASSERT_EQ(picture.width, 3u * 512u);
    ASSERT_EQ(picture.height, 2u * 512u);
    EXPECT_EQ(picture.At(0, 512), Colour(EmptyKindColour));    // -1_0, bottom left
    EXPECT_EQ(picture.At(700, 700).a, 0);                      // 0_0 is a gap
    EXPECT_EQ(picture.At(0, 0).a, 0);                          // so is -1_1
    EXPECT_EQ(picture.At(1024, 1023), Colour(FullKindColour)); // 1_0
    EXPECT_EQ(picture.At(1024, 511), Colour(FullKindColour));  // 1_1, block 0
    EXPECT_EQ(picture.At(1024, 0), Colour(MissingColour));     // 1_1, block 255

    std::filesystem::create_directory("empty");
    const Outcome empty = RunInProcess({"world", "empty", "empty.png"});
    EXPECT_EQ(empty.code, 1);
    EXPECT_EQ(empty.err,
        "The folder \"" + (dir.Path() / "empty").string() + "\" holds no region file named RX_RY_conv.dat.\n");
    const Outcome again = RunInProcess({"world", "world", "world.png"});
    EXPECT_EQ(again.code, 1);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"empty", "world", "world.png"}));
}

// Stopped in the middle of a world, zelm-cli leaves no temporary file behind. Its warnings go to a pipe
// that nobody reads, so that it is sure to be stuck in the middle when it is told to stop.
TEST_F(PictureTest, AStoppedWorldLeavesNothingBehind)
{
    // The long folder name fattens the warnings. Each of the 400 regions has no records and so
    // earns one of at least 269 bytes, over 107000 in all, more than the 65536 a Linux pipe holds
    // by default; the program must block on stderr before it finishes.
    const std::string folder = "regions-" + std::string(200, 'x');
    std::filesystem::create_directory(folder);
    for (int rx = 0; rx < 20; ++rx)
        for (int ry = 0; ry < 20; ++ry)
            RegionFileBuilder().WriteTo(folder + "/" + std::to_string(rx) + "_" + std::to_string(ry) + "_conv.dat");

    int errPipe[2];
    ASSERT_EQ(::pipe(errPipe), 0);
    // The parent keeps the read end open without reading. Closed, it would make the child's writes
    // fail at once, and the child would not wait.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(errPipe[1], STDERR_FILENO);
        ::close(errPipe[0]);
        ::execl(ZELM_CLI_PATH, ZELM_CLI_PATH, "world", folder.c_str(), "world.png", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(errPipe[1]);
    // Wait until the temporary picture is there, then stop the program.
    const auto hidden = [&] {
        // The unfinished picture is a dot file named after its target, with something added after
        // the last dot.
        for (const std::string& name : FolderNames())
            if (name.starts_with(".world.png."))
                return true;
        return false;
    };
    // Waits at most 500 * 10 ms, about five seconds, so a program that never gets that far cannot
    // hang the test here.
    for (int i = 0; i < 500 && !hidden(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // EXPECT and not ASSERT: the test must go on to stop and reap the child even when this fails.
    EXPECT_TRUE(hidden());
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(errPipe[0]);
    // The program must die of SIGTERM itself; cleaning up and then leaving with an ordinary exit
    // code would not pass.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    // Looked at after waitpid, when the child can no longer change the folder: neither the
    // temporary picture nor world.png may be there.
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{folder}));
}

} // namespace
} // namespace zelm
