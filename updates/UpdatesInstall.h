#pragma once
// Installs the update check and the about box behind the core's seams:
// UpdatesCheck (the search), ShowUpdatesCheck (the update window) and
// ShowAbout (the about box).
void InstallUpdates();
