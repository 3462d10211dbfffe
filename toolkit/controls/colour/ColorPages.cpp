/*
 * Keeps the colour dialog's new colour in step across its two pages. The standard page passes
 * honeycomb picks to the dialog, and it selects the dialog's colour whenever it is shown. The
 * custom page ties the spectrum, the luminance bar and six edits together. A pick arrives as
 * UVM_COLOR_PICKED and a typed value as EN_CHANGE through OnCommand; each path updates the other
 * controls, the dialog and the edits. m_bWriting is raised whenever the page writes edit text
 * itself, so the EN_CHANGE from those writes is ignored and starts no further update.
 */
#include "toolkit/controls/colour/ColorPages.h"

#include "classlib/ui/DataExchange.h"
#include "toolkit/bars/look/UVColors.h"
#include "toolkit/controls/buttons/Button.h"
#include "toolkit/controls/colour/ColorDialog.h"
#include "toolkit/controls/res/ColourIds.h"

#include <algorithm>
#include <array>

IMPLEMENT_DYNAMIC(CUVColorPageStandard, CPropertyPage)
IMPLEMENT_DYNAMIC(CUVColorPageCustom, CPropertyPage)

BEGIN_MESSAGE_MAP(CUVColorPageStandard, CPropertyPage)
ON_MESSAGE(UVM_COLOR_PICKED, &CUVColorPageStandard::OnColorPicked)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CUVColorPageCustom, CPropertyPage)
ON_MESSAGE(UVM_COLOR_PICKED, &CUVColorPageCustom::OnColorPicked)
END_MESSAGE_MAP()

namespace {

// One value's edit and its spin, looked up by the same index as the page's six members.
struct ValueControls {
    UINT edit;
    UINT spin;
};
// In the order of the page's members: hue, saturation, luminance, red, green, blue.
constexpr std::array<ValueControls, 6> kValues{{{IDC_UV_HUE, IDC_UV_HUE_SPIN},
                                                {IDC_UV_SAT, IDC_UV_SAT_SPIN},
                                                {IDC_UV_LUM, IDC_UV_LUM_SPIN},
                                                {IDC_UV_RED, IDC_UV_RED_SPIN},
                                                {IDC_UV_GREEN, IDC_UV_GREEN_SPIN},
                                                {IDC_UV_BLUE, IDC_UV_BLUE_SPIN}}};

// Maps a 0..1 fraction to 0..255 by truncating: 0.5 gives 127 and 1.0 gives 255.
int Scaled(double unit)
{
    return static_cast<int>(unit * 255);
}

}  // namespace

// The standard page.

CUVColorPageStandard::CUVColorPageStandard() : CPropertyPage(IDD_UV_COLOR_STANDARD) {}

BOOL CUVColorPageStandard::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The honeycomb is initialised by a posted message, so that runs only after OnInitDialog has
    // returned to the message loop.
    if (m_hex.SubclassDlgItem(IDC_UV_HONEYCOMB, this))
        m_hex.PostMessage(UVM_INITCONTROL);
    // Returning TRUE lets the dialog manager give the focus to the first tab stop.
    return TRUE;
}

BOOL CUVColorPageStandard::OnSetActive()
{
    // On each activation the page is placed, then the honeycomb selects the dialog's current
    // colour without sending a UVM_COLOR_PICKED back.
    if (m_pDialog)
        m_pDialog->PlacePage(this);
    if (m_pDialog && m_hex.m_hWnd)
        m_hex.SelectColor(m_pDialog->GetNewColor());
    return CPropertyPage::OnSetActive();
}

LRESULT CUVColorPageStandard::OnColorPicked(WPARAM color, LPARAM)
{
    // A pick in the honeycomb, or the sheet's colour: a cell picked stays the one selected (white
    // is in two cells).
    if (m_hex.m_hWnd && static_cast<COLORREF>(color) != m_hex.GetSelectedColor())
        m_hex.SelectColor(static_cast<COLORREF>(color));
    if (m_pDialog)
        m_pDialog->SetNewColor(static_cast<COLORREF>(color), FALSE);
    return 0;
}

// The custom page.

CUVColorPageCustom::CUVColorPageCustom() : CPropertyPage(IDD_UV_COLOR_CUSTOM) {}

