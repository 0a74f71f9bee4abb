// Query on a whole region of the longest records, held against the least work that brings the
// file's bytes into the process: mapping it populated and touching each record's kind bytes.
// Prints "median ratio QueryBlock/floor = X" at the end; the goal is X <= 2.5.

#include "coords/regionname.h"
#include "median_reporter.h"
#include "regionfile/filebytes.h"
#include "regionfile/regionfile.h"
#include "support/region_builder.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using zelm::fixtures::RegionFileBuilder;
using zelm::fixtures::TempDir;

constexpr std::size_t RecordCount = 65536;
// The length of an FF FF record, which BM_Floor uses as its stride. The file is 18 + 65536 * 640 =
// 41943058 bytes long.
constexpr std::size_t RecordSize = 640;

// The file, made once and shared by every benchmark: <dir>/whole_conv.dat.
struct WholeRegion {
    TempDir dir;
    // Kept after the file is written because BM_FindBlock walks these bytes straight from memory.
    RegionFileBuilder builder;
    std::string region; // the name QueryBlock takes
    std::string file;

    WholeRegion()
    {
        builder.Records(RecordCount, 0xFF, 0xFF);
        // The name goes without the suffix, as QueryBlock takes it; file adds the suffix for the
        // code that opens the path directly.
        region = (dir.Path() / "whole").string();
        file = region + std::string(zelm::RegionFileSuffix);
        builder.WriteTo(file);
    }
};

const WholeRegion& Region()
{
    static const WholeRegion region;
    return region;
}

void BM_Floor(benchmark::State& state)
{
    const std::string& file = Region().file;
    // Opening, mapping, unmapping and closing are all repeated in each iteration, because
    // QueryBlock also starts from nothing but a name.
    for (auto _ : state) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info { };
        if (fd < 0 || ::fstat(fd, &info) != 0) {
            // SkipWithError only marks the run as failed and does not leave the loop, hence the
            // break after it.
            state.SkipWithError("cannot open the region file");
            break;
        }
        const auto size = static_cast<std::size_t>(info.st_size);
        // MAP_POPULATE brings the pages in during this one call, so the touches below do not take
        // a page fault each.
        void* area = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (area == MAP_FAILED) {
            ::close(fd);
            state.SkipWithError("cannot map the region file");
            break;
        }
        const auto* bytes = static_cast<const std::uint8_t*>(area);
        unsigned sum = 0;
        for (std::size_t i = 0; i < RecordCount; ++i) {
            // The last record starts at 18 + 65535 * 640 = 41942418, exactly 640 bytes before the
            // end of the file, so both touches stay inside the mapping.
            const std::size_t offset = zelm::RegionHeaderSize + i * RecordSize;
            sum += bytes[offset] + bytes[offset + 1];
        }
        // Without a use of the sum the compiler could drop the loop of touches.
        benchmark::DoNotOptimize(sum);
        ::munmap(area, size);
        ::close(fd);
    }
}

void BM_QueryBlock(benchmark::State& state)
{
    const std::string& region = Region().region;
    for (auto _ : state) {
        // Block 65535 is the last of the region. Records vary in length, so its place follows from
        // the lengths of all those before it, which makes it the longest search.
        std::string dump = zelm::QueryBlock(region, "65535");
        benchmark::DoNotOptimize(dump.data());
    }
}

// The file into its buffer alone, and the walk alone: where QueryBlock's time goes, for information.
void BM_ReadWholeFile(benchmark::State& state)
{
    const std::string& file = Region().file;
    for (auto _ : state) {
        zelm::FileBytes bytes = zelm::ReadWholeFile(file);
        benchmark::DoNotOptimize(bytes.Bytes().data());
    }
}

void BM_FindBlock(benchmark::State& state)
{
    // No file is read here, so the time is that of the search alone.
    const std::vector<std::uint8_t>& bytes = Region().builder.Bytes();
    for (auto _ : state) {
        zelm::BlockLocation location = zelm::FindBlock(bytes, 65535);
        benchmark::DoNotOptimize(location);
    }
}

// Real time counts here because waiting for the file is part of the cost. Floor and QueryBlock
// share a unit, which their ratio depends on, and get 25 repetitions for a steady median.
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.2)->Repetitions(25);
BENCHMARK(BM_QueryBlock)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.2)->Repetitions(25);
BENCHMARK(BM_ReadWholeFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.2)->Repetitions(5);
BENCHMARK(BM_FindBlock)->Unit(benchmark::kMicrosecond)->MinTime(0.1)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    if (!zelm::bench::InitializeInterleaved(argc, argv))
        return 1;
    // Writes the file before the first benchmark, so that none of them has to build it in its own
    // setup.
    Region();

    zelm::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // UseRealTime adds a suffix to the name shown on the console, but the reporter builds its keys
    // from the function name and arguments only, so the plain name is found.
    const auto floor = reporter.results.find("BM_Floor");
    const auto query = reporter.results.find("BM_QueryBlock");
    if (floor != reporter.results.end() && query != reporter.results.end() && floor->second.time > 0)
        std::printf("median ratio QueryBlock/floor = %.2f (goal <= 2.5)\n", query->second.time / floor->second.time);
    return 0;
}
