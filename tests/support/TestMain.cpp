// Entry point of every test executable: the program's own application object
// (so that an exception escaping an event handler takes the program's path)
// under the offscreen platform, then GoogleTest.
#include "app/InstallEverything.h"
#include "core/IdeabookApplication.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    IdeabookApplication app(argc, argv);
    InstallEverything();
    return RUN_ALL_TESTS();
}
