/*
 * Indexed pictures are written through `PngWriter` into an `OutputFile`, and both the file and the
 * folder around it are inspected afterwards. The order of calls is fixed: open the output file,
 * write one row per line of the picture, `Finish` the writer, then `Commit` the file, which gives
 * the picture its final name. Errors arrive as `Failure`, and the tests compare their whole
 * message. Listing the folder after success, failure or abandonment shows that no temporary file
 * stays behind and that files already there are left alone.
 */
#include "base/failure.h"
#include "base/filepath.h"
#include "picture/outputfile.h"
#include "picture/png.h"
#include "support/png_read.h"
#include "support/region_builder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelm {
namespace {

namespace fs = std::filesystem;
using fixtures::Picture;
using fixtures::TempDir;

// Hidden files are listed too, and links appear under their own name even when they point nowhere,
// so a temporary file left behind would show up whatever it is called.
std::set<std::string> NamesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A file that cannot be opened also reads as "", so an empty result alone does not prove that the
// file exists.
std::string Contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteText(const fs::path& path, const std::string& text)
{
    // The stream is a temporary and closes at the end of this statement, so the text is in the
    // file before the function returns. Earlier contents are cut off first.
    std::ofstream(path, std::ios::binary) << text;
}

// Indices that vary along both axes, inside a palette of `colours`.
std::vector<std::uint8_t> Row(std::uint32_t width, std::uint32_t y, std::size_t colours)
{
    // `colours` must lie between 1 and 256: zero would divide by zero, and a larger palette would
    // give indices that do not fit in a byte. With 4 colours, x = 1 and y = 2 give (3 + 10) % 4 =
    // 1.
    std::vector<std::uint8_t> row(width);
    for (std::uint32_t x = 0; x < width; ++x)
        row[x] = static_cast<std::uint8_t>((x * 3 + y * 5) % colours);
    return row;
}

// Writes and commits a picture of Row()s.
void WritePicture(const fs::path& path, bool replace, std::uint32_t width, std::uint32_t height,
    const std::vector<PaletteColour>& palette)
{
    // The file is declared before the writer that uses it, so it is also destroyed after it,
    // including when an exception leaves the function early.
    OutputFile file(path.string(), replace);
    PngWriter writer(file, width, height, palette);
    for (std::uint32_t y = 0; y < height; ++y)
        writer.WriteRow(Row(width, y, palette.size()));
    writer.Finish();
    file.Commit();
}

// The colour in the middle is fully transparent, so pictures made with this palette are expected
// to read back with an alpha channel. Valid indices are 0 to 2.
const std::vector<PaletteColour> ThreeColours = {{10, 20, 30, 255}, {200, 100, 0, 0}, {1, 2, 3, 255}};

// Messages name the file by its full path, so the expected text passes the path through the same
// FullPathName.
std::string AlreadyExists(const fs::path& path)
{
    return "The file \"" + FullPathName(path.string()) + "\" already exists";
}

std::string CannotWrite(const fs::path& path, const std::string& description)
{
    return "Cannot write file \"" + FullPathName(path.string()) + "\". " + description;
}

// The Failure `action` throws, as its message; "" when it throws none.
std::string FailureOf(const std::function<void()>& action)
{
    // Only Failure is caught, and anything else reaches the test framework. An ASSERT that fails
    // inside `action` leaves just the lambda, so the result is then "", which does not equal the
    // message a caller expects.
    try {
        action();
    } catch (const Failure& failure) {
        return failure.what();
    }
    return "";
}

// The umask belongs to the whole process, so it is put back when the scope ends. Setting a mask
// returns the one before it, which is the only copy to restore from. Copying is deleted because a
// second object would restore the mask once more, at a time of its own.
class Umask {
public:
    explicit Umask(mode_t mask) : previous_(::umask(mask)) { }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;
    ~Umask() { ::umask(previous_); }

private:
    mode_t previous_;
};

// Lowers the process's file size limit; writes past it fail with EFBIG instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        // Writing past the limit raises SIGXFSZ, which ends the process by default. The signal is
        // ignored before the limit drops, so from then on such a write returns an error instead.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without special rights. `bytes` must not be above the hard limit, or the
        // system refuses the change.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // Undone in reverse order: the limit goes up before the old signal handler returns, so the
    // handler is never active under the lowered limit.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST(PngWriter, PixelsReadBackAsWritten)
{
    std::vector<PaletteColour> full(256);
    // Red equals the index, so no two of the 256 colours are alike and a wrong index cannot go
    // unnoticed. Entry 100 is (100, 155, 188), as 700 modulo 256 is 188.
    for (std::size_t i = 0; i < full.size(); ++i)
        full[i] = {
            static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 7), 255};
    // A PNG may store fewer alpha values than colours, and the rest then count as opaque. With
    // only the last colour transparent, the alpha values have to reach up to entry 255.
    full[255].a = 0;
    // The opposite case: the palette ends in an opaque colour, and the transparent ones before it
    // still have to keep their alpha.
    std::vector<PaletteColour> opaqueLast = {{0, 0, 0, 255}, {9, 9, 9, 0}, {50, 60, 70, 128}, {255, 255, 255, 255}};
    const struct {
        const char* what;
        std::vector<PaletteColour> palette;
        std::uint32_t width, height;
        bool hasAlpha;
    } cases[] = {
        {"one opaque colour", {{7, 8, 9, 255}}, 5, 4, false},
        {"transparent and half-transparent colours before an opaque one", opaqueLast, 13, 7, true},
        {"256 colours, the last transparent", full, 300, 3, true},
        {"a single pixel", ThreeColours, 1, 1, true},
        {"a single column", ThreeColours, 1, 9, true},
        {"a million pixels wide", ThreeColours, 1'000'000, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        const fs::path path = dir.Path() / "map.png";
        WritePicture(path, false, c.width, c.height, c.palette);

        const Picture picture = fixtures::ReadPng(path);
        // The size and pixel checks mean nothing for a picture that did not load, so these
        // assertions end the test here instead of going on to read pixels.
        ASSERT_EQ(picture.error, "");
        ASSERT_EQ(picture.width, c.width);
        ASSERT_EQ(picture.height, c.height);
        EXPECT_EQ(picture.hasAlpha, c.hasAlpha);
        std::size_t wrong = 0;
        for (std::uint32_t y = 0; y < c.height; ++y) {
            const std::vector<std::uint8_t> row = Row(c.width, y, c.palette.size());
            for (std::uint32_t x = 0; x < c.width; ++x) {
                const PaletteColour& colour = c.palette[row[x]];
                const fixtures::Pixel& pixel = picture.At(x, y);
                const bool same = pixel == fixtures::Pixel{colour.r, colour.g, colour.b, colour.a};
                // The count rises only for wrong pixels, because `&&` skips it for good ones. The
                // first five are described and the rest only counted, which keeps a broken
                // million-pixel row from flooding the output.
                if (!same && wrong++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << int{pixel.r} << " " << int{pixel.g} << " "
                                  << int{pixel.b} << " " << int{pixel.a};
            }
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"map.png"});
    }
}

// Each case makes one mistake, either in the arguments of the constructor or in the calls after
// it, and has to end in a message that names the offending numbers. The size limit is PNG's own: a
// side may be at most 2147483647 pixels, and 0x80000000 is one more.
TEST(PngWriter, CallerMistakesFailWithoutAPicture)
{
    const std::vector<std::uint8_t> row3 = {0, 1, 2};
    const struct {
        const char* what;
        std::function<void(OutputFile&)> write;
        const char* description;
    } cases[] = {
        {"no width", [](OutputFile& f) { PngWriter(f, 0, 2, ThreeColours); },
            "A picture of 0 x 2 pixels does not fit in a PNG file"},
        {"no height", [](OutputFile& f) { PngWriter(f, 2, 0, ThreeColours); },
            "A picture of 2 x 0 pixels does not fit in a PNG file"},
        {"too wide", [](OutputFile& f) { PngWriter(f, 0x80000000u, 1, ThreeColours); },
            "A picture of 2147483648 x 1 pixels does not fit in a PNG file"},
        {"no such level",
            [](OutputFile& f) {
                // The braces give the compression level first and the strategy second. Here the
                // level is the bad one; the next case has a valid level and a bad strategy.
                PngWriter(f, 2, 2, ThreeColours, {10, 0});
            },
            "There is no compression level 10"},
        {"no such strategy",
            [](OutputFile& f) {
                PngWriter(f, 2, 2, ThreeColours, {1, 5});
            },
            "There is no compression strategy 5"},
        {"no colours", [](OutputFile& f) { PngWriter(f, 2, 2, {}); },
            "A palette of 0 colours does not fit in a PNG file"},
        {"257 colours", [](OutputFile& f) { PngWriter(f, 2, 2, std::vector<PaletteColour>(257)); },
            "A palette of 257 colours does not fit in a PNG file"},
        {"short row",
            [](OutputFile& f) {
                PngWriter w(f, 4, 1, ThreeColours);
                w.WriteRow(std::vector<std::uint8_t>{0, 1, 2});
            },
            "A row of 3 pixels in a picture 4 pixels wide"},
        {"too many rows",
            [&](OutputFile& f) {
                PngWriter w(f, 3, 1, ThreeColours);
                w.WriteRow(row3);
                w.WriteRow(row3);
            },
            "More than 1 rows in a picture 1 pixels high"},
        {"index outside the palette",
            [](OutputFile& f) {
                PngWriter w(f, 70, 1, ThreeColours);
                std::vector<std::uint8_t> row(70, 1);
                row[69] = 3; // past the last block of 64 the check looks at as a whole
                w.WriteRow(row);
            },
            "Colour 3 is outside the palette of 3 colours"},
        {"rows missing",
            [&](OutputFile& f) {
                PngWriter w(f, 3, 2, ThreeColours);
                w.WriteRow(row3);
                w.Finish();
            },
            "The picture ended after 1 of its 2 rows"},
        {"a row after a failure",
            [&](OutputFile& f) {
                PngWriter w(f, 3, 2, ThreeColours);
                // The first row fails because 9 is no index into three colours, and the exception
                // is dropped on purpose. The second row is valid by itself and is refused only
                // because the writer stays failed, so a caller that swallows an error cannot end
                // up with a damaged picture.
                try {
                    w.WriteRow(std::vector<std::uint8_t>{9, 9, 9});
                } catch (const Failure&) {
                }
                w.WriteRow(row3);
            },
            "The picture failed before"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        const fs::path path = dir.Path() / "map.png";
        // The output file is destroyed inside the lambda, on the way out with the exception, so
        // the folder can be checked for leftovers right after. `Commit` is reached only when a
        // case fails to throw, and the picture would then be found by that check.
        EXPECT_EQ(FailureOf([&] {
            OutputFile file(path.string(), false);
            c.write(file);
            file.Commit();
        }),
            CannotWrite(path, c.description));
        EXPECT_TRUE(NamesIn(dir.Path()).empty());
    }
}

// The failure may come up in a row, in `Finish` or in `Commit`, depending on when buffered data
// reaches the file, so the whole sequence sits inside FailureOf.
TEST(PngWriter, WriteErrorsAreFailures)
{
    const TempDir dir;
    const fs::path path = dir.Path() / "map.png";
    const fs::path other = dir.Path() / "other";
    WriteText(other, "");
    EXPECT_EQ(FailureOf([&] {
        OutputFile file(path.string(), false);
        const int readOnly = ::open(other.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(readOnly, 0);
        // Puts a read-only descriptor in place of the output file's own, under the same number.
        // The writer goes on using that number, and the system answers its writes with EBADF. The
        // original can be closed afterwards, because the duplicate keeps the file open.
        ASSERT_EQ(::dup2(readOnly, file.Descriptor()), file.Descriptor());
        ::close(readOnly);
        PngWriter writer(file, 8, 8, ThreeColours);
        for (std::uint32_t y = 0; y < 8; ++y)
            writer.WriteRow(Row(8, y, 3));
        writer.Finish();
        file.Commit();
    }),
        CannotWrite(path, "Bad file descriptor"));
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"other"});
}

// A file size limit stands in for a full disk: the writes stop part of the way, then fail.
TEST(PngWriter, AFileThatCannotGrowIsAFailure)
{
    const TempDir dir;
    const fs::path path = dir.Path() / "map.png";
    // Created after the temporary folder, so it is destroyed first and the folder is cleaned up
    // under the normal limit again.
    const FileSizeLimit limit(100'000);
    std::vector<PaletteColour> palette(256);
    std::uint32_t noise = 1;
    EXPECT_EQ(FailureOf([&] {
        OutputFile file(path.string(), false);
        PngWriter writer(file, 1024, 1024, palette);
        std::vector<std::uint8_t> row(1024);
        for (std::uint32_t y = 0; y < 1024; ++y) {
            for (auto& index : row) {
                // Pseudo-random indices hardly compress, so the 1024 * 1024 bytes of pixels stay
                // far above the limit of 100000. The arithmetic wraps at 32 bits, which is defined
                // for unsigned numbers. The top byte is used because the low bits of such a
                // generator repeat after a short cycle. With 256 colours, any byte is a valid
                // index.
                noise = noise * 1103515245u + 12345u;
                index = static_cast<std::uint8_t>(noise >> 24);
            }
            writer.WriteRow(row);
        }
        writer.Finish();
        file.Commit();
    }),
        CannotWrite(path, "File too large"));
    EXPECT_TRUE(NamesIn(dir.Path()).empty());
}

// Without `replace`, anything under the name blocks it, including a link that leads nowhere, which
// a check that follows links would take for a free name. The refusal already comes from the
// constructor, before a picture has been computed.
TEST(OutputFile, AnExistingNameIsKeptWithoutReplace)
{
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"a file", [](const fs::path& p) { WriteText(p, "mine"); }},
        {"an empty file", [](const fs::path& p) { WriteText(p, ""); }},
        {"a link to a file",
            [](const fs::path& p) {
                WriteText(p.parent_path() / "target", "mine");
                // A relative link is resolved from the folder it lies in, so "target" means the
                // file written just above.
                fs::create_symlink("target", p);
            }},
        {"a dangling link", [](const fs::path& p) { fs::create_symlink("nowhere", p); }},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        const fs::path path = dir.Path() / "map.png";
        c.make(path);
        const std::set<std::string> before = NamesIn(dir.Path());
        // symlink_status looks at the name itself and not at what a link leads to, so a link
        // replaced by a regular file would show as a changed type.
        const fs::file_status status = fs::symlink_status(path);

        EXPECT_EQ(FailureOf([&] { OutputFile(path.string(), false); }), AlreadyExists(path));
        // The type matters as well as the message: FileExists lets a caller tell a taken name from
        // other failures.
        EXPECT_THROW(OutputFile(path.string(), false), FileExists);
        EXPECT_EQ(NamesIn(dir.Path()), before);
        EXPECT_EQ(fs::symlink_status(path).type(), status.type());
        // Only regular files are read back. Opening the FIFO for reading would wait for a writer
        // that never comes.
        if (status.type() == fs::file_type::regular) {
            EXPECT_EQ(Contents(path), c.what == std::string("a file") ? "mine" : "");
        }
    }
}

