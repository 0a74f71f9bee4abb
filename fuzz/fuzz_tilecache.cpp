// The tile cache's entry reader on arbitrary bytes. The first byte chooses whether the rest is read as
// it is or first resealed (its last four bytes made the CRC-32 of the others), so that the fuzzer's
// changes also reach the checks behind the checksum. Checked:
// - decoding never reads outside the bytes, never crashes and never throws;
// - an entry that decodes holds what a walk gives: missing blocks exactly from the first missing one,
//   classes in the palette, an outcome with its own rules;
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
    const std::optional<zelm::TileCacheEntry> entry = zelm::DecodeTileEntry(bytes);
    if (!entry)
        return 0;

    const zelm::WalkOutcome& outcome = entry->index.outcome;
    ZELM_FUZZ_CHECK(outcome.records >= 0 && outcome.records <= zelm::RegionBlockCount);
    for (std::size_t i = 0; i < entry->classes.size(); ++i)
        ZELM_FUZZ_CHECK((entry->classes[i] == zelm::MissingClass) == (i >= std::size_t(outcome.records)));

    const std::optional<zelm::TileCacheEntry> again = zelm::DecodeTileEntry(zelm::EncodeTileEntry(*entry));
    ZELM_FUZZ_CHECK(again.has_value());
    ZELM_FUZZ_CHECK(again->path == entry->path && again->stamp == entry->stamp && again->readable == entry->readable &&
        again->problem == entry->problem && again->index == entry->index && again->classes == entry->classes);

    static auto tile = std::make_unique<zelm::RegionTile>();
    zelm::DrawClasses(entry->classes, *tile);
    const std::uint64_t counted =
        std::accumulate(tile->legend.counts.begin(), tile->legend.counts.end(), std::uint64_t{0});
    ZELM_FUZZ_CHECK(counted == 65536);
    ZELM_FUZZ_CHECK(tile->legend.counts[zelm::MissingClass] == std::uint64_t(65536 - outcome.records));
    ZELM_FUZZ_CHECK(std::none_of(
        tile->pixels.begin(), tile->pixels.end(), [](std::uint8_t pixel) { return pixel >= zelm::NoRegionColour; }));
    return 0;
}
