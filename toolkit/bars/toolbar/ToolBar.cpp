/*
 * Extends the common-controls toolbar into a dockable control bar. The bar acts as its own notify
 * parent, so drop-downs, custom drawing and Customize-dialog notifications all reach OnNotify
 * here. Buttons come from a toolbar resource or an id list. Per-command extras (drop-down menus,
 * colours, handlers) live in m_buttonInfos and captions in m_texts; child controls sit over
 * separators whose width matches them. Button state is packed as state << 16 | style with the
 * enabled bit flipped, and GetButtonStyle, SetButtonStyle and the command-update object all rely
 * on that. Layout changes only set m_bLayoutPending until GetItemRect runs PerformLayout.
 */
#include "toolkit/bars/toolbar/ToolBar.h"

#include "classlib/core/WinApp.h"
#include "classlib/ui/CmdUI.h"
#include "classlib/ui/DockContext.h"
#include "classlib/ui/FrameWnd.h"
#include "classlib/ui/ImageList.h"
#include "toolkit/bars/docking/ChildMoves.h"
#include "toolkit/bars/look/CommandImages.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/look/MappedBitmap.h"
#include "toolkit/bars/menus/MenuState.h"
#include "toolkit/bars/menus/PopupMenu.h"
#include "toolkit/bars/toolbar/ExpButton.h"
#include "toolkit/bars/toolbar/ToolBarEditor.h"
#include "toolkit/controls/colour/ColorPopupWnd.h"
#include "toolkit/controls/customize/CommandIconMap.h"
#include "toolkit/controls/customize/CustomizeSession.h"
#include "toolkit/controls/customize/ToolbarEntry.h"
#include "toolkit/controls/customize/keyboard/ShortcutMenuText.h"

#include <windowsx.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CUVToolBar, CUVControlBar)

BEGIN_MESSAGE_MAP(CUVToolBar, CUVControlBar)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_MESSAGE(WM_NCCREATE, &CUVToolBar::OnNcCreate)
ON_MESSAGE(WM_NCCALCSIZE, &CUVToolBar::OnNcCalcSize)
ON_MESSAGE(WM_PAINT, &CUVToolBar::OnToolbarPaint)
ON_MESSAGE(WM_UV_TOOLBAR_LAYOUT, &CUVToolBar::OnLayoutRequest)
ON_MESSAGE(WM_UV_COLOR_POPUP_CLOSED, &CUVToolBar::OnColorPopupClosed)
ON_MESSAGE(WM_UV_COLOR_CHOSEN, &CUVToolBar::OnColorChosen)
ON_MESSAGE(WM_LBUTTONDOWN, &CUVToolBar::OnLButtonDown)
ON_MESSAGE(WM_NCHITTEST, &CUVToolBar::OnNcHitTest)
ON_MESSAGE(WM_SIZE, &CUVToolBar::OnSize)
ON_MESSAGE(WM_LBUTTONUP, &CUVToolBar::OnLButtonUp)
ON_MESSAGE(WM_SYSCOLORCHANGE, &CUVToolBar::OnSysColorChange)
ON_MESSAGE(WM_SETFONT, &CUVToolBar::OnFontOrSettingChange)
ON_MESSAGE(WM_SETTINGCHANGE, &CUVToolBar::OnFontOrSettingChange)
END_MESSAGE_MAP()

namespace {

// Separators are 6 pixels wide on a flat bar and with common controls 4.72, else 8.
int SeparatorWidth(DWORD controlStyle)
{
    // The result becomes a separator's iBitmap, which the control uses as the separator's width.
    return ((controlStyle & TBSTYLE_FLAT) || uvAfxData.GetComCtlVersion() == 0x40048) ? 6 : 8;
}

}  // namespace

UVColorPopupFactory& GetUVColorPopupFactory()
{
    // The factory is held in a static that callers can replace through the returned reference;
    // when it is null, CreateDropDownPopup opens nothing.
    static UVColorPopupFactory factory = &CUVColorPopupWnd::OpenForToolBar;
    return factory;
}

CUVToolBar::CUVToolBar()
{
    // All borders start at zero; Create passes the current values to CreateEx.
    m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
}

CUVToolBar::~CUVToolBar()
{
    // The editor and the window go before the lists they read; the expand button with its window.
    m_pEditor.reset();
    if (m_hWnd)
        DestroyWindow();
}

BOOL CUVToolBar::Create(CWnd* parent, DWORD style, UINT id)
{
    // Create always asks for the flat control style.
    return CreateEx(parent, TBSTYLE_FLAT, style, RECT{m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder},
                    id);
}

BOOL CUVToolBar::CreateEx(CWnd* parent, DWORD controlStyle, DWORD style, RECT borders, UINT id)
{
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_BAR_CLASSES};
    InitCommonControlsEx(&init);
    SetBorders(borders);
    // The CBRS_ bits stay in m_dwStyle and are removed from the window style. The CCS_ bits stop
    // the control from sizing or moving itself, because the docking code places the bar.
    m_dwStyle = style & CBRS_ALL;
    const DWORD windowStyle = (style & ~CBRS_ALL) | controlStyle | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN |
                              CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
    if (!CWnd::Create(TOOLBARCLASSNAMEW, nullptr, windowStyle, RECT{0, 0, 0, 0}, parent, id))
        return FALSE;
    CWinApp* app = AfxGetApp();
    // Without an application object, a fixed name and an empty company are used. The entry
    // combines the name and the bar id; for example, name Edit and id 59392 give Edit-Bar59392.
    const CString appName = app ? CString(app->m_pszAppName) : CString(L"Carrowfold");
    const CString company = app ? CString(app->m_pszRegistryKey) : CString();
    m_strProfileKey.Format(L"Software\\%s\\%s\\Settings", company.GetString(), appName.GetString());
    m_strBarEntry.Format(L"%s-Bar%d", appName.GetString(), static_cast<int>(id));
    return TRUE;
}

