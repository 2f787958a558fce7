#pragma once
// Where the tests find the source tree, the build and the shipped settings,
// and the home folder they run in.
#include <QString>

class QTemporaryDir;

namespace ibtest {

// The source tree (IDEABOOK_SOURCE_DIR, else found from the build folder).
QString SourceDir();
// The build folder (IDEABOOK_BINARY_DIR, else the test executable's parent).
QString BinaryDir();
// The settings file that ships with the application.
QString ShippedSettingsFile();

// Points HOME, the XDG folders and the desktop folder into `home`, before Qt
// reads them, so that no test reads or writes the user's desktop, settings
// or runtime folders (Qt's test mode moves only some of them). False when
// the folder could not be made.
bool UseOwnHome(const QTemporaryDir& home);

}  // namespace ibtest
