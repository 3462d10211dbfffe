// The shell's file list (CF_HDROP) offered on the clipboard: what a cut of catalog items leaves
// there, so that the catalog's and the playlist's Paste (and the shell) take the files again.
#pragma once

#include <windows.h>

#include "app/transfer/PathList.h"
#include "classlib/ole/OleDataSource.h"

// Stores the paths, in order, as a wide file list in the data source; FALSE (nothing cached) for
// an empty list or when the block cannot be allocated.
BOOL CacheFileList(COleDataSource& dataSource, const CPathList& paths);