LRESULT CUVToolBar::OnNcCreate(WPARAM, LPARAM)
{
    // The control's own WM_NCCREATE runs first, because its data only exists afterwards and the
    // two messages need it.
    const LRESULT result = Default();
    // A TBBUTTON is 32 bytes in this 64-bit program, not the 20 of a 32-bit one.
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    // The bar is its own notify parent: it draws and drops down its buttons itself.
    SendMessage(TB_SETPARENT, reinterpret_cast<WPARAM>(m_hWnd));
    return result;
}

int CUVToolBar::OnCreate(LPCREATESTRUCT cs)
{
    if (CUVControlBar::OnCreate(cs) == -1)
        return -1;
    // SetSizes called before the window existed only stored the sizes, so they are sent to the
    // control here.
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(m_sizeImage.cx, m_sizeImage.cy));
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(m_sizeButton.cx, m_sizeButton.cy));
    // The expand button starts hidden.
    if (HasExpandButton()) {
        m_pExpButton = std::make_unique<CUVExpButton>(this);
        if (!m_pExpButton->Create(RECT{0, 0, 0, 0}))
            return -1;
        m_pExpButton->ShowWindow(SW_HIDE);
    }
    // The Customize dialog's pages list the toolbars by their entries.
    CUVCustomizeSession::GetInstance()
        ->GetList(CUVCustomizeSession::enumerateToolbars)
        .Add(
            [](void* bar, LPARAM enumerator) {
                // The enumerator's callback receives the bar's reset handler, built into a fresh
                // entry on each call.
                const auto* report = reinterpret_cast<const UVToolbarEnumerator*>(enumerator);
                CUVToolbarEntry entry;
                report->function(report->object, static_cast<CUVToolBar*>(bar)->GetResetHandler(entry));
            },
            this);
    // The Commands page shows each command with the image a bar gives it.
    CUVCustomizeSession::GetInstance()
        ->GetList(CUVCustomizeSession::fillCommandIcons)
        .Add(
            [](void* bar, LPARAM icons) {
                static_cast<CUVToolBar*>(bar)->AddCommandIcons(*reinterpret_cast<CUVCommandIconMap*>(icons));
            },
            this);
    // The Toolbars page follows every toolbar's visibility, name and end.
    AddVisibilityObserver(
        [](void*, CUVControlBar* bar, BOOL visible) {
            UVToolbarVisibility change{bar->m_hWnd, visible};
            CUVCustomizeSession::GetInstance()
                ->GetList(CUVCustomizeSession::toolbarVisibility)
                .CallAllWithArg(reinterpret_cast<LPARAM>(&change));
        },
        this);
    return 0;
}

void CUVToolBar::OnDestroy()
{
    // The editor goes first so it handles no messages while the bar tears down.
    m_pEditor.reset();
    // An open colour popup goes first: it reports its closing to the bar (which forgets it) and
    // deletes itself, so nothing is freed twice.
    if (m_pPopup && ::IsWindow(m_pPopup->m_hWnd))
        m_pPopup->DestroyWindow();
    // The layout is saved only for a customizable bar with a profile key, and not while a restore
    // is still pending.
    if (m_bCustomizable && !m_strProfileKey.IsEmpty() && !m_bStateToRestore)
        SaveState(L"Settings", m_strBarEntry);
    // The bar leaves the session's lists before listeners are told its handle is gone.
    CUVCustomizeSession::GetInstance()->RemoveObserver(this);
    CUVCustomizeSession::GetInstance()
        ->GetList(CUVCustomizeSession::toolbarDestroyed)
        .CallAllWithArg(reinterpret_cast<LPARAM>(m_hWnd));
    CUVControlBar::OnDestroy();
}

LRESULT CUVToolBar::OnNcCalcSize(WPARAM, LPARAM lParam)
{
    auto* rect = reinterpret_cast<RECT*>(lParam);
    // The client area is the window rectangle minus the bar's inside borders for its orientation;
    // returning 0 keeps the client origin at the top-left.
    CalcInsideRect(*rect, (m_dwStyle & CBRS_ORIENT_HORZ) != 0);
    return 0;
}

void CUVToolBar::SetOwner(CWnd* owner)
{
    CControlBar::SetOwner(owner);
}

void CUVToolBar::SetSizes(SIZE button, SIZE image)
{
    // An existing XP-look list-style bar makes buttons 4 pixels narrower.
    if (m_hWnd && UsesXPLook() && (GetStyle() & TBSTYLE_LIST))
        button.cx -= 4;
    m_sizeButton = button;
    m_sizeImage = image;
    // Before the window exists, the sizes are only stored; OnCreate sends them.
    if (!m_hWnd)
        return;
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(image.cx, image.cy));
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(button.cx, button.cy));
    Invalidate();
}

