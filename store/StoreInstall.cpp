/*
 * Hands the core a set of hooks that forward to GeneralTasks, so the core can start project work
 * through CoreSeams.
 */
#include "store/StoreInstall.h"

#include "core/CoreSeams.h"
#include "store/GeneralTasks.h"

void InstallStore()
{
    CoreSeams::Install([](CoreSeams::Hooks& h) {
        h.LoadProject = [] { return GeneralTasks::LoadProject(); };
        h.CreateNewProject = [] { return GeneralTasks::CreateNewProject(); };
        h.CleanupRecordsFolderStructure = [] { GeneralTasks::CleanupRecordsFolderStructure(); };
        h.BringProjectWindowToFront = [](const QString& path) {
            return GeneralTasks::BringProjectWindowToFront(path);
        };
        // recorded may be null; otherwise it becomes true before the window is tried, whatever
        // ShowProjectWindow then returns.
        h.OpenProjectWindow = [](const QString& path, bool* recorded) {
            // The store's opener withdraws the path itself when the window
            // does not come up.
            if (recorded)
                *recorded = true;
            return GeneralTasks::ShowProjectWindow(path);
        };
    });
}
