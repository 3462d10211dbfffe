// A list of the toolkit in a real parent window (a CWnd, so that the list's notifications reach
// it reflected), made for one test and destroyed with it. Hidden unless a test shows it.
#pragma once

#include "toolkit/controls/list/ListCtrl.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

// Holds the list through unique_ptr so a test can pass a subclass. The parent is a popup covering
// `where` in screen coordinates; the list fills its client area with control id 1001 and, by
// default, report style.
template <class List>
struct ListHost {
    explicit ListHost(std::unique_ptr<List> made, DWORD listStyle = LVS_REPORT, RECT where = {100, 100, 700, 400})
        : list(std::move(made))
    {
        parent.CreateEx(0, AfxRegisterWndClass(0, LoadCursorW(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_WINDOW)),
                        L"List test", WS_POPUP | WS_CLIPCHILDREN, where.left, where.top, where.right - where.left,
                        where.bottom - where.top, nullptr, nullptr);
        RECT client{};
        parent.GetClientRect(&client);
        list->Create(WS_CHILD | WS_VISIBLE | listStyle, client, &parent, 1001);
    }
    // The window goes first, in the body, and takes the child list window with it; the list object
    // is freed afterwards, with no window left.
    ~ListHost()
    {
        if (parent.m_hWnd)
            parent.DestroyWindow();
    }
    // Column i gets the title "Column i", the i-th width and subitem i, in the order given.
    void AddColumns(std::initializer_list<int> widths)
    {
        int i = 0;
        for (int width : widths) {
            CString title;
            title.Format(L"Column %d", i);
            list->AddColumn(title, LVCFMT_LEFT, width, i);
            ++i;
        }
    }
    // Row r gets text "r<r>", item data 0x1000000000 + r and cells "r<r>c<column>". Only columns
    // that already exist get cells, so AddColumns has to run first.
    void AddRows(int rows)
    {
        const int columns = list->GetColumnCount();
        for (int row = 0; row < rows; ++row) {
            CString text;
            text.Format(L"r%d", row);
            const int index = list->InsertItem(row, text);
            list->SetItemData(index, static_cast<LPARAM>(0x1000000000LL + row));
            for (int column = 1; column < columns; ++column) {
                text.Format(L"r%dc%d", row, column);
                list->SetItemText(index, column, text);
            }
        }
    }
    // Widths in column index order, not display order.
    std::vector<int> Widths() const
    {
        std::vector<int> widths;
        for (int i = 0; i < list->GetColumnCount(); ++i)
            widths.push_back(list->GetColumnWidth(i));
        return widths;
    }

    CWnd parent;
    std::unique_ptr<List> list;
};

// Dispatches the thread's messages (posted initialisation, paints).
inline void PumpMessages()
{
    // PeekMessage returns at once when the queue is empty, so this drains what is queued and never
    // waits.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}
