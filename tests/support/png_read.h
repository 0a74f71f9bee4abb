#pragma once
// Reads a PNG file back for the tests, through libpng: every picture Zelm writes is checked as a viewer
// would see it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zelm::fixtures {

struct Pixel {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool hasAlpha = false;     // the file carries alpha (for a palette picture: a tRNS chunk)
    std::vector<Pixel> pixels; // row by row from the top
    std::string error;         // what libpng said when the file could not be read

    const Pixel& At(std::uint32_t x, std::uint32_t y) const { return pixels.at(std::size_t{y} * width + x); }
};

Picture ReadPng(const std::filesystem::path& path);

} // namespace zelm::fixtures
