#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Prints the usual table, then each measured case as a ratio to its baseline from the same
// run (medians when the cases are repeated).
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    // Pairs of (case, baseline) benchmark names.
    explicit TRatioReporter(std::vector<std::pair<std::string, std::string>> pairs)
        : m_pairs(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the median stands for the case; otherwise its single run.
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !m_medians.count(run.run_name.function_name))
                m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                m_medians[run.run_name.function_name] = true;
                m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [measured, baseline] : m_pairs)
            if (m_times.count(measured) && m_times.count(baseline) && m_times[baseline] > 0)
                std::printf("ratio %s / %s = %.3f\n", measured.c_str(), baseline.c_str(),
                            m_times[measured] / m_times[baseline]);
    }

private:
    std::vector<std::pair<std::string, std::string>> m_pairs;
    std::map<std::string, double> m_times;
    std::map<std::string, bool> m_medians;
};
