#pragma once
// Installs the project store's seams into the core: opening and creating a
// project, the start-up sweep of record folders, a new project window.
void InstallStore();
