// Operations that change the record index: adding, cloning, deleting,
// moving, colouring and sorting records.
#include "store/ProjectTasks.h"
#include "store/OutputSettingsKeys.h"
#include "store/ProjectDataKeys.h"

#include "core/GenericDialogues.h"
#include "core/Say1.h"
#include "core/SayProject.h"
#include "framework/ListBox.h"
#include "framework/SqlDate.h"
#include "store/ProjectWindow.h"
#include "store/GeneralTasks.h"
#include "framework/Transaction.h"
#include "store/StoreInternal.h"
#include "store/WSortRecordIndex.h"

#include <QSet>
#include <QSignalBlocker>

#include <algorithm>

using namespace StoreInternal;

namespace {

const QChar kTab = QLatin1Char('\t');

// The records of the selected rows, in row order.
QStringList selectedRecords(const ListBox* list)
{
    QStringList tags;
    for (int row : SelectedRows(list))
        tags.append(list->RowTag(row).toString());
    return tags;
}

// Runs a change of the index list as one step: the list raises Change once
// afterwards when other records are selected, never in the middle. Rows
// that only moved keep their records selected and raise nothing, so the
// window does not take them for a switch to another record.
template <typename F> void changeList(ProjectWindow* view, F&& change)
{
    ListBox* list = view->LBRecordIndex;
    const QStringList before = selectedRecords(list);
    {
        const QSignalBlocker blocker(list);
        change(list);
    }
    SyncLoadedRecordPosition(view);
    if (selectedRecords(list) != before)
        Q_EMIT list->Change();
}

// Removes the entry of `id` from a stored index text, found as the reader
// finds entries: an entry behind text that is no entry (which the reader
// reports but shows) is removed as well, or the deleted record came back
// at the next open.
QString removeEntry(const QString& index, const QString& id)
{
    QString kept = index;
    ForEachIndexEntry(index, [&](const IndexEntry& entry) {
        if (entry.idTag != id)
            return true;
        kept = index.left(entry.start) + index.mid(entry.end);
        return false;
    });
    return kept;
}

struct MovedRow {
    QString text;
    QVariant level;
    QVariant tag;
    bool done = false;
    QVariant colour;
    bool current = false;   // the list's current row, where the keyboard goes on from
};

MovedRow takeRow(ListBox* list, int row)
{
    MovedRow moved{list->Cell(row, 0), list->CellTag(row, 0), list->RowTag(row), list->CellCheck(row, 1),
                   list->CellTag(row, 1), list->currentIndex().row() == row};
    list->RemoveRow(row);
    return moved;
}

void putRow(ListBox* list, int row, const MovedRow& moved)
{
    list->InsertRow(row, moved.text);
    list->SetRowTag(row, moved.tag);
    list->SetCellTag(row, 0, moved.level);
    list->SetCellCheck(row, 1, moved.done);
    list->SetCellTag(row, 1, moved.colour);
    list->SetSelected(row, true);
    // The arrow keys go on from the moved row, not from the one it passed.
    if (moved.current)
        list->selectionModel()->setCurrentIndex(list->model()->index(row, 0), QItemSelectionModel::NoUpdate);
}

// The entries of a stored index text, each without its two closing TABs:
// four fields with their TABs, then the headline up to the next two TABs.
// Found that way, an entry with an empty field (older files may hold one)
// stays whole, where cutting at every two TABs would split it and glue its
// rest onto the next entry's IDTag. `rest` gets what follows the last entry.
QStringList storedEntries(const QString& index, QString& rest)
{
    QStringList entries;
    qsizetype start = 0;
    for (;;) {
        qsizetype at = start;
        int tabs = 0;
        while (tabs < 4 && (at = index.indexOf(kTab, at)) >= 0) {
            ++tabs;
            ++at;
        }
        if (tabs < 4)
            break;
        const qsizetype end = index.indexOf(QStringLiteral("\t\t"), at);
        if (end < 0)
            break;
        entries.append(index.mid(start, end - start));
        start = end + 2;
    }
    rest = index.mid(start);
    return entries;
}

// The headline of a stored entry (its fifth field), trimmed.
QString entryHeadline(const QString& entry)
{
    qsizetype at = 0;
    for (int field = 0; field < 4; ++field) {
        at = entry.indexOf(kTab, at);
        if (at < 0)
            return entry.trimmed();
        ++at;
    }
    return entry.mid(at).trimmed();
}

bool afterMove(ProjectWindow* view)
{
    ProjectTasks::SaveRecordIndex(view);
    UpdateGUI(view);
    ArrowButtons(view);
    return true;
}

// Takes the rows of a record that could not be stored out of the list again.
void removeRowsOf(ProjectWindow* view, const QString& idTag)
{
    changeList(view, [&](ListBox* l) {
        for (int row = l->ListCount() - 1; row >= 0; --row) {
            if (l->RowTag(row).toString() == idTag)
                l->RemoveRow(row);
        }
    });
}

}  // namespace

