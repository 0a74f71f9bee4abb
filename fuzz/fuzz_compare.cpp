// The comparison on arbitrary bytes. The first byte splits the rest into two records, which are
// classified; then the whole input (after that byte) is a region file, prefixed as fuzz_walk does when
// the first byte is odd (a header and a run of "0000" records, so that whole regions are reached),
// written to two files and compared. Checked:
// - the change of two records is the one their kinds and bytes give, and for bytes the count and the
//   first of the differing positions are right;
// - a file compared with a copy of itself (another inode) has no difference, in small pieces.

#include "fuzz_check.h"

#include "compare/compare.h"
#include "regionfile/regionfile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A record of the kind its first two bytes give when `bytes` holds it whole; else nothing.
bool RecordOf(const std::uint8_t* bytes, std::size_t size, zelm::Record& record)
{
    if (size < 2 || zelm::RecordLength(bytes[0], bytes[1]) > size)
        return false;
    record = {0, 18, static_cast<std::uint32_t>(zelm::RecordLength(bytes[0], bytes[1])), bytes[0], bytes[1], bytes};
    return true;
}

void CheckClassify(const std::uint8_t* data, std::size_t size)
{
    const std::size_t split = size == 0 ? 0 : (std::size_t{data[0]} * (size - 1)) / 255 + 1;
    zelm::Record a;
    zelm::Record b;
    const bool hasA = RecordOf(data + std::min(size, std::size_t{1}), split - std::min(split, std::size_t{1}), a);
    const bool hasB = RecordOf(data + split, size - split, b);
    const zelm::BlockDifference block = zelm::ClassifyBlock(hasA ? &a : nullptr, hasB ? &b : nullptr);
    using zelm::BlockChange;
    if (!hasA || !hasB) {
        ZELM_FUZZ_CHECK(block.change ==
            (hasA == hasB  ? BlockChange::Same
                    : hasA ? BlockChange::Vanished
                           : BlockChange::Appeared));
        return;
    }
    if (a.k0 != b.k0 || a.k1 != b.k1) {
        ZELM_FUZZ_CHECK(block.change == BlockChange::Kind);
        return;
    }
    ZELM_FUZZ_CHECK(a.length == b.length);
    std::uint32_t differing = 0;
    std::uint32_t first = 0;
    for (std::uint32_t i = 0; i < a.length; ++i)
        if (a.bytes[i] != b.bytes[i] && differing++ == 0)
            first = i;
    ZELM_FUZZ_CHECK(block.change == (differing == 0 ? BlockChange::Same : BlockChange::Bytes));
    ZELM_FUZZ_CHECK(block.differing == differing);
    ZELM_FUZZ_CHECK(block.first == first);
}

// A folder of its own, made once and removed at the end; kept in a plain array, which outlives the
// functions run at exit.
char folder[] = "/tmp/zelm_fuzz_compare_XXXXXX";

void RemoveFolder()
{
    ::unlink((std::string(folder) + "/a_conv.dat").c_str());
    ::unlink((std::string(folder) + "/b_conv.dat").c_str());
    ::rmdir(folder);
}

std::string Folder()
{
    static const bool made = [] {
        ZELM_FUZZ_CHECK(::mkdtemp(folder) != nullptr);
        std::atexit(RemoveFolder);
        return true;
    }();
    return made ? std::string(folder) : std::string();
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ZELM_FUZZ_CHECK(fd >= 0);
    ZELM_FUZZ_CHECK(bytes.empty() || ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckClassify(data, size);

    static std::vector<std::uint8_t> file;
    file.clear();
    if (size >= 2 && (data[0] & 1) != 0) {
        file.assign(zelm::RegionHeaderSize, 0x48);
        file.resize(file.size() + 6 * (65536 - std::size_t{data[1]}), 0x00);
        file.insert(file.end(), data + 2, data + size);
    } else if (size >= 1) {
        file.insert(file.end(), data + 1, data + size);
    }
    const std::string a = Folder() + "/a_conv.dat";
    const std::string b = Folder() + "/b_conv.dat";
    WriteFile(a, file);
    WriteFile(b, file);
    static zelm::PieceReader readerA(zelm::PieceReader::MinimumCapacity);
    static zelm::PieceReader readerB(zelm::PieceReader::MinimumCapacity);
    zelm::RegionCompareKeep keep;
    keep.classes = true;
    const zelm::RegionComparison result = zelm::CompareRegionFiles(readerA, a, readerB, b, keep);
    ZELM_FUZZ_CHECK(!result.sameFile);
    ZELM_FUZZ_CHECK(result.Differences() == 0);
    ZELM_FUZZ_CHECK(result.blocks.empty());
    for (const zelm::BlockChange change : result.classes)
        ZELM_FUZZ_CHECK(change == zelm::BlockChange::Same);
    return 0;
}
