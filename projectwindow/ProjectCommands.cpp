#include "projectwindow/ProjectCommands.h"

#include "core/MyLog.h"
#include "core/Say1.h"
#include "projectwindow/WProjectView.h"

namespace ProjectCommands {

namespace {

DoorStandIn& standIn()
{
    static DoorStandIn s;
    return s;
}

// The stand-in's answer for this door, when one is set.
bool stoodIn(WProjectView* window, const QString& door, DoorResult* result,
             const Dictionary& settings = Dictionary(), bool all = false)
{
    if (!standIn())
        return false;
    DoorCall call;
    call.door = door;
    call.settings = settings;
    call.all = all;
    *result = standIn()(window, call);
    return true;
}

}  // namespace

void SetStandIn(DoorStandIn s) { standIn() = std::move(s); }

bool GetPassword(WProjectView* window)
{
    Q_UNUSED(window);
    // No prompt could be offered, so this is no cancel by the user: without
    // a word the window would just vanish. The prompt, once here, says
    // nothing when the user cancels it.
    MyLog::AddEntry(QStringLiteral("Error"),
                    QStringLiteral("WProjectView.ShowMe: The project file cannot be opened: it is "
                                   "protected by a password, damaged, or not a project file."),
                    true);
    return false;
}

Dictionary ShowRecordsOptions(WProjectView* window)
{
    DoorResult r;
    if (stoodIn(window, QStringLiteral("ShowRecordsOptions"), &r))
        return r.settings;
    return Dictionary();
}

Dictionary PrintOptions(WProjectView* window)
{
    DoorResult r;
    if (stoodIn(window, QStringLiteral("PrintOptions"), &r))
        return r.settings;
    return Dictionary();
}

Dictionary ExportOptions(WProjectView* window)
{
    DoorResult r;
    if (stoodIn(window, QStringLiteral("ExportOptions"), &r))
        return r.settings;
    return Dictionary();
}

bool ShowRecords(WProjectView* window, const Dictionary& settings, bool all)
{
    DoorResult r;
    if (stoodIn(window, QStringLiteral("ShowRecords"), &r, settings, all))
        return r.result;
    return false;
}

bool PrintRecords(WProjectView* window, const Dictionary& settings, bool all)
{
    DoorResult r;
    if (stoodIn(window, QStringLiteral("PrintRecords"), &r, settings, all))
        return r.result;
    return false;
}

bool ExportRecords(WProjectView* window, const Dictionary& settings, bool all)
{
    DoorResult r;
    if (stoodIn(window, QStringLiteral("ExportRecords"), &r, settings, all))
        return r.result;
    return false;
}

bool ImportInterfaceFile(WProjectView* window)
{
    DoorResult r;
    if (stoodIn(window, QStringLiteral("ImportInterfaceFile"), &r))
        return r.result;
    return false;
}

bool ImportInterfaceFolder(WProjectView* window)
{
    DoorResult r;
    if (stoodIn(window, QStringLiteral("ImportInterfaceFolder"), &r))
        return r.result;
    return false;
}

bool ProjectInformation(WProjectView* window)
{
    DoorResult r;
    if (stoodIn(window, QStringLiteral("ProjectInformation"), &r))
        return r.result;
    return false;
}

bool RestoreFromBackups(WProjectView* window)
{
    DoorResult r;
    if (stoodIn(window, QStringLiteral("RestoreFromBackups"), &r))
        return r.result;
    return true;
}

bool ExtendedSearch(WProjectView* window)
{
    DoorResult r;
    if (stoodIn(window, QStringLiteral("ExtendedSearch"), &r))
        return r.result;
    return false;
}

bool SearchAndReplace(WProjectView* window)
{
    DoorResult r;
    if (stoodIn(window, QStringLiteral("SearchAndReplace"), &r))
        return r.result;
    return false;
}

bool SearchProject(WProjectView* window, const QString& query)
{
    DoorResult r;
    Dictionary settings;
    settings.SetValue(QStringLiteral("Query"), query);
    const bool found = stoodIn(window, QStringLiteral("SearchProject"), &r, settings) && r.result;
    // The caller's contract: the button reads "Search..." again and the
    // enable rules are applied, whatever the outcome.
    window->BBSearch->setText(Say1::Search());
    window->UpdateGUI();
    return found;
}

bool ShowPasswordTool(WProjectView* window)
{
    DoorResult r;
    if (stoodIn(window, QStringLiteral("ShowPasswordTool"), &r))
        return r.result;
    return true;
}

}  // namespace ProjectCommands