BOOL CUVToolBar::SetButtons(const UINT* ids, int count)
{
    // Every button and the overflow list are cleared before the new set is added.
    while (SendMessage(TB_BUTTONCOUNT) > 0)
        SendMessage(TB_DELETEBUTTON, 0);
    m_hiddenButtons.clear();
    int image = 0;
    const int separator = SeparatorWidth(GetStyle());
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        button.fsState = TBSTATE_ENABLED;
        // A null id array gives count buttons with command 0. In an array, id 0 means a separator.
        const UINT id = ids ? ids[i] : 0;
        if (ids && id == 0) {
            button.fsStyle = BTNS_SEP;
            button.iBitmap = separator;
        } else {
            button.idCommand = static_cast<int>(id);
            // Image indexes count only real buttons; for example, ids {10, 0, 11} give images 0
            // and 1.
            button.iBitmap = image++;
        }
        if (!SendMessage(TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button)))
            return FALSE;
    }
    // The layout is deferred until GetItemRect or the next layout pass.
    m_bLayoutPending = TRUE;
    return TRUE;
}

BOOL CUVToolBar::LoadToolBar(UINT resourceId)
{
    // The resource is looked for in the resource module first, then in the executable; the bitmap
    // is then loaded from whichever module held it.
    HINSTANCE module = uvAfxData.m_hResources ? uvAfxData.m_hResources : GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(resourceId), MAKEINTRESOURCEW(kToolbarResourceType));
    if (!found) {
        module = GetModuleHandleW(nullptr);
        found = FindResourceW(module, MAKEINTRESOURCEW(resourceId), MAKEINTRESOURCEW(kToolbarResourceType));
    }
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const auto* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    UVToolbarResource layout;
    if (!data || !ReadToolbarResource(data, SizeofResource(module, found), layout))
        return FALSE;
    auto images = std::make_unique<CImageList>();
    CBitmap bitmap;
    bitmap.Attach(LoadImageW(module, MAKEINTRESOURCEW(resourceId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bitmap.GetSafeHandle() ||
        !images->Create(layout.width, layout.height, ILC_COLOR32 | ILC_MASK, static_cast<int>(layout.ids.size()), 10) ||
        images->Add(bitmap, kImageMaskColor) < 0)
        return FALSE;
    // The module and id are kept so OnSysColorChange can reload the bitmap and OnButtonDropDown
    // can load menus.
    m_hResourceModule = module;
    m_nResourceId = resourceId;
    // Buttons are 7 pixels larger than their images in each direction.
    SetSizes(SIZE{layout.width + 7, layout.height + 7}, SIZE{layout.width, layout.height});
    if (!SetButtons(layout.ids.data(), static_cast<int>(layout.ids.size())))
        return FALSE;
    // The bar takes ownership only after the buttons are set; the list it held before is freed
    // here.
    m_pImages = std::move(images);
    SetImageList(m_pImages->GetSafeHandle(), TRUE);
    return TRUE;
}

void CUVToolBar::SetImageList(HIMAGELIST list, BOOL normal)
{
    // The images are registered per command with the shared image table before the control gets
    // the list; only the normal list is kept in m_hImages.
    GetUVCommandImages().AddFromToolbar(m_hWnd, list, normal);
    SendMessage(normal ? TB_SETIMAGELIST : TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(list));
    if (normal)
        m_hImages = list;
}

int CUVToolBar::GetButtonCount() const
{
    return static_cast<int>(SendMessage(TB_BUTTONCOUNT));
}

int CUVToolBar::CommandToIndex(UINT command) const
{
    return static_cast<int>(SendMessage(TB_COMMANDTOINDEX, command));
}

UINT CUVToolBar::GetItemID(int index) const
{
    TBBUTTON button{};
    SendMessage(TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button));
    return static_cast<UINT>(button.idCommand);
}

void CUVToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& image) const
{
    TBBUTTON button{};
    SendMessage(TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button));
    id = static_cast<UINT>(button.idCommand);
    style = GetButtonStyle(index);
    image = button.iBitmap;
}

BOOL CUVToolBar::GetButton(int index, TBBUTTON* button) const
{
    // Fails on a null pointer or a bad index.
    if (!button || !SendMessage(TB_GETBUTTON, index, reinterpret_cast<LPARAM>(button)))
        return FALSE;
    // The enabled bit is flipped, so in the returned state a set TBSTATE_ENABLED means disabled.
    button->fsState ^= TBSTATE_ENABLED;
    return TRUE;
}

UINT CUVToolBar::GetButtonStyle(int index) const
{
    TBBUTTON button{};
    if (!GetButton(index, &button))
        return 0;
    // Packs the state into the high word and the style into the low byte. For example, an enabled
    // checked check button (state 0x05, style 0x02) reads as 0x00010002.
    return (static_cast<UINT>(button.fsState) << 16) | button.fsStyle;
}

void CUVToolBar::SetButtonStyle(int index, UINT style)
{
    TBBUTTON button{};
    if (!SendMessage(TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button)))
        return;
    const BYTE newStyle = LOBYTE(style);
    // Reverses the flip from GetButton, so a style read by GetButtonStyle writes back unchanged.
    const BYTE newState = static_cast<BYTE>(HIWORD(style) ^ TBSTATE_ENABLED);
    // Nothing is done when neither style nor state changes, which avoids rebuilding the button.
    if (button.fsStyle == newStyle && button.fsState == newState)
        return;
    button.fsStyle = newStyle;
    button.fsState = newState;
    ReplaceButton(index, button);
}

