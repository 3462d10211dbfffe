// The main frame's panes: the three static splitters and their views, and the proportions of
// the panes kept in the profile, applied once, kept through resizing and stored at close.
#include "app/startup/CarrowfoldApp.h"
#include "app/catalogview/CatalogView.h"
#include "app/frame/MainFrame.h"
#include "app/playlistview/PlayListView.h"
#include "app/video/VideoPreView.h"
#include "app/timeline/TimelineView.h"
#include "classlib/ui/AfxIds.h"
#include "classlib/ui/DocTemplate.h"
#include "classlib/ui/WindowedApp.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr wchar_t kSettings[] = L"Settings";
constexpr int kWhole = 10000;
constexpr int kUpperRowIdeal = 400;
constexpr int kUpperRowMinimum = 20;
// A pane narrower or lower than this is of no use; rows shorter than two of them have no room
// for their proportions.
constexpr int kUsablePane = 60;
constexpr DWORD kSplitterStyle = 2;
constexpr DWORD kPaneSplitterStyle = WS_CHILD | WS_VISIBLE | WS_BORDER;

// `part` of `whole` ten-thousandths, in integers that cannot overflow.
int Share(int whole, int part)
{
    return static_cast<int>(static_cast<long long>(whole) * part / kWhole);
}

// `part` / `whole` scaled to `now`; 0 for a zero `whole`.
int Scaled(int now, int part, int whole)
{
    return whole == 0 ? 0 : static_cast<int>(static_cast<long long>(now) * part / whole);
}

// A stored proportion: a 32-bit number clamped to 0..10000; a missing value or one of another
// type gives the default. A damaged value must never size a pane outside the frame.
int StoredShare(const wchar_t* name, int fallback)
{
    CWindowedApp* app = AfxGetWindowedApp();
    if (!app)
        return fallback;
    HKEY section = app->GetSectionKey(kSettings);
    if (!section)
        return fallback;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LONG read = RegQueryValueExW(section, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(section);
    if (read != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(value))
        return fallback;
    const int signedValue = static_cast<int>(value);
    return signedValue < 0 ? 0 : signedValue > kWhole ? kWhole : signedValue;
}

int RowHeight(const CSplitterWnd& splitter, int row)
{
    int current = 0;
    int minimum = 0;
    splitter.GetRowInfo(row, current, minimum);
    return current;
}

int ColumnWidth(const CSplitterWnd& splitter, int column)
{
    int current = 0;
    int minimum = 0;
    splitter.GetColumnInfo(column, current, minimum);
    return current;
}

// The size the splitter's next layout gives the row or column, set without that layout; false when
// the splitter gives it that size already.
bool PresetRowHeight(CSplitterWnd& splitter, int row, int height)
{
    int current = 0;
    int minimum = 0;
    splitter.GetRowInfo(row, current, minimum);
    splitter.SetRowInfo(row, height, minimum);
    return current != height;
}

bool PresetColumnWidth(CSplitterWnd& splitter, int column, int width)
{
    int current = 0;
    int minimum = 0;
    splitter.GetColumnInfo(column, current, minimum);
    splitter.SetColumnInfo(column, width, minimum);
    return current != width;
}

// A row or column the splitter already gives that size keeps its place: laying the splitter out
// again would move nothing, only paint it again.
void SetRowHeight(CSplitterWnd& splitter, int row, int height)
{
    if (PresetRowHeight(splitter, row, height))
        splitter.RecalcLayout();
}

void SetColumnWidth(CSplitterWnd& splitter, int column, int width)
{
    if (PresetColumnWidth(splitter, column, width))
        splitter.RecalcLayout();
}

}  // namespace

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* context)
{
    // The template's view class fills the playlist pane (the program's is CPlayListView).
    CCreateContext local;
    if (context)
        local = *context;
    if (!local.m_pNewViewClass)
        local.m_pNewViewClass = RUNTIME_CLASS(CPlayListView);
    const CRuntimeClass* playListClass = local.m_pNewViewClass;
    const BOOL made = m_wndOuterSplitter.CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST) &&
                      m_wndUpperSplitter.CreateStatic(&m_wndOuterSplitter, 1, 2, kPaneSplitterStyle,
                                                      m_wndOuterSplitter.IdFromRowCol(0, 0)) &&
                      m_wndUpperSplitter.CreateView(0, 0, RUNTIME_CLASS(CCatalogView), SIZE{600, 900}, &local) &&
                      m_wndUpperSplitter.CreateView(0, 1, playListClass, SIZE{600, 900}, &local) &&
                      m_wndLowerSplitter.CreateStatic(&m_wndOuterSplitter, 1, 2, kPaneSplitterStyle,
                                                      m_wndOuterSplitter.IdFromRowCol(1, 0)) &&
                      m_wndLowerSplitter.CreateView(0, 0, RUNTIME_CLASS(CTimelineView), SIZE{600, 200}, &local) &&
                      m_wndLowerSplitter.CreateView(0, 1, RUNTIME_CLASS(CVideoPreView), SIZE{200, 200}, &local);
    if (!made) {
        for (CUVSplitterWnd* splitter : {&m_wndLowerSplitter, &m_wndUpperSplitter, &m_wndOuterSplitter}) {
            if (splitter->m_hWnd)
                splitter->DestroyWindow();
        }
        return FALSE;
    }
    m_wndOuterSplitter.SetRowInfo(0, kUpperRowIdeal, kUpperRowMinimum);
    m_wndOuterSplitter.RecalcLayout();
    m_wndUpperSplitter.RecalcLayout();
    m_wndOuterSplitter.SetSplitterStyle(kSplitterStyle);
    m_wndUpperSplitter.SetSplitterStyle(kSplitterStyle);
    // The playlist is the document's own view: commands and updates start there.
    if (auto* playList = dynamic_cast<CView*>(m_wndUpperSplitter.GetPane(0, 1)))
        SetActiveView(playList, FALSE);
    return TRUE;
}

