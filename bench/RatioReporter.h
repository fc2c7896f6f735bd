#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>

// Prints the usual table, then each measured case as a ratio of CPU time (or wall-clock
// time) to its baseline from the same run (medians when the cases are repeated). A case is compared
// with the baseline case of the same first argument ("BM_ButtonPaint/64/1" with
// "BM_PlainWidgetPaint/64").
// The case a case is compared with: the baseline family with the same first argument; empty
// for a case that has no baseline.
inline std::string baselineCase(const std::map<std::string, std::string>& baselines,
                                const std::string& name) {
    const auto slash = name.find('/');
    const auto found = baselines.find(name.substr(0, slash));
    if (found == baselines.end())
        return {};
    if (slash == std::string::npos)
        return found->second;
    const std::string args = name.substr(slash + 1);
    return found->second + "/" + args.substr(0, args.find('/'));
}

class TRatioReporter : public benchmark::ConsoleReporter {
public:
    // Each measured benchmark family with the family of its baseline. Cases that run on
    // several threads compare wall-clock time (`realTime`): the calling thread's CPU time
    // says nothing about them.
    explicit TRatioReporter(std::map<std::string, std::string> baselines, bool realTime = false)
        : m_baselines(std::move(baselines)), m_realTime(realTime) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string key = caseName(run.run_name.function_name, run.run_name.args);
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median)
                m_repeated.insert(key);
            if (median || (run.run_type == Run::RT_Iteration && !m_repeated.count(key)))
                m_times[key] = m_realTime ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [name, time] : m_times) {
            const auto baseline = m_times.find(baselineCase(m_baselines, name));
            if (baseline != m_times.end() && baseline->second > 0)
                std::printf("ratio %s / %s = %.3f\n", name.c_str(), baseline->first.c_str(),
                            time / baseline->second);
        }
    }

private:
    static std::string caseName(const std::string& family, const std::string& args) {
        return args.empty() ? family : family + "/" + args;
    }

    std::map<std::string, std::string> m_baselines;
    std::map<std::string, double> m_times;
    std::set<std::string> m_repeated;
    bool m_realTime = false;
};