void CUVToolBar::ReplaceButton(int index, const TBBUTTON& button)
{
    TBBUTTON old{};
    Control(TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&old));
    // Hidden from redraw while the button is replaced.
    const DWORD windowStyle = GetStyle();
    // The WS_VISIBLE bit is cleared directly, without ShowWindow, so nothing repaints while the
    // button is briefly missing.
    SetWindowLongPtrW(m_hWnd, GWL_STYLE, windowStyle & ~WS_VISIBLE);
    SendMessage(TB_DELETEBUTTON, index);
    SendMessage(TB_INSERTBUTTONW, index, reinterpret_cast<LPARAM>(&button));
    SetWindowLongPtrW(m_hWnd, GWL_STYLE, windowStyle);
    // A control over the button follows the button when its hidden flag changes.
    if ((old.fsState ^ button.fsState) & TBSTATE_HIDDEN)
        ShowControlOf(index, !(button.fsState & TBSTATE_HIDDEN));
    m_bLayoutPending = TRUE;
    Invalidate();
}

HWND CUVToolBar::GetControl(UINT command) const
{
    // Command 0 never matches, because plain separators have no control.
    if (command == 0)
        return nullptr;
    for (HWND control : m_controls) {
        if (IsWindow(control) && static_cast<UINT>(::GetDlgCtrlID(control)) == command)
            return control;
    }
    return nullptr;
}

void CUVToolBar::ShowControlOf(int index, BOOL shown)
{
    TBBUTTON button{};
    Control(TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button));
    HWND control = (button.fsStyle & BTNS_SEP) ? GetControl(static_cast<UINT>(button.idCommand)) : nullptr;
    // A control lent to the chevron popup stays there until the popup gives it back.
    if (!control || ::GetParent(control) != m_hWnd || !::IsWindowVisible(control) == !shown)
        return;
    ::ShowWindow(control, shown ? SW_SHOWNA : SW_HIDE);
}

BOOL CUVToolBar::PositionControl(CWnd* control)
{
    if (!control || !IsWindow(control->m_hWnd))
        return FALSE;
    // The control's dialog id must equal a button's command, and that button is turned into a
    // separator as wide as the control.
    const UINT command = static_cast<UINT>(control->GetDlgCtrlID());
    const int index = command ? CommandToIndex(command) : -1;
    if (index < 0)
        return FALSE;
    // Each handle is registered only once.
    if (std::find(m_controls.begin(), m_controls.end(), control->m_hWnd) == m_controls.end())
        m_controls.push_back(control->m_hWnd);
    RECT window;
    ::GetWindowRect(control->m_hWnd, &window);
    TBBUTTON button{};
    Control(TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button));
    // The button is rebuilt and the bar resized only when it is not yet a separator of the
    // control's width.
    if (!(button.fsStyle & BTNS_SEP) || button.iBitmap != window.right - window.left) {
        button.fsStyle = BTNS_SEP;
        button.iBitmap = window.right - window.left;
        ReplaceButton(index, button);
        Control(TB_AUTOSIZE);
    }
    PlaceControls();
    return TRUE;
}

void CUVToolBar::PlaceControls()
{
    // With no controls, the bar skips the pruning and moving work.
    if (m_controls.empty())
        return;
    // Handles of destroyed controls are dropped.
    std::erase_if(m_controls, [](HWND control) { return !IsWindow(control); });
    UVChildMoves moves;
    for (HWND control : m_controls) {
        // A control that is not the bar's child (for example one lent to the chevron popup) is
        // left where it is.
        const int index = ::GetParent(control) == m_hWnd ? CommandToIndex(::GetDlgCtrlID(control)) : -1;
        if (index < 0)
            continue;
        TBBUTTON button{};
        RECT rect{};
        Control(TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button));
        // Controls over hidden buttons, or buttons without a rectangle, are hidden instead of
        // moved.
        if ((button.fsState & TBSTATE_HIDDEN) || !Control(TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rect))) {
            ShowControlOf(index, FALSE);
            continue;
        }
        // Over the button, centred on its height.
        RECT window;
        ::GetWindowRect(control, &window);
        const int height = window.bottom - window.top;
        // Centres the control vertically; for example, a 22-pixel button and an 18-pixel control
        // give a top of rect.top + 2.
        const int top = rect.top + (rect.bottom - rect.top - height) / 2;
        moves.Move(control, RECT{rect.left, top, rect.left + (window.right - window.left), top + height},
                   SWP_SHOWWINDOW);
    }
}

// Places the controls, then has the frame lay out its bars again, since control widths can change
// the bar's size.
void CUVToolBar::RepositionControls()
{
    PlaceControls();
    if (CFrameWnd* frame = GetParentFrame())
        frame->RecalcLayout();
}

// By index: separators share command id 0, so a state asked for by command would be the first
// separator's.
BYTE CUVToolBar::GetButtonState(int index) const
{
    TBBUTTON button{};
    if (!SendMessage(TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button)))
        return 0;
    return button.fsState;
}

// Takes the control's raw state, without the enabled flip that SetButtonStyle applies.
void CUVToolBar::SetButtonState(int index, BYTE state)
{
    TBBUTTON button{};
    if (!SendMessage(TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button)) || button.fsState == state)
        return;
    TBBUTTONINFOW info{};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_BYINDEX | TBIF_STATE;
    info.fsState = state;
    SendMessage(TB_SETBUTTONINFOW, index, reinterpret_cast<LPARAM>(&info));
    // The layout is redone only when the hidden flag changes, because only that moves other
    // buttons.
    if ((button.fsState ^ state) & TBSTATE_HIDDEN) {
        ShowControlOf(index, !(state & TBSTATE_HIDDEN));
        m_bLayoutPending = TRUE;
    }
}

