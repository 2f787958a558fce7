#pragma once
// The doors of the project window to windows and operations that live in
// other parts of the program: the password prompt, the option sheets and
// output operations, the imports, project information, the backups window,
// the two search windows, the quick search and the password generator.
//
// Each function is the one place where its window or operation is reached
// from the project window, through the door its subsystem installed (see
// store/ProjectDoors.h). Without an installed door the function does the
// least that keeps the caller's contract (documented per function).
#include "framework/Dictionary.h"
#include "store/ProjectDoors.h"

#include <QString>
#include <functional>

class WProjectView;

namespace ProjectCommands {

// Asks for the project password, sets it as the key of the window's
// ProjectDatabase and connects. True once connected, false when the user
// cancelled. Without the prompt: no password can be had, so false, after
// an error that tells the user the file cannot be opened (logged and shown).
bool GetPassword(WProjectView* window);

// The output option sheets. The result holds SuccessFlag True when the user
// started the task; without the sheet it holds no SuccessFlag (cancelled).
Dictionary ShowRecordsOptions(WProjectView* window);
Dictionary PrintOptions(WProjectView* window);
Dictionary ExportOptions(WProjectView* window);

// The output operations on every index row (all) or the selected ones.
// Without them: nothing is output, false.
bool ShowRecords(WProjectView* window, const Dictionary& settings, bool all);
bool PrintRecords(WProjectView* window, const Dictionary& settings, bool all);
bool ExportRecords(WProjectView* window, const Dictionary& settings, bool all);

// Imports; true when records were imported. Without them: false.
bool ImportInterfaceFile(WProjectView* window);
bool ImportInterfaceFolder(WProjectView* window);

// Project information window; false when ProjectInfo cannot be read.
// Without it: false.
bool ProjectInformation(WProjectView* window);
// Backups window. Always true.
bool RestoreFromBackups(WProjectView* window);
// The advanced search and the search and replace windows: they bind to the
// window and return at once. Without them: false.
bool ExtendedSearch(WProjectView* window);
bool SearchAndReplace(WProjectView* window);

// The quick search over TFSearch (query "" and no dialogue). On every
// outcome, also a stand-in's, it puts the Search caption back and runs
// UpdateGUI; true when rows were found. Without the search: nothing is
// found, false.
bool SearchProject(WProjectView* window, const QString& query);

// The password generator with the window as its target. Always true.
bool ShowPasswordTool(WProjectView* window);

// --- stand-in ---------------------------------------------------------------
// While a stand-in is set, every door above except GetPassword hands its
// call to it instead of opening its window or running its operation, and
// returns what it gives. This is how the tests of the project window see
// which door a command reached, with which arguments, without the windows
// behind the doors.
using DoorCall = ProjectDoors::DoorCall;
using DoorResult = ProjectDoors::DoorResult;
using DoorStandIn = std::function<DoorResult(WProjectView*, const DoorCall&)>;
// An empty function restores the real doors.
void SetStandIn(DoorStandIn standIn);

}  // namespace ProjectCommands
