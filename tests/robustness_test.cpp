// Faults from outside the program: files that change while they are read, rights withheld, odd entries
// in a folder of regions, a full disk, broken standard streams, and many failures in a row.

#include "base/failure.h"
#include "blockmap/palette.h"
#include "cli/cli.h"
#include "regionfile/filebytes.h"
#include "regionfile/regionfile.h"
#include "regionfile/walk.h"
#include "support/cli_run.h"
#include "support/png_read.h"
#include "support/process_usage.h"
#include "support/region_builder.h"
#include "world/draw.h"
#include "world/folder.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace zelm {
namespace {

namespace fs = std::filesystem;
using fixtures::CurrentDirectory;
using fixtures::RegionFileBuilder;
using fixtures::TempDir;

using Outcome = fixtures::CliOutcome;
using fixtures::RunInProcess;

// How the real zelm-cli is started.
struct Start {
    std::optional<std::string> input = std::string(); // what stdin holds; nullopt: stdin closed
    enum class Out { Captured, Closed, Full } out = Out::Captured;
    bool unprivileged = false; // run as the user nobody when this process is root
    bool errClosed = false;
};

constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

std::string ReadText(const fs::path& path)
{
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

// Runs zelm-cli with `args` in `folder`. A child that cannot drop root exits with 126, one that cannot
// start the program with 127.
Outcome RunReal(const std::vector<std::string>& args, const fs::path& folder, const Start& start = {})
{
    const TempDir streams; // apart from the folder under test, so that its listing stays as it was
    const fs::path in = streams.Path() / "in";
    const fs::path out = streams.Path() / "out";
    const fs::path err = streams.Path() / "err";
    std::ofstream(in, std::ios::binary) << start.input.value_or("");
    const int inFd = start.input ? ::open(in.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    const int outFd = start.out == Start::Out::Full
        ? ::open("/dev/full", O_WRONLY | O_CLOEXEC)
        : ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if ((start.input && inFd < 0) || outFd < 0 || errFd < 0) {
        ADD_FAILURE() << "cannot set up the streams: " << std::strerror(errno);
        return {};
    }

    const std::string where = folder.string();
    std::vector<std::string> words = {ZELM_CLI_PATH};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(where.c_str()) != 0)
            ::_exit(125);
        if (inFd >= 0)
            ::dup2(inFd, STDIN_FILENO);
        else
            ::close(STDIN_FILENO);
        if (start.out == Start::Out::Closed)
            ::close(STDOUT_FILENO);
        else
            ::dup2(outFd, STDOUT_FILENO);
        if (start.errClosed)
            ::close(STDERR_FILENO);
        else
            ::dup2(errFd, STDERR_FILENO);
        if (start.unprivileged && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(NoGroup) != 0 || ::setuid(Nobody) != 0))
            ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    for (const int fd : {inFd, outFd, errFd})
        if (fd >= 0)
            ::close(fd);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        ADD_FAILURE() << "cannot run zelm-cli";
        return {};
    }
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out), ReadText(err)};
}

// Every name under `folder`, in its subfolders too (not through links), relative to it. Folders this
// user cannot list count with their names only.
void AddNamesUnder(const fs::path& folder, const fs::path& under, std::set<std::string>& names)
{
    std::error_code denied;
    for (const auto& entry : fs::directory_iterator(folder / under, denied)) {
        names.insert((under / entry.path().filename()).string());
        if (entry.symlink_status(denied).type() == fs::file_type::directory)
            AddNamesUnder(folder, under / entry.path().filename(), names);
    }
}

std::set<std::string> NamesUnder(const fs::path& folder)
{
    std::set<std::string> names;
    AddNamesUnder(folder, {}, names);
    return names;
}

// Names of temporary pictures (".NAME.XXXXXX") anywhere under `folder`.
std::vector<std::string> TemporariesUnder(const fs::path& folder)
{
    std::vector<std::string> found;
    for (const std::string& name : NamesUnder(folder))
        if (fs::path(name).filename().string().starts_with("."))
            found.push_back(name);
    return found;
}

fixtures::Pixel Colour(std::uint8_t index)
{
    const Rgba rgba = Palette()[index];
    return {rgba.r, rgba.g, rgba.b, rgba.a};
}

// The size of a file of `records` records of kind 40 00, 130 bytes each.
constexpr std::uint64_t SizeOfFullRecords(std::uint64_t records)
{
    return RegionHeaderSize + 130 * records;
}

