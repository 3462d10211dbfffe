// CTimelinePane: a rectangle of the timeline view (client coordinates) that draws itself into the
// view's off-screen bitmap, answers hit tests and reacts to the mouse. The virtual operations
// stand in the order every pane overrides them in; the base's defaults do nothing, claim no
// point, show the arrow and select nothing. Used on the user-interface thread only.
#pragma once

#include <windows.h>

#include "app/timeline/panes/TimelineDrawContext.h"
#include "classlib/core/String.h"
#include "classlib/ui/Gdi.h"

struct ITrackEditItem;

// Cursor kinds of GetKind: 1 arrow, 2 west-east sizing, 3 I-beam, 4 four-way move; 5-9 the
// program's cursors 20004, 20006, 20005, 20007, 20008; any other value leaves the cursor.
enum : WORD { kCursorArrow = 1, kCursorSizeWestEast = 2, kCursorIBeam = 3, kCursorMove = 4 };

// Selection kinds of GetEditFlags (CTimelineSelection).
enum : int {
    kSelectNone = 0,
    kSelectTrack = 1,
    kSelectSegment = 2,
    kSelectEffectClip = 3,
    kSelectEffect = 4,
    kSelectEnvelopeMarker = 5,
    kSelectLabelMarker = 6,
    kSelectTempoPoint = 7,
    kSelectSprocket = 8,
};

class CTimelinePane {
public:
    CTimelinePane() = default;
    CTimelinePane(const CTimelinePane&) = delete;
    CTimelinePane& operator=(const CTimelinePane&) = delete;
    virtual ~CTimelinePane() = default;

    // The pane (or a child) under the point; false when none claims it.
    virtual bool HitTest(int x, int y, CTimelinePane** pane);
    virtual void SetHover(bool on);
    virtual void Draw(CTimelineDrawContext& context);
    // Where the pane's last Draw could put pixels: its rectangle unless it draws beyond it. A paint
    // that reaches part of a row only passes over the panes whose box it misses.
    virtual CRect GetDrawnBox() const;
    // The tooltip text; false for no tooltip.
    virtual bool GetActionName(CString& text);
    virtual WORD GetKind();
    // Action code 0..4 for the view's mouse handling.
    virtual int OnMouseDown(UINT keyFlags, int x, int y);
    // The left button went up over this pane.
    virtual void OnDragNotify(UINT keyFlags, int x, int y);
    virtual void OnDoubleClick(UINT keyFlags, int x, int y, CTimelineView* view);
    // The engine track that owns the shown object, with one reference for the caller.
    virtual bool QueryOwner(ITrackEditItem** owner);
    virtual void SetRect(int left, int top, int right, int bottom);
    // A second hit test that searches children only.
    virtual bool HitTestHover(int x, int y, CTimelinePane** pane);
    // Shows the pane's context menu at the screen point; `flags` is the view's availability word.
    virtual bool OnContextMenu(int screenX, int screenY, int x, int y, CTimelineView* view, UINT flags);
    // The selection kind (kSelect...).
    virtual int GetEditFlags();
    virtual LONG GetObjectId();
    virtual void BeginDrag();
    // 1 when the object was changed.
    virtual int DragTo(int x, int y);
    virtual void CancelDrag();
    virtual void EndDrag();
    // Where an in-place text editor goes.
    virtual bool GetEditRect(RECT* rect);
    virtual bool GetEditText(CString& text);
    // False when the pane takes nothing of the text: then nothing of it changed.
    virtual bool SetEditText(const CString& text);
    // Whether the pane refuses `text` (a number pane's text that is no number), with the message
    // that tells the person why; the in-place editor then stays open on Return.
    virtual bool RefusesEditText(const CString& text, CString& message);

    const CRect& GetRect() const { return m_rect; }
    bool IsSelected() const { return m_selected != 0; }
    void SetSelected(bool selected) { m_selected = selected ? 1 : 0; }

    // The track id of the pane: its owner's, -1 without owner.
    LONG GetOwnerTrackId();

protected:
    CRect m_rect;
    DWORD m_selected = 0;
};
