// FindBlock on arbitrary bytes: the first 4 bytes (little endian) are the block index, the rest is
// the region file. The result is compared with a plain walk over the records; it must lie inside
// the data, be empty only for a negative index, and its dump must hold 3 characters a byte.

#include "fuzz_check.h"

#include "base/failure.h"
#include "fieldtext/fieldtext.h"
#include "regionfile/regionfile.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace {

// Where record n lies, or nothing when the data ends before it.
std::optional<zelm::BlockLocation> Walk(std::span<const std::uint8_t> data, std::int32_t n)
{
    if (n < 0)
        return zelm::BlockLocation{zelm::RegionHeaderSize, 0};
    std::size_t offset = zelm::RegionHeaderSize;
    for (std::int32_t i = 0;; ++i) {
        if (offset + 2 > data.size())
            return std::nullopt;
        const std::uint8_t k0 = data[offset];
        const std::uint8_t k1 = data[offset + 1];
        std::size_t length = 130 + 2 * std::size_t{k0};
        if (k0 == 0x00 && k1 == 0x00)
            length = 6;
        else if (k0 == 0x40 && k1 == 0x00)
            length = 130;
        if (i == n) {
            if (offset + length > data.size())
                return std::nullopt;
            return zelm::BlockLocation{offset, length};
        }
        offset += length;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const std::uint32_t bits = std::uint32_t{data[0]} | std::uint32_t{data[1]} << 8 | std::uint32_t{data[2]} << 16 |
        std::uint32_t{data[3]} << 24;
    const auto n = static_cast<std::int32_t>(bits);
    const std::span<const std::uint8_t> file(data + 4, size - 4);
    const std::optional<zelm::BlockLocation> expected = Walk(file, n);

    zelm::BlockLocation location;
    try {
        location = zelm::FindBlock(file, n);
    } catch (const zelm::Failure& failure) {
        ZELM_FUZZ_CHECK(!expected.has_value());
        ZELM_FUZZ_CHECK(failure.what() == "The region file ends before block " + zelm::IntToField(n));
        return 0;
    }
    ZELM_FUZZ_CHECK(expected.has_value());
    ZELM_FUZZ_CHECK(location == *expected);
    ZELM_FUZZ_CHECK(location.offset <= file.size() || location.length == 0);
    ZELM_FUZZ_CHECK(location.length == 0 || location.length <= file.size() - location.offset);
    ZELM_FUZZ_CHECK((location.length == 0) == (n < 0));
    if (location.length == 0)
        return 0;

    const auto record = file.subspan(location.offset, location.length);
    ZELM_FUZZ_CHECK(location.length == zelm::RecordLength(record[0], record[1]));
    const std::string dump = zelm::DumpBytes(record);
    ZELM_FUZZ_CHECK(dump.size() == 3 * location.length);
    for (std::size_t i = 0; i < record.size(); ++i) {
        ZELM_FUZZ_CHECK(dump.compare(3 * i, 2, zelm::HexByte(record[i])) == 0);
        ZELM_FUZZ_CHECK(dump[3 * i + 2] == ' ');
    }
    return 0;
}
