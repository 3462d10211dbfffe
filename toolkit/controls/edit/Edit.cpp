/*
 * An edit control that sets the toolkit's menu font, hooks the images of the edit commands onto
 * its own context menu, and paints through a memory DC. Initialize runs from OnCreate for windows
 * made by Create, and from PreSubclassWindow for windows attached otherwise. The context menu is
 * owned by the edit itself, so its commands and their enable updates go through this message map.
 */
#include "toolkit/controls/edit/Edit.h"

#include "classlib/ui/CmdUI.h"
#include "classlib/ui/Gdi.h"
#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/look/UVColors.h"
#include "toolkit/bars/menus/PopupMenu.h"
#include "toolkit/controls/look/MemoryPaint.h"
#include "toolkit/controls/res/ControlResourceIds.h"

#include <windowsx.h>

IMPLEMENT_DYNAMIC(CUVEdit, CEdit)

// The framework's edit commands (ID_EDIT_UNDO is the class library's).
namespace {
constexpr UINT ID_EDIT_CLEAR = 0xE120;
constexpr UINT ID_EDIT_COPY = 0xE122;
constexpr UINT ID_EDIT_CUT = 0xE123;
constexpr UINT ID_EDIT_PASTE = 0xE125;
constexpr UINT ID_EDIT_SELECT_ALL = 0xE12A;
}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CUVEdit, CEdit)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_INITMENUPOPUP()
    AFX_ON_WM_(WM_CONTEXTMENU, self_->OnContextMenu(POINT{GET_X_LPARAM(c_.lParam), GET_Y_LPARAM(c_.lParam)});)
    ON_COMMAND(ID_EDIT_UNDO, &CUVEdit::OnEditUndo)
    ON_COMMAND(ID_EDIT_CUT, &CUVEdit::OnEditCut)
    ON_COMMAND(ID_EDIT_COPY, &CUVEdit::OnEditCopy)
    ON_COMMAND(ID_EDIT_PASTE, &CUVEdit::OnEditPaste)
    ON_COMMAND(ID_EDIT_CLEAR, &CUVEdit::OnEditClear)
    ON_COMMAND(ID_EDIT_SELECT_ALL, &CUVEdit::OnEditSelectAll)
    ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, &CUVEdit::OnUpdateEditUndo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, &CUVEdit::OnUpdateNeedSelection)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &CUVEdit::OnUpdateNeedSelection)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, &CUVEdit::OnUpdateNeedSelection)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, &CUVEdit::OnUpdateEditPaste)
    ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, &CUVEdit::OnUpdateEditSelectAll)
END_MESSAGE_MAP()
// clang-format on

BOOL CUVEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // Set before creation so OnCreate initializes. PreSubclassWindow initializes only when this
    // flag is clear, so both paths never run Initialize for a window made here.
    m_bCreatedByToolkit = TRUE;
    return CEdit::Create(style, rect, parent, id);
}

int CUVEdit::OnCreate(LPCREATESTRUCT cs)
{
    if (CEdit::OnCreate(cs) == -1)
        return -1;
    if (m_bCreatedByToolkit)
        Initialize();
    return 0;
}

void CUVEdit::PreSubclassWindow()
{
    CEdit::PreSubclassWindow();
    if (!m_bCreatedByToolkit)
        Initialize();
}

BOOL CUVEdit::Initialize()
{
    if (!::IsWindow(m_hWnd))
        return FALSE;
    m_menuHook.HookWindow(m_hWnd);
    m_menuHook.LoadToolbar(IDR_UV_EDIT_IMAGES);
    // TRUE makes the control redraw in the new font.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(uvAfxData.m_fonts[CUVGlobalData::fontMenu].m_hObject), TRUE);
    return TRUE;
}

BOOL CUVEdit::CanPaste() const
{
    // Either ANSI or Unicode text on the clipboard enables Paste.
    return IsClipboardFormatAvailable(CF_TEXT) || IsClipboardFormatAvailable(CF_UNICODETEXT);
}

BOOL CUVEdit::HasSelection() const
{
    int start = 0, end = 0;
    GetSel(start, end);
    // A bare caret gives start equal to end, which counts as no selection.
    return start < end;
}

void CUVEdit::OnContextMenu(POINT point)
{
    if (point.x == -1 && point.y == -1) {
        // From the keyboard: just inside the client area's top-left corner.
        point = POINT{5, 5};
        ClientToScreen(m_hWnd, &point);
    }
    CUVPopupMenu menu;
    if (!menu.LoadMenu(IDR_UV_CONTEXT_MENUS))
        return;
    // The edit owns the menu, so the chosen command is routed through this class's ON_COMMAND
    // entries.
    if (CUVPopupMenu* popup = menu.GetSubMenu(kUVEditMenuPopup))
        popup->TrackPopupMenuEx(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, m_hWnd, nullptr, TRUE);
}

void CUVEdit::OnInitMenuPopup(HMENU popup, UINT index, BOOL sysMenu)
{
    CEdit::OnInitMenuPopup(popup, index, sysMenu);
    if (sysMenu)
        return;
    CMenu menu;
    menu.Attach(popup);
    CCmdUI state;
    state.m_pMenu = &menu;
    state.m_nIndexMax = static_cast<UINT>(menu.GetMenuItemCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = menu.GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1))
            continue;  // separators; popups follow their own items
        // The second argument disables items that have no update handler, but only for ids below
        // 0xF000, so system-command ids are left alone.
        state.DoUpdate(this, state.m_nID < 0xF000);
    }
    menu.Detach();
}

void CUVEdit::OnPaint()
{
    // The background is filled with the window colour before the default paint.
    PaintDefaultThroughMemoryDC(*this, GetUVColor(COLOR_WINDOW));
}

void CUVEdit::OnEditUndo()
{
    Undo();
}

void CUVEdit::OnEditCut()
{
    Cut();
}

void CUVEdit::OnEditCopy()
{
    Copy();
}

void CUVEdit::OnEditPaste()
{
    Paste();
}

void CUVEdit::OnEditClear()
{
    Clear();
}

void CUVEdit::OnEditSelectAll()
{
    // An end of -1 selects to the end of the text.
    SetSel(0, -1);
}

void CUVEdit::OnUpdateEditUndo(CCmdUI* cmdUI)
{
    cmdUI->Enable(CanUndo());
}

void CUVEdit::OnUpdateNeedSelection(CCmdUI* cmdUI)
{
    cmdUI->Enable(HasSelection());
}

void CUVEdit::OnUpdateEditPaste(CCmdUI* cmdUI)
{
    cmdUI->Enable(CanPaste());
}

void CUVEdit::OnUpdateEditSelectAll(CCmdUI* cmdUI)
{
    // Select All is enabled only when there is text.
    cmdUI->Enable(GetWindowTextLength() > 0);
}
