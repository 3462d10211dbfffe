// The colour dialog's two pages. The standard page holds the honeycomb; the custom page the
// spectrum, the luminance bar and six values (hue, saturation, luminance, red, green, blue, each
// 0..255 through data exchange) with their spins. Both keep the dialog's new colour: a pick in a
// control (UVM_COLOR_PICKED) or a typed value sets it, and a page that becomes active shows it.
// Not handled here: the swatch and the hex label (the dialog draws them).
#pragma once

#include "classlib/ui/PropertyPage.h"
#include "classlib/ui/SpinButtonCtrl.h"
#include "toolkit/controls/colour/ColorHex.h"
#include "toolkit/controls/colour/ColorWnd.h"
#include "toolkit/controls/edit/Edit.h"

class CUVColorDialog;

class CUVColorPageStandard : public CPropertyPage {
    DECLARE_DYNAMIC(CUVColorPageStandard)
public:
    CUVColorPageStandard();
    void SetDialog(CUVColorDialog* dialog) { m_pDialog = dialog; }
    CUVColorHex& GetHoneycomb() { return m_hex; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnColorPicked(WPARAM color, LPARAM);

    CUVColorDialog* m_pDialog = nullptr;
    CUVColorHex m_hex;

    DECLARE_MESSAGE_MAP()
};

class CUVColorPageCustom : public CPropertyPage {
    DECLARE_DYNAMIC(CUVColorPageCustom)
public:
    CUVColorPageCustom();
    void SetDialog(CUVColorDialog* dialog) { m_pDialog = dialog; }
    CUVColorSpectrum& GetSpectrum() { return m_spectrum; }
    CUVColorLuminance& GetLuminance() { return m_luminance; }

    int m_nHue = 0;
    int m_nSaturation = 0;
    int m_nLuminance = 0;
    int m_nRed = 0;
    int m_nGreen = 0;
    int m_nBlue = 0;

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    // Data exchange checks the range: a value out of it gets its message when the page is left
    // (the base's OnKillActive), and the page stays.
    void DoDataExchange(CDataExchange* dx) override;
    // The six values of `color` into the members and the edits but `typed`.
    void ShowValues(COLORREF color, UINT typed);
    // The six values of `color` into the members only.
    void SetValues(COLORREF color);
    // Writes the members into the edits without running the change handlers again: only the texts
    // that differ, and never `typed`, the edit the user is typing in (a new text puts its caret at
    // the start, so the next digit would go in front).
    void WriteValues(UINT typed);
    BOOL ReadValue(UINT id, int* value) const;
    void OnRgbChange(UINT typed);
    void OnLumChange();
    void OnHueOrSatChange(BOOL hue);
    // After a typed H, S or L (`typed`): the other control and the dialog take the colour, R, G, B
    // show it.
    void ShareColor(CUVColorWnd& other, COLORREF color, UINT typed);
    LRESULT OnColorPicked(WPARAM color, LPARAM);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CUVColorDialog* m_pDialog = nullptr;
    CUVColorSpectrum m_spectrum;
    CUVColorLuminance m_luminance;
    CSpinButtonCtrl m_spins[6];
    CUVEdit m_edits[6];       // the toolkit's edits, with their own edit menu
    BOOL m_bWriting = FALSE;  // the page sets the edits' text itself

    DECLARE_MESSAGE_MAP()
};