BOOL CUVColorPageCustom::OnInitDialog()
{
    // The initialisation's data exchange fills the template's empty edits with the dialog's
    // colour: no change handler for that.
    if (m_pDialog)
        SetValues(m_pDialog->GetNewColor());
    m_bWriting = TRUE;
    CPropertyPage::OnInitDialog();
    m_bWriting = FALSE;
    // The controls are subclassed after the base initialisation; the spectrum and the bar get
    // their colour and marker later, in OnSetActive.
    m_spectrum.SubclassDlgItem(IDC_UV_SPECTRUM, this);
    m_luminance.SubclassDlgItem(IDC_UV_LUMINANCE, this);
    for (size_t i = 0; i < kValues.size(); ++i) {
        m_edits[i].SubclassDlgItem(kValues[i].edit, this);
        // A template without this spin skips it, and its edit still works alone.
        if (!m_spins[i].SubclassDlgItem(kValues[i].spin, this))
            continue;
        // The buddy edit shows the spin's position, limited to the same 0..255 that data exchange
        // checks.
        m_spins[i].SetBuddy(GetDlgItem(static_cast<int>(kValues[i].edit)));
        m_spins[i].SetRange32(0, 255);
    }
    return TRUE;
}

void CUVColorPageCustom::DoDataExchange(CDataExchange* dx)
{
    CPropertyPage::DoDataExchange(dx);
    // The pointers follow kValues' order, so each edit exchanges with its own member.
    int* values[] = {&m_nHue, &m_nSaturation, &m_nLuminance, &m_nRed, &m_nGreen, &m_nBlue};
    for (size_t i = 0; i < kValues.size(); ++i) {
        DDX_Text(dx, static_cast<int>(kValues[i].edit), *values[i]);
        DDV_MinMaxInt(dx, *values[i], 0, 255);
    }
}

void CUVColorPageCustom::ShowValues(COLORREF color, UINT typed)
{
    SetValues(color);
    WriteValues(typed);
}

void CUVColorPageCustom::SetValues(COLORREF color)
{
    // R, G and B come straight from the colour; hue, saturation and luminance come from RGBToHLS,
    // each scaled from a fraction to 0..255.
    m_nRed = GetRValue(color);
    m_nGreen = GetGValue(color);
    m_nBlue = GetBValue(color);
    double hue = 0;
    double saturation = 0;
    double luminance = 0;
    RGBToHLS(color, &hue, &saturation, &luminance);
    m_nHue = Scaled(hue);
    m_nSaturation = Scaled(saturation);
    m_nLuminance = Scaled(luminance);
}

void CUVColorPageCustom::WriteValues(UINT typed)
{
    // Text set here must not run the change handlers: one typed value would otherwise cascade
    // through the HLS round trip into the others.
    const int values[] = {m_nHue, m_nSaturation, m_nLuminance, m_nRed, m_nGreen, m_nBlue};
    m_bWriting = TRUE;
    for (size_t i = 0; i < kValues.size(); ++i) {
        if (kValues[i].edit == typed)
            continue;
        CString text;
        text.Format(L"%d", values[i]);
        // Each edit's shown text is compared first, because rewriting an identical text would only
        // move that edit's caret.
        wchar_t shown[16] = {};
        ::GetDlgItemTextW(m_hWnd, static_cast<int>(kValues[i].edit), shown, static_cast<int>(std::size(shown)));
        if (text != shown)
            ::SetDlgItemTextW(m_hWnd, static_cast<int>(kValues[i].edit), text);
    }
    m_bWriting = FALSE;
}

BOOL CUVColorPageCustom::ReadValue(UINT id, int* value) const
{
    BOOL ok = FALSE;
    // An unsigned read: empty text or non-digits fail, as does anything over 255, and *value is
    // then left untouched.
    const UINT read = ::GetDlgItemInt(m_hWnd, static_cast<int>(id), &ok, FALSE);
    if (!ok || read > 255)
        return FALSE;
    *value = static_cast<int>(read);
    return TRUE;
}

BOOL CUVColorPageCustom::OnSetActive()
{
    // With a dialog, both controls move their markers to its colour and the members take its six
    // values before the base shows them.
    if (m_pDialog) {
        m_pDialog->PlacePage(this);
        const COLORREF color = m_pDialog->GetNewColor();
        m_spectrum.SetColor(color, TRUE);
        m_luminance.SetColor(color, TRUE);
        SetValues(color);
    }
    // The base's data exchange shows the values (the first time the initialisation did).
    m_bWriting = TRUE;
    const BOOL active = CPropertyPage::OnSetActive();
    m_bWriting = FALSE;
    return active;
}

