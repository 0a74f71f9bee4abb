// Writes the sample region files into the folder named on the command line.
#include "support/region_builder.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "Usage: zelm-make-samples FOLDER\n";
        return 2;
    }
    try {
        zelm::fixtures::WriteSampleRegions(argv[1]);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
