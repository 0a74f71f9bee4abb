// Writing a typical world map as a palette PNG under each zlib setting, held against libpng with all
// its defaults. Prints each setting's median time and file size as ratios to the defaults' at the end.
//
// The map: a world of 8 x 6 regions of 256 x 256 blocks at one pixel a block, 132 colours. Most of it
// is patches of one colour some tens of pixels wide; a few regions are one colour all over, a few are
// noise of many colours, and missing regions are the transparent colour 131.

#include "picture/outputfile.h"
#include "picture/png.h"
#include "support/region_builder.h"

#include "median_reporter.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using zelm::fixtures::TempDir;

constexpr std::uint32_t Region = 256;
constexpr std::uint32_t Width = 8 * Region;
constexpr std::uint32_t Height = 6 * Region;
constexpr int Colours = 132;
constexpr std::uint8_t Transparent = 131;

// A smooth field in [0, 1): random values on a grid of `cell` pixels, blended between the grid points.
double Smooth(std::uint32_t x, std::uint32_t y, std::uint32_t cell, std::uint32_t seed)
{
    const std::uint32_t cx = x / cell;
    const std::uint32_t cy = y / cell;
    const double fx = (x % cell + 0.5) / cell;
    const double fy = (y % cell + 0.5) / cell;
    const auto at = [&](std::uint32_t gx, std::uint32_t gy) {
        return (zelm::fixtures::Hash(gx, gy, seed) & 0xFFFF) / 65536.0;
    };
    const double top = at(cx, cy) * (1 - fx) + at(cx + 1, cy) * fx;
    const double bottom = at(cx, cy + 1) * (1 - fx) + at(cx + 1, cy + 1) * fx;
    return top * (1 - fy) + bottom * fy;
}

std::vector<std::uint8_t> MakeMap()
{
    std::vector<std::uint8_t> map(std::size_t{Width} * Height);
    for (std::uint32_t y = 0; y < Height; ++y) {
        for (std::uint32_t x = 0; x < Width; ++x) {
            const std::uint32_t region = (y / Region) * 8 + x / Region;
            std::uint8_t index = 0;
            if (region == 5 || region == 19 || region == 40 || region == 47) {
                index = Transparent; // regions the world does not have
            } else if (region == 0 || region == 13 || region == 30) {
                index = 12; // open water
            } else if (region == 9 || region == 26 || region == 44) {
                // Noise: crowded regions where neighbouring blocks differ.
                const double spread = 4 + 60 * Smooth(x, y, 128, 7);
                index =
                    static_cast<std::uint8_t>(40 + zelm::fixtures::Hash(x, y, 0) % static_cast<std::uint32_t>(spread));
            } else {
                // Patches: a smooth field cut into a few bands, a finer field roughening their edges;
                // each region gives the bands colours of its own.
                const double field = Smooth(x, y, 128, 1) * 0.8 + Smooth(x, y, 16, 2) * 0.2;
                const auto band = static_cast<std::uint32_t>(field * 10);
                index = static_cast<std::uint8_t>((band * 17 + region * 5) % 130);
                if (region % 7 == 3 && Smooth(x, y, 48, 3) < 0.3)
                    index = Transparent; // unexplored parts of a region
            }
            map[std::size_t{y} * Width + x] = index;
        }
    }
    return map;
}

struct Setup {
    TempDir dir;
    std::vector<std::uint8_t> map = MakeMap();
    std::vector<zelm::PaletteColour> palette;

    Setup()
    {
        for (int i = 0; i < Colours; ++i)
            palette.push_back({static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(i * 11),
                static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i == Transparent ? 0 : 255)});
    }
};

const Setup& Shared()
{
    static const Setup setup;
    return setup;
}

std::uint64_t SizeOf(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

// libpng as a program gets it without asking for anything: stdio, default level, strategy and buffer.
void WriteWithDefaults(const std::string& path)
{
    const Setup& setup = Shared();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, out);
    png_set_IHDR(png, info, Width, Height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> colours;
    std::vector<png_byte> alphas;
    for (const auto& c : setup.palette) {
        colours.push_back({c.r, c.g, c.b});
        alphas.push_back(c.a);
    }
    png_set_PLTE(png, info, colours.data(), Colours);
    png_set_tRNS(png, info, alphas.data(), Colours, nullptr);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < Height; ++y)
        png_write_row(png, &setup.map[std::size_t{y} * Width]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
}

void WriteWithPngWriter(const std::string& path, zelm::PngSpeed speed)
{
    const Setup& setup = Shared();
    zelm::OutputFile file(path, true);
    zelm::PngWriter writer(file, Width, Height, setup.palette, speed);
    for (std::uint32_t y = 0; y < Height; ++y)
        writer.WriteRow({&setup.map[std::size_t{y} * Width], Width});
    writer.Finish();
    file.Commit();
}

void BM_LibpngDefaults(benchmark::State& state)
{
    const std::string path = (Shared().dir.Path() / "defaults.png").string();
    for (auto _ : state)
        WriteWithDefaults(path);
    state.counters["bytes"] = static_cast<double>(SizeOf(path));
}

// Arguments: zlib level, zlib strategy.
void BM_PngWriter(benchmark::State& state)
{
    const zelm::PngSpeed speed{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    const std::string path = (Shared().dir.Path() / "writer.png").string();
    for (auto _ : state)
        WriteWithPngWriter(path, speed);
    state.counters["bytes"] = static_cast<double>(SizeOf(path));
}

void Settings(benchmark::internal::Benchmark* b)
{
    for (const int level : {1, 2, 6})
        for (const int strategy : {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_RLE})
            b->Args({level, strategy});
}

BENCHMARK(BM_LibpngDefaults)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.3)->Repetitions(7);
BENCHMARK(BM_PngWriter)->Apply(Settings)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.3)->Repetitions(7);

const char* StrategyName(int strategy)
{
    switch (strategy) {
    case Z_DEFAULT_STRATEGY: return "default";
    case Z_FILTERED: return "filtered";
    case Z_RLE: return "rle";
    default: return "?";
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (!zelm::bench::InitializeInterleaved(argc, argv))
        return 1;
    Shared();

    zelm::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto base = reporter.results.find("BM_LibpngDefaults");
    if (base == reporter.results.end() || base->second.time <= 0 || base->second.bytes <= 0)
        return 0;
    std::printf("\nAgainst libpng's defaults (%.1f ms, %.0f bytes), medians:\n", base->second.time, base->second.bytes);
    std::printf("%-8s %-10s %10s %10s\n", "level", "strategy", "time", "size");
    const zelm::PngSpeed chosen{};
    for (const int level : {1, 2, 6}) {
        for (const int strategy : {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_RLE}) {
            const auto found =
                reporter.results.find("BM_PngWriter/" + std::to_string(level) + "/" + std::to_string(strategy));
            if (found == reporter.results.end())
                continue;
            const bool isDefault = level == chosen.level && strategy == chosen.strategy;
            std::printf("%-8d %-10s %10.2f %10.3f%s\n", level, StrategyName(strategy),
                found->second.time / base->second.time, found->second.bytes / base->second.bytes,
                isDefault ? "   <- PngSpeed{}" : "");
        }
    }
    return 0;
}
