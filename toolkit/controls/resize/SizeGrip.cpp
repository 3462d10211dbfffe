/*
 * A 16x16 static control that shows the system's size grip bitmap and starts the parent's sizing.
 * A press turns into a bottom-right border press on the parent, so the system's own sizing loop
 * follows the mouse. The diagonal cursor is set on every WM_SETCURSOR and mouse move.
 */
#include "toolkit/controls/resize/SizeGrip.h"

BEGIN_MESSAGE_MAP(CUVSizeGrip, CWnd)
ON_WM_CREATE()
ON_MESSAGE(WM_SETCURSOR, &CUVSizeGrip::OnSetCursor)
ON_MESSAGE(WM_MOUSEMOVE, &CUVSizeGrip::OnMouseMove)
ON_MESSAGE(WM_LBUTTONDOWN, &CUVSizeGrip::OnLButtonDown)
END_MESSAGE_MAP()

namespace {

constexpr int kGripSize = 16;
// The system's grip bitmap (OBM_SIZE of the system's bitmaps).
constexpr UINT kSystemGripBitmap = 32766;

}  // namespace

BOOL CUVSizeGrip::Create(CWnd* parent, UINT id, int x, int y)
{
    // SS_NOTIFY lets the static control receive mouse clicks; without it the clicks would pass
    // through to the parent.
    return CreateEx(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_NOTIFY, x, y, kGripSize, kGripSize,
                    parent->m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)));
}

int CUVSizeGrip::OnCreate(LPCREATESTRUCT)
{
    if (Default() == -1)
        return -1;
    m_cursor = ::LoadCursorW(nullptr, IDC_SIZENWSE);
    // The bitmap is loaded only once, so a grip that is created again reuses the handle it already
    // holds.
    if (!m_bitmap.GetSafeHandle())
        m_bitmap.Attach(::LoadBitmapW(nullptr, MAKEINTRESOURCEW(kSystemGripBitmap)));
    if (m_bitmap.GetSafeHandle())
        SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(static_cast<HBITMAP>(m_bitmap)));
    return 0;
}

LRESULT CUVSizeGrip::OnSetCursor(WPARAM, LPARAM)
{
    ::SetCursor(m_cursor);
    // TRUE stops the parent from setting its own cursor over the grip.
    return TRUE;
}

LRESULT CUVSizeGrip::OnMouseMove(WPARAM, LPARAM)
{
    if (::GetCursor() != m_cursor)
        ::SetCursor(m_cursor);
    return Default();
}

LRESULT CUVSizeGrip::OnLButtonDown(WPARAM, LPARAM lParam)
{
    // The coordinates are signed 16-bit values, so the casts to short keep negative values
    // correct.
    POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ::ClientToScreen(m_hWnd, &point);
    // The parent's own bottom-right border handling runs the system's sizing loop.
    ::SendMessageW(::GetParent(m_hWnd), WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, MAKELPARAM(point.x, point.y));
    return 0;
}
