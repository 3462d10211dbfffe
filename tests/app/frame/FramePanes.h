// The main frame's panes as a test finds them from outside the program: the three splitters and
// the views in them by their pane ids, their rectangles and shares as the frame stores them.
#pragma once

#include <windows.h>

inline constexpr int kPaneFirst = 0xE900;

// A window's rectangle in the client coordinates of `frame`.
inline RECT InFrame(HWND frame, HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

inline int Width(const RECT& r)
{
    return r.right - r.left;
}
inline int Height(const RECT& r)
{
    return r.bottom - r.top;
}

inline bool Visible(HWND window)
{
    return window && (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE);
}

// The panes of the frame: the splitters and views found by their pane ids.
struct Panes {
    explicit Panes(HWND main) : frame(main)
    {
        outer = GetDlgItem(frame, kPaneFirst);
        upper = GetDlgItem(outer, kPaneFirst);
        lower = GetDlgItem(outer, kPaneFirst + 16);
        catalog = GetDlgItem(upper, kPaneFirst);
        playlist = GetDlgItem(upper, kPaneFirst + 1);
        timeline = GetDlgItem(lower, kPaneFirst);
        // A hidden column's pane takes the ids past the visible ones.
        video = GetDlgItem(lower, kPaneFirst + 1);
        if (!video)
            video = FindWindowExW(lower, timeline, nullptr, nullptr);
    }
    bool Found() const { return outer && upper && lower && catalog && playlist && timeline; }
    // Catalog width and upper row height in ten-thousandths, as the frame stores them.
    int CatalogShare() const
    {
        const int row = RowWidth();
        return row ? Width(InFrame(frame, catalog)) * 10000 / row : -1;
    }
    // The lower row's width for its panes: inside the splitter's edges on both sides.
    int RowWidth() const
    {
        RECT client{};
        GetClientRect(lower, &client);
        return client.right - 2 * InFrame(lower, timeline).left;
    }
    // The timeline's width in ten-thousandths of the lower row, as the frame stores it.
    int TimelineShare() const
    {
        const int row = RowWidth();
        return row ? Width(InFrame(frame, timeline)) * 10000 / row : -1;
    }
    int UpperShare() const
    {
        const int up = Height(InFrame(frame, upper));
        const int down = Height(InFrame(frame, lower));
        return up + down ? up * 10000 / (up + down) : -1;
    }
    HWND frame, outer, upper, lower, catalog, playlist, timeline, video;
};