// A region of 65536 blocks of eight kinds in no order: its picture hardly compresses.
RegionFileBuilder NoisyRegion()
{
    static constexpr std::uint8_t Kinds[8][2] = {
        {0x00, 0x00}, {0x40, 0x00}, {0x01, 0x01}, {0x04, 0x01}, {0x08, 0x01}, {0x0C, 0x01}, {0x10, 0x01}, {0x14, 0x01}};
    RegionFileBuilder builder;
    builder.Reserve(std::size_t{65536} * 140, 65536);
    for (int index = 0; index < 65536; ++index) {
        const auto* kind = Kinds[fixtures::Hash(index, 0, 7) % 8];
        builder.Record(kind[0], kind[1]);
    }
    return builder;
}

// ---- Files that change while they are read ----

// The file is cut or grown through another descriptor after it is opened, before or during the walk:
// the walk stops where the data ends, and says that the file changed.
TEST(ChangingFile, TheWalkEndsWhereTheDataEndsAndSaysTheFileChanged)
{
    constexpr std::int32_t AtOpen = -1;
    constexpr std::int32_t Never = -2;
    const struct {
        const char* what;
        std::size_t records;   // of kind 40 00 at the open
        std::int32_t when;     // AtOpen, Never, or the record whose visit changes the file
        std::uint64_t newSize; // grown with zeros: 00 00 records of 6 bytes
        WalkEnd end;
        std::int32_t walked;
        std::string message;
    } rows[] = {
        {"cut after the open", 65536, AtOpen, SizeOfFullRecords(100) + 50, WalkEnd::EndsInside, 100,
            "The region file ends before block 100. The file changed while it was read: it held 13068 bytes, "
            "not the 8519698 its size said"},
        {"cut while it is read", 65536, 1000, SizeOfFullRecords(3000), WalkEnd::EndsBefore, 3000,
            "The region file ends before block 3000. The file changed while it was read: it held 390018 bytes, "
            "not the 8519698 its size said"},
        {"grown after the open", 65536, AtOpen, SizeOfFullRecords(65536) + 12, WalkEnd::BytesAfter, 65536,
            "The region file has 12 bytes after block 65535. The file changed while it was read: it held 8519710 "
            "bytes, not the 8519698 its size said"},
        {"grown to a whole region while it is read", 65000, 10, SizeOfFullRecords(65000) + 6 * 536, WalkEnd::Whole,
            65536, "The file changed while it was read: it held 8453234 bytes, not the 8450018 its size said"},
        {"unchanged", 65536, Never, 0, WalkEnd::Whole, 65536, ""},
    };
    const TempDir dir;
    const fs::path path = dir.Path() / "0_0_conv.dat";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        RegionFileBuilder().Records(row.records, 0x40, 0x00).WriteTo(path);
        PieceReader reader(PieceReader::MinimumCapacity);
        reader.Open(path.string());
        const int other = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(other, 0);
        const auto change = [&] { ASSERT_EQ(::ftruncate(other, static_cast<off_t>(row.newSize)), 0); };
        if (row.when == AtOpen)
            change();
        std::int32_t visited = 0;
        const WalkOutcome outcome = WalkRegionFile(reader, [&](const Record& record) {
            ASSERT_EQ(record.index, visited);
            ++visited;
            if (record.index == row.when)
                change();
        });
        ::close(other);
        EXPECT_EQ(outcome.end, row.end);
        EXPECT_EQ(outcome.records, row.walked);
        EXPECT_EQ(visited, row.walked);
        EXPECT_EQ(WalkFileMessage(outcome, reader), row.message);
    }
}

