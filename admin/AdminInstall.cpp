/*
 * Puts the administration windows behind named doors and one core hook, so that callers reach them
 * without including their headers. Each door handler shows its window for the project window it is
 * given and wraps the bool it gets back in a DoorResult. The lambdas capture nothing, so no window
 * is held between calls.
 */
#include "admin/AdminInstall.h"

#include "admin/WGetPassword.h"
#include "admin/WOpenRecentFile.h"
#include "admin/WPasswordTool.h"
#include "admin/WProjectInformation.h"
#include "admin/WRestoreFromBackups.h"
#include "core/CoreSeams.h"
#include "store/ProjectDoors.h"

namespace {

// Sets the result field alone; the rest of a DoorResult keeps its defaults.
ProjectDoors::DoorResult answer(bool result)
{
    ProjectDoors::DoorResult r;
    r.result = result;
    return r;
}

}  // namespace

void InstallAdmin()
{
    ProjectDoors::Install(QStringLiteral("GetPassword"), [](ProjectWindow* view, const ProjectDoors::DoorCall&) {
        return answer(WGetPassword::ShowMe(view));
    });
    ProjectDoors::Install(QStringLiteral("ProjectInformation"),
                          [](ProjectWindow* view, const ProjectDoors::DoorCall&) {
                              return answer(WProjectInformation::For(view)->ShowMe());
                          });
    ProjectDoors::Install(QStringLiteral("RestoreFromBackups"),
                          [](ProjectWindow* view, const ProjectDoors::DoorCall&) {
                              return answer(WRestoreFromBackups::For(view)->ShowMe());
                          });
    // For already shows the tool; ShowMe2 then only makes the record editor of this view the
    // target.
    ProjectDoors::Install(QStringLiteral("ShowPasswordTool"), [](ProjectWindow* view, const ProjectDoors::DoorCall&) {
        return answer(WPasswordTool::For(view)->ShowMe2(view));
    });
    CoreSeams::Install([](CoreSeams::Hooks& h) { h.ShowOpenRecent = [] { WOpenRecentFile::Instance()->ShowMe(); }; });
}
