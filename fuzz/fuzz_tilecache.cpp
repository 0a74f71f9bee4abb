// The tile cache's entry reader on arbitrary bytes, both ways it reads: all of an entry, and the view
// and legend without the classes. The first byte chooses whether the rest is read as it is or first
// resealed (its last four bytes made the CRC-32 of the others), so that the fuzzer's changes also reach
// the checks behind the checksum. Checked:
// - decoding never reads outside the bytes, never crashes and never throws;
// - an entry that decodes holds what a walk gives: missing blocks exactly from the first missing one,
//   classes in the palette, an outcome with its own rules, a legend of 65536 blocks with the missing
//   ones where the outcome puts them, and (read whole) the legend its classes give;
// - what decodes whole decodes without the classes too, the same but for the classes, and without a
//   view both ways agree;
// - encoded again it decodes to the same entry;
// - the tile drawn from its classes counts 65536 blocks, the missing ones as missing.

#include "fuzz_check.h"

#include "blockmap/tile.h"
#include "tilecache/entry.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace {

std::uint64_t Total(const zelm::Legend& legend)
{
    return std::accumulate(legend.counts.begin(), legend.counts.end(), std::uint64_t{0});
}

// What an entry holds but its classes.
bool SameButClasses(const zelm::TileCacheEntry& a, const zelm::TileCacheEntry& b)
{
    return a.path == b.path && a.stamp == b.stamp && a.readable == b.readable && a.problem == b.problem &&
        a.index == b.index && a.legend.counts == b.legend.counts && a.view == b.view;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    if ((data[0] & 1) != 0 && bytes.size() >= 4) {
        const auto crc = static_cast<std::uint32_t>(::crc32(0, bytes.data(), static_cast<uInt>(bytes.size() - 4)));
        for (std::size_t i = 0; i < 4; ++i)
            bytes[bytes.size() - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    }
    static auto viewOnly = std::make_unique<zelm::TileCacheEntry>();
    const bool viewDecoded = zelm::DecodeTileEntry(bytes, *viewOnly, zelm::TileEntryParts::ViewOrClasses);
    if (viewDecoded) {
        const zelm::WalkOutcome& outcome = viewOnly->index.outcome;
        ZELM_FUZZ_CHECK(outcome.records >= 0 && outcome.records <= zelm::RegionBlockCount);
        ZELM_FUZZ_CHECK(Total(viewOnly->legend) == 65536);
        ZELM_FUZZ_CHECK(viewOnly->legend.counts[zelm::MissingClass] == std::uint64_t(65536 - outcome.records));
    }
    const std::optional<zelm::TileCacheEntry> entry = zelm::DecodeTileEntry(bytes);
    if (!entry) {
        // Only what the classes tell can reject an entry the other way accepted, and only with a view.
        ZELM_FUZZ_CHECK(!viewDecoded || !viewOnly->view.empty());
        return 0;
    }
    ZELM_FUZZ_CHECK(viewDecoded && SameButClasses(*viewOnly, *entry));
    if (viewOnly->view.empty())
        ZELM_FUZZ_CHECK(viewOnly->classes == entry->classes);

    const zelm::WalkOutcome& outcome = entry->index.outcome;
    for (std::size_t i = 0; i < entry->classes.size(); ++i)
        ZELM_FUZZ_CHECK((entry->classes[i] == zelm::MissingClass) == (i >= std::size_t(outcome.records)));

    const std::optional<zelm::TileCacheEntry> again = zelm::DecodeTileEntry(zelm::EncodeTileEntry(*entry));
    ZELM_FUZZ_CHECK(again.has_value());
    ZELM_FUZZ_CHECK(SameButClasses(*again, *entry) && again->classes == entry->classes);

    static auto tile = std::make_unique<zelm::RegionTile>();
    zelm::DrawClasses(entry->classes, *tile);
    ZELM_FUZZ_CHECK(Total(tile->legend) == 65536);
    ZELM_FUZZ_CHECK(tile->legend.counts == entry->legend.counts);
    ZELM_FUZZ_CHECK(tile->legend.counts[zelm::MissingClass] == std::uint64_t(65536 - outcome.records));
    ZELM_FUZZ_CHECK(std::none_of(
        tile->pixels.begin(), tile->pixels.end(), [](std::uint8_t pixel) { return pixel >= zelm::NoRegionColour; }));
    return 0;
}