// DrawWorld reads at most one band ahead of the rows it hands on: while it hands on the top band, the
// file of the third band is changed before it is opened. That region is drawn as its file is then.
TEST(ChangingFile, DrawWorldDrawsALaterBandAsItsFileIsWhenRead)
{
    const struct {
        const char* what;
        std::uint64_t newSize;
        std::string warning;
        std::uint64_t missing;
    } rows[] = {
        {"cut", SizeOfFullRecords(1000) + 3, "0_0_conv.dat: The region file ends before block 1000", 64536},
        {"grown", SizeOfFullRecords(65536) + 7, "0_0_conv.dat: The region file has 7 bytes after block 65535", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const TempDir dir;
        for (const char* name : {"0_2_conv.dat", "0_1_conv.dat", "0_0_conv.dat"})
            RegionFileBuilder().Records(65536, 0x40, 0x00).WriteTo(dir.Path() / name);
        const std::vector<RegionEntry> regions = FindRegionFiles(dir.Path().string());
        const fs::path last = dir.Path() / "0_0_conv.dat";

        std::vector<std::vector<std::uint8_t>> picture;
        std::vector<std::string> warnings;
        WorldDrawing drawing;
        drawing.threads = 1;
        drawing.row = [&](std::span<const std::uint8_t> pixels, bool) {
            if (picture.empty())
                fs::resize_file(last, row.newSize);
            picture.emplace_back(pixels.begin(), pixels.end());
        };
        drawing.warning = [&](const RegionEntry&, const std::string& message) { warnings.push_back(message); };
        const Legend legend = DrawWorld(regions, drawing);

        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0], (dir.Path() / row.warning).string());
        EXPECT_EQ(legend.counts[MissingClass], row.missing);
        EXPECT_EQ(legend.counts[FullKindClass], 3 * 65536 - row.missing);
        // Block 999 (bx 3, by 231) and block 1000 (bx 3, by 232) of the bottom band.
        ASSERT_EQ(picture.size(), 3u * 256u);
        EXPECT_EQ(picture[2 * 256 + 255 - 231][3], FullKindColour);
        EXPECT_EQ(picture[2 * 256 + 255 - 232][3], row.missing != 0 ? MissingColour : FullKindColour);
    }
}

// A file whose size says less than it holds (a pseudo-file; the same as one that grew while it was
// read): world and map say so next to where the data ends.
TEST(ChangingFile, AFileHoldingMoreThanItsSizeSaysIsNamedSo)
{
    const TempDir dir;
    const CurrentDirectory here(dir.Path());
    fs::create_directory("world");
    RegionFileBuilder().Records(65536, 0x00, 0x00).WriteTo("world/0_0_conv.dat");
    fs::create_symlink("/proc/self/status", "world/1_0_conv.dat");
    fs::create_symlink("/proc/self/status", "status_conv.dat");
    const std::string change = R"(The region file ends before block \d+\. The file changed while it was read: )"
                               R"(it held [1-9]\d* bytes, not the 0 its size said)";

    std::vector<std::string> warnings;
    WorldDrawing drawing;
    drawing.row = [](std::span<const std::uint8_t>, bool) {};
    drawing.warning = [&](const RegionEntry&, const std::string& message) { warnings.push_back(message); };
    DrawWorld(FindRegionFiles("world"), drawing);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(std::regex_match(warnings[0], std::regex("world/1_0_conv\\.dat: " + change))) << warnings[0];

    const Outcome map = RunInProcess({"map", "status", "status.png"});
    EXPECT_EQ(map.code, 0);
    EXPECT_TRUE(std::regex_match(map.err, std::regex("warning: " + change + "\\.\n"))) << map.err;
    EXPECT_TRUE(fs::is_regular_file("status.png"));
}

// ---- Rights withheld ----

// Root reads and writes whatever it likes, so these run zelm-cli as the user nobody; a user other than
// root runs it as itself.
class WithheldRights : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::permissions(dir.Path(), fs::perms::all);
        RegionFileBuilder region = RegionFileBuilder().Records(65536, 0x00, 0x00);
        region.WriteTo(Path("20_18_conv.dat"));
        region.WriteTo(Path("20_17_conv.dat"));
        for (const char* folder : {"world", "closed", "unsearchable", "locked"})
            fs::create_directory(Path(folder));
        for (const char* file :
            {"world/0_0_conv.dat", "world/1_0_conv.dat", "closed/0_0_conv.dat", "unsearchable/0_0_conv.dat"})
            region.WriteTo(Path(file));
        constexpr auto readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
        constexpr auto searchable = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
        fs::permissions(Path("20_17_conv.dat"), fs::perms::none);
        fs::permissions(Path("world/1_0_conv.dat"), fs::perms::none);
        fs::permissions(Path("closed"), fs::perms::none);
        fs::permissions(Path("unsearchable"), readable);
        fs::permissions(Path("locked"), readable | searchable);

        if (::geteuid() != 0) {
            if (::access(Path("20_17_conv.dat").c_str(), R_OK) == 0)
                GTEST_SKIP() << "this user reads files without read rights";
        } else if (const Outcome probe = RunReal({"--help"}, dir.Path(), {.unprivileged = true}); probe.code != 0) {
            GTEST_SKIP() << "cannot run zelm-cli as the user nobody (exit status " << probe.code << ")";
        }
    }

    void TearDown() override
    {
        // Rights back, so that the temporary folder can be removed by anyone.
        for (const char* folder : {"closed", "unsearchable", "locked"})
            fs::permissions(Path(folder), fs::perms::owner_all);
    }

    std::string Path(const std::string& name) const { return (dir.Path() / name).string(); }

    TempDir dir;
};

