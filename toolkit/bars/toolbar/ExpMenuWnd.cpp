/*
 * Shows a toolbar's overflowed ("hidden") buttons in a small popup window next to the bar's expand
 * button. Open stores the source bar, the window to notify and the exclude rectangle, then creates
 * the window. OnCreate hooks the bar's owner window and builds one child toolbar holding copies of
 * the hidden buttons, plus a one-button Customize bar when the source is customizable. Controls
 * that sit over hidden separators are moved into the popup while it is open, and OnDestroy gives
 * them back. Closing takes two steps: Close hides the window and posts kCloseRequest, and only
 * that handler destroys it, so the message being handled can finish first.
 */
#include "toolkit/bars/toolbar/ExpMenuWnd.h"

#include "classlib/ui/Gdi.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/look/UVColors.h"
#include "toolkit/bars/menus/MenuShadow.h"
#include "toolkit/bars/menus/PopupJoint.h"

#include <algorithm>
#include <iterator>
#include <vector>

IMPLEMENT_DYNAMIC(CUVHiddenButtonsToolbar, CUVToolBar)
IMPLEMENT_DYNAMIC(CUVExpMenuWnd, CWnd)

BEGIN_MESSAGE_MAP(CUVExpMenuWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_MESSAGE(WM_NCPAINT, &CUVExpMenuWnd::OnNcPaint)
ON_MESSAGE(WM_ERASEBKGND, &CUVExpMenuWnd::OnEraseBkgnd)
ON_MESSAGE(WM_WINDOWPOSCHANGED, &CUVExpMenuWnd::OnWindowPosChanged)
ON_MESSAGE(WM_ACTIVATE, &CUVExpMenuWnd::OnActivate)
ON_MESSAGE(WM_ACTIVATEAPP, &CUVExpMenuWnd::OnActivateApp)
ON_MESSAGE(CUVExpMenuWnd::kCloseRequest, &CUVExpMenuWnd::OnCloseRequest)
ON_COMMAND(ID_UV_CUSTOMIZE_BAR, &CUVExpMenuWnd::OnCustomize)
END_MESSAGE_MAP()

namespace {

// Caption of the Customize button; its array length also sizes the string list built for the
// control in CreateToolBars.
constexpr wchar_t kCustomizeText[] = L"Customize...";
// XP-look roles of the toolkit colour table.
constexpr int kXPBackground = 41;
// The frame styles the XP look trades for a thin border.
constexpr DWORD kFrameStyles = 0xC40000;
constexpr DWORD kFrameExStyles = 0x20101;
// Child ids of the two bars inside the popup.
constexpr UINT kHiddenBarId = 1;
constexpr UINT kCustomizeBarId = 2;

// Reads the button at a position through TB_GETBUTTON; the struct starts zeroed, so any field the
// control leaves unset reads as zero.
TBBUTTON ButtonOf(const CWnd& bar, int index)
{
    TBBUTTON button{};
    ::SendMessageW(bar.m_hWnd, TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button));
    return button;
}

}  // namespace

// Takes the largest right and bottom edge over the buttons that are not hidden and whose rectangle
// the control reports. For example, visible buttons ending at x 23 and 46 give cx 46. The size is
// measured from the bar's origin, and an empty or fully hidden bar gives {0, 0}.
SIZE CUVHiddenButtonsToolbar::GetContentSize() const
{
    SIZE size{0, 0};
    const int count = GetButtonCount();
    for (int i = 0; i < count; ++i) {
        RECT rect{};
        if (!(ButtonOf(*this, i).fsState & TBSTATE_HIDDEN) &&
            SendMessage(TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&rect))) {
            size.cx = std::max(size.cx, rect.right);
            size.cy = std::max(size.cy, rect.bottom);
        }
    }
    return size;
}