// The old text is not a PNG, so a picture that reads back without an error shows that the new
// contents have fully taken its place.
TEST(OutputFile, ReplaceTakesThePlaceOfTheOldFile)
{
    const TempDir dir;
    const fs::path path = dir.Path() / "map.png";
    WriteText(path, "old contents");
    WritePicture(path, true, 4, 4, ThreeColours);
    EXPECT_EQ(fixtures::ReadPng(path).error, "");
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"map.png"});
}

// Another program creates the name while the picture is being written.
TEST(OutputFile, AFileThatAppearsMeanwhileIsKept)
{
    const TempDir dir;
    const fs::path path = dir.Path() / "map.png";
    // The name is free when the output file is opened and taken by the time of `Commit`. The
    // commit itself therefore has to refuse an existing name; the check in the constructor cannot
    // cover this.
    EXPECT_EQ(FailureOf([&] {
        OutputFile file(path.string(), false);
        // OutputFile does not care what its descriptor receives, so a few plain bytes stand for
        // the picture.
        ASSERT_EQ(::write(file.Descriptor(), "picture", 7), 7);
        WriteText(path, "theirs");
        file.Commit();
    }),
        AlreadyExists(path));
    EXPECT_EQ(Contents(path), "theirs");
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"map.png"});
}

// A folder is reported as a folder even without `replace`, where "already exists" would suggest
// that replacing could help. The form of the name is enough too: "missing/" does not exist, yet
// its trailing slash gives the same refusal.
TEST(OutputFile, FoldersAreNeverPictures)
{
    const TempDir dir;
    fs::create_directory(dir.Path() / "pictures");
    const struct {
        const char* name;
        bool replace;
    } cases[] = {
        {"pictures", false},
        {"pictures", true},
        {"pictures/", true},
        {"pictures/..", true},
        {"missing/", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.replace ? " replaced" : ""));
        const std::string path = (dir.Path() / c.name).string();
        EXPECT_EQ(FailureOf([&] { OutputFile(path, c.replace); }), CannotWrite(path, "Is a directory"));
        EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"pictures"});
        EXPECT_TRUE(fs::is_empty(dir.Path() / "pictures"));
    }
}

