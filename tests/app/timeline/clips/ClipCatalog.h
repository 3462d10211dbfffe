// The real catalog's side of the clip lane's tests, kept apart from the view's headers (the engine
// has a musical-time class of the same name as the program's).
#pragma once

#include "interfaces/IBrennock.h"

#include <windows.h>

#include <string>

// Makes a catalog item of the file through the engine's catalog, as an import does (for a video
// file, the item's picture comes from the video library's media services); the item's id, or -1
// when the catalog refused the file or took no picture from it.
LONG AddCatalogItemWithPicture(IBrennock* engine, const std::wstring& path);