// Hook on the owner window of the popup, installed in CUVExpMenuWnd::OnCreate and removed in its
// OnDestroy.
LRESULT CUVHiddenButtonsWndHook::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCACTIVATE:
        // The owner keeps its active caption while its popup has the activation.
        return CUVWndHook::WindowProc(message, TRUE, lParam);
    // Commands whose id is a child window of the hidden bar come from controls lent by
    // LendControls; they break to the plain call at the end and the popup stays open. Any other
    // command is handled first and then closes the popup.
    case WM_COMMAND: {
        // A child control of the hidden buttons reports to the owner without closing the popup.
        CUVHiddenButtonsToolbar* hidden = m_pPopup->GetHiddenToolBar();
        if (hidden && hidden->m_hWnd && ::GetDlgItem(hidden->m_hWnd, LOWORD(wParam)))
            break;
        const LRESULT result = CUVWndHook::WindowProc(message, wParam, lParam);
        m_pPopup->Close();
        return result;
    }
    // A colour popup opened from a copied button closes the chevron popup too, once the owner has
    // seen the message.
    case WM_UV_COLOR_POPUP_CLOSED: {
        const LRESULT result = CUVWndHook::WindowProc(message, wParam, lParam);
        m_pPopup->Close();
        return result;
    }
    default:
        break;
    }
    return CUVWndHook::WindowProc(message, wParam, lParam);
}

// The fields are set before CreateEx because OnCreate and CreateToolBars read m_pSource. Returns
// nullptr when creation fails.
CUVExpMenuWnd* CUVExpMenuWnd::Open(CUVToolBar* bar, HWND notify, UINT closedMessage, const RECT& exclude)
{
    auto* popup = new CUVExpMenuWnd;
    popup->m_pSource = bar;
    popup->m_hWndNotify = notify;
    popup->m_nClosedMessage = closedMessage;
    popup->m_rectExclude = exclude;
    const wchar_t* className =
        AfxRegisterWndClass(CS_SAVEBITS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursorW(nullptr, IDC_ARROW));
    // A failed creation has deleted the popup. A tool window: no task-bar entry, and a frame the
    // system draws itself (a window manager would take over a plain popup's dialog frame, and
    // without one that frame is not drawn at all).
    if (!popup->CreateEx(WS_EX_TOOLWINDOW, className, nullptr, WS_POPUP | WS_DLGFRAME, 0, 0, 0, 0, bar->m_hWnd,
                         nullptr))
        return nullptr;
    // Runs after creation because it needs the built bars' content sizes and the frame that
    // OnCreate may have changed.
    popup->PlaceNextTo(exclude);
    // Shadows are drawn only in the XP look, and only when the shadow option is exactly 1.
    if (uvAfxData.m_bXPLook && uvAfxData.m_bMenuShadows == 1)
        GetUVMenuShadowManager().ShowShadows(popup->m_hWnd, exclude);
    return popup;
}

int CUVExpMenuWnd::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    // The owner by its handle: the bar may hand out a temporary object for it.
    CWnd* owner = m_pSource->GetOwner();
    // The window is hooked by its handle, so the hook does not depend on a temporary CWnd
    // outliving this call.
    m_hWndOwner = owner ? owner->m_hWnd : nullptr;
    // The popup owns the hook; OnDestroy unhooks it before the popup goes away.
    m_pHook = std::make_unique<CUVHiddenButtonsWndHook>(this);
    if (m_hWndOwner)
        m_pHook->HookWindow(m_hWndOwner);
    // In the XP look the dialog-frame style bits are cleared and a thin border is used instead.
    // SWP_FRAMECHANGED makes the system recompute the non-client area, so the WM_NCCALCSIZE
    // measurement in PlaceNextTo sees the new frame.
    if (uvAfxData.m_bXPLook) {
        ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, (GetStyle() & ~kFrameStyles) | WS_BORDER);
        ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, GetExStyle() & ~kFrameExStyles);
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    // If the bars fail to build, creation fails, and Open returns nullptr.
    return CreateToolBars() ? 0 : -1;
}

