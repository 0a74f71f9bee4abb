// zelm-bench-files FOLDER: writes the files the process scripts run on: whole_conv.dat, a whole
// region of the longest records (18 + 65536 * 640 bytes), and tiny_conv.dat, one short record.
#include "support/region_builder.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "Usage: zelm-bench-files FOLDER\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        zelm::fixtures::RegionFileBuilder().Records(65536, 0xFF, 0xFF).WriteTo(folder / "whole_conv.dat");
        zelm::fixtures::RegionFileBuilder().Record(0x00, 0x00).WriteTo(folder / "tiny_conv.dat");
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