void CUVToolBar::SetButtonText(UINT command, const wchar_t* text)
{
    // Captions are kept in the bar's own map, not in the control; a null or empty text removes the
    // entry.
    if (text && *text)
        m_texts[command] = text;
    else
        m_texts.erase(command);
    m_bLayoutPending = TRUE;
    Invalidate();
}

CString CUVToolBar::GetButtonText(UINT command) const
{
    const auto it = m_texts.find(command);
    return it == m_texts.end() ? CString() : it->second;
}

CRect CUVToolBar::GetItemRect(int index)
{
    // The pending layout is done first so the rectangle is current; an empty rectangle is returned
    // for a bad index.
    if (m_bLayoutPending)
        PerformLayout();
    RECT rect{};
    if (!SendMessage(TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rect)))
        return CRect();
    return CRect(rect);
}

SIZE CUVToolBar::GetItemSize() const
{
    const DWORD size = static_cast<DWORD>(SendMessage(TB_GETBUTTONSIZE));
    // The control packs width in the low word and height in the high word.
    return SIZE{LOWORD(size), HIWORD(size)};
}

CUVToolBarButtonInfo* CUVToolBar::FindButtonInfo(UINT command)
{
    for (CUVToolBarButtonInfo& info : m_buttonInfos) {
        if (info.command == command)
            return &info;
    }
    return nullptr;
}

CUVToolBarButtonInfo& CUVToolBar::SetButtonInfo(const CUVToolBarButtonInfo& info)
{
    // Replaces the info for the same command, or appends a new one, and returns the stored copy.
    CUVToolBarButtonInfo* existing = FindButtonInfo(info.command);
    if (existing) {
        *existing = info;
    } else {
        m_buttonInfos.push_back(info);
        existing = &m_buttonInfos.back();
    }
    if (info.flags & CUVToolBarButtonInfo::isDropDown)
        SendMessage(TB_SETEXTENDEDSTYLE, 0, SendMessage(TB_GETEXTENDEDSTYLE) | TBSTYLE_EX_DRAWDDARROWS);
    return *existing;
}

void CUVToolBar::SetButtonDropped(int index, BOOL dropped)
{
    // m_dropped stays sorted with no duplicates, so IsButtonDropped can use a binary search.
    const auto it = std::lower_bound(m_dropped.begin(), m_dropped.end(), index);
    const bool present = it != m_dropped.end() && *it == index;
    if (dropped && !present)
        m_dropped.insert(it, index);
    else if (!dropped && present)
        m_dropped.erase(it);
}

BOOL CUVToolBar::IsButtonDropped(int index) const
{
    return std::binary_search(m_dropped.begin(), m_dropped.end(), index);
}

BOOL CUVToolBar::UsesXPLook() const
{
    return uvAfxData.m_bXPLook && !m_bClassicForced;
}

void CUVToolBar::EnableDocking(DWORD dockStyle)
{
    // Any saved layout is restored once before the bar takes part in docking.
    RestoreStateOnce();
    CUVControlBar::EnableDocking(dockStyle);
}

void CUVToolBar::EnableDockingWithStyle(DWORD dockStyle, DWORD barStyle)
{
    SetBarStyle(GetBarStyle() | barStyle);
    EnableDocking(dockStyle);
}

INT_PTR CUVToolBar::OnToolHitTest(POINT point, TOOLINFOW* info) const
{
    const int count = GetButtonCount();
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        RECT rect{};
        if (!SendMessage(TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button)) || (button.fsStyle & BTNS_SEP) ||
            (button.fsState & TBSTATE_HIDDEN) || !SendMessage(TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&rect)))
            continue;
        // The rectangle is grown by one pixel so its right and bottom edges also hit.
        const RECT grown{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
        if (!PtInRect(&grown, point))
            continue;
        if (info) {
            info->hwnd = m_hWnd;
            info->uId = static_cast<UINT_PTR>(button.idCommand);
            info->rect = rect;
            info->lpszText = LPSTR_TEXTCALLBACKW;
        }
        // Tooltips only while the option is on; fly-by texts always.
        if (info && uvAfxData.m_bToolTips != 1)
            return -1;
        return button.idCommand;
    }
    return -1;
}

LRESULT CUVToolBar::OnNcHitTest(WPARAM, LPARAM)
{
    // The gripper and borders answer like the face: a press there drags the bar.
    return HTCLIENT;
}

LRESULT CUVToolBar::OnLButtonDown(WPARAM, LPARAM lParam)
{
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // A press off every button (on the bar's own face) drags the bar.
    if (m_pDockContext && OnToolHitTest(point, nullptr) == -1 &&
        SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(&point)) < 0) {
        POINT screen = point;
        ClientToScreen(m_hWnd, &screen);
        m_pDockContext->StartDrag(screen);
        return 0;
    }
    return Default();
}

BOOL CUVToolBar::PreTranslateMessage(MSG* msg)
{
    if (m_pEditor && m_pEditor->FilterMessage(msg))
        return TRUE;
    return CUVControlBar::PreTranslateMessage(msg);
}

LRESULT CUVToolBar::OnLButtonUp(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    // Releases any capture the control kept after the click, then repaints.
    if (GetCapture() == m_hWnd)
        ReleaseCapture();
    Invalidate();
    return result;
}

