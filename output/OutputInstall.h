#pragma once
// Installs the output and import doors of the project window: the three
// option sheets, showing, printing and exporting records, and the imports.
void InstallOutput();
