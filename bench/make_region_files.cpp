// zelm-bench-files FOLDER [--world]: writes the files the process scripts run on:
// - whole_conv.dat, a whole region of the longest records (18 + 65536 * 640 bytes);
// - tiny_conv.dat, one short record;
// - mixed_conv.dat, a whole region of mixed kinds: runs of "0000", "4000" and every other length;
// - with --world, world/: 64 regions, 16 whole ones of the longest records and 48 of mixed kinds.
#include "support/region_builder.h"

#include <cstring>
#include <exception>
#include <iostream>
#include <string>

namespace {

using zelm::fixtures::RegionFileBuilder;

// Runs of one kind, the kind changing from run to run as a small hash of the run's number chooses.
RegionFileBuilder Mixed(std::uint32_t seed)
{
    RegionFileBuilder builder;
    std::uint32_t state = seed * 2654435761u + 1;
    std::size_t written = 0;
    while (written < 65536) {
        state = state * 1664525u + 1013904223u;
        const std::size_t run = std::min<std::size_t>(1 + (state >> 24) % 64, 65536 - written);
        const std::uint32_t pick = (state >> 8) & 0xFF;
        if (pick < 96)
            builder.Records(run, 0x00, 0x00);
        else if (pick < 160)
            builder.Records(run, 0x40, 0x00);
        else
            builder.Records(run, static_cast<std::uint8_t>(state >> 16), 0x01);
        written += run;
    }
    return builder;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--world") != 0)) {
        std::cerr << "Usage: zelm-bench-files FOLDER [--world]\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        const RegionFileBuilder longest = RegionFileBuilder().Records(65536, 0xFF, 0xFF);
        longest.WriteTo(folder / "whole_conv.dat");
        RegionFileBuilder().Record(0x00, 0x00).WriteTo(folder / "tiny_conv.dat");
        Mixed(0).WriteTo(folder / "mixed_conv.dat");
        if (argc == 3) {
            const std::filesystem::path world = folder / "world";
            std::filesystem::create_directories(world);
            for (std::uint32_t i = 0; i < 64; ++i) {
                const std::string name = std::to_string(i % 8) + "_" + std::to_string(i / 8) + "_conv.dat";
                if (i % 4 == 0)
                    longest.WriteTo(world / name);
                else
                    Mixed(i).WriteTo(world / name);
            }
        }
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
