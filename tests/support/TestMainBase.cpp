// Entry point of the test programs below the core (the framework, the
// association helper): a plain application object under the offscreen
// platform, then GoogleTest.
#include "support/TestPaths.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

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
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
