// Entry point of every test executable: the program's own application object
// (so that an exception escaping an event handler takes the program's path)
// under the offscreen platform, then GoogleTest.
#include "app/InstallEverything.h"
#include "core/IdeabookApplication.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace {
// Home, desktop and the XDG folders of the tests: a folder of their own, set
// before Qt reads them, so that no test reads or writes the user's desktop,
// settings or runtime folders (Qt's test mode moves only some of them).
bool useOwnHome(const QTemporaryDir& home)
{
    if (!home.isValid())
        return false;
    const QString root = home.path();
    const auto folder = [&](const char* name) {
        const QString path = root + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(path);
        return QFile::encodeName(path);
    };
    qputenv("HOME", QFile::encodeName(root));
    qputenv("XDG_CONFIG_HOME", folder(".config"));
    qputenv("XDG_DATA_HOME", folder(".local/share"));
    qputenv("XDG_CACHE_HOME", folder(".cache"));
    qputenv("XDG_STATE_HOME", folder(".local/state"));
    const QByteArray runtime = folder("runtime");
    QFile::setPermissions(QFile::decodeName(runtime), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime);
    // The desktop folder is named by the user-dirs file; without one Qt
    // takes $HOME/Desktop.
    folder("Desktop");
    QFile dirs(root + QStringLiteral("/.config/user-dirs.dirs"));
    if (dirs.open(QIODevice::WriteOnly))
        dirs.write("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
    return true;
}
}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!useOwnHome(home)) {
        std::fputs("tests: no temporary home folder could be made\n", stderr);
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    IdeabookApplication app(argc, argv);
    InstallEverything();
    return RUN_ALL_TESTS();
}
