#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Prints the usual table, then each measured case as a ratio to its baseline from the same run.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    // Pairs of (case, baseline) benchmark names.
    explicit TRatioReporter(std::vector<std::pair<std::string, std::string>> pairs)
        : m_pairs(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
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
};
