#pragma once
// Installs the search doors of the project window: the quick search
// (SearchProject), the advanced-search and the search-and-replace sheets.
void InstallSearch();
