// CUVCustomizeSheet: the Customize dialog, a resizable property sheet with the Toolbars (flag 1),
// Commands (2), Keyboard (4), Tools (8) and Options (16) pages, added in that order. While the
// user tools are on, Close and the caption's close box wait for a Tools page that refuses its
// tools. While it runs the application is in customise mode and the sheet keeps the rest of the
// main window from mouse and keyboard input through two thread hooks: only the sheet, windows
// outside the main window, the toolbars (and the floating frames that hold them) take the mouse;
// only the sheet takes keys, unless a window holds the capture. A hook on the main window records
// the application's activation and swallows its system-menu pop-up.
// The sheet opens on the page stored as "Active Page" under "Settings" and stores it again.
#pragma once

#include "toolkit/bars/hooks/WndHook.h"
#include "toolkit/controls/resize/ResizePropertyPage.h"
#include "toolkit/controls/resize/ResizePropertySheet.h"

#include <map>
#include <memory>

class CFrameWnd;
class CUVCustToolBarPage;
class CUVCustCommandsPage;
class CUVCustAccelerators;
class CUVCustTools;
class CUVCustOptions;

// Page-selection flags.
inline constexpr DWORD UVCS_TOOLBARS = 1;
inline constexpr DWORD UVCS_COMMANDS = 2;
inline constexpr DWORD UVCS_KEYBOARD = 4;
inline constexpr DWORD UVCS_TOOLS = 8;
inline constexpr DWORD UVCS_OPTIONS = 16;
// The toolkit's page selection for the frames' Customize command.
inline constexpr DWORD kUVCustomizePages = UVCS_TOOLBARS | UVCS_COMMANDS;

class CUVCustomizeSheet : public CUVResizePropertySheet {
public:
    CUVCustomizeSheet(CFrameWnd* frame, DWORD pages);
    ~CUVCustomizeSheet() override;

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CUVCustToolBarPage* GetToolBarPage() const { return m_pToolBarPage.get(); }
    CUVCustCommandsPage* GetCommandsPage() const { return m_pCommandsPage.get(); }
    // The sheet running now, or null.
    static CUVCustomizeSheet* GetRunning() { return s_pRunning; }

    // The hooks' decisions, given the window under the mouse; the keyboard's looks at the focus.
    BOOL AcceptsMouse(HWND target);
    BOOL AcceptsKeyboard() const;
    BOOL IsToolbarInMap(HWND window) const { return m_toolbars.count(window) != 0; }
    // The running sheet's thread hooks: an event the filter refuses is swallowed (1).
    static LRESULT CALLBACK MouseHook(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK KeyboardHook(int code, WPARAM wParam, LPARAM lParam);

private:
    // The main window's hook: WM_ACTIVATEAPP is recorded, the system-menu pop-up (0x313) swallowed.
    class CMainWindowHook : public CUVWndHook {
    public:
        explicit CMainWindowHook(CUVCustomizeSheet* sheet) : m_pSheet(sheet) {}
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    private:
        CUVCustomizeSheet* m_pSheet;
    };

    static void OnToolbarCreated(void* self, LPARAM entry);
    static void OnToolbarDestroyed(void* self, LPARAM window);

    HWND MainWindow() const;
    void OnDestroySheet();
    // The first place of the sheet, with no stored one: off the owner's top docked bars.
    void PlaceClearOfTopBars();
    // FALSE when closing must wait: the user tools are on and the Tools page refuses its tools.
    BOOL ToolsPageLetsClose();

    CFrameWnd* m_pFrame;
    DWORD m_dwPages;
    std::unique_ptr<CUVCustToolBarPage> m_pToolBarPage;
    std::unique_ptr<CUVCustCommandsPage> m_pCommandsPage;
    std::unique_ptr<CUVCustAccelerators> m_pKeyboardPage;
    std::unique_ptr<CUVCustTools> m_pToolsPage;
    std::unique_ptr<CUVCustOptions> m_pOptionsPage;
    std::map<HWND, BOOL> m_toolbars;  // toolbars that take the mouse while the sheet runs
    BOOL m_bAppActive = TRUE;
    BOOL m_bWasActive = FALSE;
    HHOOK m_hMouseHook = nullptr;
    HHOOK m_hKeyboardHook = nullptr;
    CMainWindowHook m_mainHook{this};

    static CUVCustomizeSheet* s_pRunning;
};
