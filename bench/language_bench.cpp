// The block query language: evaluating a compiled query on records, against the same test written
// by hand in C++ (the least a search could do), and parsing. Prints the median time of one evaluation
// and its ratio to the hand-written test at the end.
//
// The records: 4096 records of every length class (6, 130, 132 ... 640 bytes) with random bytes,
// visited in turn, so that the branches of the evaluation cannot learn one answer.

#include "query/language.h"

#include "median_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

namespace {

// BM_QueryTyped, BM_Parse and the closing line of main share this text. BM_HandTyped spells out
// the same test in C++, so a change here must be repeated there or the ratio compares two
// different tests.
constexpr const char* TypedQuery = "u16le@4 > 1000 and length > 300";

// Each entry of records points into the buffer of the entry of bytes with the same index, so bytes
// must live as long as records and its inner vectors must not be resized.
struct Records {
    std::vector<std::vector<std::uint8_t>> bytes;
    std::vector<zelm::Record> records;
};

const Records& Sample()
{
    static const Records sample = [] {
        Records made;
        // The fixed seed gives the same records in each run, which keeps figures from different
        // runs comparable.
        std::mt19937 random(7);
        for (std::int32_t i = 0; i < 4096; ++i) {
            const auto k0 = static_cast<std::uint8_t>(random());
            // A random second byte would be 0 only about once in 256 records; forcing it for every
            // fifth index makes kinds that end in 00 common.
            const std::uint8_t k1 = i % 5 == 0 ? 0 : static_cast<std::uint8_t>(random());
            const std::size_t length = zelm::RecordLength(k0, k1);
            std::vector<std::uint8_t> bytes(length);
            for (std::uint8_t& byte : bytes)
                byte = static_cast<std::uint8_t>(random());
            // The length was worked out from k0 and k1, so they go back over the random fill;
            // otherwise the record's kind bytes would disagree with its size.
            bytes[0] = k0;
            bytes[1] = k1;
            made.bytes.push_back(std::move(bytes));
        }
        for (std::int32_t i = 0; i < 4096; ++i) {
            const auto& bytes = made.bytes[static_cast<std::size_t>(i)];
            made.records.push_back({i, 18, static_cast<std::uint32_t>(bytes.size()), bytes[0], bytes[1], bytes.data()});
        }
        // Moving or eliding the result leaves the inner buffers at their addresses, so the
        // pointers in records stay valid. A copy would leave them pointing into freed memory.
        return made;
    }();
    return sample;
}

template <typename Test> void Evaluate(benchmark::State& state, Test&& test)
{
    const Records& sample = Sample();
    std::size_t i = 0;
    std::size_t matches = 0;
    for (auto _ : state) {
        const zelm::BlockSubject block{{20, 17}, static_cast<std::int32_t>(i), &sample.records[i]};
        matches += test(block) ? 1u : 0u;
        // After index 4095 the walk returns to 0. This step is timed too, equally for each test,
        // so it pulls the ratio slightly towards 1.
        i = (i + 1) % sample.records.size();
    }
    benchmark::DoNotOptimize(matches);
}

void BM_QueryTyped(benchmark::State& state)
{
    const zelm::Query query = zelm::Query::Parse(TypedQuery);
    Evaluate(state, [&](const zelm::BlockSubject& block) { return query.Matches(block); });
}

void BM_HandTyped(benchmark::State& state)
{
    Evaluate(state, [](const zelm::BlockSubject& block) {
        const zelm::Record& record = *block.record;
        // Bytes 4 and 5 are read below, so 6 is the shortest length that may pass.
        if (record.length < 6)
            return false;
        // Low byte first: E8 03 gives 0xE8 + 0x300 = 1000, which fails the test, while E9 03 gives
        // 1001 and passes.
        const unsigned value = record.bytes[4] | (unsigned{record.bytes[5]} << 8);
        return value > 1000 && record.length > 300;
    });
}

void BM_QueryKindAndLength(benchmark::State& state)
{
    // Parsing stays outside the timed loop; BM_Parse measures that cost by itself.
    const zelm::Query query = zelm::Query::Parse("kind in (4000, 0000) or length in 200..300");
    Evaluate(state, [&](const zelm::BlockSubject& block) { return query.Matches(block); });
}

void BM_QueryPattern(benchmark::State& state)
{
    const zelm::Query query = zelm::Query::Parse("contains \"FF 00 ?? 1A\"");
    Evaluate(state, [&](const zelm::BlockSubject& block) { return query.Matches(block); });
}

void BM_Parse(benchmark::State& state)
{
    for (auto _ : state) {
        zelm::Query query = zelm::Query::Parse(TypedQuery);
        benchmark::DoNotOptimize(query);
    }
}

// The two benchmarks behind the printed ratio get more repetitions than the rest, for a steadier
// median. Both must keep the same unit, since the reporter stores times in each benchmark's own
// unit and main prints them as ns.
BENCHMARK(BM_QueryTyped)->Unit(benchmark::kNanosecond)->MinTime(0.2)->Repetitions(15);
BENCHMARK(BM_HandTyped)->Unit(benchmark::kNanosecond)->MinTime(0.2)->Repetitions(15);
BENCHMARK(BM_QueryKindAndLength)->Unit(benchmark::kNanosecond)->MinTime(0.1)->Repetitions(5);
BENCHMARK(BM_QueryPattern)->Unit(benchmark::kNanosecond)->MinTime(0.1)->Repetitions(5);
BENCHMARK(BM_Parse)->Unit(benchmark::kNanosecond)->MinTime(0.1)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    if (!zelm::bench::InitializeInterleaved(argc, argv))
        return 1;
    Sample();

    zelm::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto query = reporter.results.find("BM_QueryTyped");
    const auto hand = reporter.results.find("BM_HandTyped");
    // A filter on the command line can leave out either benchmark; the summary is then skipped.
    if (query != reporter.results.end() && hand != reporter.results.end() && hand->second.time > 0) {
        std::printf("median evaluation of \"%s\" = %.1f ns (goal <= 50 ns), %.2f x the hand-written test\n", TypedQuery,
            query->second.time, query->second.time / hand->second.time);
    }
    return 0;
}
