#pragma once
// Installs the project administration: the password prompt, the project
// information window, the backups window and the password generator behind
// the project window's doors, and the recent-projects window behind the
// core's seam.
void InstallAdmin();
