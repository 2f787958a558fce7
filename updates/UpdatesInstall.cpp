#include "updates/UpdatesInstall.h"

#include "core/CoreSeams.h"
#include "updates/UpdateSearch.h"
#include "updates/WAboutMe.h"
#include "updates/WUpdatesCheck.h"

void InstallUpdates()
{
    CoreSeams::Install([](CoreSeams::Hooks& h) {
        h.UpdatesCheck = [] { return UpdateSearch::Check(); };
        h.ShowUpdatesCheck = [] { WUpdatesCheck::Instance(); };
        h.ShowAbout = [] { WAboutMe::Instance(); };
    });
}
