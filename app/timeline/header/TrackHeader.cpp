#include "app/timeline/panes/SolidPen.h"
#include "app/timeline/header/TrackHeader.h"

#include "app/look/ColorScheme.h"
#include "app/ResourceText.h"
#include "app/resource.h"
#include "app/timeline/header/HeaderLook.h"
#include "app/timeline/track/TrackBlock.h"
#include "classlib/ui/Wnd.h"

#include <algorithm>

namespace {

struct ButtonSpec {
    WORD command;
    int bitmapKind;  // of the colour scheme's button bitmaps
    UINT tooltip;
};
constexpr ButtonSpec kButtons[] = {
    {ID_TRACK_PLAY_FROM_START, 2, IDS_TRACK_PLAY_FROM_START},
    {ID_TRACK_PLAY_FROM_CURSOR, 1, IDS_TRACK_PLAY_FROM_CURSOR},
    {ID_TRACK_STOP, 3, IDS_TRACK_STOP},
};
constexpr int kMaxLines = 3;
constexpr int kTextInset = 5;
// The least room between a time line's label and its time.
constexpr int kTextGap = 3;

// Microseconds as hours, minutes and seconds of the whole seconds.
CString FormatTime(LONGLONG microseconds)
{
    const LONGLONG seconds = std::max<LONGLONG>(0, microseconds / 1000000);
    CString text;
    text.Format(LoadText(IDS_HEADER_TIME), static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                static_cast<int>(seconds % 60));
    return text;
}

}  // namespace

CTrackHeader::CTrackHeader(CTrackBlock* block) : m_block(block), m_slider(std::make_unique<CSkinSlider>(this))
{
    for (const ButtonSpec& spec : kButtons) {
        auto button = std::make_unique<CBitmapButtonPane>(this, spec.command, LoadText(spec.tooltip));
        HBITMAP strip = nullptr;
        if (g_colorScheme.GetButtonBitmap(spec.bitmapKind, &strip))
            button->SetBitmap(strip);
        m_buttons.push_back(std::move(button));
    }
}

bool CTrackHeader::HitTest(int x, int y, CTimelinePane** pane)
{
    if (!PtInRect(&m_rect, POINT{x, y}))
        return false;
    for (const auto& button : m_buttons)
        if (button->HitTest(x, y, pane))
            return true;
    if (m_slider->HitTest(x, y, pane))
        return true;
    *pane = this;
    return true;
}

void CTrackHeader::SetRect(int left, int top, int right, int bottom)
{
    CTimelinePane::SetRect(left, top, right, bottom);
    const SIZE size = m_buttons.front()->GetSize();
    int x = left;
    for (const auto& button : m_buttons) {
        button->SetRect(x, top + 1, x + size.cx, top + 1 + size.cy);
        x += size.cx;
    }
    const int rowBottom = top + 1 + size.cy;
    m_slider->SetRect(left, rowBottom + 6, right, rowBottom + 14);
}

bool CTrackHeader::QueryOwner(ITrackEditItem** owner)
{
    return m_block && m_block->QueryOwner(owner);
}

void CTrackHeader::OnCommand(WORD commandId)
{
    switch (commandId) {
    case ID_TRACK_PLAY_FROM_START:
        m_block->PlayTrackFromStart();
        break;
    case ID_TRACK_PLAY_FROM_CURSOR:
        m_block->PlayTrack();
        break;
    case ID_TRACK_STOP:
        m_block->StopTrack();
        break;
    default:
        break;
    }
}

void CTrackHeader::Draw(CTimelineDrawContext& context)
{
    if (!context.dc || m_rect.IsRectEmpty())
        return;
    CDC& dc = *context.dc;
    dc.FillSolidRect(&m_rect, HeaderColor(HeaderColorRole::Background));
    if (!m_block->IsPauseTrack()) {
        for (const auto& button : m_buttons)
            button->Draw(context);
        // In a row too low for it the slider lies wholly below the header, where the rows after
        // this one paint over it: it is left out.
        CRect shown;
        if (::IntersectRect(&shown, &m_rect, &context.clipBox) && ::IntersectRect(&shown, &shown, &m_slider->GetRect()))
            m_slider->Draw(context);
    }
    DrawTimeLines(dc, &context.clipBox);
    CSolidPen pen(dc, HeaderColor(HeaderColorRole::Line));
    ::MoveToEx(dc, m_rect.left, m_rect.top, nullptr);
    ::LineTo(dc, m_rect.right - 1, m_rect.top);
    ::LineTo(dc, m_rect.right - 1, m_rect.bottom);
    ::MoveToEx(dc, m_rect.left, m_rect.bottom, nullptr);
    ::LineTo(dc, m_rect.right, m_rect.bottom);
}

CRect CTrackHeader::GetDrawnBox() const
{
    CRect box(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom + 1);
    ::UnionRect(&box, &box, &m_slider->GetRect());
    return box;
}

