// The openers of the catalog's text list and of the default track settings: each asks for the file
// with the system's dialog and makes the catalog's calls; without the catalog they do nothing. UI
// thread only.
#pragma once

#include "classlib/ui/Wnd.h"

#include <unknwn.h>

// Imports a catalog text list: the file, then ICatalog::StartImportTextList under the progress
// dialog.
void RunImportCatalogTextList(IUnknown* engine, CWnd* parent);
// Exports the catalog's listed items as a text list that the import reads back. The list holds
// only what the catalog view shows: when a category or the search text `searchText` narrows it,
// the user is told so (and how to export every item), as well as how many items were left out
// because their paths cannot be written in the code page.
void RunExportCatalogTextList(IUnknown* engine, CWnd* parent, const wchar_t* searchText);
// Loads a file of stored tracks into the catalog's default track settings.
void RunImportDefaultTrackSettings(IUnknown* engine, CWnd* parent);
