#pragma once
// The region-name rule of folders of region files: "RX_RY" with RX and RY plain decimal 32-bit
// integers (digits without leading zeros, "0" itself, a "-" before a non-zero number, no "+"), and
// the region file "RX_RY_conv.dat". Each region has exactly one such name.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelm {

struct RegionCoords {
    std::int32_t rx = 0;
    std::int32_t ry = 0;
    friend bool operator==(const RegionCoords&, const RegionCoords&) = default;
};

// The region a name such as "20_17" or "-3_18" stands for; nothing when it breaks the rule.
std::optional<RegionCoords> ParseRegionName(std::string_view name);

// The region a file name such as "20_17_conv.dat" belongs to; nothing for any other file name.
std::optional<RegionCoords> ParseRegionFileName(std::string_view fileName);

// "RX_RY" and "RX_RY_conv.dat".
std::string RegionName(RegionCoords region);
std::string RegionFileName(RegionCoords region);

} // namespace zelm
