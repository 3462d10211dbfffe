// CVideoMontageDlg: the modeless "Video Montage Builder". Its left list shows the video clips of
// the library's clip catalog (sorted by title, with thumbnails), its right list the montage; clips
// reach the montage by a drag onto the right list or the left list's "Add to Video Montage", and
// leave it by Delete. Both lists are owner-data: every row is asked of the library as it is drawn,
// and the library's changes arrive through its own update queue, polled every 25 ms.
#pragma once

#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/video/MontageThumbnails.h"
#include "classlib/com/ComPtr.h"
#include "classlib/ole/OleDropTarget.h"
#include "interfaces/IAttachedObject.h"
#include "interfaces/IBrennock.h"
#include "interfaces/ICatDisplayItemMgr.h"
#include "interfaces/IUiUpdateQueue.h"
#include "interfaces/IVideoMontage.h"
#include "toolkit/controls/list/ListCtrl.h"
#include "toolkit/controls/resize/ResizeDialog.h"

inline constexpr UINT_PTR kMontageTimer = 100;
inline constexpr UINT kMontageTimerMs = 25;
inline constexpr wchar_t kMontagePlacementSection[] = L"Video Montage Dialog";

class CVideoMontageDlg;

// Hands every drag over the montage list to the dialog.
class CMontageDropTarget : public COleDropTarget {
public:
    explicit CMontageDropTarget(CVideoMontageDlg& dialog) : m_dialog(dialog) {}
    DWORD OnDragEnter(CWnd* wnd, COleDataObject* dataObject, DWORD keyState, POINT point) override;
    DWORD OnDragOver(CWnd* wnd, COleDataObject* dataObject, DWORD keyState, POINT point) override;
    BOOL OnDrop(CWnd* wnd, COleDataObject* dataObject, DWORD dropEffect, POINT point) override;

private:
    CVideoMontageDlg& m_dialog;
};

class CVideoMontageDlg : public CUVResizeDialog {
public:
    // Keeps a reference to the engine object and to its video montage host (the library's object).
    explicit CVideoMontageDlg(IBrennock* engine);

    // Copy when the drag carries catalog item ids. Dropped files would be read and then thrown
    // away, so a file drag is refused rather than promised a copy.
    DWORD MontageDragEffect(COleDataObject* dataObject) const;
    // The dragged catalog items appended to the montage; FALSE when the drag carries none.
    BOOL DropOnMontage(COleDataObject* dataObject);

    CUVListCtrl& GetClipList() { return m_wndClips; }
    CUVListCtrl& GetMontageList() { return m_wndMontage; }

protected:
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id);
    void OnDestroy();
    // Enter in a list does not close the builder; Esc and the close box do.
    void OnOK() override {}
    // Made with new: the object goes with its window.
    void PostNcDestroy() override { delete this; }
    void OnClipDispInfo(NMHDR* header, LRESULT* result);
    void OnMontageDispInfo(NMHDR* header, LRESULT* result);
    void OnClipSelectionChanged(NMHDR* header, LRESULT* result);
    void OnMontageSelectionChanged(NMHDR* header, LRESULT* result);
    void OnClipBeginDrag(NMHDR* header, LRESULT* result);
    void OnMontageKeyDown(NMHDR* header, LRESULT* result);
    LRESULT OnContextMenu(WPARAM wParam, LPARAM lParam);
    void OnAddClips();
    void OnRemoveClips();

private:
    BOOL CreateList(CUVListCtrl& list, UINT id, DWORD viewStyle, const RECT& rect);
    void HandleClipUpdate(int code, int value);
    void HandleMontageUpdate(int code);
    void RedrawAll(CUVListCtrl& list);
    void RefreshClipSelection();
    void RefreshMontageSelection();
    int ClipCount() const;
    int MontageCount() const;
    ComPtr<ICatDisplayItem> ClipAt(int row) const;
    ComPtr<IVideoMontageClip> MontageEntryAt(int row) const;
    // The catalog item of montage entry `row`.
    ComPtr<ICatDisplayItem> MontageItemAt(int row) const;

    ComPtr<IBrennock> m_engine;
    ComPtr<IAttachedObject> m_host;
    ComPtr<ICatDisplayItemMgr> m_catalog;
    ComPtr<IUiUpdateQueue> m_queue;
    ComPtr<IVideoMontage> m_montage;
    CUVListCtrl m_wndClips;
    CUVListCtrl m_wndMontage;
    CListThumbnails m_clipImages;
    CListThumbnails m_montageImages;
    CItemDataSource m_clipSelection{kCatalogItemIdsFormat};
    CItemDataSource m_montageCatalogIds{kCatalogItemIdsFormat};
    CItemDataSource m_montageClipIds{kVideoClipIdsFormat};
    CMontageDropTarget m_dropTarget{*this};

    DECLARE_MESSAGE_MAP()
};
