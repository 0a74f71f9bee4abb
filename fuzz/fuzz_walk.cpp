// The whole-file walk on arbitrary bytes. The first byte chooses whether the data starts with a
// header and a run of "0000" records (65536 minus the second byte of them), so that the fuzzer's own
// bytes also reach the end of a whole region; the rest is the file. Checked:
// - the records add up: each starts where the one before ended, from offset 18, none past the end;
// - the outcome names the first block that is not whole, or the bytes after block 65535;
// - FindBlock agrees with the walk on the blocks it found and fails on the first missing one;
// - the walk in pieces through a file sees exactly what the walk in memory sees;
// - the region's tile holds only palette colours and its legend counts 65536 blocks.

#include "fuzz_check.h"

#include "base/failure.h"
#include "blockmap/palette.h"
#include "blockmap/tile.h"
#include "regionfile/filebytes.h"
#include "regionfile/regionfile.h"
#include "regionfile/walk.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <span>
#include <vector>

namespace {

struct Seen {
    std::int32_t index;
    std::uint64_t offset;
    std::uint32_t length;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// Fills `file` in place: its buffer is kept from one input to the next, since a whole region is large.
void FileOf(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& file)
{
    file.clear();
    if (size >= 2 && (data[0] & 1) != 0) {
        file.assign(zelm::RegionHeaderSize, 0x48);
        file.resize(file.size() + 6 * (65536 - std::size_t{data[1]}), 0x00);
        data += 2;
        size -= 2;
    } else if (size >= 1) {
        data += 1;
        size -= 1;
    }
    file.insert(file.end(), data, data + size);
}

// The walk in pieces, through a file in memory that holds `file`.
void WalkInPieces(const std::vector<std::uint8_t>& file, std::vector<Seen>& seen, zelm::WalkOutcome& outcome)
{
    seen.clear();
    const int fd = ::memfd_create("region", MFD_CLOEXEC);
    if (fd < 0)
        return;
    zelm::FileDescriptor descriptor(fd);
    ZELM_FUZZ_CHECK(file.empty() || ::write(fd, file.data(), file.size()) == static_cast<ssize_t>(file.size()));
    ZELM_FUZZ_CHECK(::lseek(fd, 0, SEEK_SET) == 0);
    zelm::PieceReader reader(zelm::PieceReader::MinimumCapacity);
    reader.Open(std::move(descriptor), "region_conv.dat");
    outcome = zelm::WalkRegionFile(reader, [&](const zelm::Record& record) {
        seen.push_back({record.index, record.offset, record.length});
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::vector<std::uint8_t> file;
    static std::vector<Seen> seen;
    static std::vector<Seen> seenInPieces;
    static zelm::RegionTile tile;
    FileOf(data, size, file);
    const std::span<const std::uint8_t> bytes(file);

    seen.clear();
    std::uint64_t next = zelm::RegionHeaderSize;
    const zelm::WalkOutcome outcome = zelm::WalkRegion(bytes, [&](const zelm::Record& record) {
        ZELM_FUZZ_CHECK(record.index == static_cast<std::int32_t>(seen.size()));
        ZELM_FUZZ_CHECK(record.offset == next);
        ZELM_FUZZ_CHECK(record.length == zelm::RecordLength(record.k0, record.k1));
        ZELM_FUZZ_CHECK(record.offset + record.length <= bytes.size());
        ZELM_FUZZ_CHECK(record.bytes == bytes.data() + record.offset);
        ZELM_FUZZ_CHECK(record.k0 == record.bytes[0] && record.k1 == record.bytes[1]);
        next += record.length;
        seen.push_back({record.index, record.offset, record.length});
    });

    ZELM_FUZZ_CHECK(outcome.records == static_cast<std::int32_t>(seen.size()));
    const std::uint64_t left = bytes.size() > next ? bytes.size() - next : 0;
    switch (outcome.end) {
    case zelm::WalkEnd::Whole: ZELM_FUZZ_CHECK(outcome.records == zelm::RegionBlockCount && left == 0); break;
    case zelm::WalkEnd::BytesAfter:
        ZELM_FUZZ_CHECK(outcome.records == zelm::RegionBlockCount && left == outcome.bytesAfter && left > 0);
        break;
    case zelm::WalkEnd::EndsBefore: ZELM_FUZZ_CHECK(outcome.records < zelm::RegionBlockCount && left == 0); break;
    case zelm::WalkEnd::EndsInside: ZELM_FUZZ_CHECK(outcome.records < zelm::RegionBlockCount && left > 0); break;
    }

    // FindBlock on the blocks the fuzzer's bytes hold (every one for a short file, the last one after a run of
    // "0000" records: each FindBlock there walks the whole run), and on the first missing.
    const std::size_t firstChecked = seen.size() > 2048 ? seen.size() - 1 : 0;
    for (std::size_t i = firstChecked; i < seen.size(); ++i) {
        const zelm::BlockLocation location = zelm::FindBlock(bytes, seen[i].index);
        ZELM_FUZZ_CHECK(location.offset == seen[i].offset && location.length == seen[i].length);
    }
    if (outcome.records < zelm::RegionBlockCount) {
        bool failed = false;
        try {
            zelm::FindBlock(bytes, outcome.records);
        } catch (const zelm::Failure& failure) {
            failed = zelm::WalkEndMessage(outcome) == failure.what();
        }
        ZELM_FUZZ_CHECK(failed);
    }

    zelm::WalkOutcome inPieces;
    WalkInPieces(file, seenInPieces, inPieces);
    ZELM_FUZZ_CHECK(seenInPieces == seen);
    ZELM_FUZZ_CHECK(inPieces.end == outcome.end && inPieces.records == outcome.records &&
        inPieces.bytesAfter == outcome.bytesAfter);

    // Every pixel a palette colour: counted by colour, so that no colour past the palette has a count.
    zelm::DrawRegion(bytes, tile);
    std::array<std::uint32_t, 256> perColour{};
    for (const std::uint8_t pixel : tile.pixels)
        ++perColour[pixel];
    ZELM_FUZZ_CHECK(perColour[zelm::NoRegionColour] == 0);
    ZELM_FUZZ_CHECK(
        std::all_of(perColour.begin() + zelm::PaletteSize, perColour.end(), [](std::uint32_t n) { return n == 0; }));
    const std::uint64_t counted =
        std::accumulate(tile.legend.counts.begin(), tile.legend.counts.end(), std::uint64_t{0});
    ZELM_FUZZ_CHECK(counted == 65536);
    ZELM_FUZZ_CHECK(tile.legend.counts[zelm::MissingClass] == std::uint64_t(65536 - outcome.records));
    return 0;
}
