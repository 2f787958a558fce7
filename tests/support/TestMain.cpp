// Entry point of the test programs of the core and above: the program's own
// application object (so that an exception escaping an event handler takes
// the program's path) under the offscreen platform, with the doors of the
// layers the test program links installed, then GoogleTest.
#include "core/IdeabookApplication.h"
#include "support/TestPaths.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace ibtest {
// Generated per test program: the install functions of its layers.
void InstallForTests();
}  // namespace ibtest

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!ibtest::UseOwnHome(home)) {
        std::fputs("tests: no temporary home folder could be made\n", stderr);
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    IdeabookApplication app(argc, argv);
    ibtest::InstallForTests();
    return RUN_ALL_TESTS();
}
