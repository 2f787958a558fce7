#include "projectwindow/ProjectCommands.h"

#include "core/MyLog.h"
#include "core/Say1.h"
#include "projectwindow/WProjectView.h"
#include "store/DoorKeys.h"
#include "store/ProjectDoors.h"

namespace ProjectCommands {

namespace {

DoorStandIn& standIn()
{
    static DoorStandIn s;
    return s;
}

// The door's answer: the stand-in's while one is set, else the installed
// door's, else `fallback` (what the caller's contract asks of a door that is
// not there).
DoorResult call(WProjectView* window, const QString& door, const DoorResult& fallback,
                const Dictionary& settings = Dictionary(), bool all = false)
{
    DoorCall c;
    c.door = door;
    c.settings = settings;
    c.all = all;
    if (standIn())
        return standIn()(window, c);
    if (const ProjectDoors::Door installed = ProjectDoors::Find(door))
        return installed(window, c);
    return fallback;
}

DoorResult answer(bool result)
{
    DoorResult r;
    r.result = result;
    return r;
}

}  // namespace

void SetStandIn(DoorStandIn s) { standIn() = std::move(s); }

bool GetPassword(WProjectView* window)
{
    // The stand-in never answers this door: it is part of opening a window.
    if (const ProjectDoors::Door installed = ProjectDoors::Find(QStringLiteral("GetPassword"))) {
        DoorCall c;
        c.door = QStringLiteral("GetPassword");
        return installed(window, c).result;
    }
    // No prompt could be offered, so this is no cancel by the user: without
    // a word the window would just vanish. The prompt says nothing when the
    // user cancels it.
    MyLog::AddEntry(QStringLiteral("Error"),
                    QStringLiteral("WProjectView.ShowMe: The project file cannot be opened: it is "
                                   "protected by a password, damaged, or not a project file."),
                    true);
    return false;
}

Dictionary ShowRecordsOptions(WProjectView* window)
{
    return call(window, QStringLiteral("ShowRecordsOptions"), DoorResult()).settings;
}

Dictionary PrintOptions(WProjectView* window)
{
    return call(window, QStringLiteral("PrintOptions"), DoorResult()).settings;
}

Dictionary ExportOptions(WProjectView* window)
{
    return call(window, QStringLiteral("ExportOptions"), DoorResult()).settings;
}

bool ShowRecords(WProjectView* window, const Dictionary& settings, bool all)
{
    return call(window, QStringLiteral("ShowRecords"), answer(false), settings, all).result;
}

bool PrintRecords(WProjectView* window, const Dictionary& settings, bool all)
{
    return call(window, QStringLiteral("PrintRecords"), answer(false), settings, all).result;
}

bool ExportRecords(WProjectView* window, const Dictionary& settings, bool all)
{
    return call(window, QStringLiteral("ExportRecords"), answer(false), settings, all).result;
}

bool ImportInterfaceFile(WProjectView* window)
{
    return call(window, QStringLiteral("ImportInterfaceFile"), answer(false)).result;
}

bool ImportInterfaceFolder(WProjectView* window)
{
    return call(window, QStringLiteral("ImportInterfaceFolder"), answer(false)).result;
}

bool ProjectInformation(WProjectView* window)
{
    return call(window, QStringLiteral("ProjectInformation"), answer(false)).result;
}

bool RestoreFromBackups(WProjectView* window)
{
    return call(window, QStringLiteral("RestoreFromBackups"), answer(true)).result;
}

bool ExtendedSearch(WProjectView* window)
{
    return call(window, QStringLiteral("ExtendedSearch"), answer(false)).result;
}

bool SearchAndReplace(WProjectView* window)
{
    return call(window, QStringLiteral("SearchAndReplace"), answer(false)).result;
}

bool SearchProject(WProjectView* window, const QString& query)
{
    Dictionary settings;
    settings.SetValue(DoorKeys::Query, query);
    const bool found = call(window, QStringLiteral("SearchProject"), answer(false), settings).result;
    // The caller's contract: the button reads "Search..." again and the
    // enable rules are applied, whatever the outcome.
    window->BBSearch->setText(Say1::Search());
    window->UpdateGUI();
    return found;
}

bool ShowPasswordTool(WProjectView* window)
{
    return call(window, QStringLiteral("ShowPasswordTool"), answer(true)).result;
}

}  // namespace ProjectCommands
