// zelm-cli find over a small world: the lines, JSON Lines and counts, the order of regions and
// blocks, the limit, the warnings of files that end early or cannot be read, and the exit statuses.

#include "cli/cli.h"
#include "support/cli_run.h"
#include "support/region_builder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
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

using Outcome = fixtures::CliOutcome;
using fixtures::RunInProcess;

// Four regions, listed in another order than they are searched (rx, then ry):
//   -1_18  65,536 "4000" records of 130 bytes: whole
//   3_-2   99 whole "4000" records, then the 100th cut short: blocks 99... missing
//   5_5    a folder: cannot be read, every block missing
//   20_17  block 0 "FFFF" (640 bytes), then 65,535 "0000" records (6 bytes): whole
class FindTest : public ::testing::Test {
protected:
    FindTest()
    {
        RegionFileBuilder().Records(65536, 0x40, 0x00).WriteTo(world / "-1_18_conv.dat");
        RegionFileBuilder().Records(100, 0x40, 0x00).Cut(1).WriteTo(world / "3_-2_conv.dat");
        std::filesystem::create_directory(world / "5_5_conv.dat");
        RegionFileBuilder().Record(0xFF, 0xFF).Records(65535, 0x00, 0x00).WriteTo(world / "20_17_conv.dat");
    }
    TempDir dir;
    std::filesystem::path world = dir.Path();
    const std::string folder = world.string();
    const std::string cutWarning = "warning: " + folder + "/3_-2_conv.dat: The region file ends before block 99.\n";
    const std::string folderWarning = "warning: Cannot open file \"" + folder + "/5_5_conv.dat\". Is a directory.\n";
};

TEST_F(FindTest, LinesJsonAndCountsInSearchOrder)
{
    const struct {
        std::vector<std::string_view> options;
        const char* query;
        const char* out;
    } rows[] = {
        // A record's fields, the block's corner in the world.
        {{}, "kind = ffff", "20_17 0 0,-32768 FFFF 640 18\n"},
        {{}, "index = 65535 and rx < 0", "-1_18 65535 -655488,32640 4000 130 8519568\n"},
        {{}, "length = 6 and index = 2", "20_17 2 0,-32512 0000 6 664\n"},
        // Blocks a file does not hold whole: after an early end, and in a file that cannot be read.
        {{}, "missing and index in 98..99",
            "3_-2 99 -557056,-642688 missing\n5_5 98 -491520,-413440 missing\n5_5 99 -491520,-413312 missing\n"},
        {{"--json"}, "kind = ffff",
            R"({"region":"20_17","block":0,"x":0,"y":-32768,"kind":"FFFF","length":640,"offset":18})"
            "\n"},
        {{"--json"}, "missing and ry < 0 and index = 99",
            R"({"region":"3_-2","block":99,"x":-557056,"y":-642688,"missing":true})"
            "\n"},
        {{"--count"}, "missing", "3_-2 65437\n5_5 65536\ntotal 130973\n"},
        {{"--count", "--json"}, "missing",
            R"({"region":"3_-2","count":65437})"
            "\n"
            R"({"region":"5_5","count":65536})"
            "\n"
            R"({"total":130973})"
            "\n"},
        {{"--count"}, "not missing", "-1_18 65536\n3_-2 99\n20_17 65536\ntotal 131171\n"},
        // Nothing found is no failure.
        {{}, "length > 640", ""},
        {{"--count"}, "length > 640", "total 0\n"},
        {{"--count", "--json"}, "length > 640", "{\"total\":0}\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.query);
        std::vector<std::string_view> args = {"find", folder, row.query};
        args.insert(args.end(), row.options.begin(), row.options.end());
        const Outcome found = RunInProcess(args);
        EXPECT_EQ(found.code, 0);
        EXPECT_EQ(found.out, row.out);
        // Every file is searched, and its warning comes in search order.
        EXPECT_EQ(found.err, cutWarning + folderWarning);
    }
}

// The limit counts lines (or matches, with --count) across regions and stops the search there: the
// regions after it are neither warned about nor counted.
TEST_F(FindTest, TheLimitStopsTheSearch)
{
    const std::string lines = "-1_18 0 -688128,0 4000 130 18\n-1_18 1 -688128,128 4000 130 148\n";
    const struct {
        std::vector<std::string_view> options;
        std::string out;
        std::string err;
    } rows[] = {
        {{"--limit", "1"}, "-1_18 0 -688128,0 4000 130 18\n", ""},
        {{"--limit", "2"}, lines, ""},
        {{"--limit=3"}, lines + "3_-2 0 -557056,-655360 4000 130 18\n", cutWarning},
        {{"--limit", "3", "--count"}, "-1_18 2\n3_-2 1\ntotal 3\n", cutWarning},
        {{"--count", "--limit", "0x100"}, "-1_18 2\n3_-2 2\n5_5 2\n20_17 2\ntotal 8\n", cutWarning + folderWarning},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.options));
        std::vector<std::string_view> args = {"find", folder, "index < 2"};
        args.insert(args.end(), row.options.begin(), row.options.end());
        const Outcome found = RunInProcess(args);
        EXPECT_EQ(found.code, 0);
        EXPECT_EQ(found.out, row.out);
        EXPECT_EQ(found.err, row.err);
    }
}

