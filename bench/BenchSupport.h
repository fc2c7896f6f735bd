#pragma once

#include "RatioReporter.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <valgrind/callgrind.h>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

// Benchmarks draw offscreen unless a platform is named in the environment.
inline void useOffscreenByDefault() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Picture buffers would otherwise be mapped and unmapped by malloc on every decode, and
// which of two cases pays for the page faults would depend only on the order they run in.
inline void keepPictureBuffersMapped() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
#endif
}

// Kilobytes of a line of /proc/self/status ("VmHWM", "VmRSS"); -1 where there is none.
inline long statusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLong();
    return -1;
}

// How far the resident memory rises above where it was while `work` runs; -1 when the
// system cannot tell.
inline long peakKb(const std::function<void()>& work) {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return -1;
    clear.close();
    const long before = statusKb("VmRSS");
    work();
    return statusKb("VmHWM") - before;
}

// The measured loop of a case, `for (auto _ : counted(state))`: under callgrind (see
// runWithRatios' --instructions) only the loop's own instructions are counted, and each run
// of the loop is dumped with its number of iterations. Elsewhere it is the plain loop.
class TCountedLoop {
public:
    class Iterator {
    public:
        explicit Iterator(benchmark::State::StateIterator at) : m_at(at) {}
        benchmark::State::StateIterator::Value operator*() const { return *m_at; }
        Iterator& operator++() {
            ++m_at;
            return *this;
        }
        bool operator!=(const Iterator& end) const {
            if (m_at != end.m_at)
                return true;
            CALLGRIND_TOGGLE_COLLECT;
            return false;
        }

    private:
        benchmark::State::StateIterator m_at;
    };

    explicit TCountedLoop(benchmark::State& state) : m_state(state) {}
    ~TCountedLoop() {
        const std::string note = "iterations=" + std::to_string(m_state.iterations());
        CALLGRIND_DUMP_STATS_AT(note.c_str());
    }
    Iterator begin() { return Iterator(m_state.begin()); }
    // The range-for takes the end last, after the state has started its timer.
    Iterator end() {
        const Iterator last(m_state.end());
        CALLGRIND_ZERO_STATS;
        CALLGRIND_TOGGLE_COLLECT;
        return last;
    }

private:
    benchmark::State& m_state;
};

inline TCountedLoop counted(benchmark::State& state) {
    return TCountedLoop(state);
}

// Instructions per iteration of a loop counted under callgrind: of the dumps in `folder`,
// those of the longest run, the least of them (a shorter run carries the first iteration's
// one-time costs); -1 when there is none.
inline double instructionsPerIteration(const QString& folder) {
    long long bestIterations = 0;
    double best = -1;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files)) {
        QFile dump(dir.filePath(name));
        if (!dump.open(QIODevice::ReadOnly))
            continue;
        long long iterations = 0;
        double total = -1;
        for (const QByteArray& line : dump.readAll().split('\n')) {
            const int at = line.indexOf("iterations=");
            if (line.startsWith("desc:") && at >= 0)
                iterations = line.mid(at + 11).trimmed().toLongLong();
            else if (line.startsWith("totals:") || line.startsWith("summary:"))
                total = line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toDouble();
        }
        if (iterations <= 0 || total < 0)
            continue;
        const double each = total / double(iterations);
        if (iterations > bestIterations || (iterations == bestIterations && each < best)) {
            bestIterations = iterations;
            best = each;
        }
    }
    return best;
}

