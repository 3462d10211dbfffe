/*
 * Shows the catalog's video clips and the montage side by side in two owner-data list views, which
 * ask for each row's title and thumbnail as they draw it. A timer drains the library's update
 * queue, and each known code resizes, redraws or re-reads a list. Selected rows are mirrored into
 * id lists: catalog ids to drag or add, and montage clip ids to remove. The catalog, queue and
 * montage are queried in OnInitDialog and every reference is dropped in OnDestroy; outside that
 * span every count is 0.
 */
#include "app/video/VideoMontageDlg.h"

#include "app/document/BstrResult.h"
#include "app/resource.h"
#include "app/video/MontageThumbnails.h"
#include "classlib/core/WinApp.h"
#include "classlib/ui/Menu.h"

#include <windowsx.h>

BEGIN_MESSAGE_MAP(CVideoMontageDlg, CUVResizeDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_MESSAGE(WM_CONTEXTMENU, &CVideoMontageDlg::OnContextMenu)
ON_NOTIFY(LVN_GETDISPINFOW, IDC_MONTAGE_CLIPS, &CVideoMontageDlg::OnClipDispInfo)
ON_NOTIFY(LVN_GETDISPINFOW, IDC_MONTAGE_ENTRIES, &CVideoMontageDlg::OnMontageDispInfo)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_MONTAGE_CLIPS, &CVideoMontageDlg::OnClipSelectionChanged)
ON_NOTIFY(LVN_ODSTATECHANGED, IDC_MONTAGE_CLIPS, &CVideoMontageDlg::OnClipSelectionChanged)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_MONTAGE_ENTRIES, &CVideoMontageDlg::OnMontageSelectionChanged)
ON_NOTIFY(LVN_ODSTATECHANGED, IDC_MONTAGE_ENTRIES, &CVideoMontageDlg::OnMontageSelectionChanged)
ON_NOTIFY(LVN_BEGINDRAG, IDC_MONTAGE_CLIPS, &CVideoMontageDlg::OnClipBeginDrag)
ON_NOTIFY(LVN_KEYDOWN, IDC_MONTAGE_ENTRIES, &CVideoMontageDlg::OnMontageKeyDown)
ON_COMMAND(ID_MONTAGE_ADD_CLIPS, &CVideoMontageDlg::OnAddClips)
ON_COMMAND(ID_EDIT_CLEAR, &CVideoMontageDlg::OnRemoveClips)
END_MESSAGE_MAP()

