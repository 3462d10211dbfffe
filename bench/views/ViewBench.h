// What the view benchmarks share: the real engine in this process over a data folder of the
// bench's own, the document both views hang on, and the clock from an input to the end of the
// paint it causes.
#pragma once

#include "bench/common/LayoutFigures.h"
#include "tests/app/playlistview/PlayListHosts.h"

#include <string>
#include <vector>

class CPlayListView;

namespace bench {

inline constexpr int kRounds = 3;

// The engine's updates handed to the views as the program's pump does, then every window of this
// thread painted where it was invalidated (both views' frames with their lists).
inline void PaintAfterUpdates(CBrennockDoc& doc)
{
    doc.PumpUiUpdates();
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM) {
            ::RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            return TRUE;
        },
        0);
}

// Milliseconds from the start of `input` to the end of the paint it caused ; the paint's
// own part (the views' handling of the engine's updates included) in `paint` when given.
template <class Input>
double TimeToPainted(CBrennockDoc& doc, Input input, double* paint = nullptr)
{
    const double start = NowMs();
    input();
    const double handled = NowMs();
    PaintAfterUpdates(doc);
    const double end = NowMs();
    if (paint)
        *paint = end - handled;
    return end - start;
}

// A series timed in rounds: from each input to the end of its paint, and the paint's part.
struct TimedRounds {
    std::vector<std::vector<double>> total;
    std::vector<std::vector<double>> paint;
};

// `steps` inputs timed to the end of their paint in kRounds rounds; `before` runs untimed before
// each round.
template <class Before, class Input>
TimedRounds TimeRounds(CBrennockDoc& doc, int steps, Before before, Input input)
{
    TimedRounds timed{std::vector<std::vector<double>>(kRounds), std::vector<std::vector<double>>(kRounds)};
    for (int round = 0; round < kRounds; ++round) {
        before();
        PaintAfterUpdates(doc);
        Pump();
        for (int step = 0; step < steps; ++step) {
            double paint = 0;
            timed.total[round].push_back(TimeToPainted(
                doc, [&] { input(step); }, &paint));
            timed.paint[round].push_back(paint);
            Pump();
        }
    }
    return timed;
}

// The series judged on its totals, then the paint's part beside.
inline void PrintWithPaint(const char* what, const TimedRounds& timed, double worstTarget, double medianTarget = 0)
{
    PrintRounds(what, timed.total, worstTarget, medianTarget);
    PrintRounds("  of it the engine's updates handed to the views and the paint", timed.paint, 0);
}

// The catalog view's figures over the engine's large catalog (CatalogViewBench.cpp).
void BenchCatalogView(CEngineDoc& doc, CCatalogView& view);
// The playlist view's figures over a mix of 500 tracks of the two click songs in `folder`
// (PlayListViewBench.cpp).
void BenchPlayListView(CEngineDoc& doc, CPlayListView& view, const std::wstring& folder);

}  // namespace bench
