#pragma once
// The project window's doors to windows and operations of the subsystems
// above it (the password prompt, output, import, administration, search).
// Each subsystem installs its doors by name at start-up; the project window
// calls them by name and knows none of them. A test replaces one door and
// goes back to what was installed with ResetToInstalled().
#include "framework/Dictionary.h"

#include <QString>
#include <functional>

class ProjectWindow;

namespace ProjectDoors {

struct DoorCall {
    QString door;          // the door's name: "PrintRecords"
    Dictionary settings;   // the output operations: the sheet's settings;
                           // SearchProject: its query, as Query
    bool all = false;      // the output operations: every row, or the selected
};
struct DoorResult {
    bool result = false;   // the door's Boolean result
    Dictionary settings;   // the option sheets: the settings they return
};
using Door = std::function<DoorResult(ProjectWindow*, const DoorCall&)>;

// Installs a door as part of the program (kept by ResetToInstalled).
void Install(const QString& name, Door door);
// Replaces a door until the next ResetToInstalled (tests).
void Replace(const QString& name, Door door);
// The door of that name, or an empty function when none is installed.
Door Find(const QString& name);
void ResetToInstalled();

}  // namespace ProjectDoors
