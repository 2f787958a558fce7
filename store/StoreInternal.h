#pragma once
#include <QStringView>
#include <functional>
// Helpers shared by the ProjectTasks source files; not for other folders.

#include "framework/Database.h"
#include "framework/Dictionary.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QVariant>
#include <memory>

class ListBox;
class ProjectWindow;

namespace StoreInternal {

// The window's ProjectData, created when missing.
Dictionary& Data(ProjectWindow* view);
bool Flag(ProjectWindow* view, const QString& key);
QString Text(ProjectWindow* view, const QString& key);
int Int(ProjectWindow* view, const QString& key, int defaultValue);

// Logs at level "Error" and shows the message.
void LogError(const QString& message);
// "<Module>.<Method>: DB engine error... <code>: <message>"
void LogEngineError(const QString& where, const Database& db);
// "<where>: Error in project file; cannot read data from table '<table>'."
void LogTableError(const QString& where, const QString& table);

// ProjectInfo's RecordIndex and UpdateDate for an edit. When the row cannot
// be read: logs the table error for `where`, rolls the connection back (its
// error state would fail the next save) and gives nullptr.
std::unique_ptr<RecordSet> ReadProjectInfo(ProjectWindow* view, const QString& where);

// Leading decimal number of a text or the integer of a number, 0 when none.
int Level(const QVariant& tag);

// One entry of a stored record index: IDTag, completed mark, level, colour
// and headline (captures 1 to 5), each ended by a TAB, and a closing TAB.
// No field holds a TAB; only the headline may hold a line end.
const QRegularExpression& IndexEntryPattern();

// One entry found in a stored index text: where it lies and its fields.
struct IndexEntry {
    qsizetype start = 0;
    qsizetype end = 0;   // just after its closing TABs
    QStringView idTag, completed, level, colour, headline;
};

// Walks the entries of a stored index text in order, as IndexEntryPattern
// finds them one after the other: text that belongs to no entry is skipped.
// Well-formed entries are split by hand; the pattern only resynchronises
// after damaged text. `take` returns false to stop. Returns the number of
// characters that belong to no entry (up to where the walk stopped).
qsizetype ForEachIndexEntry(const QString& index, const std::function<bool(const IndexEntry&)>& take);

// Level() of a text, without building a variant.
int LevelOf(QStringView text);

// The stored form of one row of the record index, with its closing TABs,
// under `headline` (already cleaned and not empty).
QString RowEntry(const ListBox* list, int row, const QString& headline);
// The same, appended to `to`.
void AppendRowEntry(QString& to, const ListBox* list, int row, const QString& headline);

// The selected row numbers of a list, ascending.
QList<int> SelectedRows(const ListBox* list);

// After the operations moved rows: CurrentRecordIndexPosition follows the
// loaded record to its present row (or -1 when it has none).
void SyncLoadedRecordPosition(ProjectWindow* view);

void CounterRefresh(ProjectWindow* view);
void ArrowButtons(ProjectWindow* view);
void UpdateGUI(ProjectWindow* view);
void RepaintStatus(ProjectWindow* view);

}  // namespace StoreInternal