TEST_F(WithheldRights, ClearMessagesAndNothingLeftBehind)
{
    const std::string noFile = "Cannot open file \"" + Path("20_17_conv.dat") + "\". Permission denied.\n";
    const std::string emptyRegion = "0000 #1F2430 65536\n";
    const std::string missingRegion = "missing #E4325F 65536\n";
    const struct {
        std::vector<std::string> args;
        int code;
        std::string out;
        std::string err;
        const char* written; // the picture a success leaves
    } rows[] = {
        {{"query", "20_17", "0"}, 1, "", noFile, nullptr},
        {{"blocks", "20_17"}, 1, "", noFile, nullptr},
        {{"map", "20_17", "a.png"}, 1, "", noFile, nullptr},
        {{"map", "20_18", "locked/b.png"}, 1, "",
            "Cannot write file \"" + Path("locked/b.png") + "\". Permission denied.\n", nullptr},
        {{"world", "world", "locked/c.png"}, 1, "",
            "Cannot write file \"" + Path("locked/c.png") + "\". Permission denied.\n", nullptr},
        {{"world", "closed", "d.png"}, 1, "", "Cannot open folder \"" + Path("closed") + "\". Permission denied.\n",
            nullptr},
        // A region file that cannot be read is a region drawn as missing.
        {{"world", "world", "e.png"}, 0, emptyRegion + missingRegion + "regions 2\n",
            "warning: Cannot open file \"" + Path("world/1_0_conv.dat") + "\". Permission denied.\n", "e.png"},
        // A folder that can be listed but not entered: its regions are there, none can be read.
        {{"world", "unsearchable", "f.png"}, 0, missingRegion + "regions 1\n",
            "warning: Cannot open file \"" + Path("unsearchable/0_0_conv.dat") + "\". Permission denied.\n", "f.png"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.args));
        std::set<std::string> expected = NamesUnder(dir.Path());
        const Outcome outcome = RunReal(row.args, dir.Path(), {.unprivileged = true});
        EXPECT_EQ(outcome.code, row.code);
        EXPECT_EQ(outcome.out, row.out);
        EXPECT_EQ(outcome.err, row.err);
        if (row.written != nullptr) {
            expected.insert(row.written);
            EXPECT_EQ(fixtures::ReadPng(dir.Path() / row.written).error, "");
        }
        EXPECT_EQ(NamesUnder(dir.Path()), expected);
    }
}

// ---- Odd entries in a folder of regions ----

// Entries named like region files that are no readable files are regions drawn as missing, each with a
// warning; devices and FIFOs are refused at once rather than read; thousands of other files change
// nothing; and the folder is left exactly as it was.
TEST(OddFolder, EntriesThatCannotBeReadAreMissingRegions)
{
    const TempDir dir;
    const fs::path folder = dir.Path() / "regions";
    fs::create_directory(folder);
    RegionFileBuilder().Records(65536, 0x00, 0x00).WriteTo(folder / "0_0_conv.dat");
    fs::create_symlink("1_0_conv.dat", folder / "1_0_conv.dat");
    fs::create_symlink("loop", folder / "2_0_conv.dat");
    fs::create_symlink("2_0_conv.dat", folder / "loop");
    ASSERT_EQ(::mkfifo((folder / "3_0_conv.dat").c_str(), 0600), 0);
    fs::create_directory(folder / "4_0_conv.dat");
    fs::create_symlink("/dev/zero", folder / "5_0_conv.dat");
    fs::create_symlink("nowhere", folder / "6_0_conv.dat");
    // Other files, some of them named almost like region files.
    for (int i = 0; i < 10000; ++i) {
        const std::string number = std::to_string(i);
        const std::string names[] = {"notes-" + number + ".txt", number + "_0_conv.dat.bak",
            "0" + number + "_0_conv.dat", "x" + number + "_0_conv.dat"};
        const fs::path path = folder / names[i % 4];
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << path;
        ::close(fd);
    }
    const std::set<std::string> before = NamesUnder(folder);

    const Outcome done = RunInProcess({"world", folder.string(), (dir.Path() / "w.png").string()});
    EXPECT_EQ(done.code, 0);
    EXPECT_EQ(done.out, "0000 #1F2430 65536\nmissing #E4325F 393216\nregions 7\n");
    const auto cannot = [&](const char* name, const char* why) {
        return "warning: Cannot open file \"" + (folder / name).string() + "\". " + why + ".\n";
    };
    EXPECT_EQ(done.err,
        cannot("1_0_conv.dat", "Too many levels of symbolic links") +
            cannot("2_0_conv.dat", "Too many levels of symbolic links") + cannot("3_0_conv.dat", "Not a regular file") +
            cannot("4_0_conv.dat", "Is a directory") + cannot("5_0_conv.dat", "Not a regular file") +
            cannot("6_0_conv.dat", "No such file or directory"));

    const fixtures::Picture picture = fixtures::ReadPng(dir.Path() / "w.png");
    ASSERT_EQ(picture.error, "");
    ASSERT_EQ(picture.width, 7u * 256u);
    EXPECT_EQ(picture.At(255, 255), Colour(EmptyKindColour));
    for (std::uint32_t rx = 1; rx < 7; ++rx)
        EXPECT_EQ(picture.At(rx * 256 + 128, 128), Colour(MissingColour)) << rx;
    EXPECT_EQ(NamesUnder(folder), before);
}

