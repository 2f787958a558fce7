#pragma once
// Where the application keeps its folders. System/ and Workspace/ lie beside
// the executable; a test points the application folder at a temporary one
// before the start-up runs.
#include <QString>

namespace AppPaths {
QString ApplicationFolder();                 // applicationDirPath() unless set
void SetApplicationFolder(const QString& folder);
QString SystemFolder();                      // <app>/System
QString WorkspaceFolder();                   // <app>/Workspace
QString TemporaryFolder();                   // <app>/Workspace/Temporary
QString ResourcesFolder();                   // <app>/Resources
QString SettingsDatabasePath();              // <app>/System/AppSettings.db
QString LogFilePath(int generation = 0);     // AppLog.dat, AppLog1.dat ...
// The executable as it lies in the application folder. When a test moved the
// application folder, this follows it, so the location check sees the move.
QString ExecutablePath();

// Creates one folder readable only by its owner (0700). True when it exists
// afterwards.
bool MakeOwnerOnlyFolder(const QString& path);
// Takes from group and others every right on an existing folder (0700) or
// file (0600) of the application; a link is left alone. False when the item
// is missing or its rights cannot be changed.
bool NarrowToOwner(const QString& path);

// Creates System/ when missing and remembers, for this run and this
// application folder, that it had to: the log's first line says so.
bool EnsureSystemFolder();
bool SystemFolderCreatedThisRun();
}  // namespace AppPaths
