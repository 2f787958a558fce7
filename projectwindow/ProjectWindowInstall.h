#pragma once
// Installs the project window: the store makes its windows with it, and the
// core tells project windows from its own.
void InstallProjectWindow();
