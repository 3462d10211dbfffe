/*
 * The catalog pane: a list of catalog items under a top bar with a category drop-down and a search
 * box, and a preview toolbar at its foot. OnCreate builds the list, both boxes with their tooltips
 * and the preview bar, and any failure aborts the view; the bar is shown as the profile says. The
 * document's UI-update hints arrive in OnUpdate and choose a refresh, redraw or category change by
 * their code. The boxes' notices are sorted out in OnCommand, and their keys are kept from the
 * frame in PreTranslateMessage. Between OnCreate and OnDestroy the view is registered as a drop
 * target.
 */
#include "app/catalogview/CatalogView.h"

#include "app/document/BrennockDoc.h"
#include "app/menus/CategoryMenu.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/document/UiUpdateHint.h"
#include "app/catalogview/CatalogViewSettings.h"
#include "app/resource.h"
#include "classlib/ui/AfxIds.h"
#include "classlib/ui/Menu.h"
#include "classlib/ui/WindowedApp.h"
#include "interfaces/ICatPreviewer.h"
#include "interfaces/ICatalog.h"
#include "interfaces/ICategoryManager.h"

#include <commctrl.h>

IMPLEMENT_DYNCREATE(CCatalogView, CTrackListView)

namespace {

// A bottom-aligned child bar with tooltips and status-bar help text for its buttons.
constexpr DWORD kPreviewBarStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM | CBRS_TOOLTIPS | CBRS_FLYBY;
constexpr UINT kPreviewButtons[] = {ID_CATALOG_PREVIEW, ID_CATALOG_PREVIEW_STOP, ID_CATALOG_PREVIEW_SEEK};
// One picture per button: the count of buttons set on the bar and of images each list starts with.
constexpr int kPreviewImageCount = 3;

// The update codes the view acts on.
enum : uint32_t {
    kUpdateRefreshAll = 1,
    kUpdateRefreshKeepSearch = 2,
    kUpdateRedrawAndSelection = 3,
    kUpdateItemChanged = 4,
    kUpdateCategories = 5,
    kUpdateCurrentCategory = 6,
    kUpdatePreview = 7,
    kUpdateRedrawAll = 8,
    // Codes 9 to 13, like any other unlisted code, fall to the default case and change nothing.
    kUpdateDetachPreview = 14,
};

// The three pictures of `bitmapId` with the preview buttons' mask; an empty list when one is missing.
void LoadPreviewImages(CImageList& list, UINT bitmapId)
{
    CBitmap pictures;
    CBitmap mask;
    if (!pictures.LoadBitmap(bitmapId) || !mask.LoadBitmap(IDB_PREVIEW_BAR_MASK))
        return;
    // Each list gets the strip cut into images of the preview size with the shared mask; if Create
    // fails, the list has no handle and the bar is left without it.
    if (list.Create(kPreviewImageSize.cx, kPreviewImageSize.cy, ILC_COLOR24 | ILC_MASK, kPreviewImageCount, 0))
        ImageList_Add(list, pictures, mask);
}

}  // namespace

