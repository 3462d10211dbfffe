// CCatItemPropertiesDlg: one catalog item's tags and tempo, with a preview of the item. The tempo
// is typed, taken from the analysis ("Auto Detect"), tapped, doubled or halved. OK writes the
// edited texts into the item (as the data exchange captured them: the edit windows are gone by
// then); the opener stores the item with ICatDisplayItemMgr::UpdateItem on IDOK.
// The tempo is a plain number (or empty: the item keeps the tempo it has) and the year a year
// number (or empty); a text that is neither is refused with a message and never written over the
// item's value. A typed tempo beyond 40..250 is shown clamped, and OK shows it before it stores it.
// A year the item came with is written back as it was, even when it is no plain year.
// The item and the previewer are the opener's (no references taken). The preview buttons share
// their ids with catalog-view commands: the dialog answers them, so they never reach a frame.
#pragma once

#include "app/dialogs/catalog/TapTempo.h"
#include "classlib/ui/Dialog.h"
#include "interfaces/ICatDisplayItem.h"
#include "interfaces/ICatPreviewer.h"

class CCatItemPropertiesDlg : public CDialog {
public:
    CCatItemPropertiesDlg(ICatDisplayItem* item, ICatPreviewer* previewer, CWnd* parent = nullptr);

    // Where "Tap" reads the time.
    TapClock m_clock = &SystemTapClock;

    CString m_strTitle;
    CString m_strArtist;
    CString m_strAlbum;
    CString m_strGenre;
    CString m_strYear;
    CString m_strBpm;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* dx) override;

    void OnAutoDetect();
    void OnTap();
    void OnDouble() { ScaleBpm(2.0); }
    void OnHalve() { ScaleBpm(0.5); }
    void OnPreview();
    void OnStop();
    void OnFastForward();
    // The BPM field's text multiplied by `factor`, clamped and written back; a text that is no
    // number is refused.
    void ScaleBpm(double factor);
    void OnBpmLeft();
    void CheckYear(CDataExchange* dx);
    void CheckBpm(CDataExchange* dx);
    CString Attribute(WORD attribute) const;

    ICatDisplayItem* m_pItem;
    ICatPreviewer* m_pPreviewer;
    TapTempo m_taps;
    CString m_strOpeningYear;
    // OK or Cancel has run: the focus leaving the tempo field as the dialog goes tells nothing.
    BOOL m_bClosing = FALSE;

    DECLARE_MESSAGE_MAP()
};
