#pragma once
// Map arithmetic between world positions, region names and block indices.
// Regions are 32768 world units square; region 20/18 has its corner at the world origin; a region
// holds 256 x 256 blocks of 128 units, block index = column * 256 + row.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace zelm {

// The map's constants, in the 32-bit arithmetic of the commands.
inline constexpr std::int32_t RegionUnits = 32768; // world units along a region's side, 2^15
inline constexpr std::int32_t BlockUnits = 128;    // world units along a block's side, 2^7
inline constexpr std::int32_t BlocksPerSide = 256; // blocks along a region's side
inline constexpr std::int32_t OriginRegionX = 20;  // region 20/18 has its corner at the world origin
inline constexpr std::int32_t OriginRegionY = 18;

// The smallest x of region column rx and the smallest y of region row ry; exact for every int32
// (unlike the commands' 32-bit arithmetic, which wraps).
constexpr std::int64_t RegionX0(std::int32_t rx)
{
    return (std::int64_t{rx} - OriginRegionX) * RegionUnits;
}
constexpr std::int64_t RegionY0(std::int32_t ry)
{
    return (std::int64_t{ry} - OriginRegionY) * RegionUnits;
}

struct RegionBlock {
    std::string region; // "rx_ry"
    std::string block;  // decimal block index
};

// The x and y of a position as the Position command reads them: only the first "," counts; x is the
// text before it, y at most the 10 bytes after it, each converted by FieldToInt. Throws Failure
// from FieldToInt, x before y (no comma: x and y are both empty).
std::pair<std::int32_t, std::int32_t> PositionToPoint(std::string_view position);

// The Position command: "x,y" (read by PositionToPoint) -> region name and block index. Arithmetic
// wraps in 32 bits; division truncates toward zero, so offsets below the corner of region 0/0 give
// region 0, negative regions and negative block indices rather than a failure. Throws what
// PositionToPoint throws.
RegionBlock PositionToBlock(std::string_view position);

// The Region command: region name -> "x,y" of its corner. Reads bytes 1-2 as rx and bytes 4-5 as ry
// (byte 3 is never looked at). Throws Failure from FieldToInt, rx before ry.
std::string RegionToCorner(std::string_view region);

} // namespace zelm
