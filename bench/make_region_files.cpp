// zelm-bench-files FOLDER [--world]: writes the files the process scripts run on:
// - whole_conv.dat, a whole region of the longest records (18 + 65536 * 640 bytes);
// - tiny_conv.dat, one short record;
// - mixed_conv.dat, a whole region of mixed kinds: runs of "0000", "4000" and every other length;
// - with --world, world/: 64 regions, 16 whole ones of the longest records and 48 of mixed kinds;
// - with --changed as well, changed/: a copy of world/ for diff, in which 8 regions have about 1 % of
//   their blocks changed (every 97th: every 8th of those a record of another kind, the others one byte),
//   2_0 ends 5 records early (5 blocks vanished), 1_1 is whole where world/'s ends 5 records early (5
//   blocks appeared), 7_7 is removed and 8_0 added.
#include "support/region_builder.h"

#include "regionfile/walk.h"

#include <cstring>
#include <exception>
#include <iostream>
#include <set>
#include <string>
#include <vector>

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

using Bytes = std::vector<std::uint8_t>;

// The records of `old` up to `records`, every 97th changed: every 8th of those becomes a record of another
// kind ("0000" to "4000", any other to "0000"), the others get one byte changed.
Bytes Changed(const Bytes& old, std::int32_t records)
{
    Bytes now(old.begin(), old.begin() + zelm::RegionHeaderSize);
    zelm::WalkRegion(old, [&](const zelm::Record& record) {
        if (record.index >= records)
            return;
        if (record.index % 97 != 0) {
            now.insert(now.end(), record.bytes, record.bytes + record.length);
        } else if (record.index % (97 * 8) == 0) {
            const bool empty = record.k0 == 0 && record.k1 == 0;
            Bytes other(empty ? 130 : 6, 0);
            other[0] = empty ? 0x40 : 0x00;
            now.insert(now.end(), other.begin(), other.end());
        } else {
            const std::size_t start = now.size();
            now.insert(now.end(), record.bytes, record.bytes + record.length);
            now[start + std::min<std::size_t>(record.length - 1, 5)] ^= 0x5A;
        }
    });
    return now;
}

// The first `records` records of `old`.
Bytes Cut(const Bytes& old, std::int32_t records)
{
    std::size_t end = zelm::RegionHeaderSize;
    zelm::WalkRegion(old, [&](const zelm::Record& record) {
        if (record.index < records)
            end = record.offset + record.length;
    });
    return Bytes(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(end));
}

void Write(const std::filesystem::path& path, const Bytes& bytes)
{
    RegionFileBuilder().Cut(zelm::RegionHeaderSize).Raw(bytes).WriteTo(path);
}

} // namespace

int main(int argc, char** argv)
{
    const bool changed = argc == 4 && std::strcmp(argv[3], "--changed") == 0;
    if (argc < 2 || argc > 4 || (argc >= 3 && std::strcmp(argv[2], "--world") != 0) || (argc == 4 && !changed)) {
        std::cerr << "Usage: zelm-bench-files FOLDER [--world [--changed]]\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        const RegionFileBuilder longest = RegionFileBuilder().Records(65536, 0xFF, 0xFF);
        longest.WriteTo(folder / "whole_conv.dat");
        RegionFileBuilder().Record(0x00, 0x00).WriteTo(folder / "tiny_conv.dat");
        Mixed(0).WriteTo(folder / "mixed_conv.dat");
        if (argc >= 3) {
            const std::filesystem::path world = folder / "world";
            const std::filesystem::path copy = folder / "changed";
            std::filesystem::create_directories(world);
            if (changed)
                std::filesystem::create_directories(copy);
            const std::set<std::uint32_t> spread = {1, 2, 3, 4, 5, 6, 8, 9};
            for (std::uint32_t i = 0; i < 64; ++i) {
                const std::string name = std::to_string(i % 8) + "_" + std::to_string(i / 8) + "_conv.dat";
                const RegionFileBuilder region = i % 4 == 0 ? longest : Mixed(i);
                if (!changed) {
                    region.WriteTo(world / name);
                    continue;
                }
                const Bytes& bytes = region.Bytes();
                Write(world / name, i == 9 ? Cut(bytes, 65531) : bytes);
                if (i == 63)
                    continue;
                if (spread.contains(i))
                    Write(copy / name, Changed(bytes, i == 2 ? 65531 : 65536));
                else
                    Write(copy / name, bytes);
            }
            if (changed)
                Mixed(1).WriteTo(copy / "8_0_conv.dat");
        }
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
