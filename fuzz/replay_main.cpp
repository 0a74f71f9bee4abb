// Runs a fuzz target without libFuzzer: every file named on the command line, and every file in
// every folder named there (recursively, in name order), goes through LLVMFuzzerTestOneInput once.
// A missing path or one that yields no file at all is an error, so a lost corpus cannot pass.

#include "fuzz_check.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> FilesOf(const fs::path& path)
{
    std::vector<fs::path> files;
    std::error_code error;
    if (fs::is_directory(path, error)) {
        for (const auto& entry : fs::recursive_directory_iterator(path))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
    } else if (fs::is_regular_file(path, error)) {
        files.push_back(path);
    }
    return files;
}

bool Run(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    // Each input in a buffer of its own size, so a read past the end is caught under AddressSanitizer.
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    LLVMFuzzerTestOneInput(bytes.empty() ? nullptr : bytes.data(), bytes.size());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE_OR_FOLDER...\n", argv[0]);
        return 2;
    }
    std::size_t count = 0;
    for (int a = 1; a < argc; ++a) {
        const std::vector<fs::path> files = FilesOf(argv[a]);
        if (files.empty()) {
            std::fprintf(stderr, "%s: no input files\n", argv[a]);
            return 1;
        }
        for (const fs::path& file : files) {
            if (!Run(file)) {
                std::fprintf(stderr, "%s: cannot read\n", file.string().c_str());
                return 1;
            }
            ++count;
        }
    }
    std::printf("%zu inputs ran\n", count);
    return 0;
}