LRESULT CUVToolBar::OnFontOrSettingChange(WPARAM, LPARAM)
{
    // Common controls 4.72 and later treat a flat or transparent bar's font and setting changes
    // apart: the control handles them as a plain bar's, and the bar keeps its styles.
    const DWORD style = GetStyle();
    const DWORD kept = TBSTYLE_FLAT | TBSTYLE_TRANSPARENT;
    if (uvAfxData.GetComCtlVersion() < 0x40048 || !(style & kept))
        return Default();
    // The kept bits are removed for the default handling and added back afterwards, on top of
    // whatever style the control set.
    SetWindowLongPtrW(m_hWnd, GWL_STYLE, style & ~kept);
    const LRESULT result = Default();
    SetWindowLongPtrW(m_hWnd, GWL_STYLE, GetStyle() | (style & kept));
    return result;
}

LRESULT CUVToolBar::OnSysColorChange(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    // The bar's own images again, their standard colours in the new scheme; images added since
    // (a state's icons) stay.
    HBITMAP mapped = (m_nResourceId && m_hImages) ? LoadMappedBitmap(m_hResourceModule, m_nResourceId) : nullptr;
    if (!mapped)
        return result;
    CBitmap bitmap;
    bitmap.Attach(mapped);
    CImageList fresh;
    if (fresh.Create(m_sizeImage.cx, m_sizeImage.cy, ILC_COLOR32 | ILC_MASK, 0, 10) &&
        fresh.Add(bitmap, GetSysColor(COLOR_BTNFACE)) >= 0) {
        // Only the first min(new, current) images are replaced, one icon at a time into the same
        // list handle, so the control and the image table keep a valid list.
        const int count = std::min(ImageList_GetImageCount(fresh.GetSafeHandle()), ImageList_GetImageCount(m_hImages));
        for (int i = 0; i < count; ++i) {
            HICON icon = ImageList_GetIcon(fresh.GetSafeHandle(), i, ILD_NORMAL);
            if (icon) {
                ImageList_ReplaceIcon(m_hImages, i, icon);
                DestroyIcon(icon);
            }
        }
        GetUVCommandImages().AddFromToolbar(m_hWnd, m_hImages, TRUE);
        Invalidate();
    }
    return result;
}

LRESULT CUVToolBar::OnColorPopupMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Colour-popup messages go to the owner; with no owner, 0 is returned.
    if (CWnd* owner = GetOwner())
        return owner->SendMessage(message, wParam, lParam);
    return 0;
}

LRESULT CUVToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // While customising, the edit controller sees every message first.
    LRESULT result = 0;
    // While customising, the editor may consume any message and supply its result.
    if (m_pEditor && m_pEditor->HandleMessage(message, wParam, lParam, &result))
        return result;
    // The colour popup's other messages are its owner's business.
    if (message >= WM_UV_COLOR_POPUP_FIRST && message <= WM_UV_COLOR_POPUP_LAST && message != WM_UV_COLOR_CHOSEN &&
        message != WM_UV_COLOR_POPUP_CLOSED)
        return OnColorPopupMessage(message, wParam, lParam);
    result = CUVControlBar::WindowProc(message, wParam, lParam);
    // Tooltip notifications get the command's shortcut added after the default handling.
    if (message == WM_NOTIFY)
        UVAddShortcutToTip(reinterpret_cast<NMHDR*>(lParam));
    // A successful rename is reported with the bar's handle and new text to every toolbarRenamed
    // listener.
    if (message == WM_SETTEXT && result) {
        UVToolbarRename rename{m_hWnd, reinterpret_cast<const wchar_t*>(lParam)};
        CUVCustomizeSession::GetInstance()
            ->GetList(CUVCustomizeSession::toolbarRenamed)
            .CallAllWithArg(reinterpret_cast<LPARAM>(&rename));
    }
    return result;
}

// The command-update object of the bar's buttons.
class CUVToolCmdUI : public CCmdUI {
public:
    // With keepEnabled, Enable(FALSE) leaves buttons enabled.
    CUVToolCmdUI(CUVToolBar* bar, BOOL keepEnabled) : m_pBar(bar), m_bKeepEnabled(keepEnabled) {}

    void Enable(BOOL on) override
    {
        // m_bEnableChanged tells DoUpdate a handler acted, so it does not disable the button for
        // lack of one.
        m_bEnableChanged = TRUE;
        const UINT style = m_pBar->GetButtonStyle(static_cast<int>(m_nIndex));
        // Undoes the enabled flip to get the control's real state, which SetButtonState expects.
        BYTE state = static_cast<BYTE>(HIWORD(style) ^ TBSTATE_ENABLED);
        // Whole drop-downs stay enabled, and every button while the Customize dialog runs.
        if (on || m_bKeepEnabled || (LOBYTE(style) & BTNS_WHOLEDROPDOWN))
            state |= TBSTATE_ENABLED;
        else
            state &= ~TBSTATE_ENABLED;
        m_pBar->SetButtonState(static_cast<int>(m_nIndex), state);
    }
    void SetCheck(int check) override
    {
        const UINT style = m_pBar->GetButtonStyle(static_cast<int>(m_nIndex));
        BYTE state = static_cast<BYTE>(HIWORD(style) ^ TBSTATE_ENABLED);
        // 1 checks, 2 makes indeterminate and 0 clears both.
        state &= ~(TBSTATE_CHECKED | TBSTATE_INDETERMINATE);
        if (check == 1)
            state |= TBSTATE_CHECKED;
        else if (check == 2)
            state |= TBSTATE_INDETERMINATE;
        // A checked state on a plain button first gives it the check style, keeping its other
        // style bits and state.
        if (check != 0 && !(LOBYTE(style) & BTNS_CHECK))
            m_pBar->SetButtonStyle(static_cast<int>(m_nIndex), (style & 0xFFFF0000) | LOBYTE(style) | BTNS_CHECK);
        m_pBar->SetButtonState(static_cast<int>(m_nIndex), state);
    }
    // Button captions are not changed by command updates.
    void SetText(const wchar_t*) override {}

private:
    CUVToolBar* m_pBar;
    BOOL m_bKeepEnabled;
};

void CUVToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    CUVCustomizeSession* session = CUVCustomizeSession::GetInstance();
    // Buttons stay enabled only on a customizable bar while the Customize dialog runs.
    const BOOL keepEnabled = m_bCustomizable && session->IsCustomizeMode();
    CUVToolCmdUI state(this, keepEnabled);
    state.m_pOther = this;
    const int count = GetButtonCount();
    state.m_nIndexMax = static_cast<UINT>(count);
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        if (!SendMessage(TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button)) || (button.fsStyle & BTNS_SEP))
            continue;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = static_cast<UINT>(button.idCommand);
        const CUVToolBarButtonInfo* info = FindButtonInfo(state.m_nID);
        // A button with a handler in its info is enabled by the session's customizability and
        // skips the usual command routing.
        if (info && info->handler) {
            state.Enable(session->IsCommandCustomizable(state.m_nID));
            continue;
        }
        state.DoUpdate(target, disableIfNoHandler);
    }
}

LRESULT CUVToolBar::OnColorPopupClosed(WPARAM, LPARAM command)
{
    // lParam holds the command; its button is marked as no longer dropped, and the popup pointer
    // and global popup flag are cleared before the owner is told.
    const int index = CommandToIndex(static_cast<UINT>(command));
    SetButtonDropped(index, FALSE);
    m_nDroppedCommand = -1;
    m_pPopup = nullptr;
    uvAfxData.m_bPopupOpen = FALSE;
    Invalidate();
    if (CWnd* owner = GetOwner())
        owner->SendMessage(WM_UV_COLOR_POPUP_CLOSED, 0, command);
    return 0;
}

LRESULT CUVToolBar::OnColorChosen(WPARAM colour, LPARAM command)
{
    // The chosen colour is stored in the button's info so the button can draw it, then passed to
    // the owner.
    if (CUVToolBarButtonInfo* info = FindButtonInfo(static_cast<UINT>(command)))
        info->selectedColor = static_cast<uint32_t>(colour);
    Invalidate();
    if (CWnd* owner = GetOwner())
        owner->SendMessage(WM_UV_COLOR_CHOSEN, colour, command);
    return 0;
}

CWnd* CUVToolBar::CreateDropDownPopup(UINT command, const RECT& button)
{
    const CUVToolBarButtonInfo* info = FindButtonInfo(command);
    // Without info, the request has no current or default colour and settings 0.
    UVColorPopupRequest request{CUVToolBarButtonInfo::kNoColor, CUVToolBarButtonInfo::kNoColor, 0, command, button};
    if (info) {
        request.current = info->selectedColor;
        request.defaultColor = info->defaultColor;
        request.settings = info->popupSettings;
    }
    UVColorPopupFactory factory = GetUVColorPopupFactory();
    return factory ? factory(this, request) : nullptr;
}

// Marks the button dropped and records the drop rectangle, then shows either a menu or a popup
// window.
void CUVToolBar::OnButtonDropDown(int index, const RECT& screenRect)
{
    const UINT command = GetItemID(index);
    SetButtonDropped(index, TRUE);
    m_nDroppedCommand = static_cast<int>(command);
    UVMenuState& menus = GetUVMenuState();
    menus.dropRect = screenRect;
    menus.dropRectPending = TRUE;
    const CUVToolBarButtonInfo* info = FindButtonInfo(command);
    uvAfxData.m_bPopupOpen = TRUE;
    // Menus are tracked modally, so all drop-down state is cleared as soon as tracking ends.
    if (info && (info->menuId || (info->flags & CUVToolBarButtonInfo::popupByFingerprint))) {
        // A popup of the frame's menu is found again by its fingerprint; it stays the menu's.
        CMenu loaded;
        HMENU menu = nullptr;
        if (info->flags & CUVToolBarButtonInfo::popupByFingerprint) {
            const UVFindPopupDelegate& find = CUVCustomizeSession::GetInstance()->m_findPopup;
            menu = find.function ? find.function(find.object, info->fingerprint) : nullptr;
        } else if (loaded.Attach(LoadMenuW(m_hResourceModule ? m_hResourceModule : GetModuleHandleW(nullptr),
                                           MAKEINTRESOURCEW(info->menuId)))) {
            menu = GetSubMenu(loaded.m_hMenu, 0);
        }
        CUVPopupMenu popup;
        if (menu && popup.Attach(menu)) {
            popup.TrackPopupMenuEx(TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, screenRect.left, screenRect.bottom,
                                   GetOwner() ? GetOwner()->m_hWnd : m_hWnd, &screenRect, TRUE);
            // Detached so the frame's menu, or the loaded one, is not destroyed by the popup
            // object.
            popup.Detach();
        }
        SetButtonDropped(index, FALSE);
        m_nDroppedCommand = -1;
        menus.dropRectPending = FALSE;
        uvAfxData.m_bPopupOpen = FALSE;
        Invalidate();
        return;
    }
    m_pPopup = CreateDropDownPopup(command, screenRect);
    // If a popup opens, the dropped state stays until OnColorPopupClosed; if it fails, the state
    // is cleared here.
    if (!m_pPopup) {
        SetButtonDropped(index, FALSE);
        m_nDroppedCommand = -1;
        menus.dropRectPending = FALSE;
        uvAfxData.m_bPopupOpen = FALSE;
        Invalidate();
    }
}

