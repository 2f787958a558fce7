#pragma once
// The output and import tasks of a project window: the record output block
// and its two forms, showing, printing and exporting all or the selected
// records, and importing a text or RTF file or a folder of them as new
// records. Stateless functions on the window they are given.
#include "framework/Dictionary.h"

#include <QString>
#include <memory>

class ProjectWindow;
class QTextDocument;
class RecordSet;

namespace ProjectTasks {

// The record output block of one record: the record set stands on the
// record's row and holds Text, Attachments and Hyperlinks; headline and
// colour are what the index row shows; settings are confirmed UserSettings.
// Nothing of view is read.
std::unique_ptr<QTextDocument> GenerateConcatenatedOutput(ProjectWindow* view, const RecordSet& record,
                                                          const QString& headline, const QString& colour,
                                                          bool completed, const Dictionary& settings);

// "StyledText": the given document itself (as QTextDocument*), and
// "RTFData": its RTF form.
Dictionary FixStyledText(QTextDocument* text);

// Every index row (all) or the selected ones, in index order, built into
// one document in the chosen form ("txt" or "rtf") and shown in the
// concatenated view, printed, or written to a file chosen by the user.
// False when nothing was delivered: no row chosen, the printer or save
// dialogue cancelled, a record that could not be read, or a file that could
// not be written (the last two logged and shown).
bool ShowRecords(ProjectWindow* view, const Dictionary& settings, bool all);
bool PrintRecords(ProjectWindow* view, const Dictionary& settings, bool all);
bool ExportRecords(ProjectWindow* view, const Dictionary& settings, bool all);

// Asks for one file and imports it: true once it was read and handed on.
bool ImportInterfaceFile(ProjectWindow* view);
// Asks for a folder and imports its plain-text files, then its RTF files:
// true when at least one file was read and handed on. An entry that cannot
// be read is skipped with a warning (logged and shown).
bool ImportInterfaceFolder(ProjectWindow* view);
// One new record headed by name with content as its text, placed by
// AddNewRecord; its text is stored in a transaction of its own. False after
// a failure, logged and shown.
bool ImportProcessing(ProjectWindow* view, const QString& name, const QTextDocument& content);

}  // namespace ProjectTasks
