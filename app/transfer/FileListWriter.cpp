/*
 * Packs the paths into one wide CF_HDROP block, a DROPFILES header followed by the names, and
 * hands that block to the data source.
 */
#include "app/transfer/FileListWriter.h"

#include <shlobj.h>

#include <cstring>
#include <string>

#include "classlib/com/UniqueHandle.h"
#include "classlib/ole/GlobalLock.h"

BOOL CacheFileList(COleDataSource& dataSource, const CPathList& paths)
{
    // Each name ends in a NUL and an empty name ends the list; an empty path would end it early.
    std::wstring names;
    for (INT_PTR index = 0; index < paths.m_paths.GetCount(); ++index) {
        const CString& path = paths.m_paths.GetAt(index);
        if (path.IsEmpty())
            continue;
        names.append(path.GetString(), static_cast<size_t>(path.GetLength()));
        names += L'\0';
    }
    if (names.empty())
        return FALSE;
    // This second NUL is the empty name that ends the list: paths a and b give a, NUL, b, NUL,
    // NUL.
    names += L'\0';
    const SIZE_T size = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    UniqueGlobal block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size));
    if (!block)
        return FALSE;
    {
        CGlobalLock lock(block.get());
        auto* header = static_cast<DROPFILES*>(lock.Data());
        if (!header)
            return FALSE;
        header->pFiles = sizeof(DROPFILES);
        header->fWide = TRUE;
        std::memcpy(reinterpret_cast<BYTE*>(header) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
    }
    // The data source owns the block from here; release stops UniqueGlobal from freeing it, as it
    // does free it on the early returns above.
    dataSource.CacheGlobalData(CF_HDROP, block.release());
    return TRUE;
}
