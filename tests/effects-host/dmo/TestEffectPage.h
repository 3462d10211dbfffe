// CTestEffectPage: the test effect's property page, a real OLE property page as plug-ins ship
// them: a window with the gain as text, sized as the effect's settings ask (kTestEffectSmallPage).
// It asks its site for IPropertyPageSite, as pages that keep a site do, and refuses a site that
// does not answer. Typing marks it dirty (the site hears of it); Apply sets the gain on the effect
// through ITestEffectSettings. UI thread only.
#pragma once

#include "tests/effects-host/dmo/TestEffect.h"

#include <ocidl.h>

class CTestEffectPage : public IPropertyPage {
public:
    // One reference for the caller; NULL when memory fails.
    static IPropertyPage* Create();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE SetPageSite(IPropertyPageSite* site) override;
    HRESULT STDMETHODCALLTYPE Activate(HWND parent, LPCRECT rect, BOOL modal) override;
    HRESULT STDMETHODCALLTYPE Deactivate() override;
    HRESULT STDMETHODCALLTYPE GetPageInfo(PROPPAGEINFO* info) override;
    HRESULT STDMETHODCALLTYPE SetObjects(ULONG count, IUnknown** objects) override;
    HRESULT STDMETHODCALLTYPE Show(UINT command) override;
    HRESULT STDMETHODCALLTYPE Move(LPCRECT rect) override;
    HRESULT STDMETHODCALLTYPE IsPageDirty() override;
    HRESULT STDMETHODCALLTYPE Apply() override;
    HRESULT STDMETHODCALLTYPE Help(LPCOLESTR helpDir) override;
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG* msg) override;

private:
    CTestEffectPage();
    virtual ~CTestEffectPage();
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void OnGainChanged();

    volatile LONG m_refCount = 1;
    IPropertyPageSite* m_site = nullptr;
    ITestEffectSettings* m_settings = nullptr;
    HWND m_window = nullptr;
    bool m_dirty = false;
    // Set while the page fills its own field, which is no change of the user's.
    bool m_filling = false;
};
