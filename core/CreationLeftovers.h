#pragma once
// The temporary files of project creations that never finished (the program
// was killed or the machine went down while one ran): removed from a folder
// before the next creation in it, and at start-up from the folders the
// program knows creations happen in.
#include <QString>
#include <QStringList>

namespace CreationLeftovers {

// Removes what unfinished creations left in `folder` (none that is still at
// work is touched) and logs what went.
void RemoveIn(const QString& folder);

// The folders of the recent projects, the folder the file dialogues start
// in and the Desktop: existing folders, each once.
QStringList KnownFolders();

// RemoveIn for each of KnownFolders().
void RemoveInKnownFolders();

}  // namespace CreationLeftovers