namespace {

// The library's update codes (what changed in its catalog or montage).
constexpr int kClipsRefilled = 1;
constexpr int kClipsChanged = 2;
constexpr int kClipsRedraw = 3;
constexpr int kClipItemChanged = 4;
constexpr int kClipsRepaint = 8;
constexpr int kMontageChanged = 40;
// Video items only, sorted by title ascending.
constexpr DWORD kVideoItemFlag = 2;
constexpr WORD kTitleAttribute = 1;
constexpr UINT kTitleColumnText = 40095;
constexpr int kTitleColumnWidth = 300;
// A library that keeps posting cannot hold the dialog in one tick.
constexpr int kMostUpdatesPerTick = 1000;

constexpr DWORD kListExtendedStyle = LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB;

// Copies at most length - 1 characters and always ends them with a null; a null text copies as
// empty.
void CopyText(const wchar_t* text, wchar_t* buffer, int length)
{
    if (buffer && length > 0)
        lstrcpynW(buffer, text ? text : L"", length);
}

// Shows the wait cursor for one scope and puts back the cursor it replaced when the scope ends.
class WaitCursor {
public:
    WaitCursor() : m_old(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(m_old); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR m_old;
};

}  // namespace

DWORD CMontageDropTarget::OnDragEnter(CWnd*, COleDataObject* dataObject, DWORD, POINT)
{
    return m_dialog.MontageDragEffect(dataObject);
}

DWORD CMontageDropTarget::OnDragOver(CWnd*, COleDataObject* dataObject, DWORD, POINT)
{
    return m_dialog.MontageDragEffect(dataObject);
}

BOOL CMontageDropTarget::OnDrop(CWnd*, COleDataObject* dataObject, DWORD, POINT)
{
    return m_dialog.DropOnMontage(dataObject);
}

// Without the host interface m_host stays empty, so OnInitDialog queries nothing and both lists
// stay at 0 rows.
CVideoMontageDlg::CVideoMontageDlg(IBrennock* engine)
    : CUVResizeDialog(IDD_VIDEO_MONTAGE), m_engine(ComPtr<IBrennock>::copy(engine))
{
    m_engine.query(IID_IAttachedObject, m_host);
}

// FALSE when the window cannot be made. With owner data the list keeps only a row count and
// fetches each row's text and image through LVN_GETDISPINFOW.
BOOL CVideoMontageDlg::CreateList(CUVListCtrl& list, UINT id, DWORD viewStyle, const RECT& rect)
{
    // The dialog owns the image lists; the lists only show them.
    const DWORD style =
        WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LVS_OWNERDATA | LVS_SHAREIMAGELISTS | viewStyle;
    if (!list.Create(style, rect, this, id))
        return FALSE;
    list.SetExtendedStyle(kListExtendedStyle);
    list.KeepVerticalBarShown();
    list.SendMessage(CCM_SETUNICODEFORMAT, TRUE);
    list.ApplyToolkitFont();
    CString title;
    title.LoadString(kTitleColumnText);
    list.InsertColumn(0, title, LVCFMT_LEFT, kTitleColumnWidth);
    return TRUE;
}

BOOL CVideoMontageDlg::OnInitDialog()
{
    CUVResizeDialog::OnInitDialog();
    // Started before the interfaces are had; OnTimer does nothing while there is no queue.
    SetTimer(kMontageTimer, kMontageTimerMs);
    RECT area{};
    // Its screen rectangle is mapped into client coordinates; without the marker the area stays
    // all zero.
    if (HWND marker = ::GetDlgItem(m_hWnd, IDC_MONTAGE_AREA)) {
        ::GetWindowRect(marker, &area);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&area), 2);
    }
    // Halves: an area from 10 to 410 gives 210, with the clips on 10 to 210 and the montage on 210
    // to 410.
    const LONG middle = area.left + (area.right - area.left) / 2;
    const RECT left{area.left, area.top, middle, area.bottom};
    const RECT right{middle, area.top, area.right, area.bottom};
    // When either list cannot be made the dialog still opens, but with no anchors, interfaces,
    // queued updates or drop target.
    if (!CreateList(m_wndClips, IDC_MONTAGE_CLIPS, LVS_ICON, left) ||
        !CreateList(m_wndMontage, IDC_MONTAGE_ENTRIES, LVS_REPORT | LVS_ALIGNLEFT, right))
        return TRUE;
    m_resize.SetControlAnchor(IDC_MONTAGE_CLIPS, m_wndClips.m_hWnd, UVAnchor{0, 0, 0.5f, 1});
    m_resize.SetControlAnchor(IDC_MONTAGE_ENTRIES, m_wndMontage.m_hWnd, UVAnchor{0.5f, 0, 1, 1});

    if (m_host) {
        m_host.query(IID_ICatDisplayItemMgr, m_catalog);
        m_host.query(IID_IUiUpdateQueue, m_queue);
        m_host.query(IID_IVideoMontage, m_montage);
    }
    // Only video items, sorted by title: row n of the clips list is item n of this filtered,
    // sorted catalog, as ClipAt reads it.
    if (m_catalog) {
        m_catalog->SetFlagFilter(kVideoItemFlag);
        m_catalog->Sort(kTitleAttribute, TRUE);
    }
    // Both lists are first filled through the queue, on a later timer tick, not here.
    if (m_queue) {
        m_queue->PostUpdate(kMontageChanged, 0, FALSE);
        m_queue->PostUpdate(kClipsRefilled, 0, FALSE);
    }
    m_dropTarget.Register(&m_wndMontage);
    m_resize.AutoLoadPlacement(kMontagePlacementSection);
    return TRUE;
}

void CVideoMontageDlg::OnDestroy()
{
    // Timer and drop target go first so that no tick or drop reaches the dialog once its window is
    // gone.
    KillTimer(kMontageTimer);
    m_dropTarget.Revoke();
    CUVResizeDialog::OnDestroy();
    // The dialog's references to the library go with its window, whenever the object itself goes.
    m_montage.reset();
    m_queue.reset();
    m_catalog.reset();
    m_host.reset();
    m_engine.reset();
}

void CVideoMontageDlg::OnTimer(UINT_PTR id)
{
    if (id != kMontageTimer || !m_queue)
        return;
    int code = 0;
    int value = 0;
    // At most kMostUpdatesPerTick updates a tick; the rest stay queued for the next.
    for (int n = 0; n < kMostUpdatesPerTick && m_queue && m_queue->PopUpdate(&code, &value) == S_OK; ++n) {
        HandleClipUpdate(code, value);
        HandleMontageUpdate(code);
    }
}

// No catalog, a failed call or a negative count all give 0, so callers size lists and loop on it
// directly.
int CVideoMontageDlg::ClipCount() const
{
    int count = 0;
    if (!m_catalog || FAILED(m_catalog->GetCount(&count)) || count < 0)
        return 0;
    return count;
}

int CVideoMontageDlg::MontageCount() const
{
    int count = 0;
    if (!m_montage || FAILED(m_montage->GetClipCount(&count)) || count < 0)
        return 0;
    return count;
}

