#include "search/SearchInstall.h"

#include "search/ProjectTasksSearch.h"
#include "search/WExtendedSearch.h"
#include "search/WSearchAndReplace.h"
#include "store/DoorKeys.h"
#include "store/ProjectDoors.h"

namespace {

template <typename Sheet>
ProjectDoors::DoorResult openSheet(ProjectWindow* window, const ProjectDoors::DoorCall&)
{
    ProjectDoors::DoorResult r;
    const bool open = Sheet::For(window, false) != nullptr;
    Sheet* sheet = Sheet::For(window, true);
    r.result = sheet != nullptr;
    if (sheet && !open)
        sheet->ShowMe(window);
    else if (sheet)
        sheet->raise();
    return r;
}

}  // namespace

void InstallSearch()
{
    using ProjectDoors::DoorCall;
    using ProjectDoors::DoorResult;
    ProjectDoors::Install(QStringLiteral("SearchProject"), [](ProjectWindow* window, const DoorCall& call) {
        DoorResult r;
        r.result = ProjectTasks::SearchProject(window, call.settings.Value(DoorKeys::Query).toString(),
                                               nullptr);
        return r;
    });
    // Each sheet binds to the window that asks for it; while one is open
    // over that window it is only brought to the front.
    ProjectDoors::Install(QStringLiteral("ExtendedSearch"), openSheet<WExtendedSearch>);
    ProjectDoors::Install(QStringLiteral("SearchAndReplace"), openSheet<WSearchAndReplace>);
}
