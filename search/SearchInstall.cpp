#include "search/SearchInstall.h"

#include "search/ProjectTasksSearch.h"
#include "search/WExtendedSearch.h"
#include "search/WSearchAndReplace.h"
#include "store/ProjectDoors.h"

void InstallSearch()
{
    using ProjectDoors::DoorCall;
    using ProjectDoors::DoorResult;
    ProjectDoors::Install(QStringLiteral("SearchProject"), [](ProjectWindow* window, const DoorCall& call) {
        DoorResult r;
        r.result = ProjectTasks::SearchProject(window, call.settings.Value(QStringLiteral("Query")).toString(),
                                               nullptr);
        return r;
    });
    // Each sheet binds to the window that asks for it; while one is open
    // over that window it is only brought to the front.
    ProjectDoors::Install(QStringLiteral("ExtendedSearch"), [](ProjectWindow* window, const DoorCall&) {
        DoorResult r;
        const bool open = WExtendedSearch::For(window, false) != nullptr;
        WExtendedSearch* sheet = WExtendedSearch::For(window, true);
        r.result = sheet != nullptr;
        if (sheet && !open)
            sheet->ShowMe(window);
        else if (sheet)
            sheet->raise();
        return r;
    });
    ProjectDoors::Install(QStringLiteral("SearchAndReplace"), [](ProjectWindow* window, const DoorCall&) {
        DoorResult r;
        const bool open = WSearchAndReplace::For(window, false) != nullptr;
        WSearchAndReplace* sheet = WSearchAndReplace::For(window, true);
        r.result = sheet != nullptr;
        if (sheet && !open)
            sheet->ShowMe(window);
        else if (sheet)
            sheet->raise();
        return r;
    });
}
