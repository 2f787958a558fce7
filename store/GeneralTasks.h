#pragma once
// Project files as a whole: creating and opening them, the recent projects
// list, the per-record working folders under Workspace, and colour texts.
//
// A module of free functions that keep no state.

#include "framework/Dictionary.h"
#include "framework/Localized.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>

class WProjectView;

namespace GeneralTasks {

IB_SAY_KEYED("GeneralTasks", SaySuggestedFileName, "My new project.qov")
IB_SAY_KEYED("GeneralTasks", SayButtonCreateFile, "Create project")
IB_SAY_KEYED("GeneralTasks", SayButtonOpenFile, "Open project")

// Asks for a new project file and creates it. The result always holds
// `Status` (Boolean); `FilePath` (the canonical absolute path) once the
// chosen path was accepted. On success the path is listed in
// App.DataExchange `OpenProjectFiles`, for the window that the caller opens
// next with ShowProjectWindow (or WProjectView::ShowMe); on failure it is
// not listed.
Dictionary CreateNewProject();

// Asks for an existing project file and opens it in a new project window.
// True when the window came up bound to the file.
bool LoadProject();

// Puts `path` at the head of App.ConfigDetails `RecentProjectFiles` (five
// TAB-separated places) and saves the configuration quietly. Always True.
bool UpdateRecentFilesList(const QString& path);

// The record folder name of an IDTag: every " ", "-", "." and ":" removed.
QString FolderNormalizeIDTag(const QString& idTag);

// Removes Workspace/<name>/Attachments and Workspace/<name> with their
// direct items. "" does nothing; a text that is not a record folder name
// (22 digits once normalised) touches no file and logs an Error. Always True.
bool CleanupRecordFolderStructure(const QString& idTag);

// The start-up sweep: removes every item of Workspace whose name holds 22
// digits in a row. Always True.
bool CleanupRecordsFolderStructure();

// "r|g|b" to an opaque colour; a text outside that form gives black.
QColor GetColourFromConfigDetails(const QString& text);

// --- helpers shared with the project window and the other openers --------

// True when `text` has the exact IDTag shape:
// "yyyy-MM-dd hh:mm:ss ... " followed by 8 digits, the first not 0.
bool IsIDTag(const QString& text);

// Workspace/<22 digits> for an IDTag of the exact shape, "" otherwise.
QString RecordFolderPath(const QString& idTag);
// Workspace/<22 digits>/Attachments for an IDTag of the exact shape, "" otherwise.
QString RecordAttachmentsFolderPath(const QString& idTag);

// The absolute path with symlinks and ".." resolved (for a file that does
// not exist yet: its folder resolved, then its name).
QString CanonicalProjectPath(const QString& path);

// Two project paths name the same file: canonical forms equal without
// regard to letter case.
bool SameProjectPath(const QString& a, const QString& b);

// App.DataExchange `OpenProjectFiles` as a list; empty when missing.
QStringList OpenProjectFiles();
// True when a path of `OpenProjectFiles` names the same file as `path`.
bool IsProjectFileOpen(const QString& path);
// Appends `path` to `OpenProjectFiles`.
void AddOpenProjectFile(const QString& path);
// Removes the first entry of `OpenProjectFiles` that names the same file.
void WithdrawOpenProjectFile(const QString& path);

// Shows the already-open note ("Project already in use !").
void ShowProjectAlreadyOpenNote();

// Opens `path` (already listed in `OpenProjectFiles`) in a new project
// window and returns ShowMe's result. When the window does not come up
// (refused password, unreadable file) the path leaves `OpenProjectFiles`
// again, unless the window stayed open holding it.
bool ShowProjectWindow(const QString& path);

// Creates the project file at `path` with the schema and the first
// ProjectInfo row, timed at `when`, keyed with the default project key. An
// existing file is replaced only after the new one was committed (it is
// built beside it under a temporary name). On failure `errorText` gets the
// engine's "<code>: <message>" and the old file is unchanged.
bool CreateProjectFile(const QString& path, const QDateTime& when, QString* errorText = nullptr);

}  // namespace GeneralTasks
