/*
 * Turns files chosen by name into documents, and writes the RTF of an imported record into the
 * Data table. ScanFolder groups a folder's entries through KindOfName; ReadFile then refuses what
 * it cannot read, sends the bytes through DecodeText and fills the caller's document.
 * StoreRecordText stands apart from the reading: it updates a row that must already exist, so the
 * record has to be added first. Only constant patterns and tables are kept between calls.
 */
#include "output/ImportReader.h"

#include "core/MyLog.h"
#include "framework/Database.h"
#include "framework/Regex.h"
#include "framework/Rtf.h"
#include "framework/SqlDate.h"
#include "framework/Transaction.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextDocument>
#include <algorithm>

namespace ImportReader {

namespace {

const QString kWhere = QStringLiteral("ProjectTasks.ImportInterfaceFile");

void LogError(const QString& message) { MyLog::AddEntry(QStringLiteral("Error"), message, true); }

void SortByName(QStringList& paths)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // With numeric mode off digits compare one by one, so "a10.txt" comes before "a2.txt".
    collator.setNumericMode(false);
    std::stable_sort(paths.begin(), paths.end(), [&](const QString& a, const QString& b) {
        const QString na = QFileInfo(a).fileName();
        const QString nb = QFileInfo(b).fileName();
        const int c = collator.compare(na, nb);
        // Names equal but for letter case still come in one fixed order.
        return c != 0 ? c < 0 : na < nb;
    });
}

// Decodes with a decoder that reports every malformed sequence; false when
// there was one.
bool DecodeStrict(QStringDecoder::Encoding encoding, const QByteArray& bytes, QString* text)
{
    // Stateless makes a UTF-8 sequence cut off at the end of the bytes an error instead of a
    // remainder awaiting more input. The assignment below performs the decoding, so hasError has
    // an answer only after it; *text is overwritten even when the result is false.
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    *text = decoder.decode(bytes);
    return !decoder.hasError();
}

}  // namespace

Kind KindOfName(const QString& name)
{
    // Every alternative needs its own end anchor: without it "\.c" would also accept "data.csv".
    static const Regex plain(QStringLiteral(
        "(\\.txt$)|(\\.asc$)|(\\.ascii$)|(\\.bas$)|(\\.c$)|(\\.class$)|(\\.cp$)|(\\.cpp$)|(\\.h$)|"
        "(\\.hp$)|(\\.hpp$)|(\\.i3$)|(\\.java$)|(\\.m2$)|(\\.m3$)|(\\.mak$)|(\\.text$)"));
    static const Regex rtf(QStringLiteral("(\\.rtf$)"));
    if (plain.Search(name))
        return Kind::PlainText;
    if (rtf.Search(name))
        return Kind::Rtf;
    return Kind::None;
}

bool IsRtfName(const QString& name)
{
    static const Regex rtf(QStringLiteral("\\.rtf$"));
    return bool(rtf.Search(name));
}

FolderScan ScanFolder(const QString& folder)
{
    FolderScan scan;
    // Hidden and system entries too (a dangling link is a system entry):
    // only the name decides.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        switch (KindOfName(entry.fileName())) {
        case Kind::PlainText:
            scan.plain.append(entry.filePath());
            break;
        case Kind::Rtf:
            scan.rtf.append(entry.filePath());
            break;
        case Kind::None:
            break;
        }
    }
    // The folder was listed unsorted, so the order within each group comes from here alone.
    SortByName(scan.plain);
    SortByName(scan.rtf);
    return scan;
}

QString DecodeWindows1252(const QByteArray& bytes)
{
    // 0x80..0x9F; the five bytes the code page leaves unassigned keep their
    // C1 control characters, so that every byte gives one character.
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        // Plain char may be signed; without the cast byte 0x93 could be negative and miss the
        // range test below. As 0x93 it takes high[19], U+201C, while 0xE9 lies outside the range
        // and becomes U+00E9 directly.
        const auto b = static_cast<unsigned char>(c);
        text.append(b >= 0x80 && b < 0xA0 ? QChar(high[b - 0x80]) : QChar(char16_t(b)));
    }
    return text;
}