TEST_F(FindTest, ExitStatuses)
{
    TempDir empty;
    RegionFileBuilder().WriteTo(empty.Path() / "notes_conv.dat");
    const std::string none = empty.Path().string();
    const std::string missing = (world / "nowhere").string();
    const struct {
        std::vector<std::string_view> args;
        int code;
        std::string err; // the whole of it, or its first line for a usage error
    } rows[] = {
        // A query that does not parse is told before the folder is looked at.
        {{"find", missing, "length >="}, 2, "query: column 10: expected a value after \">=\""},
        {{"find", folder, "lenght > 3"}, 2, "query: column 1: unknown field \"lenght\""},
        {{"find", missing, "length > 3"}, 1, "Cannot open folder \"" + missing + "\". No such file or directory.\n"},
        {{"find", none, "length > 3"}, 1, "The folder \"" + none + "\" holds no region file named RX_RY_conv.dat.\n"},
        {{"find", folder}, 2, "Usage: zelm-cli COMMAND ARGUMENT... [OPTION...]"},
        {{"find", folder, "missing", "--limit", "0"}, 2, "zelm-cli: --limit takes a whole number from 1 up, not 0"},
        {{"find", folder, "missing", "--limit", "-2"}, 2, "zelm-cli: --limit takes a whole number from 1 up, not -2"},
        {{"find", folder, "missing", "--limit", "many"}, 2,
            "zelm-cli: --limit takes a whole number from 1 up, not 'many'"},
        {{"find", folder, "missing", "--limit"}, 2, "zelm-cli: --limit needs a number"},
        {{"find", folder, "missing", "--bytes"}, 2, "zelm-cli: find does not take '--bytes'"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.args));
        const Outcome outcome = RunInProcess(row.args);
        EXPECT_EQ(outcome.code, row.code);
        EXPECT_EQ(outcome.out, "");
        if (row.code == 2 && !row.err.ends_with("\n"))
            EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')), row.err);
        else
            EXPECT_EQ(outcome.err, row.err);
    }
}

// The real program: a result that cannot be written is a failure, not a success.
TEST_F(FindTest, AResultThatCannotBeWrittenFails)
{
    const CurrentDirectory here(dir.Path());
    for (const char* options : {"", " --count", " --limit 5 --json"}) {
        SCOPED_TRACE(options);
        const std::string command =
            std::string(ZELM_CLI_PATH) + " find . 'not missing'" + options + " >/dev/full 2>stderr.txt";
        const int status = std::system(command.c_str());
        EXPECT_EQ(WEXITSTATUS(status), 1);
        std::ifstream errFile("stderr.txt");
        std::string line;
        std::string err;
        while (std::getline(errFile, line))
            if (!line.starts_with("warning: "))
                err += line + "\n";
        EXPECT_EQ(err, "Cannot write the result.\n");
    }
}

} // namespace
} // namespace zelm
