#pragma once
// A colour with its opacity, as palettes and pictures hold it.

#include <cstdint>

namespace zelm {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

} // namespace zelm
