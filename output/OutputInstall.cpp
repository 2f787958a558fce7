/*
 * Connects door names to the option sheets, the output routines and the imports, each through a
 * small lambda that packs the answer into a DoorResult. An option sheet returns its settings, and
 * a later call to an output door carries settings back in; that door runs its routine only if they
 * are marked as confirmed.
 */
#include "output/OutputInstall.h"

#include "output/OutputKeys.h"
#include "store/OutputSettingsKeys.h"
#include "output/OutputTasks.h"
#include "output/WOutputOptions.h"
#include "store/ProjectDoors.h"

namespace {

using ProjectDoors::DoorCall;
using ProjectDoors::DoorResult;

// The sheet's SuccessFlag becomes the door's result as well; a dictionary without the flag
// converts to false.
DoorResult Settings(const Dictionary& settings)
{
    DoorResult r;
    r.settings = settings;
    r.result = settings.Value(OutputSettingsKeys::SuccessFlag).toBool();
    return r;
}

DoorResult Result(bool result)
{
    DoorResult r;
    r.result = result;
    return r;
}

// The output routines run only on confirmed settings.
bool Confirmed(const DoorCall& c) { return c.settings.Value(OutputSettingsKeys::SuccessFlag).toBool(); }

}  // namespace

void InstallOutput()
{
    ProjectDoors::Install(QStringLiteral("ShowRecordsOptions"), [](ProjectWindow* w, const DoorCall&) {
        return Settings(WShowRecordsOptions::ShowMe(w));
    });
    ProjectDoors::Install(QStringLiteral("PrintOptions"), [](ProjectWindow* w, const DoorCall&) {
        return Settings(WPrintOptions::ShowMe(w));
    });
    ProjectDoors::Install(QStringLiteral("ExportOptions"), [](ProjectWindow* w, const DoorCall&) {
        return Settings(WExportOptions::ShowMe(w));
    });
    // Confirmed stands first in the condition, so with unconfirmed settings the routine is not
    // called at all and the door answers false.
    ProjectDoors::Install(QStringLiteral("ShowRecords"), [](ProjectWindow* w, const DoorCall& c) {
        return Result(Confirmed(c) && ProjectTasks::ShowRecords(w, c.settings, c.all));
    });
    ProjectDoors::Install(QStringLiteral("PrintRecords"), [](ProjectWindow* w, const DoorCall& c) {
        return Result(Confirmed(c) && ProjectTasks::PrintRecords(w, c.settings, c.all));
    });
    ProjectDoors::Install(QStringLiteral("ExportRecords"), [](ProjectWindow* w, const DoorCall& c) {
        return Result(Confirmed(c) && ProjectTasks::ExportRecords(w, c.settings, c.all));
    });
    // The imports take no settings, so no confirmation is asked for here.
    ProjectDoors::Install(QStringLiteral("ImportInterfaceFile"), [](ProjectWindow* w, const DoorCall&) {
        return Result(ProjectTasks::ImportInterfaceFile(w));
    });
    ProjectDoors::Install(QStringLiteral("ImportInterfaceFolder"), [](ProjectWindow* w, const DoorCall&) {
        return Result(ProjectTasks::ImportInterfaceFolder(w));
    });
}
