#pragma once
// Installs the doors and seams of every folder above the core, lowest
// first: the project store, the project window, then the subsystems.
void InstallEverything();