// Runs each case named by `filter` once more, alone, under callgrind, and prints its
// instructions per iteration and their ratio to its baseline's. CPU times on a shared machine
// swing by half; instruction counts do not. Cases whose loop is not counted() print nothing.
inline void printInstructionRatios(const std::map<std::string, std::string>& baselines,
                                   const QString& filter) {
    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    if (valgrind.isEmpty()) {
        std::printf("instructions: valgrind is not installed\n");
        return;
    }
    const QString self = QCoreApplication::applicationFilePath();
    QProcess list;
    QStringList listing{QStringLiteral("--benchmark_list_tests=true")};
    if (!filter.isEmpty())
        listing.append(filter);
    list.start(self, listing);
    list.waitForFinished(-1);
    std::map<std::string, double> counts;
    for (const QByteArray& line : list.readAllStandardOutput().split('\n')) {
        const QString name = QString::fromUtf8(line.trimmed());
        if (name.isEmpty() || name.contains(QLatin1Char(' ')))
            continue;
        // A case's repetitions are one case here.
        const QString shown = name.section(QStringLiteral("/repeats:"), 0, 0);
        QTemporaryDir dumps;
        QProcess run;
        run.setStandardOutputFile(QProcess::nullDevice());
        run.setStandardErrorFile(QProcess::nullDevice());
        run.start(valgrind,
                  {QStringLiteral("--tool=callgrind"), QStringLiteral("--quiet"),
                   QStringLiteral("--collect-atstart=no"), QStringLiteral("--instr-atstart=no"),
                   QStringLiteral("--callgrind-out-file=") + dumps.filePath(QStringLiteral("dump")),
                   self, QStringLiteral("--benchmark_filter=^") + name + QLatin1Char('$'),
                   QStringLiteral("--benchmark_min_time=0.2"),
                   QStringLiteral("--benchmark_repetitions=1")});
        run.waitForFinished(-1);
        const double count = instructionsPerIteration(dumps.path());
        if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
            std::printf("instructions %s: the run under callgrind failed\n", qPrintable(shown));
            continue;
        }
        if (count < 0)
            continue;
        counts[shown.toStdString()] = count;
        std::printf("instructions %s = %.0f per iteration\n", qPrintable(shown), count);
        std::fflush(stdout);
    }
    for (const auto& [name, count] : counts) {
        const auto baseline = counts.find(baselineCase(baselines, name));
        if (baseline != counts.end() && baseline->second > 0)
            std::printf("instructions ratio %s / %s = %.3f\n", name.c_str(),
                        baseline->first.c_str(), count / baseline->second);
    }
}

// How a program's cases are timed and compared with their baselines.
struct TRatioOptions {
    // Wall-clock time instead of the calling thread's CPU time (see TRatioReporter).
    bool realTime = false;
    // The repetitions of every case run in random order among each other's, so that a case
    // and its baseline meet the same moments of a shared machine. Only where the order of two
    // cases was seen to decide their ratio: interleaving lets one case's leftovers (memory,
    // caches) fall on the next one.
    bool interleaved = false;
    // Printed after the ratios of a run that timed its cases (not of a listing, nor of a run
    // under callgrind).
    std::function<void()> afterTimes = {};
};

// Runs the benchmarks named on the command line and prints each one's ratio to its baseline
// (see TRatioReporter). A flag on the command line overrides the options. With
// --instructions, the ratios of instruction counts follow (printInstructionRatios); the
// program runs under callgrind with it left out. Needs a QCoreApplication.
inline int runWithRatios(int argc, char** argv, std::map<std::string, std::string> baselines,
                         TRatioOptions options = {}) {
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    bool instructions = false;
    bool listing = false;
    QString filter;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--instructions") == 0) {
            instructions = true;
            continue;
        }
        if (std::strncmp(argv[i], "--benchmark_filter=", 19) == 0)
            filter = QString::fromLocal8Bit(argv[i]);
        if (std::strcmp(argv[i], "--benchmark_list_tests=true") == 0)
            listing = true;
        args.push_back(argv[i]);
        if (i == 0 && options.interleaved)
            args.push_back(interleave);
    }
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    TRatioReporter reporter(baselines, options.realTime);
    // Under callgrind, the program's setup above ran without instrumentation.
    CALLGRIND_START_INSTRUMENTATION;
    const bool ran = benchmark::RunSpecifiedBenchmarks(&reporter) > 0 && !listing;
    if (ran && !RUNNING_ON_VALGRIND && options.afterTimes)
        options.afterTimes();
    if (instructions)
        printInstructionRatios(baselines, filter);
    benchmark::Shutdown();
    return 0;
}