// Empty when there is no catalog or the call fails; the display handlers then show an empty title
// and a blank thumbnail.
ComPtr<ICatDisplayItem> CVideoMontageDlg::ClipAt(int row) const
{
    ComPtr<ICatDisplayItem> item;
    if (m_catalog && FAILED(m_catalog->GetItemAt(row, item.put())))
        item.reset();
    return item;
}

ComPtr<IVideoMontageClip> CVideoMontageDlg::MontageEntryAt(int row) const
{
    ComPtr<IVideoMontageClip> clip;
    if (m_montage && FAILED(m_montage->GetClip(row, clip.put())))
        clip.reset();
    return clip;
}

void CVideoMontageDlg::HandleClipUpdate(int code, int value)
{
    switch (code) {
    case kClipsRefilled: {
        const int count = ClipCount();
        // Every thumbnail goes, as rows may now hold other items; each is made again when its row
        // is next drawn.
        m_clipImages.Reset(m_wndClips, count);
        m_wndClips.SetItemCount(count, 0);
        m_wndClips.UpdateWindow();
        m_wndClips.SendMessage(LVM_ARRANGE, LVA_DEFAULT);
        RefreshClipSelection();
        break;
    }
    case kClipsChanged: {
        const int count = ClipCount();
        m_clipImages.Reset(m_wndClips, count);
        m_wndClips.SetItemCount(count, LVSICF_NOSCROLL);
        RedrawAll(m_wndClips);
        RefreshClipSelection();
        break;
    }
    case kClipsRedraw:
        RedrawAll(m_wndClips);
        RefreshClipSelection();
        break;
    case kClipItemChanged:
        // Scans for the first row whose item id equals the value and redraws only it; its
        // thumbnail, already made, is not remade.
        for (int row = 0, count = ClipCount(); row < count; ++row) {
            DWORD id = 0;
            const ComPtr<ICatDisplayItem> item = ClipAt(row);
            if (item && SUCCEEDED(item->GetId(&id)) && id == static_cast<DWORD>(value)) {
                m_wndClips.RedrawItems(row, row);
                break;
            }
        }
        break;
    case kClipsRepaint:
        RedrawAll(m_wndClips);
        break;
    default:
        break;
    }
}

void CVideoMontageDlg::HandleMontageUpdate(int code)
{
    // Any montage entry may show the changed item, so all rows are redrawn; thumbnails already
    // made stay.
    if (code == kClipItemChanged) {
        RedrawAll(m_wndMontage);
        RefreshMontageSelection();
    } else if (code == kMontageChanged) {
        const int count = MontageCount();
        m_montageImages.Reset(m_wndMontage, count);
        m_wndMontage.SetItemCount(count, LVSICF_NOSCROLL);
        RefreshMontageSelection();
    }
}

void CVideoMontageDlg::RedrawAll(CUVListCtrl& list)
{
    const int count = list.GetItemCount();
    if (count > 0)
        list.RedrawItems(0, count - 1);
}

// Goes from the entry to its catalog id and then to the catalog item; the result is empty when any
// step fails.
ComPtr<ICatDisplayItem> CVideoMontageDlg::MontageItemAt(int row) const
{
    ComPtr<ICatDisplayItem> item;
    DWORD catalogId = 0;
    const ComPtr<IVideoMontageClip> clip = MontageEntryAt(row);
    if (clip && m_catalog && SUCCEEDED(clip->GetCatalogId(&catalogId)) &&
        FAILED(m_catalog->GetItemById(catalogId, item.put())))
        item.reset();
    return item;
}

void CVideoMontageDlg::OnClipDispInfo(NMHDR* header, LRESULT* result)
{
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
    LVITEMW& item = info->item;
    const ComPtr<ICatDisplayItem> clip = ClipAt(item.iItem);
    if (item.mask & LVIF_TEXT) {
        BstrResult title;
        if (clip && SUCCEEDED(clip->GetAttribute(kTitleAttribute, title.put())))
            CopyText(title.get(), item.pszText, item.cchTextMax);
        else
            CopyText(L"", item.pszText, item.cchTextMax);
    }
    if (item.mask & LVIF_IMAGE) {
        // The image index is the row: CListThumbnails makes each row's image only the first time
        // it is asked, blank when the item is missing.
        m_clipImages.Make(item.iItem, clip.get());
        item.iImage = item.iItem;
    }
    *result = 0;
}

void CVideoMontageDlg::OnMontageDispInfo(NMHDR* header, LRESULT* result)
{
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
    LVITEMW& item = info->item;
    const ComPtr<ICatDisplayItem> catalogItem = MontageItemAt(item.iItem);
    if (item.mask & LVIF_TEXT) {
        BstrResult title;
        if (catalogItem && SUCCEEDED(catalogItem->GetAttribute(kTitleAttribute, title.put())))
            CopyText(title.get(), item.pszText, item.cchTextMax);
        else
            CopyText(L"", item.pszText, item.cchTextMax);
    }
    if (item.mask & LVIF_IMAGE) {
        m_montageImages.Make(item.iItem, catalogItem.get());
        item.iImage = item.iItem;
    }
    *result = 0;
}

