/*
 * libFuzzer entry points: one-time setup, then each input runs the archive check, and any fault
 * aborts the run.
 */
#include "FuzzChecks.h"
#include "FuzzMain.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzmain::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    fuzzmain::report(fuzzcheck::checkArchive(
        QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), fuzzmain::scratch()));
    return 0;
}
