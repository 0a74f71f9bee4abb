/*
 * Turns positions into regions and blocks, and region names into corners, by reading the texts as
 * 32-bit integers, moving the origin and scaling by the region and block sizes. PositionToBlock
 * builds on PositionToPoint, and RegionToCorner works the other way. Both do their sums through
 * unsigned helpers, because signed overflow would be undefined. No state is kept between calls.
 */
#include "coords/coords.h"

#include "coords/regionname.h"
#include "fieldtext/fieldtext.h"

#include <cstdint>

namespace zelm {
namespace {

constexpr std::size_t MaxYLength = 10; // bytes of y read after the comma

// a + b in 32 bits, wrapping instead of overflowing.
std::int32_t WrappingAdd(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// a * 2^15 in 32 bits, wrapping.
std::int32_t TimesRegionUnits(std::int32_t a)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) << 15);
}

} // namespace

std::pair<std::int32_t, std::int32_t> PositionToPoint(std::string_view position)
{
    const std::size_t comma = position.find(',');
    const std::string_view xText = comma == std::string_view::npos ? std::string_view{} : position.substr(0, comma);
    // The cut is silent: in "0,-2147483648" y has 11 bytes, so -214748364 is converted.
    const std::string_view yText =
        comma == std::string_view::npos ? std::string_view{} : position.substr(comma + 1, MaxYLength);
    const std::int32_t x = FieldToInt(xText);
    const std::int32_t y = FieldToInt(yText);
    return {x, y};
}

RegionBlock PositionToBlock(std::string_view position)
{
    const auto [x, y] = PositionToPoint(position);
    const std::int32_t ax = WrappingAdd(x, TimesRegionUnits(OriginRegionX));
    const std::int32_t ay = WrappingAdd(y, TimesRegionUnits(OriginRegionY));
    // C++ division truncates toward zero and the remainder takes the dividend's sign.
    const std::int32_t rx = ax / RegionUnits;
    const std::int32_t ry = ay / RegionUnits;
    // The remainder is the offset inside the region. For "-1,300" ax is 655359 and ay 590124:
    // region 19_18, column 32767 / 128 = 255, row 300 / 128 = 2, block 65282.
    const std::int32_t bx = ax % RegionUnits / BlockUnits;
    const std::int32_t by = ay % RegionUnits / BlockUnits;
    return {RegionName({rx, ry}), IntToField(bx * BlocksPerSide + by)};
}

std::string RegionToCorner(std::string_view region)
{
    const std::string_view rxText = region.substr(0, 2);
    // substr throws std::out_of_range when it starts past the end, so a short name gives an empty
    // text here, which FieldToInt refuses with a Failure.
    const std::string_view ryText = region.size() > 3 ? region.substr(3, 2) : std::string_view{};
    const std::int32_t rx = FieldToInt(rxText);
    const std::int32_t ry = FieldToInt(ryText);
    const std::int32_t x = TimesRegionUnits(WrappingAdd(rx, -OriginRegionX));
    const std::int32_t y = TimesRegionUnits(WrappingAdd(ry, -OriginRegionY));
    return IntToField(x) + "," + IntToField(y);
}

} // namespace zelm
