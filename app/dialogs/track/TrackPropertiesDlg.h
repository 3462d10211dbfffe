// CTrackPropertiesDlg: the playback tempo of one track of the mix, typed, set by a speed slider
// (50 % to 150 % of the original tempo) or reset to the original. Each change reaches the mix at
// once through a short-lived edit copy of the track, so it is heard and seen while the dialog is
// open; OK commits the shown tempo as one undo step, Cancel writes back the copy taken at opening.
// Without that copy (the track is gone) or its record, every control stays disabled and nothing
// is ever applied. An overlay or pause track shows its tempo with every control disabled; OK still
// commits it. A typed tempo is a plain number: any other text is refused with a message and changes
// nothing; a number beyond 40..250 is clamped, and OK on it (Enter or a click) shows the clamped
// tempo (applied) before a second OK keeps it. UI thread only.
#pragma once

#include "classlib/com/ComPtr.h"
#include "classlib/ui/Dialog.h"
#include "interfaces/IMixManager.h"

class CTrackPropertiesDlg : public CDialog {
public:
    // Takes the opening edit copy of the track.
    CTrackPropertiesDlg(CWnd* parent, IUnknown* engine, DWORD trackId);
    ~CTrackPropertiesDlg() override;
    CTrackPropertiesDlg(const CTrackPropertiesDlg&) = delete;
    CTrackPropertiesDlg& operator=(const CTrackPropertiesDlg&) = delete;

    // Shown above the tempos; the opener sets it before running the dialog.
    CString m_strTitle;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnHScroll(WPARAM wParam, LPARAM lParam);

    enum class Typed { Refused, Taken, Clamped };
    // The playback tempo from the typed text, kept within 40..250, shown. A text that is no number
    // changes nothing: the field's range message, when `tell`, and the field takes the focus back
    // with its text selected.
    Typed TakeTypedTempo(bool tell);
    // The tempo field holds other text than the dialog showed there.
    bool IsTempoTyped() const;
    void OnOriginalTempoClicked();
    // The playback tempo, its percentage of the original and, unless the user moves it, the slider.
    void ShowTempo(BOOL moveSlider = TRUE);
    void EnableTempoControls();
    // The shown tempo (or the original, with the box checked) into the mix; `final` makes it an
    // undo step.
    void Apply(BOOL final);
    // The edit copy into the mix.
    void Commit(ITrackEditItem& copy, BOOL final);

    ComPtr<IMixManager> m_mix;
    ComPtr<ITrackEditItem> m_opening;
    float m_playbackTempo = 100.0f;
    float m_originalTempo = 100.0f;
    BOOL m_bPlayOriginal = FALSE;
    BOOL m_bPrimary = FALSE;
    // The opening copy's record was read: only then are changes applied.
    BOOL m_bCanApply = FALSE;
    // OK or Cancel has run: the focus leaving the tempo field as the dialog goes applies nothing.
    BOOL m_bClosing = FALSE;
    CString m_strShownTempo;

    DECLARE_MESSAGE_MAP()
};
