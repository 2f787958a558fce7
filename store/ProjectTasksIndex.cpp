// The record index: reading it into the list, writing it back, and the
// pieces every index operation shares (IDTags, indent prefixes, headlines).
#include "store/ProjectTasks.h"
#include "core/ConfigKeys.h"

#include "core/App.h"
#include "core/SayProject.h"
#include "framework/ListBox.h"
#include "framework/Rtf.h"
#include "framework/SqlDate.h"
#include "store/ProjectWindow.h"
#include "store/GeneralTasks.h"
#include "framework/Transaction.h"
#include "store/StoreInternal.h"

#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSignalBlocker>

#include <sqlite3.h>

using namespace StoreInternal;

namespace {

const QChar kTab = QLatin1Char('\t');

// Set while the list could not be filled from the stored index: it then
// holds none of the stored entries, and writing it back would drop them all.
// A window whose index was never read (its opening stopped before) counts
// as unread too.
const QString kIndexUnread = QStringLiteral("RecordIndexUnread");
bool indexUnread(ProjectWindow* view) { return Data(view).Lookup(kIndexUnread, true).toBool(); }

// Headlines of the stored entries by IDTag, so that a row whose headline was
// emptied can keep its stored one.
QHash<QString, QString> storedHeadlines(const QString& index)
{
    QHash<QString, QString> headlines;
    const QStringList pieces = index.split(QStringLiteral("\t\t"));
    for (const QString& piece : pieces) {
        const QStringList fields = piece.split(kTab);
        if (fields.size() >= 5) {
            const QString headline = fields.mid(4).join(kTab).trimmed();
            if (!headline.isEmpty() && !headlines.contains(fields.at(0)))
                headlines.insert(fields.at(0), headline);
        }
    }
    return headlines;
}

}  // namespace

