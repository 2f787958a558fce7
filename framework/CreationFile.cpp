#include "framework/CreationFile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CreationFile {

namespace {

const QLatin1String kSideSuffixes[] = {QLatin1String("-journal"), QLatin1String("-wal"),
                                       QLatin1String("-shm")};

const QRegularExpression& creationName()
{
    static const QRegularExpression name(QStringLiteral("^\\.ideabook-[A-Za-z0-9]{6}\\.creating$"));
    return name;
}

QString randomName()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString middle;
    for (int i = 0; i < 6; ++i)
        middle.append(QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]));
    return QStringLiteral(".ideabook-") + middle + QStringLiteral(".creating");
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes `path` when it is a regular file (a link of that name stays).
bool removeRegular(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.constData()) == 0;
}

}  // namespace

bool IsCreationName(const QString& name)
{
    return creationName().match(name).hasMatch();
}

Reservation::Reservation(const QString& folder)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = folder + QLatin1Char('/') + randomName();
        const QByteArray native = QFile::encodeName(path);
        // Not inherited by programs this one starts: a child that outlived
        // it would keep the lock and the file would never count as left.
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            m_reason = qt_error_string(errno);
            return;
        }
        // Between the open and the lock a cleaner may have taken the still
        // unlocked file for a leftover and removed it: the name then no
        // longer leads to this file, and another name is tried.
        struct stat mine {};
        struct stat named {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &mine) == 0 &&
            ::lstat(native.constData(), &named) == 0 && sameFile(mine, named)) {
            m_fd = fd;
            m_path = path;
            return;
        }
        ::close(fd);
    }
    m_reason = qt_error_string(EEXIST);
}

Reservation::~Reservation()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QStringList RemoveLeftovers(const QString& folder)
{
    QStringList removed;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return removed;
    const QStringList names =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);

    for (const QString& name : names) {
        if (!IsCreationName(name))
            continue;
        const QString path = folder + QLatin1Char('/') + name;
        const QByteArray native = QFile::encodeName(path);
        struct stat named {};
        if (::lstat(native.constData(), &named) != 0 || !S_ISREG(named.st_mode))
            continue;
        const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat opened {};
        // Held: a creation is still at work on it.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && sameFile(opened, named)) {
            // The lock stays taken until all is gone, so that no creation
            // can take this file up meanwhile.
            for (const QLatin1String& suffix : kSideSuffixes) {
                if (removeRegular(QFile::encodeName(path + suffix)))
                    removed.append(name + suffix);
            }
            if (::unlink(native.constData()) == 0)
                removed.append(name);
        }
        ::close(fd);
    }

    // Side files of a creation whose temporary file is already gone (killed
    // while it removed them after a failure).
    for (const QString& name : names) {
        for (const QLatin1String& suffix : kSideSuffixes) {
            if (!name.endsWith(suffix) || !IsCreationName(name.chopped(suffix.size())))
                continue;
            const QString path = folder + QLatin1Char('/') + name;
            struct stat owner {};
            const QByteArray ownerPath = QFile::encodeName(folder + QLatin1Char('/') + name.chopped(suffix.size()));
            if (::lstat(ownerPath.constData(), &owner) != 0 && errno == ENOENT &&
                !removed.contains(name) && removeRegular(QFile::encodeName(path)))
                removed.append(name);
        }
    }
    return removed;
}

}  // namespace CreationFile
