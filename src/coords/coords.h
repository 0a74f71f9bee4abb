#pragma once
// Map arithmetic between world positions, region names and block indices.
// Regions are 32768 world units square; region 20/18 has its corner at the world origin; a region
// holds 256 x 256 blocks of 128 units, block index = column * 256 + row.

#include <string>
#include <string_view>

namespace zelm {

struct RegionBlock {
    std::string region; // "rx_ry"
    std::string block;  // decimal block index
};

// The Position command: "x,y" -> region name and block index. Only the first "," counts; x is the
// text before it, y at most the 10 bytes after it. Arithmetic wraps in 32 bits; division truncates
// toward zero, so offsets below the corner of region 0/0 give region 0, negative regions and
// negative block indices rather than a failure. Throws Failure from FieldToInt, x before y.
RegionBlock PositionToBlock(std::string_view position);

// The Region command: region name -> "x,y" of its corner. Reads bytes 1-2 as rx and bytes 4-5 as ry
// (byte 3 is never looked at). Throws Failure from FieldToInt, rx before ry.
std::string RegionToCorner(std::string_view region);

} // namespace zelm
