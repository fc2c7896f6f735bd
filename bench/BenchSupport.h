#pragma once

#include "RatioReporter.h"

#include <QByteArray>
#include <QFile>
#include <QtGlobal>
#include <functional>
#include <map>
#include <string>
#include <utility>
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

// How a program's cases are timed and compared with their baselines.
struct TRatioOptions {
    // Wall-clock time instead of the calling thread's CPU time (see TRatioReporter).
    bool realTime = false;
    // The repetitions of every case run in random order among each other's, so that a case
    // and its baseline meet the same moments of a shared machine. Only where the order of two
    // cases was seen to decide their ratio: interleaving lets one case's leftovers (memory,
    // caches) fall on the next one.
    bool interleaved = false;
};

// Runs the benchmarks named on the command line and prints each one's ratio to its baseline
// (see TRatioReporter). A flag on the command line overrides the options.
inline int runWithRatios(int argc, char** argv, std::map<std::string, std::string> baselines,
                         TRatioOptions options = {}) {
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        args.push_back(argv[i]);
        if (i == 0 && options.interleaved)
            args.push_back(interleave);
    }
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    TRatioReporter reporter(std::move(baselines), options.realTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
