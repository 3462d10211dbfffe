// The main frame's toolbars: made from their table, docked in one row, and the play bars
// swapped as a performance starts and ends.
#include "app/frame/MainFrame.h"
#include "app/bars/FrameToolBars.h"
#include "app/resource.h"
#include "classlib/ui/AfxIds.h"
#include "classlib/ui/Gdi.h"
#include "interfaces/IMixManager.h"
#include "toolkit/bars/docking/BarMenu.h"

namespace {

constexpr int kImageCount = 26;

// Shows or hides a docked bar as ShowControlBar does, but leaves the frame's layout to the
// caller: a swap of three bars is laid out once.
void SetBarShown(CControlBar& bar, BOOL show)
{
    ::SetWindowPos(bar.m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    bar.DelayShow(show);  // cancels a delayed change still pending
}

// The 26 pictures of `bitmapId` with the common mask; an empty list when a picture is missing.
void LoadToolBarImages(CImageList& list, UINT bitmapId)
{
    CBitmap pictures;
    CBitmap mask;
    if (!pictures.LoadBitmap(bitmapId) || !mask.LoadBitmap(IDB_TOOLBAR_MASK))
        return;
    if (list.Create(kFrameToolBarButton.cx, kFrameToolBarButton.cy, ILC_COLOR24 | ILC_MASK, kImageCount, 0))
        ImageList_Add(list, pictures, mask);
}

}  // namespace

CMainFrame::ToolBarSlot& CMainFrame::Slot(UINT barId)
{
    switch (barId) {
    case kMainBarId:
        return m_wndMainBar;
    case kTimelineBarId:
        return m_wndTimelineBar;
    case kPerformingBarId:
        return m_wndPerformingBar;
    case kPreviewingBarId:
        return m_wndPreviewingBar;
    default:
        return m_wndPlayControlBar;
    }
}

BOOL CMainFrame::CreateToolBars()
{
    for (const FrameToolBarLayout& layout : FrameToolBarLayouts()) {
        ToolBarSlot& slot = Slot(layout.barId);
        CUVToolBarEx& bar = slot.bar;
        if (!bar.CreateEx(this, kFrameToolBarControlStyle, kFrameToolBarStyle, RECT{}, layout.barId))
            return FALSE;
        // Whether a button shows a tooltip is the toolkit's option, asked by the bar's hit test;
        // the bar style lets the class library's filter ask it. Its texts are the frame's.
        bar.SetBarStyle(bar.GetBarStyle() | CBRS_TOOLTIPS);
        // Buttons as wide as the label picture, around 20 x 20 images.
        bar.SetSizes(SIZE{CUVToolBarEx::kLabelWidth, 26}, kFrameToolBarButton);
        if (!bar.SetButtons(layout.buttons.data(), static_cast<int>(layout.buttons.size())))
            return FALSE;
        for (int index = 0; index < static_cast<int>(layout.buttons.size()); ++index) {
            if (layout.buttons[index] == 0)
                continue;
            TBBUTTONINFOW info{};
            info.cbSize = sizeof(info);
            info.dwMask = TBIF_IMAGE | TBIF_BYINDEX;
            info.iImage = FrameToolBarImage(layout.buttons[index]);
            bar.SendMessage(TB_SETBUTTONINFOW, index, reinterpret_cast<LPARAM>(&info));
        }
        LoadToolBarImages(slot.normal, IDB_TOOLBAR);
        LoadToolBarImages(slot.hot, IDB_TOOLBAR_HOT);
        LoadToolBarImages(slot.disabled, IDB_TOOLBAR_DISABLED);
        if (slot.normal.m_hImageList)
            bar.SetImageList(slot.normal, TRUE);
        if (slot.hot.m_hImageList)
            bar.SendMessage(TB_SETHOTIMAGELIST, 0, reinterpret_cast<LPARAM>(slot.hot.m_hImageList));
        if (slot.disabled.m_hImageList)
            bar.SetImageList(slot.disabled, FALSE);
        CString title;
        if (layout.titleString)
            title.LoadString(layout.titleString);
        else
            title = layout.title;
        bar.SetWindowText(title);
        // A bar whose picture is missing still works: its first item stays an empty slot.
        if (layout.labelBitmap)
            bar.SetLabelBitmap(layout.labelBitmap);
    }
    // The user may customise every bar ("Customize..." on its chevron and the bar menu); its
    // saved buttons come back as docking is enabled. Only once every bar exists: a button the
    // user took from another bar finds its picture among that bar's images.
    for (const FrameToolBarLayout& layout : FrameToolBarLayouts()) {
        CUVToolBarEx& bar = Slot(layout.barId).bar;
        bar.SetCustomizable(TRUE);
        bar.EnableDocking(CBRS_ALIGN_ANY);
    }
    SetUVBarCustomizableQuery([](CControlBar* bar) -> BOOL {
        const auto* toolBar = dynamic_cast<CUVToolBar*>(bar);
        return toolBar && toolBar->IsCustomizable();
    });
    return TRUE;
}

void CMainFrame::DockToolBarsInOneRow()
{
    DockControlBar(&m_wndMainBar.bar, AFX_IDW_DOCKBAR_TOP);
    RecalcLayout();
    DockControlBarLeftOf(&m_wndTimelineBar.bar, &m_wndMainBar.bar);
    RecalcLayout();
    DockControlBarLeftOf(&m_wndPlayControlBar.bar, &m_wndTimelineBar.bar);
    RecalcLayout();
    RecalcLayout();
    // The performance bars wait hidden in the same row, where they take Play Control's place.
    DockControlBarLeftOf(&m_wndPerformingBar.bar, &m_wndPlayControlBar.bar);
    DockControlBarLeftOf(&m_wndPreviewingBar.bar, &m_wndPerformingBar.bar);
    ShowControlBar(&m_wndPerformingBar.bar, FALSE, FALSE);
    ShowControlBar(&m_wndPreviewingBar.bar, FALSE, FALSE);
}

void CMainFrame::UpdatePlayBars()
{
    BOOL running = FALSE;
    ComPtr<IMixManager> mix;
    if (IBrennock* engine = GetEngine();
        engine && SUCCEEDED(engine->QueryInterface(IID_IMixManager, mix.put_void())) && mix)
        running = mix->IsPerformanceRunning();
    const auto shown = [](CControlBar& bar) { return (bar.GetStyle() & WS_VISIBLE) != 0; };
    if (running) {
        if (shown(m_wndPlayControlBar.bar)) {
            SetBarShown(m_wndPerformingBar.bar, TRUE);
            SetBarShown(m_wndPreviewingBar.bar, TRUE);
        }
        SetBarShown(m_wndPlayControlBar.bar, FALSE);
    } else {
        if (shown(m_wndPerformingBar.bar) || shown(m_wndPreviewingBar.bar))
            SetBarShown(m_wndPlayControlBar.bar, TRUE);
        SetBarShown(m_wndPerformingBar.bar, FALSE);
        SetBarShown(m_wndPreviewingBar.bar, FALSE);
    }
    RecalcLayout();
    UpdateSystemClose();
}