// The list's notices are matched by its control id. The seek-ahead command runs the same handler
// as the seek button, and every id of the category range goes to OnToggleCategory.
BEGIN_MESSAGE_MAP(CCatalogView, CTrackListView)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_MESSAGE(WM_CONTEXTMENU, &CCatalogView::OnContextMenu)
ON_NOTIFY(LVN_GETDISPINFOW, IDC_CATALOG_LIST, &CCatalogView::OnGetDispInfo)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_CATALOG_LIST, &CCatalogView::OnItemChanged)
ON_NOTIFY(LVN_ODSTATECHANGED, IDC_CATALOG_LIST, &CCatalogView::OnStateChanged)
ON_NOTIFY(LVN_COLUMNCLICK, IDC_CATALOG_LIST, &CCatalogView::OnColumnClick)
ON_NOTIFY(LVN_BEGINDRAG, IDC_CATALOG_LIST, &CCatalogView::OnBeginDrag)
ON_NOTIFY(NM_DBLCLK, IDC_CATALOG_LIST, &CCatalogView::OnDoubleClick)
ON_COMMAND(ID_CATALOG_PREVIEW, &CCatalogView::OnPreview)
ON_UPDATE_COMMAND_UI(ID_CATALOG_PREVIEW, &CCatalogView::OnUpdatePreview)
ON_COMMAND(ID_CATALOG_PREVIEW_STOP, &CCatalogView::OnPreviewStop)
ON_UPDATE_COMMAND_UI(ID_CATALOG_PREVIEW_STOP, &CCatalogView::OnUpdatePreviewStop)
ON_COMMAND(ID_CATALOG_PREVIEW_SEEK, &CCatalogView::OnPreviewSeek)
ON_UPDATE_COMMAND_UI(ID_CATALOG_PREVIEW_SEEK, &CCatalogView::OnUpdatePreview)
ON_COMMAND(ID_CATALOG_SEEK_AHEAD, &CCatalogView::OnPreviewSeek)
ON_UPDATE_COMMAND_UI(ID_CATALOG_SEEK_AHEAD, &CCatalogView::OnUpdateAlways)
ON_COMMAND(ID_CATALOG_NOTHING, &CCatalogView::OnNothing)
ON_UPDATE_COMMAND_UI(ID_CATALOG_NOTHING, &CCatalogView::OnUpdateAlways)
ON_COMMAND(ID_CATALOG_ADD_TO_PLAYLIST, &CCatalogView::OnAddToPlaylist)
ON_UPDATE_COMMAND_UI(ID_CATALOG_ADD_TO_PLAYLIST, &CCatalogView::OnUpdateAlways)
ON_COMMAND(ID_CATALOG_IMPORT_FILES, &CCatalogView::OnImportFiles)
ON_COMMAND(ID_CATALOG_IMPORT_FOLDER, &CCatalogView::OnImportFolder)
ON_COMMAND(ID_ITEM_PROPERTIES, &CCatalogView::OnProperties)
ON_UPDATE_COMMAND_UI(ID_ITEM_PROPERTIES, &CCatalogView::OnUpdateHasSelection)
ON_COMMAND(ID_EDIT_COPY, &CCatalogView::OnCopy)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &CCatalogView::OnUpdateHasSelection)
ON_COMMAND(ID_EDIT_CUT, &CCatalogView::OnCut)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, &CCatalogView::OnUpdateHasSelection)
ON_COMMAND(ID_EDIT_CLEAR, &CCatalogView::OnDelete)
ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, &CCatalogView::OnUpdateHasSelection)
ON_COMMAND(ID_EDIT_PASTE, &CCatalogView::OnPaste)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, &CCatalogView::OnUpdatePaste)
ON_COMMAND(ID_DEFAULT_TRACK_SETTINGS, &CCatalogView::OnClearTrackSettings)
ON_UPDATE_COMMAND_UI(ID_DEFAULT_TRACK_SETTINGS, &CCatalogView::OnUpdateClearTrackSettings)
ON_COMMAND(ID_CATEGORY_NEW, &CCatalogView::OnNewCategory)
ON_UPDATE_COMMAND_UI(ID_CATEGORY_NEW, &CCatalogView::OnUpdateNewCategory)
ON_COMMAND(ID_CATEGORY_DELETE, &CCatalogView::OnDeleteCategory)
ON_COMMAND_RANGE(ID_CATEGORY_FIRST, ID_CATEGORY_LAST, &CCatalogView::OnToggleCategory)
END_MESSAGE_MAP()

CCatalogView::CCatalogView() : CTrackListView(kCatalogItemIdsFormat) {}

int CCatalogView::OnCreate(LPCREATESTRUCT cs)
{
    // The window itself comes from CView::OnCreate; the list, the boxes and the bar are made here.
    if (CView::OnCreate(cs) == -1)
        return -1;
    // Registered as a drop target before the children exist; OnDestroy revokes it.
    m_dropTarget.Register(this);
    // If any part cannot be made, -1 is returned and the view is not created.
    if (!CreateList(IDC_CATALOG_LIST, kCatalogLayoutValue, IDB_CATALOG_ROWS) || !CreateBoxes() || !CreatePreviewBar())
        return -1;
    CWindowedApp* app = AfxGetWindowedApp();
    // Shown when the profile flag is not 0, when the key is missing (default 1), and when there is
    // no application object.
    ShowPreviewBar(!app || app->GetProfileInt(kCatalogSettings, kShowPreviewBar, 1) != 0);
    return 0;
}

