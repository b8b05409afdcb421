#pragma once
// The ratio that every benchmark is read for: each case of ours named
// <ours><rest> is divided by the peer's case <peer><rest> measured in the same
// run, in real and in CPU time (the median when the run has repetitions, the
// single run otherwise). CPU time is the steadier of the two on a busy
// machine.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class PrefixRatioReporter : public benchmark::ConsoleReporter {
public:
    // title names the two sides, e.g. "engine time / iconv time".
    PrefixRatioReporter(std::string ours, std::string peer, std::string title)
        : ours_(std::move(ours)), peer_(std::move(peer)), title_(std::move(title)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (single || median)
                times_[r.run_name.str()] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%s (above 1: ours is slower)\n", title_.c_str());
        std::printf("  %-24s %8s %8s\n", "", "real", "cpu");
        for (const auto& [name, t] : times_) {
            if (name.rfind(ours_, 0) != 0) continue;
            const std::string rest = name.substr(ours_.size());
            const auto peer = times_.find(peer_ + rest);
            if (peer == times_.end() || peer->second.real <= 0 || peer->second.cpu <= 0) continue;
            std::printf("  %-24s %8.2f %8.2f\n", rest.c_str(), t.real / peer->second.real,
                        t.cpu / peer->second.cpu);
        }
    }

private:
    struct Times {
        double real;
        double cpu;
    };
    std::string ours_;
    std::string peer_;
    std::string title_;
    std::map<std::string, Times> times_;
};

// The body of a benchmark program's main once its cases are registered.
inline int RunWithReporter(int argc, char** argv, benchmark::BenchmarkReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