// ---- Where a picture cannot go ----

TEST(PictureOutput, AFolderIsNeverAPicture)
{
    const TempDir dir;
    const CurrentDirectory here(dir.Path());
    fs::create_directory("world");
    fs::create_directory("pictures");
    RegionFileBuilder().Records(65536, 0x00, 0x00).WriteTo("20_18_conv.dat");
    RegionFileBuilder().Records(65536, 0x00, 0x00).WriteTo("world/0_0_conv.dat");
    const std::set<std::string> before = NamesUnder(dir.Path());
    for (const std::vector<std::string_view>& args : {std::vector<std::string_view>{"map", "20_18", "pictures"},
             std::vector<std::string_view>{"world", "world", "pictures"}}) {
        SCOPED_TRACE(args[0]);
        const Outcome outcome = RunInProcess(args);
        EXPECT_EQ(outcome.code, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "Cannot write file \"" + (dir.Path() / "pictures").string() + "\". Is a directory.\n");
        EXPECT_EQ(NamesUnder(dir.Path()), before);
    }
}

// A small file system of its own, filled up: a picture that does not fit fails, and leaves neither a
// picture nor a temporary file on it.
class FullDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directory(disk);
        if (::mount("tmpfs", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0)
            GTEST_SKIP() << "cannot mount a file system here: " << std::strerror(errno);
        mounted = true;
    }

    void TearDown() override
    {
        if (mounted)
            ::umount2(disk.c_str(), MNT_DETACH);
    }

    // Fills the disk up, then gives `left` bytes back.
    void Fill(std::size_t left)
    {
        const fs::path filler = disk / "filler";
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const std::vector<char> block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) { }
        EXPECT_EQ(errno, ENOSPC);
        struct stat info { };
        ASSERT_EQ(::fstat(fd, &info), 0);
        ASSERT_EQ(::ftruncate(fd, info.st_size - static_cast<off_t>(left)), 0);
        ::close(fd);
    }

    TempDir dir;
    fs::path disk = dir.Path() / "disk";
    bool mounted = false;
};

TEST_F(FullDisk, APictureThatDoesNotFitLeavesNothing)
{
    const CurrentDirectory here(dir.Path());
    NoisyRegion().WriteTo("20_18_conv.dat");
    fs::create_directory("world");
    fs::create_symlink("../20_18_conv.dat", "world/0_0_conv.dat");
    for (const std::size_t left : {std::size_t{0}, std::size_t{8192}}) {
        Fill(left);
        for (const std::vector<std::string_view>& args : {std::vector<std::string_view>{"map", "20_18", "disk/m.png"},
                 std::vector<std::string_view>{"world", "world", "disk/w.png"}}) {
            SCOPED_TRACE(std::string(args[0]) + " with " + std::to_string(left) + " bytes left");
            const Outcome outcome = RunInProcess(args);
            EXPECT_EQ(outcome.code, 1);
            EXPECT_EQ(outcome.out, "");
            EXPECT_EQ(outcome.err,
                "Cannot write file \"" + (dir.Path() / args[2]).string() + "\". No space left on device.\n");
            EXPECT_EQ(NamesUnder(disk), std::set<std::string>{"filler"});
        }
    }
}

