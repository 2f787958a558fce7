/*
 * Moves bytes in a loop that finishes short writes and passes the system's reason out through an
 * optional string.
 */
#include "framework/FileIo.h"

#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QIODevice>


namespace FileIo {

namespace {

constexpr qint64 kChunk = 1 << 20;

void setWhy(QString* why, const QString& text)
{
    if (why)
        *why = text;
}

}  // namespace

QString SystemReason(int code)
{
    return qt_error_string(code);
}

// A short write is continued from where it stopped: of 100 bytes with 60 taken, the next call
// offers the other 40. A result of 0 counts as failure, so the loop can't spin; size 0 succeeds at
// once.
bool WriteAll(QIODevice& out, const char* data, qint64 size, QString* why)
{
    qint64 done = 0;
    while (done < size) {
        const qint64 n = out.write(data + done, size - done);
        if (n <= 0) {
            // Unbuffered, the device holds the reason of the failed write.
            setWhy(why, out.errorString());
            return false;
        }
        done += n;
    }
    return true;
}

bool CopyData(QFileDevice& in, QFileDevice& out, QString* why, bool* readFailed)
{
    // Cleared first, so the flag is right on every return, a write failure included.
    if (readFailed)
        *readFailed = false;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(chunk.data(), kChunk);
        if (n < 0) {
            if (readFailed)
                *readFailed = true;
            setWhy(why, in.errorString());
            return false;
        }
        if (n == 0)
            return true;
        if (!WriteAll(out, chunk.constData(), n, why))
            return false;
    }
}

bool CopyToNewFile(const QString& from, const QString& to, QString* why)
{
    QFile in(from);
    // The source is opened first, so a missing one creates nothing at `to`.
    if (!in.open(QIODevice::ReadOnly)) {
        setWhy(why, in.errorString());
        return false;
    }
    QFile out(to);
    // NewOnly fails on an existing file, and this return comes before the remove() below, so that
    // file stays untouched.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        setWhy(why, out.errorString());
        return false;
    }
    bool ok = CopyData(in, out, why);
    if (ok) {
        out.close();
        // A file system that reports a failed write only when the file is
        // closed (NFS) says so here.
        if (out.error() != QFileDevice::NoError) {
            setWhy(why, out.errorString());
            ok = false;
        }
    }
    if (!ok) {
        out.close();
        QFile::remove(to);
    }
    return ok;
}

}  // namespace FileIo
