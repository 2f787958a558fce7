// libFuzzer entry point for the RTF reader (see FuzzChecks.h).
#include "framework/fuzz/FuzzChecks.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Documents need the font system, so a GUI application on the
    // offscreen platform lives for the whole run.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString problem = FuzzChecks::CheckRtfReader(data, size);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "RTF reader: %s\n", problem.toUtf8().constData());
        std::abort();
    }
    return 0;
}