void CTrackHeader::DrawTimeLines(CDC& dc, const CRect* clipBox)
{
    const int sliderBottom = m_slider->GetRect().bottom;
    const bool pause = m_block->IsPauseTrack();
    // No room below the slider for a line of any height: nothing to measure or write.
    if (!pause && m_rect.bottom - sliderBottom - 2 < 1) {
        m_showsRemaining = false;
        return;
    }
    CSelectedObject selectedFont(dc, HeaderFont(dc));
    const COLORREF oldText = dc.SetTextColor(HeaderColor(HeaderColorRole::Text));
    const COLORREF oldBack = dc.SetBkColor(HeaderColor(HeaderColorRole::Background));
    const int oldMode = dc.SetBkMode(OPAQUE);

    const CString start = LoadText(IDS_HEADER_START);
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, start.GetString(), start.GetLength(), &extent);
    const int lineHeight = std::max(1, static_cast<int>(extent.cy));
    const int lines =
        pause ? 1 : std::clamp(static_cast<int>(m_rect.bottom - sliderBottom - 2) / lineHeight, 0, kMaxLines);
    int y = pause ? (m_rect.top + m_rect.bottom) / 2 - lineHeight / 2 : sliderBottom + 2;
    m_showsRemaining = lines == kMaxLines;

    // The label 5 pixels in, the time ending 5 pixels inside the right edge; where the font leaves
    // less room than that, the insets give way first, so that the time (its cells painted opaque)
    // never covers the label: a time that still does not fit is cut at the header's edge.
    auto line = [&](const CString& label, LONGLONG time) {
        const CString value = FormatTime(time);
        SIZE labelSize{};
        SIZE valueSize{};
        ::GetTextExtentPoint32W(dc, label.GetString(), label.GetLength(), &labelSize);
        ::GetTextExtentPoint32W(dc, value.GetString(), value.GetLength(), &valueSize);
        const int textRight = m_rect.right - 1;  // the header's edge line
        const int spare = textRight - m_rect.left - static_cast<int>(labelSize.cx + valueSize.cx) - kTextGap;
        const int inset = std::clamp(spare / 2, 1, kTextInset);
        const int labelX = m_rect.left + inset;
        const int valueX = std::max(textRight - inset - static_cast<int>(valueSize.cx),
                                    labelX + static_cast<int>(labelSize.cx) + kTextGap);
        ::TextOutW(dc, labelX, y, label.GetString(), label.GetLength());
        const CRect valueBox(valueX, y, textRight, y + lineHeight);
        ::ExtTextOutW(dc, valueX, y, ETO_CLIPPED, &valueBox, value.GetString(), static_cast<UINT>(value.GetLength()),
                      nullptr);
        y += lineHeight;
    };
    LONGLONG startTime = 0;
    LONGLONG endTime = 0;
    m_block->GetShownSpan(&startTime, &endTime);
    if (lines >= 1)
        line(LoadText(pause ? IDS_HEADER_PAUSE : IDS_HEADER_START), startTime);
    if (lines >= 2)
        line(LoadText(IDS_HEADER_END), endTime);
    if (lines >= 3) {
        const LONGLONG remaining = m_block->GetRemainingTime();
        RememberRemaining(CRect(m_rect.left, y, m_rect.right, y + lineHeight), clipBox,
                          static_cast<LONG>(remaining / 1000000));
        line(LoadText(IDS_HEADER_REMAIN), remaining);
    }
    dc.SetBkMode(oldMode);
    dc.SetBkColor(oldBack);
    dc.SetTextColor(oldText);
}

// A paint reaches the window only within its clip box: the seconds shown are those drawn where the
// whole line was inside it; a line cut by the clip box is drawn again at the next tick.
void CTrackHeader::RememberRemaining(const CRect& line, const CRect* clipBox, LONG seconds)
{
    CRect common;
    if (!clipBox || (IntersectRect(&common, &line, clipBox) && EqualRect(&common, &line)))
        m_remainingSeconds = seconds;
    else if (IntersectRect(&common, &line, clipBox))
        m_remainingSeconds = -1;
}

void CTrackHeader::RefreshRemaining(CWnd* view)
{
    if (!m_showsRemaining || !view || m_rect.IsRectEmpty())
        return;
    if (static_cast<LONG>(m_block->GetRemainingTime() / 1000000) == m_remainingSeconds)
        return;
    CClientDC dc(view);
    if (!dc.GetSafeHdc())
        return;
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, m_rect.left, m_rect.top, m_rect.right - 1, m_rect.bottom);
    const CRect texts(m_rect.left, m_slider->GetRect().bottom + 2, m_rect.right - 1, m_rect.bottom);
    dc.FillSolidRect(&texts, HeaderColor(HeaderColorRole::Background));
    DrawTimeLines(dc, nullptr);
    ::RestoreDC(dc, saved);
}
