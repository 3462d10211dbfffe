/*
 * A popup window that owns a CSortListCtrl in owner-data report mode and supplies every cell on
 * request. The constructor loads the column titles, creates the popup, then creates and configures
 * the list over its whole client area. SetRows gives the list a row count, OnSize keeps the list
 * covering the client area, and OnGetDispInfo answers each text or image request, counting the
 * calls in dispInfoCalls. Callers fill `performed` to choose which rows carry the performed image
 * bit.
 */
#include "tests/app/lists/TrackListOwner.h"

#include "app/lists/ListColors.h"
#include "app/lists/TrackColumns.h"
#include "app/resource.h"

// The notification ID 1001 must match the control ID passed to list->Create, or the list's
// display-info requests never reach OnGetDispInfo.
BEGIN_MESSAGE_MAP(CTrackListOwner, CWnd)
ON_NOTIFY(LVN_GETDISPINFOW, 1001, &CTrackListOwner::OnGetDispInfo)
ON_WM_SIZE()
END_MESSAGE_MAP()

CTrackListOwner::CTrackListOwner(const RECT& rect, BOOL show, const wchar_t* valueName)
    : list(std::make_unique<CSortListCtrl>(kTrackColumns, kTrackColumnCount))
{
    // The titles are loaded before any window exists, since OnGetDispInfo formats every cell from
    // them once the list asks for rows.
    for (int i = 0; i < kTrackColumnCount; ++i)
        m_titles[i].LoadString(kTrackColumns[i].titleId);
    CreateEx(0, AfxRegisterWndClass(0, LoadCursorW(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_WINDOW)), L"Track list",
             WS_POPUP | WS_CLIPCHILDREN | (show ? WS_VISIBLE : 0), rect.left, rect.top, rect.right - rect.left,
             rect.bottom - rect.top, nullptr, nullptr);
    // The list is created at the popup's client rectangle so that it fills it from the start;
    // later sizes reach it through OnSize.
    RECT client{};
    GetClientRect(&client);
    // As the views make theirs.
    list->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LVS_REPORT | LVS_OWNERDATA, client, this, 1001);
    // Unicode format makes the control send LVN_GETDISPINFOW, the wide notification the message
    // map handles.
    list->SendMessage(CCM_SETUNICODEFORMAT, TRUE);
    list->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    list->InsertDefaultColumns();
    list->SetRegistryValueName(valueName);
    list->SubclassHeader();
    list->SetImageList(IDB_ROW_IMAGES, 16, 16);
    list->SetColors(ListColor(ListColorRole::ListText), ListColor(ListColorRole::ListBack));
    list->FitLayout(FALSE);
}

CTrackListOwner::~CTrackListOwner()
{
    // When CreateEx failed there is no window, so DestroyWindow is called only on a live handle.
    if (m_hWnd)
        DestroyWindow();
}

void CTrackListOwner::SetRows(int rows)
{
    // As the views do: a new count may bring the scroll bar, and the columns fit again.
    list->SetItemCount(rows, LVSICF_NOSCROLL);
    list->FitLayout(FALSE);
}

void CTrackListOwner::OnSize(UINT, int cx, int cy)
{
    // WM_SIZE already arrives while CreateEx runs in the constructor, before the list's window
    // exists, so the handle is checked first.
    if (list && list->m_hWnd)
        list->Move(0, 0, cx, cy);
}

void CTrackListOwner::OnGetDispInfo(NMHDR* header, LRESULT* result)
{
    ++dispInfoCalls;
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
    LVITEMW& item = info->item;
    if (item.mask & LVIF_IMAGE)
        item.iImage = (item.iItem % 12) | (performed.count(item.iItem) ? CSortListCtrl::kPerformedImageBit : 0);
    // Text is written only when the list asks for it and provides a buffer with room.
    if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        LVCOLUMNW column{};
        column.mask = LVCF_SUBITEM;
        CString text;
        // The subitem number stored on the column picks the title, taken as 1-based into m_titles;
        // for example, subitem 3 on row 7 gives the third title followed by " 7".
        if (list->GetColumn(item.iSubItem, &column)) {
            if (column.iSubItem >= 1 && column.iSubItem <= kTrackColumnCount)
                text.Format(L"%s %d", m_titles[column.iSubItem - 1].GetString(), item.iItem);
        }
        // If the column lookup fails or its subitem is outside 1..kTrackColumnCount, the text
        // stays empty and the cell shows nothing; lstrcpynW truncates to cchTextMax, terminator
        // included.
        lstrcpynW(item.pszText, text, item.cchTextMax);
    }
    *result = 0;
}
