#pragma once
// A small file system of its own (a 1 MB tmpfs) mounted for one test, to run
// the program against a disk that is full. Mounting needs root; a test
// skips itself when Mounted() is false.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/mount.h>
#include <unistd.h>

namespace ibtest {

class SmallDisk {
public:
    explicit SmallDisk(const QString& at, const char* options = "size=1m") : m_at(at)
    {
        QDir().mkpath(at);
        m_mounted = ::geteuid() == 0 &&
                    ::mount("tmpfs", QFile::encodeName(at).constData(), "tmpfs", 0, options) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_at).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool Mounted() const { return m_mounted; }

    // Writes until the file system refuses more.
    bool Fill()
    {
        QFile f(m_at + QStringLiteral("/filler"));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(4096, 'f');
        while (f.write(block) == block.size() && f.flush()) {
        }
        return true;
    }
    bool Free() { return QFile::remove(m_at + QStringLiteral("/filler")); }
    // Takes `bytes` of the disk with the file "taken": a write larger than
    // what is left is then taken only in part before the rest is refused.
    bool Occupy(qint64 bytes)
    {
        QFile f(m_at + QStringLiteral("/taken"));
        return f.open(QIODevice::WriteOnly) && f.write(QByteArray(bytes, 't')) == bytes && f.flush();
    }
    // Mounts it again read-only: nothing in it can be written or removed.
    bool MakeReadOnly()
    {
        return m_mounted && ::mount(nullptr, QFile::encodeName(m_at).constData(), nullptr,
                                    MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QString m_at;
    bool m_mounted = false;
};

}  // namespace ibtest
