#pragma once
// Fixture of the record tests: project files seeded with index entries and
// their Data rows, and readers of what the store then holds.
#include "StoreFixture.h"

#include "framework/Container.h"
#include "framework/Rtf.h"

#include <QSignalBlocker>
#include <QTextDocument>

struct SeedRecord {
    QString tag;
    QString headline;
    int level = 0;
    bool done = false;
    QString colour = QStringLiteral("0|0|0");
    QString text;                                   // plain text of the body
    QByteArray binary = QByteArrayLiteral("None");  // BinaryData
    QVariant attachments;                           // NULL unless given
    QString hyperlinks;
};

// One stored index entry, split into its fields.
struct StoredEntry {
    QString tag, done, level, colour, headline;
    bool operator==(const StoredEntry&) const = default;
};

class RecordsTest : public StoreTest {
protected:
    // Writes the index entries of `records` and a Data row for each.
    void Seed(const QString& path, const QList<SeedRecord>& records)
    {
        auto db = DbReader::Open(path, Key());
        ASSERT_TRUE(db);
        QString index;
        for (const SeedRecord& r : records) {
            index += Entry(r.tag, r.headline, r.level, r.done, r.colour);
            QTextDocument doc;
            doc.setPlainText(r.text);
            ASSERT_TRUE(db->SQLExecute(
                QStringLiteral("INSERT INTO Data (IDTag, Text, BinaryData, Attachments, Hyperlinks, "
                               "AdditionDate, UpdateDate) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {r.tag, Rtf::Write(doc), r.binary, r.attachments, r.hyperlinks,
                 QStringLiteral("2013-09-25 14:03:07"), QStringLiteral("2013-09-25 14:03:07")}))
                << db->ErrorMessage().toStdString();
        }
        ASSERT_TRUE(db->SQLExecute(QStringLiteral("UPDATE ProjectInfo SET RecordIndex = ?"),
                                   {records.isEmpty() ? QVariant() : QVariant(index)}));
        db->Commit();
        ASSERT_FALSE(db->Error()) << db->ErrorMessage().toStdString();
    }

    // `count` records "R0", "R1", ... with tags Tag(n), levels from `levels`
    // (0 where it gives none).
    QList<SeedRecord> Numbered(int count, const QList<int>& levels = {})
    {
        QList<SeedRecord> out;
        for (int n = 0; n < count; ++n) {
            SeedRecord r;
            r.tag = Tag(n);
            r.headline = QStringLiteral("R%1").arg(n);
            r.level = n < levels.size() ? levels.at(n) : 0;
            r.text = QStringLiteral("body %1").arg(n);
            out << r;
        }
        return out;
    }

    // The stored index, entry by entry; *rest gets text that is no entry.
    QList<StoredEntry> StoredEntries(const QString& path)
    {
        QList<StoredEntry> out;
        QStringList pieces = StoredIndex(path).split(QStringLiteral("\t\t"));
        EXPECT_TRUE(pieces.last().isEmpty()) << "text behind the last entry";
        pieces.removeLast();
        for (const QString& piece : pieces) {
            const QStringList f = piece.split(QLatin1Char('\t'));
            EXPECT_EQ(f.size(), 5) << piece.toStdString();
            if (f.size() == 5)
                out << StoredEntry{f[0], f[1], f[2], f[3], f[4]};
        }
        return out;
    }
    QStringList StoredTags(const QString& path)
    {
        QStringList out;
        for (const StoredEntry& e : StoredEntries(path))
            out << e.tag;
        return out;
    }
    QStringList DataTags(const QString& path)
    {
        return DbReader::Column(path, Key(), QStringLiteral("SELECT IDTag FROM Data ORDER BY IDTag"));
    }

    // Selects exactly these rows without raising Change (nothing loads).
    static void SelectQuietly(ListBox* list, const QList<int>& rows)
    {
        const QSignalBlocker blocker(list);
        list->SetListIndex(-1);
        for (int row : rows)
            list->SetSelected(row, true);
    }
    static QList<int> SelectedRowsOf(const ListBox* list)
    {
        QList<int> out;
        for (int row = 0; row < list->ListCount(); ++row)
            if (list->Selected(row))
                out << row;
        return out;
    }
    static QStringList Levels(const ListBox* list)
    {
        QStringList out;
        for (int row = 0; row < list->ListCount(); ++row)
            out << QString::number(list->CellTag(row, 0).toInt());
        return out;
    }

    // Makes every statement of that kind on that table fail from now on.
    void FailOn(const QString& path, const QString& when, const QString& table, const QString& condition = {})
    {
        Exec(path, QStringLiteral("CREATE TRIGGER ib_fail_%1 BEFORE %1 ON %2 %3 BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
                       .arg(when, table, condition.isEmpty() ? QString() : QStringLiteral("WHEN ") + condition));
    }
    void StopFailing(const QString& path, const QString& when)
    {
        Exec(path, QStringLiteral("DROP TRIGGER ib_fail_%1").arg(when));
    }

    static QString Blanks(int n) { return QString(n, QLatin1Char(' ')); }
};
