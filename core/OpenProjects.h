#pragma once
// The paths of the project files that are open in a window right now
// (App.DataExchange `OpenProjectFiles`), and how two paths are judged to
// name one file.
#include <QString>
#include <QStringList>

namespace OpenProjects {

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

}  // namespace OpenProjects