BOOL CUVExpMenuWnd::CreateToolBars()
{
    const DWORD sourceStyle = m_pSource->GetStyle();
    // The copies use the classic look only when the application uses the XP look but the source
    // bar does not, so they match the source.
    const BOOL classic = uvAfxData.m_bXPLook && !m_pSource->UsesXPLook();
    // Builds one child bar at a zero rectangle and gives it the menu font; OnWindowPosChanged
    // gives it its real size later.
    const auto make = [&](std::unique_ptr<CUVHiddenButtonsToolbar>& bar, DWORD controlStyle, UINT id) {
        bar = std::make_unique<CUVHiddenButtonsToolbar>();
        bar->SetClassicLook(classic);
        if (!bar->CreateEx(this, controlStyle, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, RECT{0, 0, 0, 0}, id))
            return false;
        bar->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(uvAfxData.m_fonts[CUVGlobalData::fontMenu].m_hObject),
                         FALSE);
        return true;
    };
    // The hidden bar takes over only the flat and list styles of the source bar.
    if (!make(m_pHidden, sourceStyle & (TBSTYLE_FLAT | TBSTYLE_LIST), kHiddenBarId))
        return FALSE;
    // Commands from copied buttons therefore go to the source bar's owner, which is the window the
    // hook watches and where they close the popup.
    m_pHidden->SetOwner(CWnd::FromHandle(m_hWndOwner));
    m_pHidden->m_sizeImage = m_pSource->m_sizeImage;
    m_pHidden->m_sizeButton = m_pSource->m_sizeButton;
    m_pHidden->SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(m_pSource->m_sizeImage.cx, m_pSource->m_sizeImage.cy));
    m_pHidden->SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(m_pSource->m_sizeButton.cx, m_pSource->m_sizeButton.cy));
    // Copies the extended styles, such as drop-down arrows, so the copied buttons draw like their
    // originals.
    m_pHidden->SendMessage(TB_SETEXTENDEDSTYLE, 0, m_pSource->SendMessage(TB_GETEXTENDEDSTYLE));
    // The source's image list handle is shared, not copied, so image indexes in the copied buttons
    // stay valid.
    if (auto images = reinterpret_cast<HIMAGELIST>(m_pSource->SendMessage(TB_GETIMAGELIST)))
        m_pHidden->SetImageList(images, TRUE);
    // The order matters: buttons and texts first, then text widths, then wrapping (which reads
    // item rectangles), and only then lending, because controls are placed over the wrapped
    // positions.
    CopyHiddenButtons();
    // A text button as wide as its caption before the rows and the popup's size are taken.
    m_pHidden->SizeTextButtons();
    WrapHiddenButtons();
    LendControls();

    // Without customisation m_pCustomize stays empty, and ContentSize and OnWindowPosChanged check
    // for that.
    if (!m_pSource->IsCustomizable())
        return TRUE;
    if (!make(m_pCustomize, TBSTYLE_FLAT | TBSTYLE_LIST, kCustomizeBarId))
        return FALSE;
    // The popup owns this bar, so ID_UV_CUSTOMIZE_BAR reaches OnCustomize through the message map
    // rather than going to the frame.
    m_pCustomize->SetOwner(this);
    m_pCustomize->SetButtonText(ID_UV_CUSTOMIZE_BAR, kCustomizeText);
    // The control's string list ends with an empty string.
    wchar_t strings[std::size(kCustomizeText) + 1] = {};
    std::copy(std::begin(kCustomizeText), std::end(kCustomizeText), strings);
    // TB_ADDSTRINGW returns the index of the first string it added, which becomes the button's
    // iString.
    const int text = static_cast<int>(m_pCustomize->SendMessage(TB_ADDSTRINGW, 0, reinterpret_cast<LPARAM>(strings)));
    TBBUTTON customize{};
    customize.iBitmap = I_IMAGENONE;
    customize.idCommand = ID_UV_CUSTOMIZE_BAR;
    customize.fsState = TBSTATE_ENABLED;
    customize.fsStyle = BTNS_SHOWTEXT | BTNS_AUTOSIZE;
    customize.iString = text;
    // The button autosizes at first; OnWindowPosChanged then sets it to the popup's width.
    return m_pCustomize->SendMessage(TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&customize)) != 0;
}

