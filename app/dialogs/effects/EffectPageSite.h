// CEffectPageSite: the site of a plug-in's property page inside the effect properties dialog.
// It lives exactly as long as the dialog that embeds it, so it counts no references (AddRef and
// Release answer 1). It answers QueryInterface for IUnknown and IPropertyPageSite: a page that
// asks its site for the interface it was handed must get it, or it cannot work at all.
#pragma once

#include <windows.h>
#include <ocidl.h>

class CEffectPropertiesDlg;

class CEffectPageSite : public IPropertyPageSite {
public:
    explicit CEffectPageSite(CEffectPropertiesDlg& owner) : m_owner(owner) {}
    CEffectPageSite(const CEffectPageSite&) = delete;
    CEffectPageSite& operator=(const CEffectPageSite&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    // Dirty (without validate) enables "Apply"; validate has the page apply its changes.
    HRESULT STDMETHODCALLTYPE OnStatusChange(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE GetLocaleID(LCID* locale) override;
    HRESULT STDMETHODCALLTYPE GetPageContainer(IUnknown** container) override;
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG* msg) override;

private:
    CEffectPropertiesDlg& m_owner;
};
