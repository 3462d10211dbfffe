// Pictures of the effects plug-in dialogs for a person to look at, each in the classic and the XP
// look: the plug-in choice listing a few plug-ins, the properties dialog grown around the test
// effect's page, the same with the test effect's small page (the dialog at its own size), and the
// message when a plug-in cannot be loaded. The test effect is registered in the prefix only while
// its scenes run.
#include "app/document/SingleInterfaceObject.h"
#include "app/dialogs/effects/AddEffectPluginDlg.h"
#include "app/dialogs/effects/EffectDialogIds.h"
#include "app/dialogs/effects/EffectPropertiesDlg.h"
#include "app/resource.h"
#include "bench/common/TestEffectRegistration.h"
#include "classlib/com/ComPtr.h"
#include "classlib/ui/WindowedApp.h"
#include "gallery/common/GalleryModal.h"
#include "gallery/common/GalleryRunner.h"
#include "tests/effects-host/dmo/TestEffect.h"

#include <string>
#include <iterator>

namespace {

constexpr wchar_t kPrefix[] = L"effects";

// An effects manager that lists a few installed plug-ins and holds no chain.
class GalleryEffects : public CSingleInterfaceObject<IEfxManager> {
public:
    HRESULT STDMETHODCALLTYPE GetAvailablePlugIn(int index, DWORD* plugInIndex, BSTR* name) override
    {
        static const wchar_t* const kNames[] = {L"Chorus", L"Compressor", L"Echo", L"Parametric Equalizer",
                                                kTestEffectName};
        if (index < 0 || index >= static_cast<int>(std::size(kNames)))
            return E_FAIL;
        *plugInIndex = static_cast<DWORD>(index);
        *name = SysAllocString(kNames[index]);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE QueryAvailablePlugIn(int index, DWORD* plugInIndex, BSTR* name) override
    {
        return GetAvailablePlugIn(index, plugInIndex, name);
    }
    HRESULT STDMETHODCALLTYPE GetChainPlugIn(int, BSTR*, LONG*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE AddChainPlugIn(int) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE RemoveChainPlugIn(LONG) override { return E_FAIL; }
    BOOL STDMETHODCALLTYPE MoveChainPlugIn(LONG, LONG) override { return FALSE; }
    HRESULT STDMETHODCALLTYPE GetChainPlugInObject(LONG, IUnknown**) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE RevertChainSettings() override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE CommitChainSettings() override { return E_FAIL; }
};

void AddPlugIn(GalleryShots& shots)
{
    OverGalleryFrame([&](CWnd* owner) {
        GalleryEffects effects;
        CAddEffectPluginDlg dialog(&effects, owner);
        ShowModalShot(shots, dialog, kPrefix, L"addplugin");
    });
}

void PropertiesShot(GalleryShots& shots, const TestEffectSettings& settings, const wchar_t* name)
{
    OverGalleryFrame([&](CWnd* owner) {
        // Registered for this scene only, as the benchmarks do.
        bench::TestEffectRegistration registration;
        ComPtr<IUnknown> effect;
        ComPtr<ITestEffectSettings> access;
        if (!registration.ok() ||
            FAILED(CoCreateInstance(CLSID_TestEffectDmo, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                    effect.put_void())) ||
            FAILED(effect->QueryInterface(IID_ITestEffectSettings, access.put_void())))
            return;
        access->SetSettings(&settings);
        CEffectPropertiesDlg dialog(effect.get(), CLSID_TestEffectPage, owner);
        ShowModalShot(shots, dialog, kPrefix, name);
    });
}

void Properties(GalleryShots& shots)
{
    PropertiesShot(shots, {0.5f, 0, 0}, L"properties");
}

void PropertiesSmallPage(GalleryShots& shots)
{
    PropertiesShot(shots, {0.5f, 0, kTestEffectSmallPage}, L"properties-smallpage");
}

void LoadFailed(GalleryShots& shots)
{
    ShowMessageShot(shots, kPrefix, L"loadfailed", [] { AfxMessageBox(IDS_PLUGIN_LOAD_FAILED, MB_ICONEXCLAMATION); });
}

}  // namespace

int main()
{
    // The messages come with the program's name as their caption.
    CWindowedApp app;
    CString name;
    name.LoadString(IDS_APPLICATION_NAME);
    app.SetAppName(name);
    CoInitialize(nullptr);
    const int result = RunGallery("gallery_effects", {AddPlugIn, Properties, PropertiesSmallPage, LoadFailed});
    CoUninitialize();
    return result;
}