void CUVExpMenuWnd::CopyHiddenButtons()
{
    // Each pair gives a button's index on the source bar; the width is not used here. Copies are
    // added in the order the source lists them.
    for (const auto& [index, width] : m_pSource->GetHiddenButtons()) {
        TBBUTTON button = ButtonOf(*m_pSource, index);
        // Clears the hidden flag so the copy shows, and clears wrap so that only WrapHiddenButtons
        // decides where rows break.
        button.fsState &= static_cast<BYTE>(~(TBSTATE_HIDDEN | TBSTATE_WRAP));
        // No string from the control's list: captions come from the bar's own text map through
        // SetButtonText.
        button.iString = -1;
        const UINT command = static_cast<UINT>(button.idCommand);
        // Separators get no info or text; their command field can be the id of a control placed
        // over them.
        if (!(button.fsStyle & BTNS_SEP)) {
            if (CUVToolBarButtonInfo* info = m_pSource->FindButtonInfo(command))
                m_pHidden->SetButtonInfo(*info);
            const CString text = m_pSource->GetButtonText(command);
            if (!text.IsEmpty())
                m_pHidden->SetButtonText(command, text);
        }
        m_pHidden->SendMessage(TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button));
    }
}

void CUVExpMenuWnd::LendControls()
{
    // The controls over hidden buttons move into the popup, over their buttons' places there.
    for (const auto& [index, width] : m_pSource->GetHiddenButtons()) {
        const TBBUTTON button = ButtonOf(*m_pSource, index);
        // Only separators carry controls, and GetControl finds them by dialog id among the source
        // bar's registered controls.
        HWND control =
            (button.fsStyle & BTNS_SEP) ? m_pSource->GetControl(static_cast<UINT>(button.idCommand)) : nullptr;
        // A control that is no longer the source bar's child is skipped, so no control is lent
        // twice.
        if (!control || ::GetParent(control) != m_pSource->m_hWnd)
            continue;
        ::SetParent(control, m_pHidden->m_hWnd);
        m_lentControls.push_back(control);
        // This registers the control with the hidden bar, widens the copied separator to the
        // control's width and places the control over it.
        m_pHidden->PositionControl(CWnd::FromHandle(control));
    }
}

// Puts each lent control back on the source bar, skipping any that have been destroyed.
void CUVExpMenuWnd::ReturnControls()
{
    for (HWND control : m_lentControls) {
        if (!::IsWindow(control))
            continue;
        // Still hidden on the bar: the bar shows it again when its button comes back.
        ::ShowWindow(control, SW_HIDE);
        ::SetParent(control, m_pSource->m_hWnd);
    }
    // Cleared so that a second call moves nothing.
    m_lentControls.clear();
}

