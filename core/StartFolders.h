#pragma once
// Where the file and folder dialogues open. Each rule ends in a folder that
// exists, so a dialogue never falls back to the program's own folder and
// never reads a missing folder's name into its name box.
#include <QString>

namespace StartFolders {
// The configured DefaultHomeDirectory when it is an existing folder, else the
// Desktop, else the home folder.
QString Home();
// The Desktop when it exists, else the home folder.
QString Desktop();
}  // namespace StartFolders
