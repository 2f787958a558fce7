#pragma once
// Project files as a whole: creating and opening them, the recent projects
// list, the per-record working folders under Workspace, and colour texts.
//
// A module of free functions that keep no state, but for one registry: which
// window holds which record folder (see ClaimRecordFolder).

#include "core/OpenProjects.h"
#include "framework/Dictionary.h"

#include <functional>
#include "framework/Localized.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>

class Database;
class ProjectWindow;

namespace GeneralTasks {

IB_SAY_KEYED("GeneralTasks", SaySuggestedFileName, "My new project.qov")
IB_SAY_KEYED("GeneralTasks", SayButtonCreateFile, "Create project")
IB_SAY_KEYED("GeneralTasks", SayButtonOpenFile, "Open project")

// Asks for a new project file and creates it. The result always holds
// `Status` (Boolean); `FilePath` (the canonical absolute path) once the
// chosen path was accepted. On success the path is listed in
// App.DataExchange `OpenProjectFiles`, for the window that the caller opens
// next with ShowProjectWindow (or ProjectWindow::ShowMe); on failure it is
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

// Removes the record folder of `idTag` that belongs to `owner` (its
// Attachments and itself, with their direct items) and ends the owner's
// claim on it. An owner without a claim for the IDTag, or none (nullptr),
// removes Workspace/<22 digits> only while no window holds it: one window
// never removes another's working copies. "" does nothing; a text that is
// not of the IDTag shape touches no file and logs an Error. Always True.
bool CleanupRecordFolderStructure(const QString& idTag, const void* owner = nullptr);

// Removes every record folder `owner` still holds and ends its claims; for
// a window that closes or goes away.
void ReleaseRecordFolders(const void* owner);

// The start-up sweep: removes every item of Workspace whose name holds 22
// digits in a row, except a folder that a window holds. Always True.
bool CleanupRecordsFolderStructure();

// "r|g|b" to an opaque colour. Each part counts by its leading number,
// held to 0..255 (no number counts 0); a text without two bars gives black.
QColor GetColourFromConfigDetails(const QString& text);

// --- helpers shared with the project window and the other openers --------

// True when `text` has the exact IDTag shape:
// "yyyy-MM-dd hh:mm:ss ... " followed by 8 digits, the first not 0.
bool IsIDTag(const QString& text);

// Record folders. A copy of a project file holds the same IDTags as its
// original, and both may be open in two windows at once, so a folder named
// after the IDTag alone would be shared: loading in one window would
// overwrite the other's working copies, closing one would delete them. A
// window therefore claims a folder when it loads a record (`owner` is the
// window's ProjectWindow face, used only as a key). The first claimant of an IDTag gets
// Workspace/<22 digits>; while it holds that, any other gets
// Workspace/<22 digits>_2, _3, ... (still swept at start-up). Main thread
// only.

// The folder `owner` holds for `idTag`, claimed now when it holds none.
// "" for an IDTag not of the exact shape or a null owner.
QString ClaimRecordFolder(const void* owner, const QString& idTag);

// Without an owner: Workspace/<22 digits> for an IDTag of the exact shape,
// "" otherwise. With one: the folder the owner holds for the IDTag; when it
// holds none, Workspace/<22 digits> unless another window holds that, in
// which case "".
QString RecordFolderPath(const QString& idTag, const void* owner = nullptr);
// RecordFolderPath + "/Attachments", "" when that is "".
QString RecordAttachmentsFolderPath(const QString& idTag, const void* owner = nullptr);

// The list of open project files lives in the core (the application object
// consults it too); the project operations reach it under these names.
using OpenProjects::CanonicalProjectPath;
using OpenProjects::SameProjectPath;
using OpenProjects::OpenProjectFiles;
using OpenProjects::IsProjectFileOpen;
using OpenProjects::AddOpenProjectFile;
using OpenProjects::WithdrawOpenProjectFile;

// Shows the already-open note ("Project already in use !"); once it is
// dismissed, the window that holds `path` comes to the front.
void ShowProjectAlreadyOpenNote(const QString& path);
// Brings the project window bound to the file at `path` to the front; false
// when no window holds it.
bool BringProjectWindowToFront(const QString& path);

// Opens `path` (already listed in `OpenProjectFiles`) in a new project
// window and returns ShowMe's result. When the window does not come up
// (refused password, unreadable file) the path leaves `OpenProjectFiles`
// again, unless the window stayed open holding it.
bool ShowProjectWindow(const QString& path);
// How ShowProjectWindow makes a new, empty project window; the project
// window installs it.
void SetProjectWindowFactory(std::function<ProjectWindow*()> factory);

// Creates the project file at `path` with the schema and the first
// ProjectInfo row, timed at `when`, keyed with the default project key. An
// existing file is replaced only after the new one was committed (it is
// built beside it under a temporary name, after what killed creations left
// in that folder was removed). On failure `errorText` gets the engine's
// "<code>: <message>" and the old file is unchanged.
bool CreateProjectFile(const QString& path, const QDateTime& when, QString* errorText = nullptr);

// "" when the open database has the schema of a project file and nothing
// that would run SQL of the file's own (see SchemaCheck): ProjectInfo and
// Data as created by CreateProjectFile, plain indexes on them, and
// sqlite_stat1 from a clean-up. Otherwise a text naming the first object
// that does not fit. Reads only.
QString ProjectFileProblem(Database& db);

}  // namespace GeneralTasks
