#pragma once
// Writing and copying files so that a failure carries the reason the system
// gave ("No space left on device", "Permission denied").
//
// QFile loses that reason in three places: a write that the file system
// takes only in part returns a short count without any error; a buffered
// write whose buffer cannot be flushed reports "Unknown error"; and close()
// clears the error of the write before it. So: files written here are opened
// unbuffered, the rest of a short write is written again (that call then
// fails with the system's reason), and the reason is read before close().
#include <QString>

class QFileDevice;
class QIODevice;

namespace FileIo {

// Writes all `size` bytes of `data` to `out`. On failure `why` (when given)
// receives the system's reason.
bool WriteAll(QIODevice& out, const char* data, qint64 size, QString* why = nullptr);

// The text the system gives for the error number `code` (errno).
QString SystemReason(int code);

// Copies what `in` holds from its current position to its end into `out`.
// On failure `why` receives the system's reason and `readFailed` (when
// given) tells whether reading `in` failed rather than writing `out`.
bool CopyData(QFileDevice& in, QFileDevice& out, QString* why, bool* readFailed = nullptr);

// Copies the file `from` into a new file `to`, which must not exist yet: it
// is created exclusively, readable and writable by its owner only, before any
// byte is written. On failure no file is left at `to` and `why` receives the
// system's reason.
bool CopyToNewFile(const QString& from, const QString& to, QString* why);

}  // namespace FileIo
