#pragma once
// Where the tests find the source tree, the build and the shipped settings,
// and the home folder they run in.
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace ibtest {

// The source tree (IDEABOOK_SOURCE_DIR, else found from the build folder).
QString SourceDir();
// The build folder (IDEABOOK_BINARY_DIR, else the test executable's parent).
QString BinaryDir();
// The settings file that ships with the application.
QString ShippedSettingsFile();

// Points HOME, the XDG folders and the desktop folder into `home`, before Qt
// reads them, so that no test reads or writes the user's desktop, settings
// or runtime folders (Qt's test mode moves only some of them). False when
// the folder could not be made.
bool UseOwnHome(const QTemporaryDir& home);

// The body of a test program's main: the offscreen platform, a home of the
// tests' own, GoogleTest, then the application object `App`, `install` run
// once it exists, and every test.
template <typename App>
int RunTests(int argc, char** argv, void (*install)() = nullptr)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!UseOwnHome(home)) {
        std::fputs("tests: no temporary home folder could be made\n", stderr);
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    App app(argc, argv);
    if (install)
        install();
    return RUN_ALL_TESTS();
}

}  // namespace ibtest
