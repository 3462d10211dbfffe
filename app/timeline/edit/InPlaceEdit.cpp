#include "app/timeline/edit/InPlaceEdit.h"

#include "app/timeline/panes/TimelinePane.h"
#include "classlib/ui/WindowedApp.h"

#include <algorithm>

namespace {

// The text's margins inside the border, set after the font (which would set its own).
constexpr int kTextMargin = 2;
// The caret after the last character takes its own column, or the text scrolls by it.
constexpr int kCaretRoom = 2;

LOGFONTW EditorFont()
{
    LOGFONTW font{};
    HDC screen = ::GetDC(nullptr);
    font.lfHeight = -MulDiv(8, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
    ::ReleaseDC(nullptr, screen);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(font.lfFaceName, L"Arial", LF_FACESIZE);
    return font;
}

}  // namespace

CInPlaceEdit::CInPlaceEdit()
{
    const LOGFONTW font = EditorFont();
    m_font.CreateFontIndirect(&font);
}

SIZE CInPlaceEdit::BoxSizeFor(const CString& text)
{
    const LOGFONTW logFont = EditorFont();
    CFont font;
    SIZE extent{};
    TEXTMETRICW metrics{};
    HDC screen = ::GetDC(nullptr);
    if (font.CreateFontIndirect(&logFont)) {
        HGDIOBJ old = ::SelectObject(screen, font);
        ::GetTextExtentPoint32W(screen, text.GetString(), text.GetLength(), &extent);
        ::GetTextMetricsW(screen, &metrics);
        ::SelectObject(screen, old);
    }
    ::ReleaseDC(nullptr, screen);
    const int border = 2 * ::GetSystemMetrics(SM_CXBORDER);
    return SIZE{extent.cx + 2 * kTextMargin + kCaretRoom + border,
                std::max(extent.cy, static_cast<LONG>(metrics.tmHeight)) + 2 * ::GetSystemMetrics(SM_CYBORDER)};
}

CRect CInPlaceEdit::BoxAround(const CRect& box, const CString& widest)
{
    const SIZE least = BoxSizeFor(widest);
    const int grow = std::max(0, static_cast<int>(least.cx) - box.Width());
    const int rise = std::max(0, static_cast<int>(least.cy) - box.Height());
    CRect grown = box;
    grown.left -= grow / 2;
    grown.right += grow - grow / 2;
    grown.top -= rise / 2;
    grown.bottom += rise - rise / 2;
    return grown;
}

BOOL CInPlaceEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CEdit::Create(style, rect, parent, id))
        return FALSE;
    // The font and margins before the text: selecting the text scrolls it to the caret as the font
    // of that moment measures it, and a wider font's scroll stays when the font changes after.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_font)), TRUE);
    SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(kTextMargin, kTextMargin));
    if (m_text.IsEmpty())
        m_text = L" ";
    SetWindowText(m_text);
    SetSel(0, -1);
    return TRUE;
}

BOOL CInPlaceEdit::PreTranslateMessage(MSG* msg)
{
    ::TranslateMessage(msg);
    ::DispatchMessageW(msg);
    return TRUE;
}

LRESULT CInPlaceEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN && wParam == VK_RETURN) {
        OnReturn();
        return 0;
    }
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        Cancel();
        return 0;
    }
    if (message == WM_KILLFOCUS && m_telling)
        return CEdit::WindowProc(message, wParam, lParam);
    if (message == WM_KILLFOCUS) {
        const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
        CommitAndClose();
        return result;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

void CInPlaceEdit::OnReturn()
{
    CString text;
    CString refusal;
    GetWindowText(text);
    if (!m_pane || !m_pane->RefusesEditText(text, refusal)) {
        CommitAndClose();
        return;
    }
    m_telling = true;
    AfxMessageBox(refusal, MB_ICONEXCLAMATION);
    m_telling = false;
    // Whatever closed the editor meanwhile (a relayout of the view) took nothing of the text.
    if (!m_hWnd)
        return;
    SetFocus();
    SetSel(0, -1);
}

void CInPlaceEdit::Commit()
{
    CTimelinePane* pane = m_pane;
    m_pane = nullptr;
    if (!pane || !m_hWnd)
        return;
    CString text;
    GetWindowText(text);
    if (m_commit)
        m_commit(*pane, text);
}

void CInPlaceEdit::CommitAndClose()
{
    Commit();
    DestroyControl();
}

void CInPlaceEdit::Cancel()
{
    m_pane = nullptr;
    DestroyControl();
}

void CInPlaceEdit::DestroyControl()
{
    if (m_hWnd)
        DestroyWindow();
}
