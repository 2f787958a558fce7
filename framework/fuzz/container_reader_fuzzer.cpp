// libFuzzer entry point for the attachment container reader (see
// FuzzChecks.h). Every input is unpacked into a folder of its own below a
// temporary sandbox.
#include "framework/fuzz/FuzzChecks.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {
QTemporaryDir* sandbox = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        std::abort();
    }
    sandbox = &dir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString problem = FuzzChecks::CheckContainerReader(data, size, sandbox->path());
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "container reader: %s\n", problem.toUtf8().constData());
        std::abort();
    }
    return 0;
}
