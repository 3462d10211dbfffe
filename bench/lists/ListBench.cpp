// The track list as the views will show it: a shown, 1280-pixel owner-data CSortListCtrl with
// 50,000 rows and all 8 columns of the table. Timed in-process under Wine on the UI thread, each
// step up to the end of its painting (UpdateWindow):
// - full repaint: the whole list invalidated and painted;
// - Page Down: one VK_NEXT to the focused list and the page it scrolls to painted;
// - resize: the list moved to a new width as its view does on WM_SIZE (Move, which fits the
//   columns to the width), up to the end of its paint.
// Target for each: median at most 16 ms; the worst is printed beside it. The resize's pieces are
// printed below it: the move with the fit, the paint after it, and, timed apart, the list's frame
// and scroll bar, the header's default (themed) painting and a forced fit at the same width.
#include "app/lists/ColumnLayout.h"
#include "app/lists/TrackColumns.h"
#include "app/look/ColorScheme.h"
#include "bench/common/LayoutFigures.h"
#include "classlib/core/WinApp.h"
#include "tests/app/lists/TrackListOwner.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRows = 50000;
constexpr double kTargetMs = 16.0;

using bench::NowMs;
using bench::Pump;

struct Figures {
    double best;
    double median;
    double worst;
};

Figures Summarise(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2], times.back()};
}

bool Report(const char* what, const std::vector<double>& times)
{
    const Figures f = Summarise(times);
    const bool met = f.median <= kTargetMs;
    std::printf("%-32s median %6.2f ms  worst %6.2f ms  best %6.2f ms  (%zu steps; target median <= %.0f ms: %s)\n",
                what, f.median, f.worst, f.best, times.size(), kTargetMs, met ? "met" : "MISSED");
    return met;
}

}  // namespace

