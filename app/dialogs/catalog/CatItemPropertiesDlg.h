// CCatItemPropertiesDlg: one catalog item's tags and tempo, with a preview of the item. The tempo
// is typed, taken from the analysis ("Auto Detect"), tapped, doubled or halved. OK writes the
// edited texts into the item (as the data exchange captured them: the edit windows are gone by
// then); the opener stores the item with ICatDisplayItemMgr::UpdateItem on IDOK.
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
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* dx) override;

    void OnAutoDetect();
    void OnTap();
    void OnDouble() { ScaleBpm(2.0); }
    void OnHalve() { ScaleBpm(0.5); }
    void OnPreview();
    void OnStop();
    void OnFastForward();
    // The BPM field's text multiplied by `factor`, clamped and written back.
    void ScaleBpm(double factor);
    CString Attribute(WORD attribute) const;

    ICatDisplayItem* m_pItem;
    ICatPreviewer* m_pPreviewer;
    TapTempo m_taps;

    DECLARE_MESSAGE_MAP()
};
