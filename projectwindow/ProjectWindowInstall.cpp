/*
 * Registers a factory that makes a new WProjectView at each call, and a hook that recognises such
 * windows by qobject_cast.
 */
#include "projectwindow/ProjectWindowInstall.h"

#include "core/CoreSeams.h"
#include "projectwindow/WProjectView.h"
#include "store/GeneralTasks.h"

void InstallProjectWindow()
{
    GeneralTasks::SetProjectWindowFactory([]() -> ProjectWindow* { return new WProjectView(); });
    CoreSeams::Install([](CoreSeams::Hooks& h) {
        h.IsProjectWindow = [](const QWidget* w) { return qobject_cast<const WProjectView*>(w) != nullptr; };
    });
}
