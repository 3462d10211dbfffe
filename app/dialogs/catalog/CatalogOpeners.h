// The openers of the catalog dialogs: each runs its dialog over the engine object it is given and
// makes the engine calls of the answer. Commands call them; without the engine service they
// need, they do nothing. UI thread only.
#pragma once

#include "classlib/ui/Wnd.h"
#include "interfaces/IItemIdList.h"

#include <unknwn.h>

// Clean-up: the choice, then the task followed by the progress dialog. Both boxes cleared: the
// engine refuses and nothing more happens.
void RunCatalogCleanup(IUnknown* engine, CWnd* parent);
// A new category. A name the catalog cannot store (empty, or with a comma: categories are
// stored as a comma-separated list) is explained and the dialog opens again with the name.
// TRUE when a category was added, its name then in `addedName` when one is given.
BOOL RunAddCategory(IUnknown* engine, CWnd* parent, CString* addedName = nullptr);
// Deleting the chosen category.
void RunDeleteCategory(IUnknown* engine, CWnd* parent);
// Deleting catalog items, with or without their music files: asks unless the profile says to
// act as the last time ("Catalog Delete Repeat"), and remembers the answer when asked to.
void RunDeleteCatalogItems(IUnknown* engine, IItemIdList* ids, CWnd* parent);
