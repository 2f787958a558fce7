/*
 * Builds real project files for the search tests and reads them back for checking. Records are
 * described as paragraphs of styled runs. WriteRuns turns these into RTF by way of a
 * QTextDocument, WriteProject stores the result with a matching index, and ReadRuns and
 * ReadAlignments go the other way, so that tests compare runs instead of raw RTF. Tag links the
 * parts: one number names a record in Data, in the index and in the expected results.
 * SearchFixtureOf offers all this to a test class whose base supplies Key() and a folder; a
 * project has to be made before it is opened or read.
 */
#pragma once
// Fixture of the search tests: a project file of four records with styled
// text (runs in other fonts, sizes, styles and colours, a centred
// paragraph), attachment names and hyperlinks, and readers that take a
// stored text back apart into its runs.
#include "framework/Database.h"
#include "framework/Rtf.h"
#include "store/GeneralTasks.h"
#include "support/DbReader.h"
#include "support/ProjectAppFixture.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <gtest/gtest.h>
#include <memory>

namespace searchtest {

// The defaults describe an ordinary run, black 12 point Helvetica, so a test names only what
// differs.
struct StyledRun {
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor colour = QColor(0, 0, 0);
    QString font = QStringLiteral("Helvetica");
    int size = 12;

    // The text takes part in the comparison. ReadRuns, which needs to compare style alone, evens
    // out the text first.
    bool operator==(const StyledRun& o) const
    {
        return text == o.text && bold == o.bold && italic == o.italic && underline == o.underline
            && colour == o.colour && font == o.font && size == o.size;
    }
};

inline StyledRun Plain(const QString& text) { return StyledRun{text}; }
inline StyledRun Bold(const QString& text, QColor colour = QColor(0, 0, 0))
{
    StyledRun r{text};
    r.bold = true;
    r.colour = colour;
    return r;
}

// Needs to stay an aggregate, like StyledRun and Record: FourRecords fills them with nested braces
// in the order of their fields.
struct Paragraph {
    QList<StyledRun> runs;
    Qt::Alignment alignment = Qt::AlignLeft;
};

struct Record {
    QString headline;
    QList<Paragraph> paragraphs;
    QString attachments;   // as stored: each name followed by a TAB
    QString hyperlinks;    // as stored: URL TAB title TAB TAB per link
};

// The large base keeps the number at eight digits, so that sorting tags as text gives the order of
// the records: Tag(2) ends in 10000002 and Tag(10) in 10000010.
inline QString Tag(int n) { return QStringLiteral("2024-03-05 10:11:12 ... ") + QString::number(10000000 + n); }

inline QString WriteRuns(const QList<Paragraph>& paragraphs)
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    for (int p = 0; p < paragraphs.size(); ++p) {
        // A new document already has one empty block. Inserting another for the first paragraph
        // would leave a blank one at the top.
        if (p > 0)
            cursor.insertBlock();
        // Set for each paragraph because a new block takes over the format of the one before; the
        // second paragraph of record 2 would otherwise be centred too.
        QTextBlockFormat block;
        block.setAlignment(paragraphs[p].alignment);
        cursor.setBlockFormat(block);
        for (const StyledRun& r : paragraphs[p].runs) {
            QTextCharFormat f;
            f.setFontWeight(r.bold ? QFont::Bold : QFont::Normal);
            f.setFontItalic(r.italic);
            f.setFontUnderline(r.underline);
            f.setForeground(r.colour);
            f.setFontFamilies({r.font});
            f.setFontPointSize(r.size);
            cursor.insertText(r.text, f);
        }
    }
    return Rtf::Write(doc);
}

