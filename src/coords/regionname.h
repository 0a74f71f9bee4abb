#pragma once
// The region-name rule: "RX_RY" with RX and RY plain decimal 32-bit integers (digits without leading
// zeros, "0" itself, a "-" before a non-zero number, no "+"), and the region file "RX_RY_conv.dat".
// Each region has exactly one such name. Names are built and read here and nowhere else.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelm {

// What a region's name is followed by in its file's name.
inline constexpr std::string_view RegionFileSuffix = "_conv.dat";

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

// Whether the last step of `path` ends in "_conv.dat", in any mix of cases: such a name may be a
// region file, so Zelm writes nothing under it.
bool NamesRegionFile(std::string_view path);

// Throws Failure "Will not write a picture to "<full path>": the name of a region file" when
// NamesRegionFile(path). Every picture Zelm writes is checked here before its file is created.
void RefusePictureOverRegionFile(const std::string& path);

} // namespace zelm