BOOL CUVToolBar::GetAdjustButtonInfo(NMTOOLBARW* info)
{
    // The full list kept for customisation: the buttons the bar was built with.
    UVToolBarState full;
    const std::vector<BYTE>& snapshot = Snapshot();
    // iItem is a position in the saved snapshot; an unreadable snapshot or a position past its end
    // ends the list.
    if (!ParseToolBarState(snapshot.data(), snapshot.size(), full) || info->iItem < 0 ||
        static_cast<size_t>(info->iItem) >= full.buttons.size())
        return FALSE;
    const UVToolBarState::Button& saved = full.buttons[static_cast<size_t>(info->iItem)];
    info->tbButton = TBBUTTON{};
    info->tbButton.iBitmap = saved.image;
    info->tbButton.idCommand = static_cast<int>(saved.command);
    info->tbButton.fsState = TBSTATE_ENABLED;
    info->tbButton.fsStyle = saved.style;
    info->tbButton.iString = -1;
    // A text of the bar's own, else the command's tooltip (after "\n"), else its prompt.
    CString text = GetButtonText(saved.command);
    if (text.IsEmpty() && saved.command != 0) {
        CString resource;
        resource.LoadString(saved.command);
        const int newline = resource.Find(L'\n');
        // For example, "Open a file\nOpen" gives Open, and a string with no newline is used whole.
        text = newline < 0 ? resource : resource.Mid(newline + 1);
        // A string ending in a newline, such as "Prompt\n", falls back to the text before it.
        if (text.IsEmpty() && newline > 0)
            text = resource.Left(newline);
    }
    if (info->pszText && info->cchText > 0)
        lstrcpynW(info->pszText, text, info->cchText);
    return TRUE;
}

BOOL CUVToolBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // Only the bar's own notifications are handled here.
    if (header->hwndFrom != m_hWnd)
        return CUVControlBar::OnNotify(wParam, lParam, result);
    switch (header->code) {
    case NM_CUSTOMDRAW:
        *result = OnCustomDraw(reinterpret_cast<NMTBCUSTOMDRAW*>(lParam));
        return TRUE;
    case TBN_DROPDOWN: {
        const auto* drop = reinterpret_cast<NMTOOLBARW*>(lParam);
        *result = TBDDRET_DEFAULT;
        // iItem is a command id here; a second drop-down for the command whose popup is already
        // open is ignored.
        if (static_cast<int>(drop->iItem) == m_nDroppedCommand)
            return TRUE;  // its popup is open already
        const int index = CommandToIndex(static_cast<UINT>(drop->iItem));
        RECT rect{};
        // TB_GETRECT takes a command; the area around it is repainted, and the rectangle is mapped
        // to the screen for the popup.
        SendMessage(TB_GETRECT, drop->iItem, reinterpret_cast<LPARAM>(&rect));
        RECT grown = rect;
        InflateRect(&grown, 4, 4);
        InvalidateRect(m_hWnd, &grown, TRUE);
        MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&rect), 2);
        OnButtonDropDown(index, rect);
        return TRUE;
    }
    case TBN_HOTITEMCHANGE:
        // No hot item while the Customize dialog runs, and none moves while the bar holds the mouse.
        *result = (CUVCustomizeSession::GetInstance()->IsCustomizeMode() || GetCapture() == m_hWnd) ? 1 : 0;
        return TRUE;
    case TBN_BEGINADJUST:
        // Outside the session's customize mode, overflow buttons are unhidden so the dialog lists
        // every button, and layout is redone afterwards.
        if (!CUVCustomizeSession::GetInstance()->IsCustomizeMode()) {
            for (const auto& [index, width] : m_hiddenButtons)
                SetButtonState(index, static_cast<BYTE>(GetButtonState(index) & ~TBSTATE_HIDDEN));
            m_hiddenButtons.clear();
            m_bAdjustMode = TRUE;
            PostLayoutRequest();
        }
        *result = 0;
        return TRUE;
    case TBN_ENDADJUST:
        m_bAdjustMode = FALSE;
        // Saves the new layout when the dialog closes, provided a profile key exists.
        if (!m_strProfileKey.IsEmpty())
            SaveState(L"Settings", m_strBarEntry);
        *result = 0;
        return TRUE;
    case TBN_QUERYINSERT:
    case TBN_RESET:
        *result = TRUE;
        return TRUE;
    case TBN_QUERYDELETE: {
        const auto* query = reinterpret_cast<NMTOOLBARW*>(lParam);
        *result = !(GetButtonState(query->iItem) & TBSTATE_HIDDEN);
        return TRUE;
    }
    case TBN_TOOLBARCHANGE:
        // Controls follow buttons that the dialog moved or removed.
        RepositionControls();
        *result = 0;
        return TRUE;
    case TBN_CUSTHELP:
        MessageBoxW(m_hWnd, L"Help not implemented!", nullptr, MB_ICONINFORMATION);
        *result = 0;
        return TRUE;
    case TBN_GETBUTTONINFOW:
        *result = GetAdjustButtonInfo(reinterpret_cast<NMTOOLBARW*>(lParam));
        return TRUE;
    default:
        return CUVControlBar::OnNotify(wParam, lParam, result);
    }
}
