// What the playlist view takes in: drops and pastes of music files, catalog items and tracks, at
// the row they were aimed at.
#include "app/playlistview/PlayListView.h"

#include "app/transfer/FileListReaders.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/transfer/PathList.h"
#include "app/document/WaitCursorScope.h"
#include "classlib/ui/CmdUI.h"

BOOL CPlayListView::DropData(const COleDataObject& data, int index)
{
    const ComPtr<IMixManager> mix = Mix();
    // A negative index or a missing mix manager refuses the drop without reading the data.
    if (!mix || index < 0)
        return FALSE;
    CWaitCursorScope wait(*this);
    BOOL reached = FALSE;
    CPathList files;
    // All three formats are tried in turn, each inserted at the same index, so a data object
    // carrying several has each one inserted. TRUE when any of them was read.
    if (ReadDroppedFileList(data, files)) {
        mix->InsertFiles(&files, index);
        reached = TRUE;
    }
    CItemDataSource catalogItems(kCatalogItemIdsFormat);
    if (catalogItems.ReadFromDataObject(data)) {
        mix->InsertCatalogItems(&catalogItems, index);
        reached = TRUE;
    }
    // The list's own tracks move to where they were dropped; they are never copied.
    CItemDataSource tracks(kTrackIdsFormat);
    if (tracks.ReadFromDataObject(data)) {
        mix->MoveTracks(&tracks, index);
        reached = TRUE;
    }
    m_wndList.Invalidate();
    // The selection is cleared and the rows rebuilt even when nothing was read.
    ClearSelectionAndRebuild();
    return reached;
}

void CPlayListView::OnPaste()
{
    PasteAt(GetPasteIndex());
}

void CPlayListView::PasteAt(int index)
{
    const ComPtr<IMixManager> mix = Mix();
    if (!mix || index < 0)
        return;
    CWaitCursorScope wait(*this);
    CItemDataSource catalogItems(kCatalogItemIdsFormat);
    CPathList files;
    // Paste takes one source only, in this order: catalog ids, then a shell file list, then the
    // mix's own copied tracks. If the catalog format is present but cannot be read, nothing else
    // is tried.
    if (catalogItems.IsOnClipboard()) {
        if (catalogItems.PasteFromClipboard())
            mix->InsertCatalogItems(&catalogItems, index);
    } else if (IsFileListOnClipboard()) {
        if (ReadFileListFromClipboard(files))
            mix->InsertFiles(&files, index);
    } else if (mix->CanPasteTracks() == S_OK) {
        mix->PasteTracks(index);
    }
}

BOOL CPlayListView::CanPaste()
{
    const ComPtr<IMixManager> mix = Mix();
    // The same three sources as PasteAt, so paste is enabled exactly when PasteAt has something to
    // try.
    return mix && (CItemDataSource(kCatalogItemIdsFormat).IsOnClipboard() || IsFileListOnClipboard() ||
                   mix->CanPasteTracks() == S_OK);
}

void CPlayListView::OnUpdatePaste(CCmdUI* cmdUI)
{
    if (Mix())
        cmdUI->Enable(CanPaste());
}
