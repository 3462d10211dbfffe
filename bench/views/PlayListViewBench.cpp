// The playlist view's figures over a mix of 500 tracks: code 8 (the tracks changed), ten tracks
// moved by a drop, a repaint of the list while the mix plays and the summary strip's code 10,
// each from its input to the end of the paint it causes.
#include "app/transfer/ItemIdFormats.h"
#include "app/playlistview/PlayListView.h"
#include "app/document/UiUpdateHint.h"
#include "bench/views/ViewBench.h"
#include "classlib/com/UniqueBstr.h"
#include "classlib/ole/OleDataObject.h"
#include "classlib/ole/OleDataSource.h"
#include "interfaces/IMixManager.h"
#include "interfaces/IPlayManager.h"
#include "tests/engine/core/mix/DocumentFiles.h"

#include <cstdio>

namespace bench {

namespace {

constexpr int kTracks = 500;
constexpr int kRefreshes = 20;
constexpr int kMoves = 10;
constexpr int kMoved = 10;
constexpr int kRepaints = 50;
constexpr int kStrips = 100;
// The row the drops aim at; the moved tracks are expected to end just above it.
constexpr int kMoveTarget = 400;

// Polls `done` every 5 ms, the engine's updates handed to the views between, for at most 30 s.
template <class Done>
bool Until(CEngineDoc& doc, Done done)
{
    // The clock covers only the polling; a `done` still false after 30,000 ms gives false.
    const double start = NowMs();
    while (!done()) {
        if (NowMs() - start > 30000)
            return false;
        PaintAfterUpdates(doc);
        Pump();
        Sleep(5);
    }
    return true;
}

// Fills the catalog item id when `catalogId` is set, otherwise the view's track id; gives -1 when
// the row cannot be fetched.
LONG TrackIdAt(IMixManager* mix, int row, BOOL catalogId)
{
    ComPtr<ITrackEditItem> track;
    LONG id = -1;
    if (SUCCEEDED(mix->GetVisibleTrack(row, track.put())) && track)
        catalogId ? track->GetCatalogItemId(&id) : track->GetTrackId(&id);
    return id;
}

// The two songs of the document after it, again and again, to kTracks tracks.
bool FillMix(CEngineDoc& doc, CPlayListView& view, IMixManager* mix, const std::wstring& folder)
{
    // Writes the two-song document with 30.0 as its length argument, loads it, and waits until the
    // list shows its two rows.
    const std::wstring document = folder + L"\\two.cfp";
    if (!mixtest::WriteTwoClickDocument(folder, document, 30.0) ||
        doc.GetEngine()->LoadPlaylist(UniqueBstr(document.c_str()).get(), FALSE) != S_OK ||
        !Until(doc, [&] { return view.GetListCtrl().GetItemCount() == 2; }))
        return false;
    CItemDataSource songs(kCatalogItemIdsFormat);
    // Rows 2 to 499 alternate between the catalog ids of rows 0 and 1; the 498 ids are inserted at
    // position 2, after the two loaded songs.
    for (int i = 2; i < kTracks; ++i)
        songs.Add(static_cast<DWORD>(TrackIdAt(mix, i % 2, TRUE)));
    const double start = NowMs();
    mix->InsertCatalogItems(&songs, 2);
    // The printed time covers both the insertion and the list reaching 500 rows.
    if (!Until(doc, [&] { return view.GetListCtrl().GetItemCount() == kTracks; }))
        return false;
    std::printf("  (the %d songs inserted and listed in %.0f ms)\n", kTracks - 2, NowMs() - start);
    return true;
}

void Refresh(CEngineDoc& doc)
{
    const auto rounds = TimeRounds(
        doc, kRefreshes, [] {},
        [&](int) {
            // Code 8 with id 0, sent 20 times a round with no setup before it.
            CUiUpdateHint hint(8, 0);
            doc.UpdateAllViews(nullptr, HINT_UI_UPDATE, &hint);
        });
    PrintWithPaint("code 8 (the tracks changed: count, rows and strip; the catalog view redraws its rows too), 20 x 3",
                   rounds, 16.0);
}

void Moves(CEngineDoc& doc, CPlayListView& view, IMixManager* mix)
{
    std::vector<std::vector<double>> rounds(kRounds);
    bool moved = true;
    for (auto& round : rounds) {
        for (int step = 0; step < kMoves; ++step) {
            // Ten tracks as a drag of them carries them: the view's own track ids.
            CItemDataSource tracks(kTrackIdsFormat);
            // Step 0 moves rows 50 to 59 and step 9 moves rows 140 to 149, all of them above the
            // drop row.
            const int first = 50 + step * kMoved;
            for (int row = first; row < first + kMoved; ++row)
                tracks.Add(static_cast<DWORD>(TrackIdAt(mix, row, FALSE)));
            COleDataSource source;
            tracks.CacheInDataSource(source);
            COleDataObject data;
            data.Attach(&source, FALSE);
            // The first moved track's id is read before the drop, for the check after it.
            const LONG firstMoved = TrackIdAt(mix, first, FALSE);
            round.push_back(TimeToPainted(doc, [&] { view.DropData(data, kMoveTarget); }));
            // All ten rows were taken from above row 400, so the drop point shifts up by ten and
            // the first moved track should sit at row 390.
            moved = moved && TrackIdAt(mix, kMoveTarget - kMoved, FALSE) == firstMoved;
            Pump();
        }
    }
    PrintRounds("ten tracks moved by a drop of the list's own tracks (rows 50+ to before row 400), 10 x 3", rounds,
                100.0);
    if (!moved)
        std::printf("  bench_views: a drop did not move its tracks to the place aimed at\n");
}

void WhilePlaying(CEngineDoc& doc, CPlayListView& view, IPlayManager* play)
{
    // Plays from the start, and waits up to 30 s for IsPlaying to give S_OK before any timing.
    play->PlayFromStart();
    if (!Until(doc, [&] { return play->IsPlaying() == S_OK; })) {
        std::printf("bench_views: the mix did not start playing\n");
        return;
    }
    HWND list = view.GetListCtrl().m_hWnd;
    // Each step invalidates and erases the whole list; the paint itself happens in
    // PaintAfterUpdates, inside the timed span.
    const auto repaints = TimeRounds(
        doc, kRepaints, [] {}, [&](int) { ::RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE); });
    char what[160];
    std::snprintf(what, sizeof what, "the whole list (%d rows on the screen) repainted while the mix plays, %d x 3",
                  view.GetListCtrl().GetCountPerPage(), kRepaints);
    PrintWithPaint(what, repaints, 16.0);
    // The strip paints at once through a window DC: code 10 alone is timed.
    std::vector<std::vector<double>> strips(kRounds);
    for (auto& round : strips) {
        for (int step = 0; step < kStrips; ++step) {
            // 100 code-10 hints a round; only the UpdateAllViews call is timed, against a 2 ms
            // target.
            CUiUpdateHint hint(10, 0);
            const double start = NowMs();
            doc.UpdateAllViews(nullptr, HINT_UI_UPDATE, &hint);
            round.push_back(NowMs() - start);
            Pump();
        }
    }
    PrintRounds("the summary strip on code 10 (the play position moved) while the mix plays, 100 x 3", strips, 2.0);
    // Stops playback once both playing figures are printed.
    play->Stop();
}

}  // namespace

void BenchPlayListView(CEngineDoc& doc, CPlayListView& view, const std::wstring& folder)
{
    ComPtr<IMixManager> mix;
    ComPtr<IPlayManager> play;
    doc.GetEngine()->QueryInterface(IID_IMixManager, mix.put_void());
    doc.GetEngine()->QueryInterface(IID_IPlayManager, play.put_void());
    std::printf("the playlist view over a mix of %d tracks (real engine, this process, its sound to the sink; "
                "one-minute load average %.1f on %lu processors); each figure from the input to the end of the "
                "paint it causes:\n",
                kTracks, MachineLoad(), GetActiveProcessorCount(ALL_PROCESSOR_GROUPS));
    // A missing interface or a failed fill leaves all three figures untaken.
    if (!mix || !play || !FillMix(doc, view, mix.get(), folder)) {
        std::printf("bench_views: the mix of %d tracks could not be made\n", kTracks);
        return;
    }
    // Playback runs last, because WhilePlaying starts and stops the mix itself.
    view.GetListCtrl().SetFocus();
    Refresh(doc);
    Moves(doc, view, mix.get());
    WhilePlaying(doc, view, play.get());
}

}  // namespace bench