void CUVColorPageCustom::OnRgbChange(UINT typed)
{
    int red = 0;
    int green = 0;
    int blue = 0;
    // A value out of range waits for data exchange's check when the page is left.
    if (!ReadValue(IDC_UV_RED, &red) || !ReadValue(IDC_UV_GREEN, &green) || !ReadValue(IDC_UV_BLUE, &blue))
        return;
    // This runs only when all three read. Typing 2 into red with green and blue at 0 gives
    // RGB(2,0,0); that moves both markers, goes to the dialog and rewrites every edit but red.
    const COLORREF color = RGB(red, green, blue);
    m_spectrum.SetColor(color, TRUE);
    m_luminance.SetColor(color, TRUE);
    if (m_pDialog)
        m_pDialog->SetNewColor(color, FALSE);
    ShowValues(color, typed);
}

void CUVColorPageCustom::OnLumChange()
{
    int lum = 0;
    if (!ReadValue(IDC_UV_LUM, &lum))
        return;
    // The member keeps the typed value for later writes. The bar moves its marker to that row and
    // takes the bar's pixel there as its colour.
    m_nLuminance = lum;
    m_luminance.SetLuminance(lum / 255.0);
    // The spectrum takes that colour without moving its marker. R, G and B follow, while H and S
    // keep their text because their members are unchanged.
    ShareColor(m_spectrum, m_luminance.GetColor(), IDC_UV_LUM);
}

void CUVColorPageCustom::OnHueOrSatChange(BOOL hue)
{
    int value = 0;
    if (!ReadValue(hue ? IDC_UV_HUE : IDC_UV_SAT, &value))
        return;
    if (hue) {
        // The spectrum moves one axis of its marker and takes its colour from the pixel there, at
        // the spectrum's fixed luminance.
        m_nHue = value;
        m_spectrum.SetHue(value / 255.0);
    } else {
        m_nSaturation = value;
        m_spectrum.SetSaturation(value / 255.0);
    }
    // The bar takes the new colour and re-renders its gradient when hue or saturation changed; its
    // marker stays where it is.
    ShareColor(m_luminance, m_spectrum.GetColor(), hue ? IDC_UV_HUE : IDC_UV_SAT);
}

void CUVColorPageCustom::ShareColor(CUVColorWnd& other, COLORREF color, UINT typed)
{
    other.SetColor(color, FALSE);
    if (m_pDialog)
        m_pDialog->SetNewColor(color, FALSE);
    // Only R, G and B are recomputed. The H, S and L members keep what was typed or last set, so
    // the HLS round trip cannot rewrite them.
    m_nRed = GetRValue(color);
    m_nGreen = GetGValue(color);
    m_nBlue = GetBValue(color);
    WriteValues(typed);
}

BOOL CUVColorPageCustom::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Change notifications caused by the page's own writes are dropped here; every other command
    // goes to the base.
    if (HIWORD(wParam) == EN_CHANGE && !m_bWriting) {
        switch (LOWORD(wParam)) {
        case IDC_UV_RED:
        case IDC_UV_GREEN:
        case IDC_UV_BLUE:
            // The typed edit's ID is passed on, so WriteValues leaves that edit's text and caret
            // alone.
            OnRgbChange(LOWORD(wParam));
            return TRUE;
        case IDC_UV_LUM:
            OnLumChange();
            return TRUE;
        case IDC_UV_HUE:
            OnHueOrSatChange(TRUE);
            return TRUE;
        case IDC_UV_SAT:
            OnHueOrSatChange(FALSE);
            return TRUE;
        default:
            break;
        }
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

LRESULT CUVColorPageCustom::OnColorPicked(WPARAM wParam, LPARAM)
{
    const COLORREF color = static_cast<COLORREF>(wParam);
    // The control that picked has the focus; the other takes the colour. From the sheet, both.
    switch (CUVColorWnd::FocusOwner()) {
    case CUVColorWnd::focusSpectrum:
        m_luminance.SetColor(color, FALSE);
        break;
    case CUVColorWnd::focusLuminance:
        m_spectrum.SetColor(color, FALSE);
        break;
    default:
        m_spectrum.SetColor(color, TRUE);
        m_luminance.SetColor(color, TRUE);
        break;
    }
    if (m_pDialog)
        m_pDialog->SetNewColor(color, FALSE);
    // With typed set to 0, every edit whose ID differs from 0 is rewritten where its text differs.
    ShowValues(color, 0);
    return 0;
}