// ---- Standard streams closed or full ----

class BrokenStreams : public ::testing::Test {
protected:
    BrokenStreams()
    {
        RegionFileBuilder().Records(65536, 0x00, 0x00).WriteTo(dir.Path() / "20_18_conv.dat");
        fs::create_directory(dir.Path() / "world");
        RegionFileBuilder().Records(65536, 0x00, 0x00).WriteTo(dir.Path() / "world" / "0_0_conv.dat");
        // Regions that end early, for warnings.
        RegionFileBuilder().Records(10, 0x00, 0x00).WriteTo(dir.Path() / "20_17_conv.dat");
        fs::create_directory(dir.Path() / "damaged");
        RegionFileBuilder().Records(65536, 0x00, 0x00).WriteTo(dir.Path() / "damaged" / "0_0_conv.dat");
        RegionFileBuilder().Records(10, 0x00, 0x00).WriteTo(dir.Path() / "damaged" / "1_0_conv.dat");
    }
    TempDir dir;
};

// Output that cannot be written fails the command, whatever the command; a batch without input has
// nothing to say. A picture whose legend cannot be written is no success either.
TEST_F(BrokenStreams, AResultThatCannotBeWrittenIsAFailure)
{
    using Out = Start::Out;
    const std::string cannot = "Cannot write the result.\n";
    const struct {
        std::vector<std::string> args;
        std::optional<std::string> input;
        Out out;
        int code;
        std::string err;
    } rows[] = {
        {{"query", "20_18", "0"}, "", Out::Closed, 1, cannot},
        {{"blocks", "20_18"}, "", Out::Closed, 1, cannot},
        {{"blocks", "20_18", "--json"}, "", Out::Full, 1, cannot},
        {{"map", "20_18", "m.png"}, "", Out::Closed, 1, cannot},
        {{"map", "20_18", "m.png"}, "", Out::Full, 1, cannot},
        {{"world", "world", "w.png"}, "", Out::Closed, 1, cannot},
        {{"world", "world", "w.png"}, "", Out::Full, 1, cannot},
        {{"position"}, "1,2\n", Out::Closed, 1, cannot},
        {{"region"}, "20_17\n", Out::Closed, 1, cannot},
        {{"region"}, "20_17\n", Out::Full, 1, cannot},
        {{"--help"}, "", Out::Full, 1, cannot},
        {{"position"}, std::nullopt, Out::Captured, 0, ""},
        {{"region"}, "", Out::Captured, 0, ""},
    };
    const std::set<std::string> before = NamesUnder(dir.Path());
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.args) + (row.input ? "" : " <&-") +
            (row.out == Out::Closed        ? " >&-"
                    : row.out == Out::Full ? " >/dev/full"
                                           : ""));
        const Outcome outcome = RunReal(row.args, dir.Path(), {.input = row.input, .out = row.out});
        EXPECT_EQ(outcome.code, row.code);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, row.err);
        EXPECT_EQ(TemporariesUnder(dir.Path()), std::vector<std::string>{});
        // The legend goes out before the picture takes its name: a failed command leaves no picture.
        EXPECT_FALSE(fs::exists(dir.Path() / "m.png"));
        EXPECT_FALSE(fs::exists(dir.Path() / "w.png"));
        EXPECT_EQ(NamesUnder(dir.Path()), before);
    }
}

