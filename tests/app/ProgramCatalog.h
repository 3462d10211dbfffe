// The catalog that the program's engine keeps in the engine data folder, which the engine tests
// share: files a test made catalog items of leave it again between runs of the program.
#pragma once

#include <string>
#include <vector>

// Removes the catalog items of the files (their analysis and saved track settings with them).
// Runs the engine in this process: never while the program runs (the engine's mutex lets one
// process at a time hold it).
void ForgetCatalogFiles(const std::vector<std::wstring>& paths);

// Waits until the analysis of every file (each a catalog item) is stored, running it in this
// process where the program left it unfinished. Files without an identity have no stored
// analysis and are not waited for. False when a file is no catalog item or the time ran out.
// Never while the program runs.
bool WaitForStoredAnalysis(const std::vector<std::wstring>& paths, DWORD ms);
