#pragma once
// Registers the settings window with the application core: the settings
// menu command and the start window's settings button open it.
void InstallSettings();