// Which names pictures may not take is the callers' rule (RefusePictureOverRegionFile); the output
// file itself only never writes through a link.
TEST(OutputFile, ReplacingALinkNeverReplacesItsTarget)
{
    const TempDir dir;
    const fs::path region = dir.Path() / "20_18_conv.dat";
    WriteText(region, "region");
    fs::create_symlink("20_18_conv.dat", dir.Path() / "map.png");
    // The link itself gives way to a regular file, and the file it pointed to keeps its contents.
    WritePicture(dir.Path() / "map.png", true, 2, 2, ThreeColours);
    EXPECT_EQ(Contents(region), "region");
    EXPECT_FALSE(fs::is_symlink(dir.Path() / "map.png"));
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"20_18_conv.dat", "map.png"}));
}

// The folder is not created on the way: the listing stays empty after the refusal.
TEST(OutputFile, AMissingFolderFails)
{
    const TempDir dir;
    const fs::path path = dir.Path() / "missing" / "map.png";
    EXPECT_EQ(FailureOf([&] { OutputFile(path.string(), false); }), CannotWrite(path, "No such file or directory"));
    EXPECT_TRUE(NamesIn(dir.Path()).empty());
}

TEST(OutputFile, AFolderWithoutWriteRightsFails)
{
    const TempDir dir;
    const fs::path folder = dir.Path() / "locked";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    // Permission bits do not stop a privileged user such as root, so the right is tested instead
    // of assumed.
    const bool locked = ::access(folder.c_str(), W_OK) != 0;
    if (locked) {
        const fs::path path = folder / "map.png";
        EXPECT_EQ(FailureOf([&] { OutputFile(path.string(), false); }), CannotWrite(path, "Permission denied"));
        EXPECT_TRUE(fs::is_empty(folder));
    }
    // Restored before the skip, because GTEST_SKIP returns from the test at once and nothing after
    // it would run.
    fs::permissions(folder, fs::perms::owner_all);
    if (!locked)
        GTEST_SKIP() << "this user writes into any folder";
}

