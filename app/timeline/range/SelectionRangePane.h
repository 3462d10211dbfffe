// CSelectionRangePane: the stretch of mix time the user swept on the timeline, with a draggable
// handle at each end (CSelectionHandle). Every change is pushed to the engine's loop range at once.
// The view starts the range (`Begin`), extends it while sweeping (`Extend`) and marks it active; the
// handles are placed and hit only while it is. The pane itself paints nothing: its rectangle (the
// range's part of the content) tells the view and the context menu where the range lies. UI thread.
#pragma once

#include "app/timeline/panes/TimelinePane.h"
#include "interfaces/IBrennock.h"

#include <cstdint>
#include <memory>

class CSelectionRangePane;
class CTrackList;

class CSelectionHandle : public CTimelinePane {
public:
    explicit CSelectionHandle(CSelectionRangePane& range) : m_range(range) {}

    bool HitTest(int x, int y, CTimelinePane** pane) override;
    void Draw(CTimelineDrawContext& context) override;
    bool GetActionName(CString& text) override;
    WORD GetKind() override { return kCursorSizeWestEast; }
    int OnMouseDown(UINT keyFlags, int x, int y) override;
    // The time under x, snapped against the other end; the range is reordered. Never reports an
    // engine change: the range is not a track edit.
    int DragTo(int x, int y) override;

    int64_t GetTime() const { return m_nTime; }
    void SetTime(int64_t time) { m_nTime = time; }

private:
    CSelectionRangePane& m_range;
    int64_t m_nTime = 0;
};

class CSelectionRangePane : public CTimelinePane {
public:
    CSelectionRangePane();
    ~CSelectionRangePane() override;

    // The handles only: the range's body is never hit, so the panes under it stay in reach.
    bool HitTest(int x, int y, CTimelinePane** pane) override;
    void Draw(CTimelineDrawContext& context) override;
    bool HitTestHover(int x, int y, CTimelinePane** pane) override;
    // Menu 10051: Cut, Copy (flag 1), Paste (flag 2), Reverse (flag 16), owned by the view.
    bool OnContextMenu(int screenX, int screenY, int x, int y, CTimelineView* view, UINT flags) override;

    // Neither is owned; the track list may be null.
    void SetEngine(IBrennock* engine) { m_pEngine = engine; }
    void SetTrackList(CTrackList* tracks) { m_pTracks = tracks; }

    bool IsActive() const { return m_active != 0; }
    void SetActive(bool active) { m_active = active ? 1 : 0; }
    int64_t GetStart() const { return m_nStart; }
    int64_t GetEnd() const { return m_nEnd; }
    int64_t GetAnchor() const { return m_nAnchor; }

    // A new sweep from t: the anchor and both ends at t.
    void Begin(int64_t time);
    // The sweep reaches t: the range runs between the anchor and t.
    void Extend(int64_t time);
    // start = the smaller, end = the larger; the first handle takes the start, the second the end.
    void SetRange(int64_t a, int64_t b);
    // After a handle moved: the range spans the two handles' times, whichever is first.
    void Reorder();
    int64_t OtherEnd(const CSelectionHandle& handle) const;
    // The mix time at x (capped at the window's right edge), its length from `otherEnd` snapped on
    // the track grid under (x, y) (clock axis) or the master beat map's snap length (musical
    // axis) when snapping is on. 0 in musical mode without a beat map or when a conversion fails.
    int64_t XToTime(int x, int y, int64_t otherEnd) const;

    CSelectionHandle& GetHandle(int index) { return index == 0 ? *m_first : *m_second; }

private:
    // Where a time lies against the window of the last paint: side -1 before its left edge, 0 in it
    // (x its client x; atRight at the right edge itself), 1 after it, kUnplaced without an axis or
    // a beat map.
    static constexpr int kUnplaced = 2;
    struct Place {
        int side = kUnplaced;
        int x = 0;
        bool atRight = false;
    };
    Place Locate(int64_t time) const;
    void PushLoopRange() const;
    void PlaceHandle(CSelectionHandle& handle, CTimelineDrawContext& context);

    IBrennock* m_pEngine = nullptr;
    CTrackList* m_pTracks = nullptr;
    DWORD m_active = 0;
    int64_t m_nStart = 0;
    int64_t m_nEnd = 0;
    int64_t m_nAnchor = 0;
    std::unique_ptr<CSelectionHandle> m_first;
    std::unique_ptr<CSelectionHandle> m_second;
    CTimelineDrawContext m_geometry;
};