void CVideoMontageDlg::RefreshClipSelection()
{
    m_clipSelection.RemoveAll();
    // Rebuilt in row order; a row whose item or id cannot be had is left out, so the list can be
    // shorter than the selection.
    for (int row = m_wndClips.GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = m_wndClips.GetNextItem(row, LVNI_SELECTED)) {
        DWORD id = 0;
        const ComPtr<ICatDisplayItem> item = ClipAt(row);
        if (item && SUCCEEDED(item->GetId(&id)))
            m_clipSelection.Add(id);
    }
}

void CVideoMontageDlg::RefreshMontageSelection()
{
    m_montageCatalogIds.RemoveAll();
    m_montageClipIds.RemoveAll();
    for (int row = m_wndMontage.GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = m_wndMontage.GetNextItem(row, LVNI_SELECTED)) {
        DWORD catalogId = 0;
        DWORD clipId = 0;
        const ComPtr<IVideoMontageClip> clip = MontageEntryAt(row);
        // Both ids or neither: the two lists stay parallel, index n of each belonging to the same
        // entry.
        if (clip && SUCCEEDED(clip->GetCatalogId(&catalogId)) && SUCCEEDED(clip->GetClipId(&clipId))) {
            m_montageCatalogIds.Add(catalogId);
            m_montageClipIds.Add(clipId);
        }
    }
}

// Mapped to LVN_ODSTATECHANGED as well, since an owner-data list reports a change over a range of
// rows only by that code.
void CVideoMontageDlg::OnClipSelectionChanged(NMHDR*, LRESULT* result)
{
    RefreshClipSelection();
    *result = 0;
}

void CVideoMontageDlg::OnMontageSelectionChanged(NMHDR*, LRESULT* result)
{
    RefreshMontageSelection();
    *result = 0;
}

void CVideoMontageDlg::OnClipBeginDrag(NMHDR*, LRESULT* result)
{
    // Re-read so the drag carries the rows selected at this moment.
    RefreshClipSelection();
    m_clipSelection.DoDragDrop();
    *result = 0;
}

void CVideoMontageDlg::OnMontageKeyDown(NMHDR* header, LRESULT* result)
{
    if (reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey == VK_DELETE)
        OnRemoveClips();
    *result = 0;
}

LRESULT CVideoMontageDlg::OnContextMenu(WPARAM wParam, LPARAM lParam)
{
    const HWND over = reinterpret_cast<HWND>(wParam);
    UINT menuId = 0;
    // The menu depends on the list under the click; elsewhere the default handling applies.
    if (over == m_wndClips.m_hWnd)
        menuId = IDR_MONTAGE_CLIP_MENU;
    else if (over == m_wndMontage.m_hWnd)
        menuId = IDR_MONTAGE_MENU;
    else
        return Default();
    CMenu menu;
    if (!menu.LoadMenu(menuId))
        return 0;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return 0;
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // (-1, -1) means the menu was asked for from the keyboard; it then opens at the list's
    // top-left corner.
    if (point.x == -1 && point.y == -1) {
        point = POINT{0, 0};
        ::ClientToScreen(over, &point);
    }
    ::TrackPopupMenu(popup->GetSafeHmenu(), TPM_RIGHTBUTTON, point.x, point.y, 0, m_hWnd, nullptr);
    return 0;
}

void CVideoMontageDlg::OnAddClips()
{
    if (m_montage)
        m_montage->AddClips(&m_clipSelection, 0);
}

void CVideoMontageDlg::OnRemoveClips()
{
    if (!m_montage)
        return;
    WaitCursor wait;
    // Removal uses the entries' clip ids from RefreshMontageSelection, not their catalog ids.
    m_montage->RemoveClips(&m_montageClipIds);
}

DWORD CVideoMontageDlg::MontageDragEffect(COleDataObject* dataObject) const
{
    // Copy whenever the data object offers the selection's format, nothing otherwise.
    return dataObject && dataObject->IsDataAvailable(m_clipSelection.GetFormat()) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

BOOL CVideoMontageDlg::DropOnMontage(COleDataObject* dataObject)
{
    // The montage sees this stack list only for the length of AddClips. FALSE without a data
    // object or a whole list; TRUE even with no montage.
    CItemDataSource dropped(kCatalogItemIdsFormat);
    if (!dataObject || !dropped.ReadFromDataObject(*dataObject))
        return FALSE;
    if (m_montage) {
        WaitCursor wait;
        m_montage->AddClips(&dropped, 0);
    }
    return TRUE;
}