// Two ways to give up are covered: an exception in the middle of the rows, and leaving the scope
// with a finished picture that was never committed. In both it is the destruction of the
// OutputFile that has to clear up, since no other call does it.
TEST(OutputFile, NothingIsLeftWhenThePictureIsAbandoned)
{
    const TempDir dir;
    const fs::path path = dir.Path() / "map.png";
    EXPECT_THROW(
        {
            OutputFile file(path.string(), false);
            PngWriter writer(file, 4, 4, ThreeColours);
            writer.WriteRow(Row(4, 0, 3));
            throw std::runtime_error("stopped");
        },
        std::runtime_error);
    EXPECT_TRUE(NamesIn(dir.Path()).empty());

    // Finished but never committed.
    {
        OutputFile file(path.string(), false);
        PngWriter writer(file, 2, 1, ThreeColours);
        writer.WriteRow(Row(2, 0, 3));
        writer.Finish();
    }
    EXPECT_TRUE(NamesIn(dir.Path()).empty());
}

// The expected rights are 0666 without the bits of the mask: 022 leaves 0644, 077 leaves 0600 and
// 002 leaves 0664. A temporary file created with private rights would have to be widened to these
// before it takes the final name.
TEST(OutputFile, PermissionsFollowTheUmask)
{
    const struct {
        mode_t umask;
        fs::perms perms;
    } cases[] = {
        {022, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read},
        {077, fs::perms::owner_read | fs::perms::owner_write},
        {002,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write |
                fs::perms::others_read},
    };
    for (const auto& c : cases) {
        // The trace prints the mask as a decimal number, so 022 shows up as 18.
        SCOPED_TRACE(c.umask);
        const TempDir dir;
        const fs::path path = dir.Path() / "map.png";
        {
            // The block limits the mask to the writing of the picture; the old one is back before
            // the permissions are compared.
            const Umask umask(c.umask);
            WritePicture(path, false, 2, 2, ThreeColours);
        }
        EXPECT_EQ(fs::status(path).permissions(), c.perms);
    }
}

// The temporary name is longer than the final one; it must still fit where the final name fits.
TEST(OutputFile, TheLongestNameWorks)
{
    const TempDir dir;
    // 251 letters and ".png" make 255 bytes, the longest name that common Linux file systems
    // accept. A temporary name formed by adding to the final one would not fit.
    const fs::path path = dir.Path() / (std::string(251, 'm') + ".png");
    WritePicture(path, false, 2, 2, ThreeColours);
    EXPECT_EQ(fixtures::ReadPng(path).error, "");
    EXPECT_EQ(NamesIn(dir.Path()).size(), 1u);
}

} // namespace
} // namespace zelm
