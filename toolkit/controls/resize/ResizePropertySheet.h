// CUVResizePropertySheet: a property sheet the user can resize by its border or grip. The tab
// control and the pages stretch, the buttons keep their distance from the bottom-right corner,
// the system menu gets the entries of a sizable window, and the placement is kept when a
// section is set. A page made after the sheet was resized takes the resized size.
// Not handled here: pages removed while the sheet is up keep no item (their item drops out).
#pragma once

#include "classlib/ui/PropertySheet.h"
#include "toolkit/controls/resize/ResizeLayout.h"
#include "toolkit/controls/resize/TabCtrl.h"

// Control ids of the system's property sheet.
inline constexpr UINT kUVSheetTabControl = 12320;
inline constexpr UINT kUVSheetApply = 12321;
inline constexpr UINT kUVSheetBack = 12323;
inline constexpr UINT kUVSheetNext = 12324;
inline constexpr UINT kUVSheetFinish = 12325;
inline constexpr UINT kUVSheetLine = 12326;

class CUVResizePropertySheet : public CPropertySheet {
    DECLARE_DYNCREATE(CUVResizePropertySheet)
public:
    CUVResizePropertySheet();
    explicit CUVResizePropertySheet(UINT captionId, CWnd* parent = nullptr, UINT firstPage = 0, DWORD flags = 0);

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CUVResizeLayout m_resize;
    CUVTabCtrl m_tabCtrl;

protected:
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnGetMinMaxInfo(WPARAM, LPARAM lParam);
    void OnDestroy();

    // Restore, Move, Size, Minimize, Maximize, separator, Close, with the texts of the top-level
    // owner's system menu where it has them.
    void MakeSystemMenuSizable();
    // A page that became active for the first time gets its item; wizards place every item anew.
    void OnPageActivated(HWND page);

    RECT m_rcSetupPage{};  // the active page's place at set-up, in client coordinates
    HWND m_hActivePage = nullptr;

    DECLARE_MESSAGE_MAP()
};
