/*
 * Looks up the build folder, the source tree and the shipped settings file, and moves the process
 * into a temporary home. Environment variables win over what is found on disk; SourceDir otherwise
 * reads the CMake cache in BinaryDir, and ShippedSettingsFile builds on both. Nothing is
 * remembered, so each call looks again.
 */
#include "support/TestPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace ibtest {

// Without the variable this needs an existing application object, which applicationDirPath relies
// on.
QString BinaryDir()
{
    const QString env = qEnvironmentVariable("IDEABOOK_BINARY_DIR");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    // Test executables live in <build>/tests/.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
}

QString SourceDir()
{
    const QString env = qEnvironmentVariable("IDEABOOK_SOURCE_DIR");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    QFile cache(BinaryDir() + QStringLiteral("/CMakeCache.txt"));
    if (cache.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QByteArray marker = "CMAKE_HOME_DIRECTORY:INTERNAL=";
        while (!cache.atEnd()) {
            // A line CMAKE_HOME_DIRECTORY:INTERNAL=/work/src yields /work/src.
            const QByteArray line = cache.readLine().trimmed();
            if (line.startsWith(marker))
                return QDir::cleanPath(QString::fromUtf8(line.mid(marker.size())));
        }
    }
    return {};
}

QString ShippedSettingsFile()
{
    const QString inSource = SourceDir() + QStringLiteral("/resources/ideabook.conf");
    // With an unknown source tree inSource would be /resources/ideabook.conf at the file system
    // root, so the empty case is ruled out first.
    if (!SourceDir().isEmpty() && QFileInfo::exists(inSource))
        return inSource;
    return BinaryDir() + QStringLiteral("/ideabook.conf");
}

bool UseOwnHome(const QTemporaryDir& home)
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
    // The XDG rules want the runtime folder open to its owner alone.
    QFile::setPermissions(QFile::decodeName(runtime), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime);
    // The desktop folder is named by the user-dirs file; without one Qt
    // takes $HOME/Desktop.
    folder("Desktop");
    // The .config folder has to exist by now, since QFile creates no folders.
    QFile dirs(root + QStringLiteral("/.config/user-dirs.dirs"));
    if (dirs.open(QIODevice::WriteOnly))
        dirs.write("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
    return true;
}

}  // namespace ibtest
