// QueryBlock and QueryRecord on a region file made of the fuzzer's bytes. The first 4 bytes choose
// the index text and what lies at the file's name; the rest is the file:
// - byte 0, bits 0-2: how the index is written (decimal, "$hex", "0x", "X", leading zeros, "+",
//   a trailing blank, "-$" of the negated value); bits 3-4: blanks before it; bits 5-7: a regular
//   file (0-4), nothing (5), a folder (6) or a FIFO (7) at the file's name;
// - bytes 1-3: the index, a signed 24-bit number (little endian).
// The file is "r_conv.dat" in a private folder made once per process, queried as "<folder>/r".
// Checked: both calls succeed or fail alike, with FieldToInt's or FindBlock's message when the file
// is readable and "Cannot open file" when it is not; a success has 3 characters a byte of the very
// bytes FindBlock finds in the file; and no call leaves a file descriptor open.

#include "fuzz_check.h"

#include "base/failure.h"
#include "fieldtext/fieldtext.h"
#include "regionfile/regionfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>

namespace {

struct Folder {
    std::string path;
    std::string file; // path + "/r_conv.dat"
};

// Whatever is at the file's name goes: a file, a FIFO or an (empty) folder.
void Clear(const std::string& file)
{
    if (::unlink(file.c_str()) != 0)
        ::rmdir(file.c_str());
}

// The private folder, made on first use and removed, with what it holds, when the process ends
// normally. Never destroyed, so that it is still there when the removal runs.
const Folder& TheFolder()
{
    static const Folder* const folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
        pattern += "/zelm-fuzz-query-XXXXXX";
        ZELM_FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
        // Without links, so that it is the path the failures show (FullPathName follows none).
        char resolved[PATH_MAX];
        ZELM_FUZZ_CHECK(::realpath(pattern.c_str(), resolved) != nullptr);
        return new Folder{resolved, std::string(resolved) + "/r_conv.dat"};
    }();
    static const bool removeAtExit = std::atexit([] {
        Clear(folder->file);
        ::rmdir(folder->path.c_str());
    }) == 0;
    ZELM_FUZZ_CHECK(removeAtExit);
    return *folder;
}

// Open file descriptors of the process.
std::size_t OpenDescriptors()
{
    DIR* fds = ::opendir("/proc/self/fd");
    ZELM_FUZZ_CHECK(fds != nullptr);
    std::size_t count = 0;
    while (const dirent* entry = ::readdir(fds))
        if (entry->d_name[0] != '.')
            ++count;
    ::closedir(fds);
    return count;
}

enum class AtName { File, Nothing, Folder, Fifo };

AtName AtNameOf(std::uint8_t choice)
{
    switch (choice >> 5) {
    case 5: return AtName::Nothing;
    case 6: return AtName::Folder;
    case 7: return AtName::Fifo;
    default: return AtName::File;
    }
}

std::string Hex(std::uint32_t bits, bool upper)
{
    char text[16];
    std::snprintf(text, sizeof text, upper ? "%X" : "%x", bits);
    return text;
}

std::string IndexText(std::uint8_t choice, std::int32_t n)
{
    const auto bits = static_cast<std::uint32_t>(n);
    std::string text(std::size_t{(choice >> 3) & 3u}, ' ');
    switch (choice & 7) {
    case 0: text += zelm::IntToField(n); break;
    case 1: text += "$" + Hex(bits, true); break;
    case 2: text += "0x" + Hex(bits, false); break;
    case 3: text += "X" + Hex(bits, (n & 1) != 0); break;
    case 4: text += n < 0 ? "-000" + zelm::IntToField(n).substr(1) : "000" + zelm::IntToField(n); break;
    case 5: text += n < 0 ? zelm::IntToField(n) : "+" + zelm::IntToField(n); break;
    case 6:
        text += zelm::IntToField(n) + " "; // refused: nothing may follow the number
        break;
    default: text += "-$" + Hex(0u - bits, true); break;
    }
    return text;
}

void Put(const Folder& folder, AtName atName, std::span<const std::uint8_t> bytes)
{
    Clear(folder.file);
    switch (atName) {
    case AtName::File: {
        const int fd = ::open(folder.file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ZELM_FUZZ_CHECK(fd >= 0);
        ZELM_FUZZ_CHECK(bytes.empty() || ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
        ::close(fd);
        break;
    }
    case AtName::Nothing: break;
    case AtName::Folder: ZELM_FUZZ_CHECK(::mkdir(folder.file.c_str(), 0700) == 0); break;
    case AtName::Fifo: ZELM_FUZZ_CHECK(::mkfifo(folder.file.c_str(), 0600) == 0); break;
    }
}

// What a query must give: the record, or the failure's message.
struct Expected {
    std::optional<zelm::BlockLocation> location;
    std::string message;
};

Expected Expect(std::span<const std::uint8_t> file, const std::string& index)
{
    try {
        return {zelm::FindBlock(file, zelm::FieldToInt(index)), {}};
    } catch (const zelm::Failure& failure) {
        return {std::nullopt, failure.what()};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const Folder& folder = TheFolder();
    const std::uint8_t choice = data[0];
    const std::uint32_t low = std::uint32_t{data[1]} | std::uint32_t{data[2]} << 8 | std::uint32_t{data[3]} << 16;
    const std::int32_t n = static_cast<std::int32_t>(low << 8) >> 8; // sign-extended from 24 bits
    const std::string index = IndexText(choice, n);
    const AtName atName = AtNameOf(choice);
    const std::span<const std::uint8_t> file(data + 4, size - 4);
    Put(folder, atName, file);

    Expected expected;
    if (atName == AtName::File)
        expected = Expect(file, index);
    else
        expected.message = "Cannot open file \"" + folder.file + "\". ";
    const std::string region = folder.path + "/r";

    const std::size_t before = OpenDescriptors();
    std::optional<std::string> dump;
    try {
        dump = zelm::QueryBlock(region, index);
    } catch (const zelm::Failure& failure) {
        ZELM_FUZZ_CHECK(!expected.location.has_value());
        ZELM_FUZZ_CHECK(atName == AtName::File ? failure.what() == expected.message
                                               : std::string_view(failure.what()).starts_with(expected.message));
    }
    ZELM_FUZZ_CHECK(OpenDescriptors() == before);

    std::optional<zelm::QueriedRecord> record;
    try {
        record = zelm::QueryRecord(region, index);
    } catch (const zelm::Failure& failure) {
        ZELM_FUZZ_CHECK(!dump.has_value());
        ZELM_FUZZ_CHECK(atName == AtName::File ? failure.what() == expected.message
                                               : std::string_view(failure.what()).starts_with(expected.message));
    }
    ZELM_FUZZ_CHECK(OpenDescriptors() == before);

    ZELM_FUZZ_CHECK(dump.has_value() == record.has_value());
    ZELM_FUZZ_CHECK(dump.has_value() == expected.location.has_value());
    if (!dump)
        return 0;
    const zelm::BlockLocation location = *expected.location;
    ZELM_FUZZ_CHECK(record->location == location);
    ZELM_FUZZ_CHECK(record->bytes.size() == location.length);
    ZELM_FUZZ_CHECK(
        location.length == 0 || std::memcmp(record->bytes.data(), file.data() + location.offset, location.length) == 0);
    ZELM_FUZZ_CHECK(dump->size() == 3 * location.length);
    ZELM_FUZZ_CHECK(*dump == zelm::DumpBytes(record->bytes));
    return 0;
}