int main()
{
    CWinApp app(L"List Bench");
    CString company;
    company.Format(L"Carrowfold List Bench %lu", GetCurrentProcessId());
    app.SetRegistryKey(company);
    g_colorScheme.Load(L"");

    // All eight columns, in table order, as a user who showed them all would have them.
    std::vector<StoredColumnRecord> layout;
    for (int i = 0; i < kTrackColumnCount; ++i)
        layout.push_back({kTrackColumns[i].defaultWidth > 0 ? kTrackColumns[i].defaultWidth : 60, i, i + 1});
    const std::vector<BYTE> bytes = SerializeColumnLayout(layout);
    app.WriteProfileBinary(L"Settings", L"Playlist Window Settings", bytes.data(), static_cast<UINT>(bytes.size()));

    bool met = true;
    {
        CTrackListOwner owner(RECT{0, 0, 1280, 900}, TRUE);
        CSortListCtrl& list = *owner.list;
        owner.SetRows(kRows);
        list.SetFocus();
        list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        for (int i = 0; i < 20; ++i)
            owner.performed.insert(i * 7);
        list.UpdateWindow();
        Pump();
        std::printf("list: %d rows, %d columns, client %d x %d, %d rows per page\n", list.GetItemCount(),
                    list.GetColumnCount(), 1280, 900, list.GetCountPerPage());

        std::vector<double> repaint;
        for (int i = 0; i < 40; ++i) {
            const double start = NowMs();
            list.Invalidate(FALSE);
            list.UpdateWindow();
            repaint.push_back(NowMs() - start);
            Pump();
        }
        met &= Report("full repaint", repaint);
        // What one page's cells cost by themselves: their texts asked of the owner, and drawn.
        {
            const int rows = list.GetCountPerPage() + 1;
            const int columns = list.GetColumnCount();
            std::vector<CString> texts;
            double start = NowMs();
            for (int row = 0; row < rows; ++row)
                for (int column = 0; column < columns; ++column)
                    texts.push_back(list.GetItemText(row, column));
            const double lookups = NowMs() - start;
            CClientDC screen(nullptr);
            CDC memory;
            memory.CreateCompatibleDC(&screen);
            CBitmap bitmap;
            bitmap.CreateCompatibleBitmap(screen.m_hDC, 1280, 900);
            CSelectedObject selected(memory, bitmap);
            CSelectedObject font(memory, reinterpret_cast<HGDIOBJ>(list.SendMessage(WM_GETFONT)));
            start = NowMs();
            for (size_t i = 0; i < texts.size(); ++i) {
                const RECT cell{static_cast<LONG>(i % columns) * 150, static_cast<LONG>(i / columns) * 17,
                                static_cast<LONG>(i % columns) * 150 + 146, static_cast<LONG>(i / columns) * 17 + 17};
                ExtTextOutW(memory, cell.left, cell.top + 1, ETO_CLIPPED, &cell, texts[i], texts[i].GetLength(),
                            nullptr);
            }
            const double drawing = NowMs() - start;
            const double median = Summarise(repaint).median;
            std::printf("  one page's %zu cells: texts asked %.2f ms (%.0f%%), drawn %.2f ms (%.0f%% of the repaint)\n",
                        texts.size(), lookups, 100.0 * lookups / median, drawing, 100.0 * drawing / median);
        }

        std::vector<double> pages;
        const int calls = owner.dispInfoCalls;
        for (int i = 0; i < 100; ++i) {
            const double start = NowMs();
            list.SendMessage(WM_KEYDOWN, VK_NEXT, 0);
            list.SendMessage(WM_KEYUP, VK_NEXT, 0);
            list.UpdateWindow();
            pages.push_back(NowMs() - start);
            Pump();
        }
        met &= Report("Page Down (one page)", pages);
        std::printf("  top row after 100 pages: %d; %.0f row look-ups per page\n", list.GetTopIndex(),
                    (owner.dispInfoCalls - calls) / 100.0);

        std::vector<double> resizes;
        std::vector<double> moves;
        std::vector<double> fits;
        for (int i = 0; i < 40; ++i) {
            const int width = i % 2 ? 1280 : 1180 - (i % 7) * 10;
            const double start = NowMs();
            list.Move(0, 0, width, 900);
            const double moved = NowMs();
            list.UpdateWindow();
            resizes.push_back(NowMs() - start);
            moves.push_back(moved - start);
            Pump();
            const double fitStart = NowMs();
            list.FitLayout(TRUE);
            list.UpdateWindow();
            fits.push_back(NowMs() - fitStart);
            Pump();
        }
        met &= Report("resize with FitLayout, painted", resizes);
        std::vector<double> paints;
        for (size_t i = 0; i < resizes.size(); ++i)
            paints.push_back(resizes[i] - moves[i]);
        auto piece = [](const char* what, const std::vector<double>& times) {
            const Figures f = Summarise(times);
            std::printf("%-32s median %6.2f ms  worst %6.2f ms\n", what, f.median, f.worst);
        };
        piece("  of which move and fit", moves);
        piece("  and the paint after them", paints);
        // The paint's platform pieces: the list's frame with its scroll bar, and the header's
        // default painting of its themed items (what a header with new widths must draw again).
        std::vector<double> frames;
        for (int i = 0; i < 20; ++i) {
            const double start = NowMs();
            list.SendMessage(WM_NCPAINT, 1);
            frames.push_back(NowMs() - start);
            Pump();
        }
        piece("  frame and scroll bar (NCPAINT)", frames);
        {
            const HWND header = list.GetHeaderCtrl();
            WNDCLASSEXW headerClass{};
            headerClass.cbSize = sizeof(headerClass);
            GetClassInfoExW(nullptr, WC_HEADERW, &headerClass);
            RECT area{};
            ::GetClientRect(header, &area);
            CClientDC screen(nullptr);
            CDC memory;
            memory.CreateCompatibleDC(&screen);
            CBitmap bitmap;
            bitmap.CreateCompatibleBitmap(screen.m_hDC, area.right, area.bottom);
            CSelectedObject selected(memory, bitmap);
            std::vector<double> headerPaints;
            for (int i = 0; i < 20; ++i) {
                const double start = NowMs();
                CallWindowProcW(headerClass.lpfnWndProc, header, WM_PAINT, reinterpret_cast<WPARAM>(memory.m_hDC), 0);
                headerPaints.push_back(NowMs() - start);
                Pump();
            }
            piece("  header's themed default paint", headerPaints);
        }
        piece("  a forced fit, painted", fits);
        // What a repaint costs with no rows: the memory DC, its copy to the screen and the header.
        owner.SetRows(0);
        list.UpdateWindow();
        Pump();
        std::vector<double> empty;
        for (int i = 0; i < 20; ++i) {
            const double start = NowMs();
            list.Invalidate(FALSE);
            list.UpdateWindow();
            empty.push_back(NowMs() - start);
            Pump();
        }
        const Figures frame = Summarise(empty);
        std::printf("%-32s median %6.2f ms  worst %6.2f ms\n", "  repaint of the empty list", frame.median,
                    frame.worst);
        // The header, which every paint of the list invalidates and updates after the rows.
        std::vector<double> headerTimes;
        const HWND header = list.GetHeaderCtrl();
        for (int i = 0; i < 20; ++i) {
            const double start = NowMs();
            ::InvalidateRect(header, nullptr, TRUE);
            ::UpdateWindow(header);
            headerTimes.push_back(NowMs() - start);
            Pump();
        }
        const Figures headerFigures = Summarise(headerTimes);
        std::printf("%-32s median %6.2f ms  worst %6.2f ms\n", "  the header's repaint", headerFigures.median,
                    headerFigures.worst);
        // The window system's share: a plain window of the list's size over it, erased white.
        CWnd plain;
        plain.CreateEx(0, AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), L"",
                       WS_CHILD | WS_VISIBLE, 0, 0, 1280, 900, owner.m_hWnd, nullptr);
        plain.UpdateWindow();
        Pump();
        std::vector<double> plainTimes;
        for (int i = 0; i < 20; ++i) {
            const double start = NowMs();
            plain.Invalidate(TRUE);
            plain.UpdateWindow();
            plainTimes.push_back(NowMs() - start);
            Pump();
        }
        const Figures window = Summarise(plainTimes);
        std::printf("%-32s median %6.2f ms  worst %6.2f ms\n", "  a plain window of that size", window.median,
                    window.worst);
        plain.DestroyWindow();
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, CString(L"Software\\") + company);
    std::printf("taken in-process under Wine 8 on Xvfb (24-bit), UI thread, times up to the end of the paint; "
                "machine load %.1f; %s\n",
                bench::MachineLoad(), met ? "every target met" : "a target was missed");
    return 0;
}