// With stderr closed, and stdin or stdout too, the picture's file is opened while a standard descriptor's
// number is free: the warnings and the legend must still never go into the picture.
TEST_F(BrokenStreams, NothingMeantForTheStreamsGoesIntoAPicture)
{
    using Out = Start::Out;
    static constexpr std::uint8_t End[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    const struct {
        std::vector<std::string> args;
        Out output;
        int code;
        std::string legend;
    } rows[] = {
        {{"world", "damaged", "p.png"}, Out::Captured, 0, "0000 #1F2430 65546\nmissing #E4325F 65526\nregions 2\n"},
        {{"world", "damaged", "p.png"}, Out::Closed, 1, ""},
        {{"map", "20_17", "p.png"}, Out::Captured, 0, "0000 #1F2430 10\nmissing #E4325F 65526\n"},
        {{"map", "20_17", "p.png"}, Out::Closed, 1, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.args) + (row.output == Out::Closed ? " <&- >&- 2>&-" : " <&- 2>&-"));
        const fs::path path = dir.Path() / "p.png";
        const Outcome outcome =
            RunReal(row.args, dir.Path(), {.input = std::nullopt, .out = row.output, .errClosed = true});
        EXPECT_EQ(outcome.code, row.code);
        EXPECT_EQ(outcome.out, row.legend);
        EXPECT_EQ(TemporariesUnder(dir.Path()), std::vector<std::string>{});
        if (row.code == 0) {
            EXPECT_TRUE(fs::exists(path));
        }
        if (fs::exists(path)) {
            const fixtures::Picture picture = fixtures::ReadPng(path);
            EXPECT_EQ(picture.error, "");
            EXPECT_EQ(picture.width, 512u);
            const std::string bytes = ReadText(path);
            EXPECT_TRUE(bytes.ends_with(std::string(std::begin(End), std::end(End))))
                << "a picture with more after its end";
            fs::remove(path);
        }
    }
}

// ---- No leaks on failures ----

using fixtures::FreedMemoryIsHeldBack;
using fixtures::OpenDescriptors;
using fixtures::ResidentBytes;

TEST(Leaks, FailingQueriesKeepNoDescriptorsNorMemory)
{
    const TempDir dir;
    const CurrentDirectory here(dir.Path());
    RegionFileBuilder().Record(0x00, 0x00).Record(0x40, 0x00).WriteTo("20_18_conv.dat");
    // Larger than a huge page: its buffer is a mapping of its own, not the heap's.
    RegionFileBuilder().Records(16200, 0x40, 0x00).WriteTo("big_conv.dat");
    fs::create_directory("folder_conv.dat");
    ASSERT_EQ(::mkfifo("pipe_conv.dat", 0600), 0);
    const std::pair<const char*, const char*> queries[] = {
        {"missing", "0"},
        {"folder", "0"},
        {"pipe", "0"},
        {"20_18", "x"},
        {"20_18", "5"},
        {"big", "70000"},
    };
    std::size_t failed = 0;
    const auto run = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const auto& [region, index] = queries[static_cast<std::size_t>(i) % std::size(queries)];
            try {
                QueryBlock(region, index);
            } catch (const Failure&) {
                ++failed;
            }
        }
    };
    run(100);
    const std::size_t descriptors = OpenDescriptors();
    const std::uint64_t resident = ResidentBytes();
    run(10000);
    EXPECT_EQ(failed, 10100u);
    EXPECT_EQ(OpenDescriptors(), descriptors);
    if (!FreedMemoryIsHeldBack) {
        EXPECT_LE(ResidentBytes(), resident + (std::uint64_t{2} << 20));
    }
}

TEST(Leaks, DrawingFailingRegionsKeepsNoDescriptors)
{
    const TempDir dir;
    const fs::path folder = dir.Path();
    RegionFileBuilder().Records(65536, 0x00, 0x00).WriteTo(folder / "0_1_conv.dat");
    RegionFileBuilder().Records(100, 0x40, 0x00).Cut(1).WriteTo(folder / "1_1_conv.dat");
    fs::create_directory(folder / "0_0_conv.dat");
    ASSERT_EQ(::mkfifo((folder / "1_0_conv.dat").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder / "2_0_conv.dat");
    fs::create_symlink("nowhere", folder / "3_0_conv.dat");
    const std::vector<RegionEntry> regions = FindRegionFiles(folder.string());

    for (const bool rowFails : {false, true}) {
        SCOPED_TRACE(rowFails ? "a row that fails" : "every row taken");
        WorldDrawing drawing;
        drawing.threads = 2;
        drawing.row = [&](std::span<const std::uint8_t>, bool) {
            if (rowFails)
                throw Failure("cannot write");
        };
        std::size_t warnings = 0;
        drawing.warning = [&](const RegionEntry&, const std::string&) { ++warnings; };
        const auto draw = [&] {
            try {
                DrawWorld(regions, drawing);
            } catch (const Failure&) {
            }
        };
        draw();
        const std::size_t descriptors = OpenDescriptors();
        for (int i = 0; i < 200; ++i)
            draw();
        EXPECT_EQ(OpenDescriptors(), descriptors);
        EXPECT_EQ(warnings, rowFails ? 201u * 1u : 201u * 5u);
    }
}

} // namespace
} // namespace zelm
