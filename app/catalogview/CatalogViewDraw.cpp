// The catalog view's layout and its own drawing: the top bar around the category and search
// boxes, the list's border lines and the preview strip right of the preview toolbar.
#include "app/document/BrennockDoc.h"
#include "app/catalogview/CatalogView.h"
#include "app/catalogview/CatalogViewSettings.h"
#include "app/look/BitmapCell.h"
#include "app/look/ColorScheme.h"
#include "app/look/TransparentBitmap.h"
#include "interfaces/ICatPreviewer.h"
#include "toolkit/bars/look/MemDC.h"

#include <algorithm>

namespace {

constexpr int kCatalogCornerSkin = 6;
// For a combo box, the height given to SetWindowPos also sizes its dropped list, so these heights
// set how far each list opens.
constexpr int kCategoryDropHeight = 400;
constexpr int kSearchDropHeight = 100;
constexpr int kBoxGap = 2;

}  // namespace

void CCatalogView::Layout(int width, int height)
{
    m_nTopBarHeight = kTopBarHeight;
    // For a width of 500: half = (500 - 100) / 2 = 200. The category box sits at x = 100 and the
    // search box at x = 300, each 198 wide, so a 2 pixel gap follows each box.
    const int half = (width - kTopBarPictureWidth) / 2;
    ::SetWindowPos(m_wndCategoryBox.m_hWnd, nullptr, kTopBarPictureWidth, 1, half - kBoxGap, kCategoryDropHeight,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(m_wndSearchBox.m_hWnd, nullptr, half + kTopBarPictureWidth, 1, half - kBoxGap, kSearchDropHeight,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    const int barHeight = m_bPreviewBarShown ? kPreviewBarHeight : 0;
    // A pane lower than the top bar and the preview bar together keeps the top bar (its picture
    // names the pane): the preview bar goes below it, out of sight if need be, never over it.
    const int barTop = std::max(kTopBarHeight, height - barHeight);
    m_wndList.Move(0, kTopBarHeight, width, barTop - kTopBarHeight);
    // The preview bar may not have been created yet when the first layout runs.
    if (m_wndPreviewBar.m_hWnd)
        ::SetWindowPos(m_wndPreviewBar.m_hWnd, nullptr, 0, barTop, kPreviewBarWidth, barHeight,
                       SWP_NOZORDER | SWP_NOACTIVATE);
}

void CCatalogView::OnDraw(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    // Around the boxes, not under them: they paint themselves.
    const int saved = ::SaveDC(*dc);
    for (CWnd* box : {static_cast<CWnd*>(&m_wndCategoryBox), static_cast<CWnd*>(&m_wndSearchBox)}) {
        CRect area;
        box->GetWindowRect(&area);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&area), 2);
        ::ExcludeClipRect(*dc, area.left, area.top, area.right, area.bottom);
    }
    const CRect bar(0, 0, client.right, kTopBarHeight);
    dc->FillSolidRect(&bar, g_colorScheme.GetColor(kTopBarColor));
    ::RestoreDC(*dc, saved);
    CBitmapCell* corner = nullptr;
    if (g_colorScheme.GetSkinBitmap(kCatalogCornerSkin, &corner))
        DrawTransparentBitmap(dc, corner->bitmap, 0, 0, RGB(255, 255, 255));
    CRect clip;
    CRect common;
    // The strip is repainted through its own client DC, and only when this paint's clip box
    // touches it.
    if (dc->GetClipBox(&clip) != ERROR && ::IntersectRect(&common, &clip, GetStripRect()))
        RepaintStrip();
    InvalidateHeaderUnderPaint(dc);
    CPen border;
    border.CreatePen(PS_SOLID, 1, g_colorScheme.GetColor(kBorderColor));
    CSelectedObject pen(*dc, border.m_hObject);
    CRect list;
    m_wndList.GetWindowRect(&list);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&list), 2);
    ::MoveToEx(*dc, list.left, list.top - 1, nullptr);
    ::LineTo(*dc, list.right, list.top - 1);
    ::MoveToEx(*dc, client.right - 1, list.top - 1, nullptr);
    ::LineTo(*dc, client.right - 1, list.bottom);
}

CRect CCatalogView::GetStripRect() const
{
    CRect client;
    GetClientRect(&client);
    // Mirrors the bar top in Layout but always uses the bar height. For a 200 by 300 client the
    // strip is (80, 282, 200, 300). A client narrower than 80 gives an empty rectangle, and
    // DrawStrip then returns.
    const int top = std::max<int>(kTopBarHeight, client.bottom - kPreviewBarHeight);
    return CRect(kPreviewBarWidth, top, client.right, top + kPreviewBarHeight);
}

void CCatalogView::RepaintStrip()
{
    if (!m_bPreviewBarShown || !m_hWnd)
        return;
    CClientDC dc(this);
    DrawStrip(&dc);
}

void CCatalogView::DrawStrip(CDC* target)
{
    const CRect strip = GetStripRect();
    if (strip.IsRectEmpty())
        return;
    CUVMemDC dc(target, &strip, g_colorScheme.GetColor(kStripColor));
    if (!dc.IsValid())
        return;
    const ComPtr<ICatPreviewer> previewer = QueryEngine<ICatPreviewer>(IID_ICatPreviewer);
    DWORD id = 0;
    // Without a previewable item, nothing is drawn beyond the strip's fill.
    if (!previewer || previewer->CanPreview() != S_OK || previewer->GetItem(&id) != S_OK)
        return;
    CString title;
    if (GetDocument() && GetDocument()->FormatCatalogItemTitle(id, &title)) {
        CSelectedObject font(dc, reinterpret_cast<HGDIOBJ>(m_wndList.SendMessage(WM_GETFONT)));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(g_colorScheme.GetColor(kStripTextColor));
        CRect text(strip.left + 3, strip.top + 1, strip.right, strip.bottom);
        dc.DrawText(title, &text, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    float fraction = 0.0f;
    if (previewer->IsPlaying() == S_OK && previewer->GetPosition(&fraction) == S_OK) {
        // The fraction is clamped to 0..1 and one column is added: for a width of 120 at 0.5, 61
        // pixels are inverted, and at 0 a single column still shows.
        const int width = static_cast<int>(static_cast<float>(strip.Width()) * std::clamp(fraction, 0.0f, 1.0f)) + 1;
        dc.PatBlt(strip.left, strip.top, width, strip.Height(), DSTINVERT);
    }
}