namespace ProjectTasks {

QString AddNewRecord(ProjectWindow* view, const QString& headline)
{
    const QString idTag = NewIDTag(view);
    QString text = headline;
    for (QChar& c : text) {
        if (c == kTab || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    if (text.trimmed().isEmpty())
        text = SayProject::NewRecord();

    changeList(view, [&](ListBox* list) {
        int row;
        int level = 0;
        if (list->ListCount() == 0) {
            list->AddRow(text);
            row = list->LastIndex();
        } else if (list->ListIndex() == -1) {
            level = Level(list->CellTag(list->ListCount() - 1, 0));
            list->AddRow(IndentPrefix(level) + text);
            row = list->LastIndex();
        } else {
            const int selected = list->ListIndex();
            level = Level(list->CellTag(selected, 0));
            list->InsertRow(selected + 1, IndentPrefix(level) + text);
            row = list->LastIndex();
        }
        list->SetRowTag(row, idTag);
        list->SetCellTag(row, 0, level);
        list->SetCellTag(row, 1, QStringLiteral("0|0|0"));
    });
    view->BBRecordsDelete->setEnabled(true);
    if (!SaveRecordIndex(view)) {
        // A row whose entry is not stored would let its text be saved later
        // into a Data row that no entry reaches, lost at the next start. The
        // failed save rolled back the new Data row; the row goes as well.
        removeRowsOf(view, idTag);
        UpdateGUI(view);
        return QString();
    }
    UpdateGUI(view);
    return idTag;
}

bool CloneRecord(ProjectWindow* view)
{
    ListBox* list = view->LBRecordIndex;
    const int source = list->ListIndex();
    if (source < 0)
        return false;
    const QString sourceTag = list->RowTag(source).toString();
    const QDateTime now = QDateTime::currentDateTime();
    const QString idTag = NewIDTag(view, now);
    const QString headline =
        CleanHeadline(list->Cell(source, 0) + QStringLiteral(" [") + SayProject::Copy() + QLatin1Char(']'));
    const int level = Level(list->CellTag(source, 0));
    const QVariant colour = list->CellTag(source, 1);

    changeList(view, [&](ListBox* l) {
        l->InsertRow(source + 1, IndentPrefix(level) + headline);
        const int row = l->LastIndex();
        l->SetRowTag(row, idTag);
        l->SetCellTag(row, 0, level);
        l->SetCellTag(row, 1, colour);
    });
    view->BBRecordsDelete->setEnabled(true);

    // The copy's entry, its Data row and its contents are committed
    // together, so a failure leaves no half-made copy behind.
    Database* db = view->Session().ProjectDatabase.get();
    Transaction tx(db);
    const auto fail = [&](bool engine) {
        if (engine)
            LogEngineError(QStringLiteral("ProjectTasks.CloneRecord"), *db);
        tx.Rollback();
        removeRowsOf(view, idTag);
        return false;
    };
    if (!WriteRecordIndex(view, now))
        return fail(false);

    std::unique_ptr<RecordSet> from = db->SQLSelect(
        QStringLiteral("SELECT Text,BinaryData,Attachments,Hyperlinks FROM Data WHERE IDTag = ?"), {sourceTag});
    std::unique_ptr<RecordSet> copy = db->SQLSelect(
        QStringLiteral("SELECT Text,BinaryData,Attachments,Hyperlinks,UpdateDate FROM Data WHERE IDTag = ?"), {idTag});
    if (!from || !copy || from->EOF_() || copy->EOF_()) {
        if (db->Error())
            return fail(true);
        LogTableError(QStringLiteral("ProjectTasks.CloneRecord"), QStringLiteral("Data"));
        return fail(false);
    }
    copy->Edit();
    copy->SetField(QStringLiteral("Text"), from->Field(QStringLiteral("Text")).StringValue());
    copy->SetField(QStringLiteral("BinaryData"), from->Field(QStringLiteral("BinaryData")).Value());
    // The copy's files must be seen by search and output as well.
    copy->SetField(QStringLiteral("Attachments"), from->Field(QStringLiteral("Attachments")).Value());
    copy->SetField(QStringLiteral("Hyperlinks"), from->Field(QStringLiteral("Hyperlinks")).StringValue());
    copy->SetField(QStringLiteral("UpdateDate"), SqlDate::SQLDateTime(now));
    copy->Update();
    if (!tx.Commit())
        return fail(true);
    UpdateGUI(view);
    return true;
}

bool DeleteSelectedRecords(ProjectWindow* view)
{
    ListBox* list = view->LBRecordIndex;
    const bool plural = list->SelCount() >= 2;
    const QString answer = WGenericTwoButtonDialogue::ShowMe(
        view->Widget(),
        plural ? SayProject::WindowConfirmDeleteRecordsHeadline() : SayProject::WindowConfirmDeleteRecordHeadline(),
        plural ? SayProject::WindowConfirmDeleteRecordsMessage() : SayProject::WindowConfirmDeleteRecordMessage(),
        plural ? SayProject::ButtonConfirmDeleteRecords() : SayProject::ButtonConfirmDeleteRecord(),
        Say1::Cancel());
    if (answer != QLatin1String("1")) {
        CounterRefresh(view);
        UpdateGUI(view);
        return true;
    }

    const QString now = SqlDate::SQLDateTime(QDateTime::currentDateTime());
    const QList<int> rows = SelectedRows(list);
    if (rows.isEmpty()) {
        CounterRefresh(view);
        UpdateGUI(view);
        return true;
    }

    Database* db = view->Session().ProjectDatabase.get();
    const std::unique_ptr<RecordSet> info = ReadProjectInfo(view, QStringLiteral("ProjectTasks.DeleteSelectedRecords"));
    if (!info)
        return false;
    Transaction tx(db);
    QString index = info->Field(QStringLiteral("RecordIndex")).StringValue();

    bool failed = false;
    QStringList deleted;
    {
        const QSignalBlocker blocker(list);
        for (qsizetype n = rows.size() - 1; n >= 0; --n) {
            const int row = rows.at(n);
            const QString id = list->RowTag(row).toString();
            list->RemoveRow(row);
            index = removeEntry(index, id);
            db->SQLExecute(QStringLiteral("DELETE FROM Data WHERE IDTag = ?"), {id});
            if (db->Error()) {
                failed = true;
                break;
            }
            deleted.append(id);
        }
        if (!failed) {
            info->Edit();
            info->SetField(QStringLiteral("RecordIndex"), index.isEmpty() ? QStringLiteral("") : index);
            info->SetField(QStringLiteral("UpdateDate"), now);
            info->Update();
            failed = !tx.Commit();
        }
    }

    if (failed) {
        LogEngineError(QStringLiteral("ProjectTasks.DeleteSelectedRecords"), *db);
        tx.Rollback();
        // The store kept every record: the list must show them all again, or
        // the next index save would drop them. The selection and the loaded
        // record stay as they were before the call, so no switch happens.
        {
            const QSignalBlocker blocker(list);
            GetRecordIndex(view, false);
            for (int row : rows) {
                if (row < list->ListCount())
                    list->SetSelected(row, true);
            }
        }
        SyncLoadedRecordPosition(view);
        UpdateGUI(view);
        return false;
    }

    Dictionary& data = Data(view);
    const QString loaded = Text(view, ProjectDataKeys::CurrentRecordIDTag);
    if (deleted.contains(loaded)) {
        // No record is loaded any more; its folder holds decrypted copies
        // of its attachments and goes at once.
        AbandonRecordLoad(view);
        GeneralTasks::CleanupRecordFolderStructure(loaded, view);
        data.SetValue(ProjectDataKeys::CurrentRecordIDTag, QString());
        data.SetValue(ProjectDataKeys::CurrentRecordModifiedFlag, false);
        data.SetValue(ProjectDataKeys::CurrentRecordAttachmentsModifiedFlag, false);
        data.SetValue(ProjectDataKeys::CurrentRecordIndexPosition, -1);
    } else {
        // The loaded record lives on, and so do its unsaved edits: the
        // selection change below saves them as any switch does.
        SyncLoadedRecordPosition(view);
    }
    view->BBRecordsDelete->setEnabled(false);
    Q_EMIT list->Change();
    CounterRefresh(view);
    UpdateGUI(view);
    return true;
}

bool MoveSelectedRecordsLeft(ProjectWindow* view)
{
    changeList(view, [](ListBox* list) {
        for (int row : list->SelectedRows()) {
            const int level = Level(list->CellTag(row, 0));
            if (level <= 0)
                continue;
            list->SetCellTag(row, 0, level - 1);
            list->SetCell(row, 0, IndentPrefix(level - 1) + list->Cell(row, 0).trimmed());
        }
    });
    return afterMove(view);
}

bool MoveSelectedRecordsRight(ProjectWindow* view)
{
    changeList(view, [](ListBox* list) {
        for (int row : list->SelectedRows()) {
            const int level = Level(list->CellTag(row, 0)) + 1;
            list->SetCellTag(row, 0, level);
            list->SetCell(row, 0, IndentPrefix(level) + list->Cell(row, 0).trimmed());
        }
    });
    return afterMove(view);
}

bool MoveSelectedRecordsUp(ProjectWindow* view)
{
    changeList(view, [](ListBox* list) {
        // A selected block that starts at the first row cannot move.
        bool stuck = false;
        for (int row = 0; row < list->ListCount(); ++row) {
            if (!list->Selected(row)) {
                stuck = false;
                continue;
            }
            if (row == 0 || stuck) {
                stuck = true;
                continue;
            }
            putRow(list, row - 1, takeRow(list, row));
        }
    });
    return afterMove(view);
}

bool MoveSelectedRecordsDown(ProjectWindow* view)
{
    changeList(view, [](ListBox* list) {
        const int last = list->ListCount() - 1;
        bool stuck = false;
        for (int row = last; row >= 0; --row) {
            if (!list->Selected(row)) {
                stuck = false;
                continue;
            }
            if (row == last || stuck) {
                stuck = true;
                continue;
            }
            putRow(list, row + 1, takeRow(list, row));
        }
    });
    return afterMove(view);
}

bool ChangeIndexColour(ProjectWindow* view, const QString& colour)
{
    ListBox* list = view->LBRecordIndex;
    for (int row : list->SelectedRows())
        list->SetCellTag(row, 1, colour);
    list->viewport()->update();
    SaveRecordIndex(view);
    return true;
}

bool SortRecordIndex(ProjectWindow* view)
{
    const Dictionary settings = WSortRecordIndex::ShowMe(view);
    if (!settings.Lookup(OutputSettingsKeys::SuccessFlag, false).toBool())
        return false;
    const QString answer = WGenericTwoButtonDialogue::ShowMe(
        view->Widget(), SayProject::WindowConfirmSortingIndexHeadline(), SayProject::WindowConfirmSortingIndexMessage(),
        Say1::Proceed(), Say1::Cancel());
    if (answer != QLatin1String("1"))
        return false;

    const QString now = SqlDate::SQLDateTime(QDateTime::currentDateTime());
    Database* db = view->Session().ProjectDatabase.get();
    const std::unique_ptr<RecordSet> info = ReadProjectInfo(view, QStringLiteral("ProjectTasks.SortRecordIndex"));
    if (!info)
        return false;
    Transaction tx(db);

    // Behind the last entry's closing TABs there is normally nothing. Text
    // that is there is no entry; it stays at the end as it was, not lost.
    QString remnant;
    QStringList entries = storedEntries(info->Field(QStringLiteral("RecordIndex")).StringValue(), remnant);
    // A row whose entry could not be stored when it was made (its index
    // save failed) lives only in the list, and its contents may have been
    // saved since. The list is rebuilt from the sorted store below, so such
    // a row is sorted in with the stored entries instead of dropped.
    {
        QSet<QString> stored;
        stored.reserve(entries.size());
        for (const QString& entry : entries)
            stored.insert(entry.left(entry.indexOf(kTab)));
        ListBox* list = view->LBRecordIndex;
        for (int row = 0; row < list->ListCount(); ++row) {
            const QString tag = list->RowTag(row).toString();
            if (tag.isEmpty() || stored.contains(tag))
                continue;
            QString headline = CleanHeadline(list->Cell(row, 0));
            if (headline.isEmpty())
                headline = SayProject::NewRecord();
            entries.append(RowEntry(list, row, headline).chopped(2));
            stored.insert(tag);
        }
    }

    const QString scheme = settings.Lookup(OutputSettingsKeys::SortScheme, QString()).toString();
    if (scheme == QLatin1String("ABCAscending") || scheme == QLatin1String("ABCDescending")) {
        // Each entry is keyed by its own headline, so a list out of step
        // with the store cannot pair an entry with another's key.
        std::vector<std::pair<QString, QString>> keyed;
        keyed.reserve(entries.size());
        for (const QString& entry : entries)
            keyed.emplace_back(entryHeadline(entry), entry);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
            return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
        });
        entries.clear();
        for (const auto& pair : keyed)
            entries.append(pair.second);
        if (scheme == QLatin1String("ABCDescending"))
            std::reverse(entries.begin(), entries.end());
    } else if (scheme == QLatin1String("AdditionDateAscending") || scheme == QLatin1String("AdditionDateDescending")) {
        std::stable_sort(entries.begin(), entries.end());
        if (scheme == QLatin1String("AdditionDateDescending"))
            std::reverse(entries.begin(), entries.end());
    }

    const QString sorted = (entries.isEmpty() ? QStringLiteral("")
                                              : entries.join(QStringLiteral("\t\t")) + QStringLiteral("\t\t")) +
                           remnant;
    info->Edit();
    info->SetField(QStringLiteral("RecordIndex"), sorted);
    info->SetField(QStringLiteral("UpdateDate"), now);
    info->Update();
    if (!tx.Commit()) {
        LogEngineError(QStringLiteral("ProjectTasks.SortRecordIndex"), *db);
        tx.Rollback();
        return false;
    }
    GetRecordIndex(view, false);
    return true;
}

}  // namespace ProjectTasks