QString DecodeText(const QByteArray& bytes)
{
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        // The mark is cut off before either decoder runs, so the fallback does not turn it into
        // three stray characters.
        const QByteArray rest = bytes.mid(3);
        return DecodeStrict(QStringDecoder::Utf8, rest, &text) ? text : DecodeWindows1252(rest);
    }
    if (bytes.startsWith("\xFF\xFE") && DecodeStrict(QStringDecoder::Utf16LE, bytes.mid(2), &text))
        return text;
    if (bytes.startsWith("\xFE\xFF") && DecodeStrict(QStringDecoder::Utf16BE, bytes.mid(2), &text))
        return text;
    // Strict UTF-8 has to be tried before Windows-1252, which accepts any bytes and so would never
    // let another encoding be reached. The bytes 63 61 66 E9 end in an unfinished UTF-8 sequence,
    // fail here and come out below as "café".
    if (DecodeStrict(QStringDecoder::Utf8, bytes, &text))
        return text;
    return DecodeWindows1252(bytes);
}

bool ReadFile(const QString& path, bool rtf, QTextDocument& doc, QString* reason)
{
    // Cleared before any check, because a folder import passes the same document for one file
    // after another.
    doc.clear();
    const QFileInfo info(path);
    QString why;
    QByteArray bytes;
    if (info.isDir()) {
        why = QStringLiteral("it is a folder");
    } else if (!info.exists()) {
        why = QStringLiteral("it does not exist or is a link to nothing");
    } else if (info.size() > MaxImportBytes) {
        why = QStringLiteral("it is larger than %1 bytes").arg(MaxImportBytes);
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            why = file.errorString();
        } else {
            // A file that grew past the limit since it was looked at is
            // still read no further than that.
            bytes = file.read(MaxImportBytes + 1);
            // A failed read can still return some bytes, so the error is tested before the size.
            // Asking for one byte beyond the limit separates a file of exactly 67108864 bytes,
            // which is accepted, from a longer one.
            if (file.error() != QFileDevice::NoError)
                why = file.errorString();
            else if (bytes.size() > MaxImportBytes)
                why = QStringLiteral("it is larger than %1 bytes").arg(MaxImportBytes);
        }
    }
    if (!why.isEmpty()) {
        if (reason)
            *reason = why;
        return false;
    }
    const QString text = DecodeText(bytes);
    // The result is not needed: text that is not RTF goes into the document as plain text.
    if (rtf)
        Rtf::Read(text, doc);
    else
        doc.setPlainText(text);
    return true;
}

bool StoreRecordText(Database& db, const QString& idTag, const QString& rtf, const QDateTime& when)
{
    // Declared before rs, so the record set is destroyed first and the guard decides about a
    // rollback last.
    Transaction guard(db);
    std::unique_ptr<RecordSet> rs =
        db.SQLSelect(QStringLiteral("SELECT Text,UpdateDate FROM Data WHERE IDTag = ?"), {idTag});
    if (!rs || rs->EOF_()) {
        LogError(kWhere + QStringLiteral(": Error in project file; cannot read data from table 'Data'."));
        return false;
    }
    rs->Edit();
    rs->SetField(QStringLiteral("Text"), rtf);
    rs->SetField(QStringLiteral("UpdateDate"), SqlDate::SQLDateTime(when));
    rs->Update();
    // The results of the edit are not tested one by one: Commit refuses when the connection holds
    // an error.
    if (!guard.Commit()) {
        // The code and message are read while the guard is still alive, since its rollback clears
        // the connection's error state.
        LogError(kWhere + QStringLiteral(": DB engine error... ") + QString::number(db.ErrorCode()) +
                 QStringLiteral(": ") + db.ErrorMessage());
        return false;
    }
    return true;
}

}  // namespace ImportReader
