// CInPlaceEdit: the one-line edit control the timeline view opens over a pane to edit its value as
// text (a tempo point's BPM, a label). The view sets the text and the pane, creates the control
// and tells it where a commit goes. Return commits and closes; Escape closes without committing;
// losing the focus commits and closes. The pane is let go before the control is destroyed (the
// destruction takes the focus away): whatever closes it, an edit commits at most once. A text the
// pane refuses (a number pane's text that is no number) is never taken: Return keeps the editor
// open with the pane's message in a message box and the text selected; losing the focus or a
// click elsewhere closes it with nothing changed. Every key typed into it is handled here, so the
// frame's accelerators never see it. UI thread only.
#pragma once

#include "classlib/ui/Edit.h"
#include "classlib/ui/Gdi.h"

#include <functional>

class CTimelinePane;

class CInPlaceEdit : public CEdit {
public:
    // Receives the pane and the typed text of a commit.
    using CommitRoutine = std::function<void(CTimelinePane& pane, const CString& text)>;

    CInPlaceEdit();

    // The text the next Create shows.
    void SetText(const CString& text) { m_text = text; }
    // The pane being edited (not owned); none detaches it.
    void SetPane(CTimelinePane* pane) { m_pane = pane; }
    CTimelinePane* GetPane() const { return m_pane; }
    void SetCommitRoutine(CommitRoutine commit) { m_commit = std::move(commit); }

    // The least box (border included) that shows `text` whole, caret and all: a pane sizes the box
    // it asks for by its widest value, or that value scrolls out of sight as it is typed.
    static SIZE BoxSizeFor(const CString& text);
    // `box` grown, centred where it is, to at least BoxSizeFor(widest).
    static CRect BoxAround(const CRect& box, const CString& widest);
    // Shows the text (a single space for an empty one), all of it selected, in 8-point Arial.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Commits an open edit, then destroys the control; nothing when none is open.
    void CommitAndClose();
    // Destroys the control without committing.
    void Cancel();

private:
    // Return: a text the pane refuses is told and stays; any other is committed.
    void OnReturn();
    // Hands the text to the commit routine once: the pane is detached first.
    void Commit();
    void DestroyControl();

    CString m_text;
    CTimelinePane* m_pane = nullptr;
    CommitRoutine m_commit;
    CFont m_font;
    // A refusal's message box is up: the focus it takes is no end of the edit.
    bool m_telling = false;
};
