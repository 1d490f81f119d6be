// A benchmark main that runs the benchmarks as the library's own main does, then prints every
// Ratio and Figure registered, from this run.

#include "bench/support/ratios.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

struct Comparison {
    std::string title, numerator, denominator; // a Figure's benchmark and counter
    double limit;
    Bound bound;
    std::string unit;
    bool figure;
};

std::vector<Comparison>& Comparisons() {
    static std::vector<Comparison> comparisons;
    return comparisons;
}

// The console report, keeping each benchmark's real time per iteration (seconds) and counters:
// the medians of its repetitions, or the mean of its runs when there are no medians.
class Collector : public benchmark::ConsoleReporter {
public:
    // Coloured only on a terminal.
    Collector() : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations <= 0)
                continue;
            Result& result = results_[run.run_name.str()];
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median)
                result = {};
            else if (run.run_type != Run::RT_Iteration || result.median)
                continue;
            result.median = median;
            ++result.runs;
            result.seconds +=
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const auto& [name, counter] : run.counters)
                result.counters[name] += counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The mean time over the benchmarks whose names begin with the prefix; 0 when there is none.
    double Seconds(const std::string& prefix) const {
        double total = 0;
        int count = 0;
        for (const auto& [name, result] : results_)
            if (name.starts_with(prefix) && result.runs > 0) {
                total += result.seconds / result.runs;
                ++count;
            }
        return count > 0 ? total / count : 0.0;
    }
    // The counter of the benchmark; nothing when either is missing.
    const double* Counter(const std::string& benchmark, const std::string& counter) {
        const auto found = results_.find(benchmark);
        if (found == results_.end() || found->second.runs == 0)
            return nullptr;
        Result& result = found->second;
        const auto value = result.counters.find(counter);
        if (value == result.counters.end())
            return nullptr;
        scratch_ = value->second / result.runs;
        return &scratch_;
    }

private:
    struct Result {
        bool median = false;
        int runs = 0;
        double seconds = 0;
        std::map<std::string, double> counters;
    };
    std::map<std::string, Result> results_;
    double scratch_ = 0;
};

} // namespace

Ratio::Ratio(std::string title, std::string numerator, std::string denominator, double limit,
             Bound bound) {
    Comparisons().push_back(
        {std::move(title), std::move(numerator), std::move(denominator), limit, bound, {}, false});
}

Figure::Figure(std::string title, std::string benchmark, std::string counter, double most,
               std::string unit) {
    Comparisons().push_back({std::move(title), std::move(benchmark), std::move(counter), most,
                             Bound::AtMost, std::move(unit), true});
}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    for (const Comparison& c : Comparisons()) {
        double value = 0;
        if (c.figure) {
            const double* counter = collector.Counter(c.numerator, c.denominator);
            if (counter == nullptr)
                continue;
            value = *counter;
        } else {
            const double top = collector.Seconds(c.numerator);
            const double bottom = collector.Seconds(c.denominator);
            if (top == 0.0 || bottom == 0.0)
                continue;
            value = top / bottom;
        }
        const std::string unit = c.unit.empty() ? "" : " " + c.unit;
        if (c.bound == Bound::None)
            std::printf("%-62s %8.3f%s\n", c.title.c_str(), value, unit.c_str());
        else
            std::printf("%-62s %8.3f%s (at %s %g%s)\n", c.title.c_str(), value, unit.c_str(),
                        c.bound == Bound::AtMost ? "most" : "least", c.limit, unit.c_str());
    }
    benchmark::Shutdown();
    return 0;
}
