#pragma once

#include "RatioReporter.h"

#include <QByteArray>
#include <QtGlobal>
#include <map>
#include <string>
#include <utility>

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

// Runs the benchmarks named on the command line and prints each one's ratio to its baseline
// (see TRatioReporter).
inline int runWithRatios(int& argc, char** argv, std::map<std::string, std::string> baselines,
                         bool realTime = false) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TRatioReporter reporter(std::move(baselines), realTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
