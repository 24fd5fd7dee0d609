#pragma once
// A console reporter that also keeps, by run name, each benchmark's real time
// per iteration (in its display unit) and its counters: the median when
// repetitions are aggregated, else the single run. Subclasses print their
// ratio tables from them in Finalize, so that the tables appear whether or not
// --benchmark_report_aggregates_only is given.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <optional>
#include <ostream>
#include <string>

namespace vq::bench {

class RunTimes : public benchmark::ConsoleReporter {
public:
    RunTimes() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            std::string name = run.run_name.str();
            if (median || (run.run_type == Run::RT_Iteration && !m_fromMedian.count(name))) {
                m_fromMedian[name] = median;
                m_time[name] = run.GetAdjustedRealTime();
                for (const auto& [counter, value] : run.counters)
                    m_counters[name][counter] = value.value;
            }
        }
    }

    // Time per iteration of a run, in its display unit.
    std::optional<double> time(const std::string& name) const {
        auto it = m_time.find(name);
        return it == m_time.end() ? std::nullopt : std::optional<double>(it->second);
    }
    std::optional<double> counter(const std::string& name, const std::string& counter) const {
        auto it = m_counters.find(name);
        if (it == m_counters.end())
            return std::nullopt;
        auto c = it->second.find(counter);
        return c == it->second.end() ? std::nullopt : std::optional<double>(c->second);
    }

    // printf formatting to the report's stream.
    template <class... Args> void print(const char* format, Args... args) {
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, format, args...);
        GetOutputStream() << buffer;
    }

private:
    std::map<std::string, bool> m_fromMedian;
    std::map<std::string, double> m_time;
    std::map<std::string, std::map<std::string, double>> m_counters;
};

// The main of a benchmark program that prints its tables with the reporter Table.
template <class Table> int runWithTable(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Table reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace vq::bench
