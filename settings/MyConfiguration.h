#pragma once
// The configuration as a whole: the settings database exported to a file
// and imported from one, and the configuration sheet, printed or saved as
// text. A module of free functions that keep no state.
//
// The file steps work without a window; the tasks of the settings window's
// More tasks menu put the dialogues around them.
#include "framework/Dictionary.h"

#include <QString>

class QPrinter;
class QTextEdit;
class QWidget;

namespace MyConfiguration {

// --- the settings database as a file ------------------------------------

enum class ImportResult {
    Imported,   // the file replaced the settings database
    Refused,    // the file is no settings database of this product; nothing changed
    Failed      // a file step failed (logged and shown); nothing changed
};

// Puts the settings file at source in the place of System/AppSettings.db.
// A copy of it is made in System/, and only that copy is opened: it must
// open with the settings key and hold the ID row with the product name
// (letter case aside). In the copy every known key keeps its value only
// when the value is of its form, else it gets its factory value; unknown
// labels and CurrentSoftwareLocation (which belongs to this installation)
// are dropped. The checked copy then is renamed over the settings database,
// so that the settings database is never missing and never replaced by a
// file that failed the check. The file at source is only read.
ImportResult ImportSettingsFile(const QString& source);

// Copies System/AppSettings.db byte for byte to target, through a temporary
// file beside it that takes the target's name only when complete. False,
// with the failure logged and shown, when the copy could not be made.
bool ExportSettingsFile(const QString& target);

// --- the configuration sheet --------------------------------------------

// "PELLOR Mindloft | QOV1977", the overview headline, an empty line, then
// "<key>: <value>" for every key in the dictionary's order; every line ends
// with a line end.
QString PrintedSheetText(const Dictionary& config);
// The header line, an empty line, then the key lines in ascending order of
// the key text.
QString SavedSheetText(const Dictionary& config);
// Writes text as UTF-8 to path through a temporary file renamed over it.
// False, with the failure logged and shown, when it could not be written.
bool WriteSheetFile(const QString& path, const QString& text);
// Prints what helper holds, in page blocks. False when the printer did not
// start.
bool PrintSheet(const QTextEdit& helper, QPrinter& printer);

// --- the tasks of the More tasks menu (parent: the settings window) ------

// Asks for the target file; false when cancelled or the copy failed.
bool ExportAppSettingsDB(QWidget* parent);
// Asks for the file; true only when it replaced the settings database and
// the configuration was loaded from it. A refused file gets the
// authenticity note.
bool ImportAppSettingsDB(QWidget* parent);
// Fills helper with the printed sheet of the live configuration and prints
// it through the print dialogue. Always true.
bool PrintConfigurationSheet(QTextEdit* helper);
// Asks for the file and saves the sheet of the live configuration; false
// when cancelled or the file could not be written.
bool SaveConfigurationSheet(QWidget* parent);

}  // namespace MyConfiguration