BOOL CCatalogView::CreateBoxes()
{
    // The rectangles are placeholders until Layout places the boxes; for a drop-down combo box the
    // height is that of its open list.
    if (!m_wndCategoryBox.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(0, 0, 100, 400), this,
                                 IDC_CATEGORY_BOX) ||
        !m_wndSearchBox.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL,
                               CRect(0, 0, 100, 100), this, IDC_SEARCH_BOX))
        return FALSE;
    // Both boxes take the list's font, so the top bar matches the rows.
    const LPARAM font = m_wndList.SendMessage(WM_GETFONT);
    m_wndCategoryBox.SendMessage(WM_SETFONT, font, TRUE);
    m_wndSearchBox.SendMessage(WM_SETFONT, font, TRUE);
    CString entire;
    entire.LoadString(IDS_ENTIRE_CATALOG);
    // The entire-catalog entry is item 0 and is selected at the start.
    m_wndCategoryBox.AddString(entire);
    m_wndCategoryBox.SetCurSel(0);
    // If the tooltip control cannot be made, only the tips are lost; the view is still created.
    if (m_wndToolTip.Create(this)) {
        // The control keeps copies of the texts.
        CString categoryTip;
        CString searchTip;
        categoryTip.LoadString(IDS_CATEGORY_BOX_TIP);
        searchTip.LoadString(IDS_SEARCH_BOX_TIP);
        CRect area;
        m_wndCategoryBox.GetClientRect(&area);
        m_wndToolTip.AddTool(&m_wndCategoryBox, categoryTip, area, IDC_CATEGORY_BOX);
        m_wndSearchBox.GetClientRect(&area);
        m_wndToolTip.AddTool(&m_wndSearchBox, searchTip, area, IDC_SEARCH_BOX);
        m_wndToolTip.Activate(TRUE);
    }
    return TRUE;
}

BOOL CCatalogView::CreatePreviewBar()
{
    if (!m_wndPreviewBar.CreateEx(this, TBSTYLE_FLAT, kPreviewBarStyle, RECT{}, AFX_IDW_CONTROLBAR_FIRST))
        return FALSE;
    m_wndPreviewBar.SetOwner(this);
    // Buttons are 7 pixels wider and 6 pixels taller than their pictures.
    m_wndPreviewBar.SetSizes(SIZE{kPreviewImageSize.cx + 7, kPreviewImageSize.cy + 6}, kPreviewImageSize);
    // Without its three buttons the bar counts as failed.
    if (!m_wndPreviewBar.SetButtons(kPreviewButtons, kPreviewImageCount))
        return FALSE;
    LoadPreviewImages(m_previewImages, IDB_PREVIEW_BAR);
    LoadPreviewImages(m_previewHotImages, IDB_PREVIEW_BAR_HOT);
    LoadPreviewImages(m_previewDisabledImages, IDB_PREVIEW_BAR_DISABLED);
    // Each list is handed to the bar only if it was loaded; the normal and disabled lists go
    // through SetImageList, the hot list by message.
    if (m_previewImages.m_hImageList)
        m_wndPreviewBar.SetImageList(m_previewImages, TRUE);
    if (m_previewHotImages.m_hImageList)
        m_wndPreviewBar.SendMessage(TB_SETHOTIMAGELIST, 0, reinterpret_cast<LPARAM>(m_previewHotImages.m_hImageList));
    if (m_previewDisabledImages.m_hImageList)
        m_wndPreviewBar.SetImageList(m_previewDisabledImages, FALSE);
    return TRUE;
}

void CCatalogView::OnDestroy()
{
    // Revoked while the window still exists, pairing the registration in OnCreate.
    m_dropTarget.Revoke();
    CView::OnDestroy();
}

