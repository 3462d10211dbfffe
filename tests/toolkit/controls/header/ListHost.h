// A report-view list view in a popup window, its header subclassed by a CUVFlatHeaderCtrl: the
// list and its owner are CWnds (so notifications reach the header as a list's would), and the
// owner and a second child of it record the header item clicks they are told of.
#pragma once

#include "classlib/ui/Wnd.h"
#include "toolkit/controls/header/FlatHeaderCtrl.h"

#include <commctrl.h>

#include <vector>

struct ItemClick {
    HWND from;
    int item;
    int button;
    bool relayed;  // passed on by the list view (Wine's forwards its header's clicks to its parent)
};

class CClickLog : public CWnd {
public:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        const auto* notify = reinterpret_cast<const NMHEADERW*>(lParam);
        if (notify->hdr.code == HDN_ITEMCLICKW)
            clicks.push_back(
                ItemClick{notify->hdr.hwndFrom, notify->iItem, notify->iButton, s_relaying > (isList ? 1 : 0)});
        return CWnd::OnNotify(wParam, lParam, result);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        const bool relay = isList && message == WM_NOTIFY &&
                           reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(HDN_ITEMCLICKW);
        s_relaying += relay ? 1 : 0;
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        s_relaying -= relay ? 1 : 0;
        return result;
    }
    // The clicks the header sent itself.
    size_t DirectClicks(int button) const
    {
        size_t count = 0;
        for (const ItemClick& click : clicks)
            count += !click.relayed && click.button == button ? 1 : 0;
        return count;
    }
    std::vector<ItemClick> clicks;
    bool isList = false;
    static inline int s_relaying = 0;
};

struct ListHost {
    static constexpr int kColumns = 4;
    static constexpr int kWidth = 100;

    // `listStyle` is added to the report view's; the host lies at `at` (screen), shown or not.
    ListHost(bool visible, DWORD listStyle = 0, POINT at = POINT{300, 300})
    {
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&init);
        owner.CreateEx(0, AfxRegisterWndClass(0, LoadCursorW(nullptr, IDC_ARROW)), L"list host",
                       WS_POPUP | (visible ? WS_VISIBLE : 0), at.x, at.y, 500, 200, nullptr, nullptr);
        HWND raw = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT | listStyle, 0, 0, 500, 160,
                                   owner.m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(100)), nullptr, nullptr);
        list.SubclassWindow(raw);
        list.isList = true;
        for (int i = 0; i < kColumns; ++i) {
            wchar_t text[16];
            wsprintfW(text, L"Column %d", i);
            LVCOLUMNW column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
            column.pszText = text;
            column.cx = kWidth;
            column.fmt = LVCFMT_LEFT;
            ::SendMessageW(raw, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
        }
        header.SubclassWindow(reinterpret_cast<HWND>(::SendMessageW(raw, LVM_GETHEADER, 0, 0)));
        sibling.CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD, 0, 170, 10, 10, owner.m_hWnd, nullptr);
        Pump();
    }
    ~ListHost()
    {
        header.UnsubclassWindow();
        list.UnsubclassWindow();
        owner.DestroyWindow();
    }
    static void Pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
    int Width(int column) const { return static_cast<int>(::SendMessageW(list.m_hWnd, LVM_GETCOLUMNWIDTH, column, 0)); }
    int Format(int column) const
    {
        LVCOLUMNW lvColumn{};
        lvColumn.mask = LVCF_FMT;
        ::SendMessageW(list.m_hWnd, LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(&lvColumn));
        return lvColumn.fmt;
    }

    CClickLog owner;
    CClickLog list;
    CClickLog sibling;
    CUVFlatHeaderCtrl header;
};
