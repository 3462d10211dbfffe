// CBitmapButtonPane: a push button of the timeline drawn from a strip of three equal cells
// (normal, pressed, hot), white transparent. A press sends its command to the owner when the left
// button goes up over it; a press released anywhere else ends without a command, so that a later
// button-up over it (the end of some other drag) plays nothing.
#pragma once

#include "app/timeline/panes/TimelinePane.h"

// What receives a button's command.
class IPaneCommandTarget {
public:
    virtual void OnCommand(WORD commandId) = 0;

protected:
    ~IPaneCommandTarget() = default;
};

enum : int { kButtonNormal = 0, kButtonPressed = 1, kButtonHot = 2 };

class CBitmapButtonPane : public CTimelinePane {
public:
    CBitmapButtonPane(IPaneCommandTarget* owner, WORD commandId, const CString& tooltip);
    ~CBitmapButtonPane() override;

    bool HitTest(int x, int y, CTimelinePane** pane) override;
    void SetHover(bool on) override;
    void Draw(CTimelineDrawContext& context) override;
    bool GetActionName(CString& text) override;
    // Presses the button: no drag, no selection (0).
    int OnMouseDown(UINT keyFlags, int x, int y) override;
    // The left button went up over the button: a pending press sends the command.
    void OnDragNotify(UINT keyFlags, int x, int y) override;

    // The strip (not owned; the colour scheme's); none after construction.
    void SetBitmap(HBITMAP strip);
    // One cell's size: the strip's width / 3 and its height; (0, 0) without a strip.
    SIZE GetSize() const;
    int GetState() const { return m_state; }
    bool IsPressed() const { return m_pressed != 0; }
    WORD GetCommandId() const { return m_commandId; }

    // The view calls this at every left button-up, after the pane under the point had its
    // OnDragNotify: a press that was not released over its button ends there. It calls it too at
    // a press and at a move without the left button, so that a press let go outside the view ends
    // without a command. True when a press was pending (the button is drawn unpressed again).
    static bool EndPress();

private:
    void ClearPress();

    IPaneCommandTarget* m_owner;
    WORD m_commandId;
    CString m_tooltip;
    HBITMAP m_strip = nullptr;
    CBitmap m_cells[3];  // normal, pressed, hot: cut from the strip at their first draw
    int m_state = kButtonNormal;
    DWORD m_pressed = 0;
    // The one button the mouse holds pressed (one pointer, one press).
    static CBitmapButtonPane* s_pressed;
};