// Breaks rows greedily using each button's current rectangle width. The limit is kWideWrap when
// any button is wider than kWideButton, otherwise kWrapButtons source button widths. For example,
// with a limit of 69 and four buttons each 23 wide, x reaches 69 after three; the fourth would
// reach 92, so the third button gets TBSTATE_WRAP.
void CUVExpMenuWnd::WrapHiddenButtons()
{
    const int count = m_pHidden->GetButtonCount();
    std::vector<int> widths;
    bool wide = false;
    for (int i = 0; i < count; ++i) {
        RECT rect{};
        m_pHidden->SendMessage(TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&rect));
        widths.push_back(rect.right - rect.left);
        wide |= widths.back() > kWideButton;
    }
    const int wrap = wide ? kWideWrap : kWrapButtons * static_cast<int>(m_pSource->GetItemSize().cx);
    int x = 0;
    for (int i = 0; i < count; ++i) {
        // The x > 0 test places the first button of every row, even one wider than the limit.
        if (x > 0 && x + widths[static_cast<size_t>(i)] > wrap) {
            // By position: a separator's command id is not its own.
            TBBUTTONINFOW info{};
            info.cbSize = sizeof(info);
            info.dwMask = TBIF_BYINDEX | TBIF_STATE;
            // Re-reads the previous button's state and adds the wrap bit, keeping its other flags.
            info.fsState = static_cast<BYTE>(ButtonOf(*m_pHidden, i - 1).fsState | TBSTATE_WRAP);
            m_pHidden->SendMessage(TB_SETBUTTONINFOW, i - 1, reinterpret_cast<LPARAM>(&info));
            x = 0;
        }
        x += widths[static_cast<size_t>(i)];
    }
}

// Width is the wider of the hidden buttons and the Customize button, and height adds one menu row
// when the Customize bar exists.
SIZE CUVExpMenuWnd::ContentSize() const
{
    SIZE size = m_pHidden->GetContentSize();
    if (m_pCustomize) {
        RECT button{};
        m_pCustomize->SendMessage(TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&button));
        size.cx = std::max<LONG>(size.cx, button.right);
        size.cy += uvAfxData.m_cyMenu;
    }
    return size;
}

void CUVExpMenuWnd::PlaceNextTo(const RECT& exclude)
{
    // Finds the frame's thickness by letting the window shrink a 100×100 rectangle to its client
    // area; whatever the client loses is the frame. For example, a 1-pixel border leaves 98, so 2
    // is added.
    RECT frame{0, 0, 100, 100};
    SendMessage(WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&frame));
    const SIZE content = ContentSize();
    const int width = content.cx + (100 - (frame.right - frame.left)) + 6;
    const int height = content.cy + (100 - (frame.bottom - frame.top)) + 3;

    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromRect(&exclude, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT screen = monitor.rcWork;
    int x;
    int y;
    // On a bar that is not docked vertically, the popup goes below the button, aligned to its left
    // edge. If that would pass the right edge of the screen, it is aligned to the button's right
    // edge instead, and it moves above the button when it would pass the bottom. The classic look
    // overlaps the button by one pixel.
    if (!m_pSource->IsVertDocked()) {
        // Below the button, toward the inside of the screen.
        x = exclude.left + width <= screen.right ? exclude.left : exclude.right - width;
        y = exclude.bottom - (uvAfxData.m_bXPLook ? 0 : 1);
        if (y + height > screen.bottom)
            y = exclude.top - height;
    } else {
        // Right of the button, or left of it at the screen's edge.
        x = exclude.right + width <= screen.right ? exclude.right : exclude.left - width;
        // On a vertical bar, the popup keeps the button's top but is pulled up so that its bottom
        // stays on screen.
        y = std::min<int>(exclude.top, screen.bottom - height);
    }
    // The last clamp keeps the top-left corner on screen, even if that pushes the far edges off
    // it.
    x = std::max<int>(x, screen.left);
    y = std::max<int>(y, screen.top);
    ::SetWindowPos(m_hWnd, HWND_TOP, x, y, width, height, SWP_SHOWWINDOW);
}