// The runs of a stored text, neighbours of one style merged, one list per
// paragraph.
inline QList<QList<StyledRun>> ReadRuns(const QString& rtf)
{
    QTextDocument doc;
    Rtf::Read(rtf, doc);
    QList<QList<StyledRun>> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QList<StyledRun> runs;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat f = frag.charFormat();
            StyledRun r;
            r.text = frag.text();
            r.bold = f.fontWeight() >= QFont::Bold;
            r.italic = f.fontItalic();
            r.underline = f.fontUnderline();
            r.colour = f.foreground().color();
            r.font = f.fontFamilies().toStringList().value(0);
            r.size = qRound(f.fontPointSize());
            // The probe is the new run with the text of the previous one, so equality then depends
            // on style alone. Without the merging, a test would depend on how the document happens
            // to divide its fragments.
            if (!runs.isEmpty()) {
                StyledRun probe = r;
                probe.text = runs.last().text;
                if (probe == runs.last()) {
                    runs.last().text += r.text;
                    continue;
                }
            }
            runs.append(r);
        }
        // An empty paragraph still adds its empty list, so an index into the result is the number
        // of the paragraph.
        out.append(runs);
    }
    return out;
}

inline QList<Qt::Alignment> ReadAlignments(const QString& rtf)
{
    QTextDocument doc;
    Rtf::Read(rtf, doc);
    QList<Qt::Alignment> out;
    // The mask drops the vertical flags, which would spoil a comparison with a plain
    // Qt::AlignLeft.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        out.append(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask);
    return out;
}

// The four records most search tests work on.
inline QList<Record> FourRecords()
{
    StyledRun green = Plain(QStringLiteral("green"));
    green.colour = QColor(0, 128, 0);
    green.italic = true;
    StyledRun big = Plain(QStringLiteral("Plan"));
    big.size = 18;
    big.font = QStringLiteral("Courier");
    // Together with the plain "catenate" that follows, this run forms one word across a change of
    // style.
    StyledRun con = Bold(QStringLiteral("con"));
    con.underline = true;
    // Tests rely on the exact wording, down to the number of characters, so a changed word here
    // can alter their expected counts. The forty a's before "!b" in the last record are there for
    // patterns that backtrack heavily.
    return {
        {QStringLiteral("Shopping list"),
         {{{Plain(QStringLiteral("Buy milk and ")), Bold(QStringLiteral("eggs"), QColor(255, 0, 0)),
            Plain(QStringLiteral(" about noon."))}}},
         QStringLiteral("receipt.pdf\t"),
         QStringLiteral("http://shop.example/\tCorner shop\t\t")},
        {QStringLiteral("Contacts"),
         {{{Plain(QStringLiteral("Mail ")), Bold(QStringLiteral("anna")),
            Plain(QStringLiteral("@example or bob@home."))}}},
         QString(),
         QString()},
        {QStringLiteral("Project plan"),
         {{{big}, Qt::AlignHCenter},
          {{Plain(QStringLiteral("An ")), green, Plain(QStringLiteral(" cat in ")), con,
            Plain(QStringLiteral("catenate at C:\\temp"))}}},
         QStringLiteral("plan.txt\tbudget.xls\t"),
         QString()},
        {QStringLiteral("Holiday ideas"),
         {{{Plain(QStringLiteral("Costs $100 for a.b or axb; ") + QString(40, QLatin1Char('a'))
                  + QStringLiteral("!b"))}}},
         QString(),
         QStringLiteral("http://travel.example/\tTravel guide\t\t")},
    };
}