CMainFrame::PaneSizes CMainFrame::MeasurePanes() const
{
    PaneSizes sizes;
    if (!m_wndOuterSplitter.m_hWnd || !m_wndLowerSplitter.m_hWnd)
        return sizes;
    sizes.upperHeight = RowHeight(m_wndOuterSplitter, 0);
    sizes.lowerHeight = RowHeight(m_wndOuterSplitter, 1);
    sizes.catalogWidth = ColumnWidth(m_wndUpperSplitter, 0);
    // The row's width for its panes: the client area less the splitter's edge on both sides (as
    // far in as its first pane starts), so that a timeline alone in the row fills all of it.
    RECT lower{};
    ::GetClientRect(m_wndLowerSplitter.m_hWnd, &lower);
    RECT first{};
    if (CWnd* pane = m_wndLowerSplitter.GetPane(0, 0)) {
        ::GetWindowRect(pane->m_hWnd, &first);
        ::MapWindowPoints(nullptr, m_wndLowerSplitter.m_hWnd, reinterpret_cast<POINT*>(&first), 2);
    }
    sizes.lowerWidth = lower.right - 2 * first.left;
    sizes.timelineWidth = ColumnWidth(m_wndLowerSplitter, 0);
    return sizes;
}

namespace {

// `share` of `whole`, leaving each side at least a usable pane where `whole` has room for two.
int UsableShare(int whole, int share)
{
    const int least = std::min(kUsablePane, whole / 2);
    return std::clamp(Share(whole, share), least, whole - least);
}

}  // namespace

CMainFrame::PaneShares CMainFrame::CurrentShares(const PaneSizes& sizes) const
{
    const int rows = sizes.upperHeight + sizes.lowerHeight;
    if (rows < 2 * kUsablePane || sizes.lowerWidth < 2 * kUsablePane)
        return m_roomyShares;
    // A pane where the shares put it keeps its share: measured again at every step of a resize,
    // the rounding to whole pixels would move it a little each time.
    const auto share = [](int kept, int part, int whole) {
        return std::abs(UsableShare(whole, kept) - part) <= 1 ? kept : Scaled(kWhole, part, whole);
    };
    PaneShares shares;
    shares.upper = share(m_roomyShares.upper, sizes.upperHeight, rows);
    shares.catalog = share(m_roomyShares.catalog, sizes.catalogWidth, sizes.lowerWidth);
    shares.timeline = m_bVideoPaneVisible ? share(m_roomyShares.timeline, sizes.timelineWidth, sizes.lowerWidth)
                                          : m_roomyShares.timeline;
    return shares;
}

void CMainFrame::ApplyShares(const PaneSizes& sizes, const PaneShares& shares)
{
    SetRowHeight(m_wndOuterSplitter, 0, UsableShare(sizes.upperHeight + sizes.lowerHeight, shares.upper));
    SetColumnWidth(m_wndUpperSplitter, 0, UsableShare(sizes.lowerWidth, shares.catalog));
    if (m_bVideoPaneVisible)
        SetColumnWidth(m_wndLowerSplitter, 0, UsableShare(sizes.lowerWidth, shares.timeline));
    KeepVideoPaneWidth();
}

