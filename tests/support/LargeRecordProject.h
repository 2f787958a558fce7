#pragma once
// Large styled texts, and projects that hold one, for the tests of large
// records (header only: for the test programs that link the store).
#include "core/ShippedSettings.h"
#include "store/GeneralTasks.h"
#include "support/DbReader.h"

#include <QDateTime>
#include <QString>

namespace largerecord {

// A styled RTF text of at least `size` characters: `marker` as its first
// paragraph, then paragraphs in two fonts and sizes, bold, italic and red.
inline QString StyledRtf(const QString& marker, qsizetype size)
{
    QString rtf;
    rtf.reserve(size + 512);
    rtf += QStringLiteral("{\\rtf1\\ansi\\ansicpg256{\\fonttbl{\\f0\\fnil Helvetica;}{\\f1\\fnil Courier;}}"
                          "{\\colortbl\\red0\\green0\\blue0;\\red200\\green30\\blue30;}\\uc0 \\f0\\fs24 ");
    rtf += marker + QStringLiteral("\\par ");
    for (int n = 0; rtf.size() < size; ++n) {
        rtf += QStringLiteral("\\b\\fs28 Paragraph ") + QString::number(n)
            + QStringLiteral("\\b0\\fs24  with \\i italic\\i0  words, \\cf1 red\\cf0  ones and \\f1 others in "
                             "another font\\f0  that fill a line or two of the editor.\\par ");
    }
    rtf += QLatin1Char('}');
    return rtf;
}

// A new project file at `path` (default key) with one record, headed
// "Large", whose text is `rtf`. False when it could not be made.
inline bool MakeOneRecordProject(const QString& path, const QString& rtf)
{
    if (!GeneralTasks::CreateProjectFile(path, QDateTime::currentDateTime()))
        return false;
    auto db = DbReader::Open(path, ShippedSettings::DefaultProjectKey());
    if (!db)
        return false;
    const QString tag = QStringLiteral("2024-03-05 10:11:12 ... 12345678");
    const bool made =
        db->SQLExecute(QStringLiteral("UPDATE ProjectInfo SET RecordIndex = ?"),
                       {tag + QStringLiteral("\tFALSE\t0\t0|0|0\tLarge\t\t")})
        && db->SQLExecute(
            QStringLiteral("INSERT INTO Data (IDTag, Text, BinaryData, Hyperlinks, AdditionDate, UpdateDate) "
                           "VALUES (?, ?, ?, '', '2024-03-05 10:11:12', '2024-03-05 10:11:12')"),
            {tag, rtf, QByteArray("None")});
    db->Commit();
    return made && !db->Error();
}

}  // namespace largerecord