// Makes a project file at path holding the records, index entries in this
// order; Data.UpdateDate of each is "2024-03-06 11:12:13" and
// ProjectInfo.UpdateDate "2024-01-01 00:00:00".
inline void WriteProject(const QString& path, const QString& key, const QList<Record>& records)
{
    QString error;
    // A fatal assertion leaves only this function, and the calling test runs on; that is why tests
    // check their own connection again.
    ASSERT_TRUE(GeneralTasks::CreateProjectFile(path, QDateTime::currentDateTime(), &error))
        << error.toStdString();
    auto db = DbReader::Open(path, key);
    ASSERT_TRUE(db);
    QString index;
    for (int i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        // One entry is six fields, each closed by a TAB, the last of them empty. Entries follow
        // one another without any other separator, so a TAB too few would shift the fields of all
        // later entries.
        index += Tag(i) + QStringLiteral("\tFALSE\t0\t0|0|0\t") + r.headline + QStringLiteral("\t\t");
        ASSERT_TRUE(db->SQLExecute(
            QStringLiteral("INSERT INTO Data (IDTag, Text, BinaryData, Attachments, Hyperlinks, "
                           "AdditionDate, UpdateDate) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {Tag(i), WriteRuns(r.paragraphs), QByteArray("None"), r.attachments, r.hyperlinks,
             QStringLiteral("2024-03-05 10:11:12"), QStringLiteral("2024-03-06 11:12:13")}))
            << db->ErrorMessage().toStdString();
    }
    ASSERT_TRUE(db->SQLExecute(QStringLiteral("UPDATE ProjectInfo SET RecordIndex = ?, UpdateDate = ?"),
                               {records.isEmpty() ? QVariant() : QVariant(index),
                                QStringLiteral("2024-01-01 00:00:00")}));
    db->Commit();
    // Looks at the error state once more after the commit, since a commit can fail although the
    // statements before it succeeded.
    ASSERT_FALSE(db->Error()) << db->ErrorMessage().toStdString();
}

// Runs one statement (a trigger, a rename) on the file and commits it.
inline void Execute(const QString& path, const QString& key, const QString& sql)
{
    auto db = DbReader::Open(path, key);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->SQLExecute(sql)) << db->ErrorMessage().toStdString();
    db->Commit();
}

// A trigger that fails every change of the Text of one record.
inline QString FailTextUpdateOf(const QString& idTag)
{
    // The tag is put into the SQL text because a trigger can't take bound parameters, so it
    // mustn't contain a single quote. Updates that leave Text out don't set the trigger off.
    return QStringLiteral("CREATE TRIGGER Injected BEFORE UPDATE OF Text ON Data WHEN NEW.IDTag = '%1' "
                          "BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
        .arg(idTag);
}

// The project making and readers of the search tests, over any fixture of
// the application folder (the engine's, or the project window's).
template <typename Base>
class SearchFixtureOf : public Base {
protected:
    static QString K() { return Base::Key(); }

    // A test that needs several projects has to pass different names, as the default leads to the
    // same path.
    QString MakeProject(const QList<Record>& records, const QString& name = QStringLiteral("search.qov"))
    {
        const QString path = this->folder->File(name);
        WriteProject(path, K(), records);
        return path;
    }

    // The caller owns the connection, which closes with the pointer at the end of the test.
    std::unique_ptr<Database> Connect(const QString& path) { return DbReader::Open(path, K()); }

    // The readers take the path and not the test's connection, so they check what has reached the
    // file.
    static QString StoredText(const QString& path, int record)
    {
        return DbReader::Value(path, K(), QStringLiteral("SELECT Text FROM Data WHERE IDTag = ?"), {Tag(record)})
            .toString();
    }
    static QString StoredPlain(const QString& path, int record) { return Rtf::PlainText(StoredText(path, record)); }
    static QString StoredHistory(const QString& path)
    {
        return DbReader::Value(path, K(), QStringLiteral("SELECT SearchHistory FROM ProjectInfo")).toString();
    }
    static QString StoredInfoDate(const QString& path)
    {
        return DbReader::Value(path, K(), QStringLiteral("SELECT UpdateDate FROM ProjectInfo")).toString();
    }
    // Sorted by tag, so that entry i is the text of record i.
    static QStringList AllTexts(const QString& path)
    {
        return DbReader::Column(path, K(), QStringLiteral("SELECT Text FROM Data ORDER BY IDTag"));
    }
};

using SearchTest = SearchFixtureOf<ibtest::ProjectAppFixture>;

}  // namespace searchtest
