#include "cli/cli.h"
#include "support/region_builder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace zelm {
namespace {

using fixtures::CurrentDirectory;
using fixtures::RegionFileBuilder;
using fixtures::TempDir;

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

Outcome RunInProcess(std::vector<std::string_view> args, const std::string& input = {})
{
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int code = RunCli(args, {in, out, err});
    return {code, out.str(), err.str()};
}

class CliTest : public ::testing::Test {
protected:
    CliTest()
    {
        RegionFileBuilder().Record(0x00, 0x00).Record(0x03, 0x00).WriteTo(dir.Path() / "20_18_conv.dat");
        RegionFileBuilder().Record(0x00, 0x00).WriteTo(dir.Path() / "-x_conv.dat");
    }
    TempDir dir;
    CurrentDirectory here{dir.Path()};
};

TEST_F(CliTest, QueryPrintsTheDumpAndANewline)
{
    const Outcome done = RunInProcess({"query", "20_18", "0"});
    EXPECT_EQ(done.code, 0);
    EXPECT_EQ(done.out, "00 00 14 15 16 17 \n");
    EXPECT_EQ(done.err, "");

    const Outcome empty = RunInProcess({"query", "20_18", "-1"});
    EXPECT_EQ(empty.code, 0);
    EXPECT_EQ(empty.out, "\n");
}

TEST_F(CliTest, ArgumentsStartingWithADashAreTexts)
{
    EXPECT_EQ(RunInProcess({"query", "-x", "0"}).out, "00 00 14 15 16 17 \n");
    EXPECT_EQ(RunInProcess({"query", "20_18", "-0"}).out, "00 00 14 15 16 17 \n");
    const Outcome help = RunInProcess({"query", "--help", "0"});
    EXPECT_EQ(help.code, 1);
    EXPECT_TRUE(help.err.starts_with("Cannot open file \"")) << help.err;
}

TEST_F(CliTest, FailuresGoToStderrWithTheirPeriod)
{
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

    const std::vector<std::vector<std::string_view>> wrong = {
        {}, {"query"}, {"query", "20_18"}, {"query", "20_18", "0", "1"}, {"nonsense"}, {"--help", "x"}, {"-q"},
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
    const std::string command = std::string(ZELM_CLI_PATH) + " " + arguments + " 2>stderr.txt";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> chunk{};
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        out.append(chunk.data(), got);
    const int status = ::pclose(pipe);
    std::ifstream errFile("stderr.txt");
    std::stringstream err;
    err << errFile.rdbuf();
    return {WEXITSTATUS(status), out, err.str()};
}

TEST_F(CliTest, RealProcess)
{
    const Outcome done = RunProcess("query 20_18 1");
    EXPECT_EQ(done.code, 0);
    EXPECT_EQ(done.out.size(), 3u * 136u + 1u);
    EXPECT_TRUE(done.out.starts_with("03 00 1A 1B "));
    EXPECT_EQ(done.err, "");

    const Outcome failed = RunProcess("query 20_18 ' 7 '");
    EXPECT_EQ(failed.code, 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(failed.err, "' 7 ' is not a valid integer value.\n");

    // A result that cannot be written is a failure, not a success.
    const Outcome full = RunProcess("query 20_18 0 >/dev/full");
    EXPECT_EQ(full.code, 1);
    EXPECT_EQ(full.err, "Cannot write the result.\n");
}

} // namespace
} // namespace zelm
