// Region names and go-to texts on arbitrary bytes.
// - ParseRegionName against a model of the rule written without its code: "RX_RY", each half "0" or
//   an optional "-" and digits without a leading zero, in 32 bits. A name that parses is the one
//   RegionName writes for its region, and its file name parses to the same region; a leading "+",
//   a leading zero other than "0" itself, "-0" or a character outside [-0-9_] never parses.
// - ParseRegionFileName on the bytes themselves: the name before "_conv.dat", or nothing.
// - RegionName of the region the first 8 bytes make (two little-endian 32-bit numbers) parses back.
// - ParseGoTo: a Failure, or a block with column and row in 0..255; the region form gives that
//   region and block index, the position form a block whose square holds the position.

#include "fuzz_check.h"

#include "base/failure.h"
#include "coords/coords.h"
#include "coords/regionname.h"
#include "fieldtext/fieldtext.h"
#include "world/geometry.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// One half of a name: its value, or nothing when the rule refuses it.
std::optional<std::int32_t> ModelHalf(std::string_view text)
{
    const bool negative = text.starts_with('-');
    if (negative)
        text.remove_prefix(1);
    if (text.empty() || text.size() > 10 || !std::all_of(text.begin(), text.end(), IsDigit))
        return std::nullopt;
    if (text.front() == '0' && (text.size() > 1 || negative))
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text)
        value = value * 10 + (c - '0');
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<zelm::RegionCoords> Model(std::string_view name)
{
    const std::size_t split = name.find('_');
    if (split == std::string_view::npos)
        return std::nullopt;
    const std::optional<std::int32_t> rx = ModelHalf(name.substr(0, split));
    const std::optional<std::int32_t> ry = ModelHalf(name.substr(split + 1));
    if (!rx || !ry)
        return std::nullopt;
    return zelm::RegionCoords{*rx, *ry};
}

// A half that no region's name has.
bool NeverAHalf(std::string_view half)
{
    return half.starts_with('+') || (half.size() > 1 && half.starts_with('0')) || half.starts_with("-0");
}

void CheckName(std::string_view name)
{
    const std::optional<zelm::RegionCoords> region = zelm::ParseRegionName(name);
    ZELM_FUZZ_CHECK(region == Model(name));
    ZELM_FUZZ_CHECK(zelm::ParseRegionFileName(std::string(name) + "_conv.dat") == region);

    const std::size_t split = name.find('_');
    const bool neverParses = NeverAHalf(name.substr(0, split)) ||
        (split != std::string_view::npos && NeverAHalf(name.substr(split + 1))) ||
        name.find_first_not_of("-0123456789_") != std::string_view::npos;
    if (neverParses)
        ZELM_FUZZ_CHECK(!region.has_value());
    if (!region)
        return;
    ZELM_FUZZ_CHECK(zelm::RegionName(*region) == name);
    ZELM_FUZZ_CHECK(zelm::RegionFileName(*region) == std::string(name) + "_conv.dat");
}

void CheckFileName(std::string_view fileName)
{
    const std::optional<zelm::RegionCoords> region = zelm::ParseRegionFileName(fileName);
    constexpr std::string_view Suffix = "_conv.dat";
    if (!fileName.ends_with(Suffix)) {
        ZELM_FUZZ_CHECK(!region.has_value());
        return;
    }
    fileName.remove_suffix(Suffix.size());
    ZELM_FUZZ_CHECK(region == Model(fileName));
}

void CheckRegion(zelm::RegionCoords region)
{
    const std::string name = zelm::RegionName(region);
    ZELM_FUZZ_CHECK(zelm::ParseRegionName(name) == region);
    ZELM_FUZZ_CHECK(name == zelm::IntToField(region.rx) + "_" + zelm::IntToField(region.ry));
    ZELM_FUZZ_CHECK(zelm::ParseRegionFileName(zelm::RegionFileName(region)) == region);
}

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void CheckGoTo(std::string_view text)
{
    zelm::BlockPlace place;
    try {
        place = zelm::ParseGoTo(text).place;
    } catch (const zelm::Failure&) {
        return;
    }
    ZELM_FUZZ_CHECK(place.bx >= 0 && place.bx <= 255 && place.by >= 0 && place.by <= 255);
    ZELM_FUZZ_CHECK(place.Index() >= 0 && place.Index() <= 65535);

    const std::string_view trimmed = Trimmed(text);
    const std::size_t blank = trimmed.find(' ');
    if (text.find(',') == std::string_view::npos && blank != std::string_view::npos) {
        // "NAME INDEX": that region, that block.
        ZELM_FUZZ_CHECK(zelm::ParseRegionName(trimmed.substr(0, blank)) == place.region);
        const std::string_view index = trimmed.substr(trimmed.find_first_not_of(' ', blank));
        ZELM_FUZZ_CHECK(zelm::FieldToInt(index) == place.Index());
        return;
    }
    // "X,Y": the block's square holds the point.
    const auto [x, y] = zelm::PositionToPoint(text);
    const zelm::WorldRect rect = zelm::BlockRect(place);
    ZELM_FUZZ_CHECK(rect.x1 - rect.x0 == zelm::BlockUnits - 1 && rect.y1 - rect.y0 == zelm::BlockUnits - 1);
    ZELM_FUZZ_CHECK(rect.x0 <= x && x <= rect.x1);
    ZELM_FUZZ_CHECK(rect.y0 <= y && y <= rect.y1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckName(text);
    CheckFileName(text);
    CheckGoTo(text);
    if (size >= 8) {
        const auto word = [&](std::size_t at) {
            return static_cast<std::int32_t>(std::uint32_t{data[at]} | std::uint32_t{data[at + 1]} << 8 |
                std::uint32_t{data[at + 2]} << 16 | std::uint32_t{data[at + 3]} << 24);
        };
        CheckRegion({word(0), word(4)});
    }
    return 0;
}
