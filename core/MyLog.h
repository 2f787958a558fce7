#pragma once
// The application log: System/AppLog.dat, one UTF-8 line per entry,
// "<SQL date-time> | <level> | <message>" ended by "\n". Three older
// generations AppLog1.dat (newest) to AppLog3.dat (oldest) move only at
// start-up, when the current file is larger than 102400 bytes.
//
// Safe from several threads: every line is written whole. A failing write
// never throws and never logs about itself.
#include <QString>
#include <memory>

class QFile;

namespace MyLog {
// Creates System/ and any missing log file, then moves the generations when
// AppLog.dat is larger than RotationSize. Always true.
bool Rotate();
// level: "Info", "Warning" or "Error". show: also hand the message to the log
// message window, on the main thread, once the line is on disk; the call
// does not wait for the user. Always true.
bool AddEntry(const QString& level, const QString& message, bool show = false);

// The log file of a generation, opened for reading: 1, 2 or 3 choose
// AppLog1.dat to AppLog3.dat, every other value AppLog.dat. nullptr when it
// cannot be opened.
std::unique_ptr<QFile> ReadStream(int index);
// The whole file of that generation as UTF-8 text; ok tells whether it could
// be read.
QString ReadText(int index, bool* ok = nullptr);
// The line end written after every entry; the viewer counts lines by it.
inline constexpr char LineEnd = '\n';

inline constexpr qint64 RotationSize = 102400;
}  // namespace MyLog
