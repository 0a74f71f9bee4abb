#pragma once
// Shared by the Google Benchmark programs: repetitions interleaved at random, and a reporter that keeps
// each benchmark's median, so that a program can print its ratios at the end.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace zelm::bench {

// Shows the runs as usual and keeps each benchmark's median real time (in its own unit) and its
// "bytes" counter, by name with its arguments ("BM_PngWriter/1/3").
class MedianReporter : public benchmark::ConsoleReporter {
public:
    struct Result {
        double time = 0;
        double bytes = 0;
    };

    MedianReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) { }

    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& run : reports) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
                continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            Result& result = results[name];
            result.time = run.GetAdjustedRealTime();
            const auto bytes = run.counters.find("bytes");
            if (bytes != run.counters.end())
                result.bytes = bytes->second;
        }
        ConsoleReporter::ReportRuns(reports);
    }

    std::map<std::string, Result> results;
};

// Initialises Google Benchmark with the repetitions of all benchmarks interleaved in random order, so
// that a busy spell on the shared machine falls on all of them, and only aggregates reported. A flag on
// the command line still overrides these. False when an argument is not understood.
inline bool InitializeInterleaved(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + (argc > 0 ? 1 : 0), {interleave, aggregatesOnly});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

} // namespace zelm::bench