namespace ProjectTasks {

QString IndentPrefix(int level)
{
    if (level <= 0)
        return QString();
    return QString(3 * std::min(level, MaxDisplayedIndent), QLatin1Char(' '));
}

QString CleanHeadline(const QString& text)
{
    QString cleaned = text;
    for (QChar& c : cleaned) {
        if (c == kTab || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return cleaned.trimmed();
}

QString NewIDTag(ProjectWindow* view, const QDateTime& when, QRandomGenerator* random)
{
    if (!random)
        random = QRandomGenerator::global();
    const QString stamp = SqlDate::SQLDateTime(when) + QStringLiteral(" ... ");
    // Only a tag of the same second can be taken: those few are kept, not
    // every tag of a long index.
    QSet<QString> taken;
    if (view && view->LBRecordIndex) {
        const int count = view->LBRecordIndex->ListCount();
        for (int row = 0; row < count; ++row) {
            const QVariant tag = view->LBRecordIndex->RowTag(row);
            const QString* text = tag.typeId() == QMetaType::QString ? static_cast<const QString*>(tag.constData())
                                                                      : nullptr;
            if (text ? text->startsWith(stamp) : tag.toString().startsWith(stamp))
                taken.insert(tag.toString());
        }
    }
    for (;;) {
        const QString tag = stamp + QString::number(random->bounded(10000000, 100000000));
        if (!taken.contains(tag))
            return tag;
    }
}

bool GetRecordIndex(ProjectWindow* view, bool keepSelection)
{
    ListBox* list = view->LBRecordIndex;
    const QList<int> selectedBefore = SelectedRows(list);
    const int countBefore = list->ListCount();
    bool ok = true;
    {
        // One Change for the whole rebuild, not one per row, and the view
        // learns of the new rows in one reset.
        const QSignalBlocker blocker(list);
        list->BeginFill();
        list->DeleteAllRows();

        std::unique_ptr<RecordSet> rs;
        if (view->Session().ProjectDatabase)
            rs = view->Session().ProjectDatabase->SQLSelect(QStringLiteral("SELECT RecordIndex FROM ProjectInfo"));
        if (!rs) {
            list->EndFill();
            LogTableError(QStringLiteral("ProjectTasks.GetRecordIndex"), QStringLiteral("ProjectInfo"));
            // The engine's error state would otherwise fail the next save.
            if (view->Session().ProjectDatabase)
                view->Session().ProjectDatabase->Rollback();
            ok = false;
        } else {
            const QString index = rs->EOF_() ? QString() : rs->Field(QStringLiteral("RecordIndex")).StringValue();
            rs.reset();
            // The pages of a long index stay in the connection's cache for
            // nothing: the list is the working copy from now on.
            if (sqlite3* handle = view->Session().ProjectDatabase->Handle())
                sqlite3_db_release_memory(handle);
            // No field of an entry holds a TAB, so no field may match across
            // one: an entry with an empty field (older files hold empty
            // headlines) then ends at its own two TABs, and a damaged entry
            // is text that belongs to no entry instead of swallowing the
            // entries behind it. Only the headline is the user's text and
            // may hold a line end (older files have them); the IDTag must be
            // non-empty (IndexEntryPattern).
            //
            // Levels and colours repeat from row to row: equal texts share
            // one string, so a long index costs its headlines and IDTags.
            QHash<QString, QString> shared;
            const auto sharedText = [&shared](QStringView text) {
                const QString key = QString::fromRawData(text.data(), text.size());
                auto it = shared.constFind(key);
                if (it == shared.constEnd())
                    it = shared.insert(text.toString(), text.toString());
                return it.value();
            };
            const qsizetype unread = ForEachIndexEntry(index, [&](const IndexEntry& entry) {
                // A line end cannot be shown in a row; the next save stores
                // the headline with a blank in its place.
                QString text = IndentPrefix(LevelOf(entry.level));
                const qsizetype prefix = text.size();
                text += entry.headline;
                for (qsizetype i = prefix; i < text.size(); ++i) {
                    if (text[i] == QLatin1Char('\r') || text[i] == QLatin1Char('\n'))
                        text[i] = QLatin1Char(' ');
                }
                list->AddRow(text);
                const int row = list->LastIndex();
                list->SetRowTag(row, entry.idTag.toString());
                list->SetCellTag(row, 0, sharedText(entry.level));
                list->SetCellCheck(row, 1, entry.completed.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0);
                list->SetCellTag(row, 1, sharedText(entry.colour));
                return true;
            });
            list->EndFill();
            if (unread > 0) {
                // Such text would silently vanish at the next index save.
                LogError(QStringLiteral("ProjectTasks.GetRecordIndex: Error in project file; ") +
                         QString::number(unread) +
                         QStringLiteral(" characters of the record index could not be read as entries and will be lost when the index is saved again."));
            }
        }
        if (ok && keepSelection) {
            for (int row : selectedBefore) {
                if (row < countBefore)
                    list->SetSelected(row, true);
            }
        }
    }
    Data(view).SetValue(kIndexUnread, !ok);
    if (SelectedRows(list) != selectedBefore)
        Q_EMIT list->Change();
    if (!ok)
        return false;
    CounterRefresh(view);
    UpdateGUI(view);
    return true;
}

bool WriteRecordIndex(ProjectWindow* view, const QDateTime& now, QStringList* inserted)
{
    const QString nowText = SqlDate::SQLDateTime(now);
    Database* db = view->Session().ProjectDatabase.get();
    ListBox* list = view->LBRecordIndex;

    if (indexUnread(view)) {
        LogError(QStringLiteral("ProjectTasks.SaveRecordIndex: The record index could not be read from the project file, so the list is not written back and the stored index stays as it is. Please close the project and open it again."));
        return false;
    }

    const std::unique_ptr<RecordSet> info = ReadProjectInfo(view, QStringLiteral("ProjectTasks.SaveRecordIndex"));
    if (!info)
        return false;

    // The IDTags that have a row already, from memory when nothing was
    // written since they were taken.
    const QSet<QString>* stored = view->Session().StoredTags.Current(*db);
    if (!stored) {
        LogTableError(QStringLiteral("ProjectTasks.SaveRecordIndex"), QStringLiteral("Data"));
        db->Rollback();
        return false;
    }

    // One pass over the rows: each gives its entry, and a row whose IDTag
    // has no Data row yet is noted for an insert.
    const int count = list->ListCount();
    QHash<QString, QString> oldHeadlines;
    bool oldHeadlinesRead = false;
    QString index;
    index.reserve(qsizetype(count) * 64);
    QStringList missing;
    QSet<QString> missingSet;
    for (int row = 0; row < count; ++row) {
        const QString tag = list->RowTag(row).toString();
        const QVariant levelTag = list->CellTag(row, 0);
        const int level = Level(levelTag);
        const QString rowText = list->Cell(row, 0);
        QString headline = CleanHeadline(rowText);
        if (headline.isEmpty()) {
            // The format cannot carry an empty headline: keep the stored one.
            if (!oldHeadlinesRead) {
                oldHeadlines = storedHeadlines(info->Field(QStringLiteral("RecordIndex")).StringValue());
                oldHeadlinesRead = true;
            }
            headline = oldHeadlines.value(tag, SayProject::NewRecord());
        }
        if (rowText.trimmed() != headline)
            list->SetCell(row, 0, IndentPrefix(level) + headline);
        AppendRowEntry(index, list, row, headline);
        if (!stored->contains(tag) && !missingSet.contains(tag)) {
            missing.append(tag);
            missingSet.insert(tag);
        }
    }

    info->Edit();
    info->SetField(QStringLiteral("RecordIndex"), count == 0 ? QStringLiteral("") : index);
    info->SetField(QStringLiteral("UpdateDate"), nowText);
    info->Update();

    QString defaultText;
    for (const QString& tag : std::as_const(missing)) {
        if (defaultText.isEmpty()) {
            Dictionary none;
            const Dictionary& config = App::instance() ? App::instance()->ConfigDetails : none;
            defaultText = Rtf::DefaultText(
                config.Lookup(ConfigKeys::DefaultFont, QStringLiteral("Helvetica")).toString(),
                config.Lookup(ConfigKeys::DefaultFontSize, 12).toString().toDouble(),
                GeneralTasks::GetColourFromConfigDetails(
                    config.Lookup(ConfigKeys::DefaultTextColour, QStringLiteral("0|0|0")).toString()));
        }
        DatabaseRecord record;
        record.Column(QStringLiteral("IDTag"), tag);
        record.Column(QStringLiteral("Text"), defaultText);
        record.BlobColumn(QStringLiteral("BinaryData"), QByteArrayLiteral("None"));
        record.Column(QStringLiteral("Hyperlinks"), QStringLiteral(""));
        record.Column(QStringLiteral("AdditionDate"), nowText);
        record.Column(QStringLiteral("UpdateDate"), nowText);
        db->InsertRecord(QStringLiteral("Data"), record);
    }
    if (inserted)
        *inserted = missing;
    return true;
}

bool SaveRecordIndex(ProjectWindow* view)
{
    Database* db = view->Session().ProjectDatabase.get();
    Transaction tx(db);
    QStringList inserted;
    if (!WriteRecordIndex(view, QDateTime::currentDateTime(), &inserted))
        return false;
    if (!tx.Commit()) {
        LogEngineError(QStringLiteral("ProjectTasks.SaveRecordIndex"), *db);
        tx.Rollback();
        return false;
    }
    view->Session().StoredTags.Committed(*db, inserted);
    UpdateGUI(view);
    return true;
}

}  // namespace ProjectTasks