void CCatalogView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    // A minimized or collapsed pane reports a zero size, and nothing is laid out then.
    if (cx <= 0 || cy <= 0)
        return;
    Layout(cx, cy);
    // What the view draws along its width and at its foot: the top bar (its line at the right
    // edge) and the preview strip, which moves with the bottom edge.
    const CRect bar(0, 0, cx, kTopBarHeight);
    ::InvalidateRect(m_hWnd, &bar, TRUE);
    const CRect strip = GetStripRect();
    ::InvalidateRect(m_hWnd, &strip, TRUE);
}

void CCatalogView::ShowPreviewBar(BOOL show)
{
    // The flag is written to the profile on every call, including the call OnCreate makes with the
    // value it has just read.
    m_bPreviewBarShown = show;
    if (CWindowedApp* app = AfxGetWindowedApp())
        app->WriteProfileInt(kCatalogSettings, kShowPreviewBar, show ? 1 : 0);
    if (m_wndPreviewBar.m_hWnd)
        m_wndPreviewBar.ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    CRect client;
    GetClientRect(&client);
    // Laid out now only when the view has a size; otherwise OnSize does it later.
    if (client.Width() > 0 && client.Height() > 0)
        Layout(client.Width(), client.Height());
    Invalidate();
}

BOOL CCatalogView::PreTranslateMessage(MSG* msg)
{
    // Every message passes through the tooltip control so it sees the mouse over the two boxes.
    if (m_wndToolTip.m_hWnd)
        m_wndToolTip.SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
    // The search box keeps its keys (Del, Ctrl+A, Ctrl+C ...) from the frame's accelerators.
    if (m_wndSearchBox.m_hWnd &&
        (msg->hwnd == m_wndSearchBox.m_hWnd || ::GetParent(msg->hwnd) == m_wndSearchBox.m_hWnd)) {
        ::TranslateMessage(msg);
        ::DispatchMessageW(msg);
        // TRUE ends the pre-translation, so the frame's accelerators never see the message; the
        // parent test covers the edit control inside the box.
        return TRUE;
    }
    // Esc and Enter close the category box's open list (Esc keeping the category, Enter taking
    // the highlighted one) before the frame's keys of the same name could act on them.
    if (m_wndCategoryBox.m_hWnd && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) &&
        (msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN) &&
        (msg->hwnd == m_wndCategoryBox.m_hWnd || ::GetParent(msg->hwnd) == m_wndCategoryBox.m_hWnd) &&
        m_wndCategoryBox.SendMessage(CB_GETDROPPEDSTATE) != 0) {
        ::TranslateMessage(msg);
        ::DispatchMessageW(msg);
        // Only while the list is open: Esc and Enter on a closed box still reach the frame.
        return TRUE;
    }
    return CView::PreTranslateMessage(msg);
}

BOOL CCatalogView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT control = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // A nonzero lParam marks a notice from a control, not a menu or accelerator command with the
    // same id.
    if (lParam && control == IDC_SEARCH_BOX) {
        if (code == CBN_EDITCHANGE || code == CBN_SELCHANGE) {
            // Typing passes FALSE, and a pick from the box's list passes TRUE.
            OnSearchChanged(code == CBN_SELCHANGE);
            return TRUE;
        }
        if (code == CBN_KILLFOCUS) {
            OnSearchKillFocus();
            // The flat box lowers its border when it hears of the focus leaving.
            CView::OnCommand(wParam, lParam);
            return TRUE;
        }
        // Other search-box notices take the normal route.
        return CView::OnCommand(wParam, lParam);
    }
    if (lParam && control == IDC_CATEGORY_BOX) {
        // Moving through the open list only highlights: the category is applied when a choice
        // ends (Enter or a click in the list, an arrow key on the closed box: the system says so
        // with CBN_SELENDOK), and a list closed without one (Esc) shows the current category again.
        if (code == CBN_SELENDOK)
            OnCategoryChanged();
        else if (code == CBN_SELENDCANCEL)
            ShowCurrentCategory();
        else if (code != CBN_SELCHANGE)
            CView::OnCommand(wParam, lParam);  // the flat box's focus and close-up
        return TRUE;
    }
    return CView::OnCommand(wParam, lParam);
}

