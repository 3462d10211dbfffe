/*
 * Loads the common control classes, then creates the tooltip popup. Tools are registered through
 * TTM_ADDTOOLW with a TTTOOLINFOW filled from the arguments.
 */
#include "classlib/ui/ToolTipCtrl.h"

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style)
{
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&init);
    // TTS_ALWAYSTIP is always added to the caller's style.
    if (!CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | style, CW_USEDEFAULT,
                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent ? parent->m_hWnd : nullptr, nullptr))
        return FALSE;
    return TRUE;
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, const wchar_t* text, const RECT& rect, UINT_PTR toolId, bool subclass)
{
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = subclass ? TTF_SUBCLASS : 0;
    tool.hwnd = wnd->m_hWnd;
    tool.uId = toolId;
    tool.rect = rect;
    tool.lpszText = const_cast<wchar_t*>(text);
    // A non-zero reply from the control means the tool was added.
    return SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) != 0;
}
