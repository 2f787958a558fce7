#pragma once
// Reading the files that become records: which names are imported, how a
// folder's entries are listed, how a file's bytes become text, and the
// write of an imported record's text. No window is needed.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

class Database;
class QTextDocument;

namespace ImportReader {

enum class Kind { None, PlainText, Rtf };

// A folder entry by its name alone, letter case ignored: one of the 17
// plain-text extensions, else ".rtf", else none. Only the end counts
// ("notes.txt.bak" is none).
Kind KindOfName(const QString& name);
// The single-file import: RTF when the name ends in ".rtf" (any case),
// plain text otherwise.
bool IsRtfName(const QString& name);

// The importable entries directly inside a folder, as paths: the plain-text
// ones, then the RTF ones, each group sorted by name without regard to
// letter case. Entries count by their names only: sub-folders and links
// are listed too, and reading them tells what they are.
struct FolderScan {
    QStringList plain;
    QStringList rtf;
    bool isEmpty() const { return plain.isEmpty() && rtf.isEmpty(); }
};
FolderScan ScanFolder(const QString& folder);

// Bytes to text without losing a character: a byte-order mark (UTF-8,
// UTF-16) chooses the encoding and is dropped; otherwise valid UTF-8 is
// taken as UTF-8 and anything else as Windows-1252.
QString DecodeText(const QByteArray& bytes);
QString DecodeWindows1252(const QByteArray& bytes);

// Files larger than this are not imported.
inline constexpr qint64 MaxImportBytes = 64 * 1024 * 1024;

// Reads the file at path whole into doc: as RTF (rtf true) or as plain text
// in the initial style of an empty document. False, with *reason telling
// why, when it is no readable file (a folder, a dangling link, a file that
// cannot be opened or read, or one over MaxImportBytes); doc is then empty.
bool ReadFile(const QString& path, bool rtf, QTextDocument& doc, QString* reason);

// Stores rtf as the Text, and when as the UpdateDate, of the Data row of
// idTag, in a transaction of its own. False after a failure, which is
// logged and shown (as "ProjectTasks.ImportInterfaceFile: ...") and rolled
// back.
bool StoreRecordText(Database& db, const QString& idTag, const QString& rtf, const QDateTime& when);

}  // namespace ImportReader