void CCatalogView::OnUpdate(CView*, LPARAM hint, CObject* hintObject)
{
    // Only UI-update hints of the CUiUpdateHint class act, and only once the list has a window;
    // hints that come earlier are dropped.
    if (hint != HINT_UI_UPDATE || !hintObject || !hintObject->IsKindOf(RUNTIME_CLASS(CUiUpdateHint)) ||
        !m_wndList.m_hWnd)
        return;
    const auto* update = static_cast<const CUiUpdateHint*>(hintObject);
    switch (update->code) {
    case kUpdateRefreshAll:
        // A rebuilt list (after a deletion, an import) lists the category whole: a search the
        // box still shows is applied again to it. A new category ends the search first.
        if (ReapplySearch())
            break;
        RefreshRows(TRUE);
        break;
    case kUpdateRefreshKeepSearch:
        RefreshRows(FALSE);
        break;
    case kUpdateRedrawAndSelection:
        m_wndList.RedrawAllRows();
        RebuildSelection();
        break;
    case kUpdateItemChanged:
        // The hint's value names the item to redraw.
        RedrawItemById(update->value);
        break;
    case kUpdateCategories:
        RebuildCategoryBox();
        break;
    case kUpdateCurrentCategory:
        SelectCurrentCategory();
        break;
    case kUpdatePreview:
        RepaintStrip();
        break;
    case kUpdateRedrawAll:
        m_wndList.RedrawAllRows();
        break;
    case kUpdateDetachPreview:
        // There is nothing to detach when the engine has no catalog previewer.
        if (const ComPtr<ICatPreviewer> previewer = QueryEngine<ICatPreviewer>(IID_ICatPreviewer))
            previewer->Detach();
        break;
    default:
        break;
    }
}

LRESULT CCatalogView::OnContextMenu(WPARAM, LPARAM lParam)
{
    CMenu menu;
    // If the menu cannot be loaded, or has no first popup, nothing is shown.
    if (!menu.LoadMenu(IDR_CATALOG_MENU))
        return 0;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return 0;
    const POINT point = ContextMenuPoint(lParam);
    // Items are only enabled here; the rest keep the state the menu resource gives them. With a
    // selection, the five item commands are enabled, default track settings only when the catalog
    // answers S_OK for the selection, and the category submenu gets the categories for it.
    if (m_selection.GetCount() > 0) {
        for (UINT id : {UINT(ID_CATALOG_PREVIEW), UINT(ID_CATALOG_ADD_TO_PLAYLIST), UINT(ID_EDIT_CLEAR),
                        UINT(ID_EDIT_COPY), UINT(ID_ITEM_PROPERTIES)})
            popup->EnableMenuItem(id, MF_BYCOMMAND | MF_ENABLED);
        const ComPtr<ICatalog> catalog = QueryEngine<ICatalog>(EngineIid::Catalog);
        if (catalog && catalog->HasDefaultTrackSettings(&m_selection) == S_OK)
            popup->EnableMenuItem(ID_DEFAULT_TRACK_SETTINGS, MF_BYCOMMAND | MF_ENABLED);
        if (CMenu* categories = popup->GetSubMenu(kContextCategoryPosition))
            AppendCategoryItems(categories->GetSafeHmenu(), QueryEngine<ICategoryManager>(IID_ICategoryManager).get(),
                                &m_selection);
    }
    // Select All needs at least one row, selected or not; the popup is tracked with this view's
    // window as its owner.
    if (m_wndList.GetItemCount() > 0)
        popup->EnableMenuItem(ID_EDIT_SELECT_ALL, MF_BYCOMMAND | MF_ENABLED);
    ::TrackPopupMenu(popup->GetSafeHmenu(), TPM_RIGHTBUTTON, point.x, point.y, 0, m_hWnd, nullptr);
    return 0;
}