void CMainFrame::ApplyStoredLayout()
{
    const PaneSizes sizes = MeasurePanes();
    const int rows = sizes.upperHeight + sizes.lowerHeight;
    if (rows <= 0 || sizes.lowerWidth <= 0)
        return;  // the splitters have no size yet
    m_roomyShares.upper = StoredShare(kUpperRowShare, 5500);
    m_roomyShares.catalog = StoredShare(kCatalogShare, 5000);
    m_roomyShares.timeline = StoredShare(kTimelineShare, 8000);
    ApplyShares(sizes, m_roomyShares);
    m_bLayoutApplied = TRUE;
}

void CMainFrame::KeepVideoPaneWidth()
{
    if (!m_bVideoPaneVisible || !m_wndLowerSplitter.m_hWnd || m_wndLowerSplitter.GetColumnCount() < 2)
        return;
    // The splitter gives the last column what the timeline leaves: taking the shortfall from the
    // timeline's width gives it to the video pane.
    const int video = ColumnWidth(m_wndLowerSplitter, 1);
    if (video >= kVideoPaneMinimum)
        return;
    const int timeline = ColumnWidth(m_wndLowerSplitter, 0);
    SetColumnWidth(m_wndLowerSplitter, 0, std::max(timeline - (kVideoPaneMinimum - video), 0));
}

void CMainFrame::StoreLayout()
{
    CWindowedApp* app = AfxGetWindowedApp();
    const PaneSizes sizes = MeasurePanes();
    if (!app || sizes.lowerWidth == 0)
        return;
    // A frame closed too small for its panes stores the proportions it had with room for them.
    if (!m_bLayoutApplied)
        return;
    const PaneShares shares = CurrentShares(sizes);
    app->WriteProfileInt(kSettings, kUpperRowShare, shares.upper);
    app->WriteProfileInt(kSettings, kCatalogShare, shares.catalog);
    // The timeline's share of the row only means something beside the video pane: alone it has
    // all of it, which would leave a pane shown later no room.
    if (m_bVideoPaneVisible)
        app->WriteProfileInt(kSettings, kTimelineShare, shares.timeline);
}

void CMainFrame::OnWindowPosChanged(WINDOWPOS* position)
{
    // The default handling first: the frame is laid out at its new size, so the proportions are
    // applied to the sizes the panes keep (rounded once, not again by the resize).
    CUVFrameWnd::OnWindowPosChanged(position);
    // Applied once the frame shows, when its bars have their places and the panes their share.
    if (!m_bLayoutApplied && m_wndOuterSplitter.m_hWnd && (GetStyle() & WS_VISIBLE))
        ApplyStoredLayout();
}

void CMainFrame::OnSize(UINT type, int cx, int cy)
{
    if (!m_wndOuterSplitter.m_hWnd || type == SIZE_MINIMIZED) {
        CUVFrameWnd::OnSize(type, cx, cy);
        return;
    }
    // The proportions before the resize, or those the panes had before a frame too small for
    // them collapsed them: the frame grown again gives every pane its place back.
    if (!m_bLayoutApplied) {
        m_lastClientSize = SIZE{cx, cy};
        CUVFrameWnd::OnSize(type, cx, cy);
        return;
    }
    const PaneSizes before = MeasurePanes();
    m_roomyShares = CurrentShares(before);
    PresetPaneSizes(before, m_roomyShares, cx, cy);
    CUVFrameWnd::OnSize(type, cx, cy);
    ApplyShares(MeasurePanes(), m_roomyShares);
}

void CMainFrame::PresetPaneSizes(const PaneSizes& before, const PaneShares& shares, int cx, int cy)
{
    // The client's change is the rows' and the lower row's change while the bars keep their sizes,
    // as they do in most resizes; where they do not, the shares applied after the layout correct it.
    if (m_lastClientSize) {
        const int newRows = before.upperHeight + before.lowerHeight + cy - m_lastClientSize->cy;
        const int newWidth = before.lowerWidth + cx - m_lastClientSize->cx;
        PresetRowHeight(m_wndOuterSplitter, 0, UsableShare(newRows, shares.upper));
        PresetColumnWidth(m_wndUpperSplitter, 0, UsableShare(newWidth, shares.catalog));
        if (m_bVideoPaneVisible)
            PresetColumnWidth(m_wndLowerSplitter, 0, UsableShare(newWidth, shares.timeline));
    }
    m_lastClientSize = SIZE{cx, cy};
}
