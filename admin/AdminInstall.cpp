#include "admin/AdminInstall.h"

#include "admin/WGetPassword.h"
#include "store/ProjectDoors.h"

namespace {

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
}
