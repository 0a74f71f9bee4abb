// PositionToBlock and RegionToCorner on arbitrary text: each returns or throws Failure (the
// sanitizers catch any overflow in between). Results must read back as integers, a block index
// must be one of a region's, and a position in a region with a two-digit name must lie within
// the 32768 units from that region's corner, in the block its index names.

#include "fuzz_check.h"

#include "base/failure.h"
#include "coords/coords.h"
#include "fieldtext/fieldtext.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Splits "a<separator>b" and reads both halves; either half failing is a broken result.
void ReadPair(std::string_view text, char separator, std::int32_t& a, std::int32_t& b)
{
    const std::size_t at = text.find(separator);
    ZELM_FUZZ_CHECK(at != std::string_view::npos);
    a = zelm::FieldToInt(text.substr(0, at));
    b = zelm::FieldToInt(text.substr(at + 1));
    ZELM_FUZZ_CHECK(zelm::IntToField(a) == text.substr(0, at));
    ZELM_FUZZ_CHECK(zelm::IntToField(b) == text.substr(at + 1));
}

void CheckPosition(std::string_view text)
{
    zelm::RegionBlock result;
    try {
        result = zelm::PositionToBlock(text);
    } catch (const zelm::Failure&) {
        return;
    }
    std::int32_t rx = 0;
    std::int32_t ry = 0;
    ReadPair(result.region, '_', rx, ry);
    const std::int32_t block = zelm::FieldToInt(result.block);
    ZELM_FUZZ_CHECK(zelm::IntToField(block) == result.block);
    ZELM_FUZZ_CHECK(block > -65536 && block < 65536);
    if (rx < 10 || rx > 99 || ry < 10 || ry > 99)
        return;

    // The corner of a region past the origin's is exact, so the position must lie in its square.
    ZELM_FUZZ_CHECK(block >= 0);
    std::int32_t cornerX = 0;
    std::int32_t cornerY = 0;
    ReadPair(zelm::RegionToCorner(result.region), ',', cornerX, cornerY);
    const std::size_t comma = text.find(',');
    const std::int64_t x = zelm::FieldToInt(text.substr(0, comma));
    const std::int64_t y = zelm::FieldToInt(text.substr(comma + 1, 10));
    const std::int64_t dx = x - cornerX;
    const std::int64_t dy = y - cornerY;
    ZELM_FUZZ_CHECK(dx >= 0 && dx < 32768 && dy >= 0 && dy < 32768);
    ZELM_FUZZ_CHECK(block == dx / 128 * 256 + dy / 128);
}

void CheckRegion(std::string_view text)
{
    std::string corner;
    try {
        corner = zelm::RegionToCorner(text);
    } catch (const zelm::Failure&) {
        return;
    }
    std::int32_t x = 0;
    std::int32_t y = 0;
    ReadPair(corner, ',', x, y);
    // A corner is a whole number of regions from the origin.
    ZELM_FUZZ_CHECK(x % 32768 == 0 && y % 32768 == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckPosition(text);
    CheckRegion(text);
    return 0;
}
