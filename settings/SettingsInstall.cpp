/*
 * Hands the application core a hook that shows the one shared settings window.
 */
#include "settings/SettingsInstall.h"

#include "core/CoreSeams.h"
#include "settings/WManageConfiguration.h"

void InstallSettings()
{
    CoreSeams::Install([](CoreSeams::Hooks& h) {
        h.ShowSettings = [] { WManageConfiguration::Instance()->Show(); };
    });
}
