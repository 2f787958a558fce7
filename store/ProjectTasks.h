#pragma once
// Record and record-index operations of one open project. Every function
// takes the project window first and works on its ProjectDatabase, its
// ProjectData and its controls; the module itself keeps no state.

#include "framework/Localized.h"

#include <QDateTime>
#include <QString>

class QRandomGenerator;
class ProjectWindow;

namespace ProjectTasks {

// --- the record loaded in the window -------------------------------------

// Writes the loaded record (editor text as RTF, attachments packed from its
// record folder while CurrentRecordAttachmentsModifiedFlag is set or when a
// row is inserted, hyperlinks) to its Data row in one transaction. `idTag`
// "" means CurrentRecordIDTag. False when the row could not be read or
// written; the modified flags then stay set.
bool SaveCurrentRecord(ProjectWindow* view, const QString& idTag);

// Loads the record of the selected index row into the window. `discard`:
// ask the reload question first; `force`: ask nothing. False when the user
// cancelled, the save before the switch failed (the edits stay and the
// selection returns to the loaded record) or the row could not be read.
bool GetRecordContents(ProjectWindow* view, bool discard, bool force);

// True while the text of the loaded record is still being read on a worker
// thread (a large record): the editor is read-only, the status lamp shows
// the load, and nothing of the record may be changed or saved until the
// text is in the editor.
bool RecordTextLoading(ProjectWindow* view);

// Ends a load whose text is still being read: the text is never shown, the
// editor is writable again and the lamp stops showing the load. Nothing
// when no such load runs.
void AbandonRecordLoad(ProjectWindow* view);

// True while the loaded record's attachments may be added or deleted:
// False after its stored attachment container could not be read, so that a
// later save never rewrites it without those files.
bool AttachmentsEditable(ProjectWindow* view);

// The text of an attachment row: size in MB with two decimals, " MB | ",
// the file name.
QString AttachmentRowText(const QString& fileName, qint64 sizeInBytes);
// The text of a hyperlink row: "<title> | <url>", or the URL alone.
QString HyperlinkRowText(const QString& url, const QString& title);

// --- the record index -----------------------------------------------------

// Rebuilds LBRecordIndex from ProjectInfo.RecordIndex.
bool GetRecordIndex(ProjectWindow* view, bool keepSelection);

// Writes LBRecordIndex back to ProjectInfo.RecordIndex and inserts the
// default Data row of every entry that has none, in one transaction.
bool SaveRecordIndex(ProjectWindow* view);

// The work of SaveRecordIndex without its commit, dated `now`: the caller
// commits it together with its own changes, or rolls it all back, and
// reports an engine error itself. False, already reported and rolled back,
// when ProjectInfo or Data cannot be read. `inserted` (when given) receives
// the IDTags whose Data rows it inserted.
bool WriteRecordIndex(ProjectWindow* view, const QDateTime& now, QStringList* inserted = nullptr);

// Adds a record after the selected row (or at the end); returns its IDTag.
// When its index entry cannot be stored (a full disk), the row is taken out
// of the list again, nothing of it stays in the file, and "" is returned.
QString AddNewRecord(ProjectWindow* view, const QString& headline);

// Copies the selected record (index entry and Data row) under a new IDTag,
// in one transaction: when it fails, neither the copy's entry nor its row
// stays, in the store or in the list.
bool CloneRecord(ProjectWindow* view);

// Deletes the selected records after the user confirmed.
bool DeleteSelectedRecords(ProjectWindow* view);

bool MoveSelectedRecordsLeft(ProjectWindow* view);
bool MoveSelectedRecordsRight(ProjectWindow* view);
bool MoveSelectedRecordsUp(ProjectWindow* view);
bool MoveSelectedRecordsDown(ProjectWindow* view);
bool ChangeIndexColour(ProjectWindow* view, const QString& colour);

// Asks for a sort scheme and a confirmation, then re-sorts the stored index
// and rebuilds the list.
bool SortRecordIndex(ProjectWindow* view);

// --- helpers ----------------------------------------------------------------

// A new IDTag made at `when`, whose random part clashes with no row of
// LBRecordIndex (view may be null: then no clash test). The random part is
// drawn from `random`, the global generator when null; a seeded one makes
// the draws known in advance.
QString NewIDTag(ProjectWindow* view, const QDateTime& when = QDateTime::currentDateTime(),
                 QRandomGenerator* random = nullptr);

// Three blanks per indent level; the displayed prefix is capped at
// MaxDisplayedIndent levels, the stored level is not.
inline constexpr int MaxDisplayedIndent = 50;
QString IndentPrefix(int level);

// A headline as the index can store it: TAB, CR and LF become blanks, then
// blanks at both ends are trimmed.
QString CleanHeadline(const QString& text);

}  // namespace ProjectTasks