LRESULT CUVExpMenuWnd::OnWindowPosChanged(WPARAM, LPARAM)
{
    // The default runs first so that GetClientRect returns the new size.
    const LRESULT result = Default();
    RECT client;
    GetClientRect(&client);
    const SIZE hidden = m_pHidden ? m_pHidden->GetContentSize() : SIZE{0, 0};
    if (m_pHidden)
        ::SetWindowPos(m_pHidden->m_hWnd, nullptr, 1, 1, client.right, hidden.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_pCustomize) {
        // The Customize row sits 2 pixels below the buttons, or at the top when there are no
        // visible buttons. For example, a content height of 46 puts it at 49.
        const int top = hidden.cy == 0 ? 1 : 1 + hidden.cy + 2;
        const int width = client.right - 2;
        ::SetWindowPos(m_pCustomize->m_hWnd, nullptr, 1, top, width, uvAfxData.m_cyMenu, SWP_NOZORDER | SWP_NOACTIVATE);
        // The one item reads as a menu item: as wide as the popup.
        TBBUTTONINFOW info{};
        info.cbSize = sizeof(info);
        info.dwMask = TBIF_BYINDEX | TBIF_SIZE;
        // The width is clamped at zero before it becomes a WORD, so a very narrow client area
        // cannot wrap around to a huge width.
        info.cx = static_cast<WORD>(std::max(width, 0));
        m_pCustomize->SendMessage(TB_SETBUTTONINFOW, 0, reinterpret_cast<LPARAM>(&info));
    }
    return result;
}

LRESULT CUVExpMenuWnd::OnNcPaint(WPARAM, LPARAM)
{
    // The classic look keeps the system frame, while the XP look draws its own border and returns
    // 0 to skip the default drawing.
    if (!uvAfxData.m_bXPLook)
        return Default();
    // The line the popup shares with the expand button opens toward it.
    PaintXPPopupBorder(m_hWnd, &m_rectExclude);
    return 0;
}

LRESULT CUVExpMenuWnd::OnEraseBkgnd(WPARAM dc, LPARAM)
{
    RECT client;
    GetClientRect(&client);
    CDC target;
    // Wraps the DC it was given without taking ownership; Detach stops the CDC from releasing a DC
    // it does not own.
    target.Attach(reinterpret_cast<HDC>(dc));
    target.FillSolidRect(&client, uvAfxData.m_bXPLook ? GetUVColor(kXPBackground) : GetSysColor(COLOR_BTNFACE));
    target.Detach();
    // Returning nonzero tells the system the background is erased.
    return 1;
}

LRESULT CUVExpMenuWnd::OnActivate(WPARAM state, LPARAM)
{
    // Losing activation to any other window, including the owner, closes the popup.
    if (LOWORD(state) == WA_INACTIVE)
        Close();
    return Default();
}

LRESULT CUVExpMenuWnd::OnActivateApp(WPARAM active, LPARAM)
{
    // Switching to another application closes it as well.
    if (!active)
        Close();
    return Default();
}

void CUVExpMenuWnd::Close()
{
    // m_bClosing is never reset here, so only the first call hides the window and posts the
    // request; later calls and calls after destruction do nothing.
    if (m_bClosing || !m_hWnd)
        return;
    m_bClosing = TRUE;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Destruction is deferred, so the message that asked for the close (for example a hooked
    // WM_COMMAND or WM_ACTIVATE) finishes before this object goes away.
    PostMessage(kCloseRequest);
}

LRESULT CUVExpMenuWnd::OnCloseRequest(WPARAM, LPARAM)
{
    DestroyWindow();
    return 0;
}

void CUVExpMenuWnd::OnCustomize()
{
    // Posted behind the close: the Customize dialog runs a message loop of its own, which would
    // destroy (and delete) this popup under a sent command.
    Close();
    m_pSource->PostMessage(WM_COMMAND, ID_UV_CUSTOMIZE_BAR, 0);
}

void CUVExpMenuWnd::OnDestroy()
{
    // Controls go back while both windows still exist, then the owner is unhooked, and the notify
    // window is told last, synchronously, while this object is still valid.
    ReturnControls();
    if (m_pHook)
        m_pHook->HookWindow(nullptr);
    if (m_hWndNotify && ::IsWindow(m_hWndNotify))
        ::SendMessageW(m_hWndNotify, m_nClosedMessage, 0, 0);
    CWnd::OnDestroy();
}
