// Pictures of the main frame's dialogs for a person to look at, each in the classic and the XP
// look: the mix export (a second type with several formats, as a computer with the Windows Media
// writer lists it), the CD recording (recorders listed, and the message without the CD recording
// library), the effect presets and the preset name.
#include "app/document/SingleInterfaceObject.h"
#include "app/dialogs/DialogIds.h"
#include "app/dialogs/export/CdBurnDlg.h"
#include "app/dialogs/export/ExportMixDlg.h"
#include "app/dialogs/export/ExportOpeners.h"
#include "app/dialogs/presets/EffectPresetsDlg.h"
#include "app/dialogs/presets/PresetNameDlg.h"
#include "app/resource.h"
#include "classlib/ui/WindowedApp.h"
#include "gallery/common/GalleryModal.h"
#include "gallery/common/GalleryRunner.h"
#include "tests/app/double/PlayManagerDouble.h"
#include "tests/app/framedialogs/BurnerFake.h"

#include <string>
#include <vector>

namespace {

constexpr wchar_t kPrefix[] = L"framedialogs";

BSTR Copy(const wchar_t* text)
{
    return SysAllocString(text);
}

// A player that lists WAV and Windows Media with their formats.
class GalleryPlayer : public CSingleInterfaceObject<IPlayer> {
public:
    HRESULT STDMETHODCALLTYPE GetExportType(int index, int* typeId, BSTR* name, BSTR* extension) override
    {
        if (index < 0 || index > 1)
            return E_FAIL;
        *typeId = index + 1;
        *name = Copy(index == 0 ? L"Mixed WAV File" : L"Mixed Windows Media Audio File");
        *extension = Copy(index == 0 ? L"wav" : L"wma");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetExportFormat(int typeId, int index, int* formatId, BSTR* name, int* bitRate) override
    {
        static const wchar_t* const kWma[] = {L"128 kbps, 44 kHz, stereo", L"96 kbps, 44 kHz, stereo",
                                              L"64 kbps, 44 kHz, stereo"};
        if (index < 0 || (typeId == 1 && index > 0) || (typeId == 2 && index > 2) || typeId < 1 || typeId > 2)
            return E_FAIL;
        *formatId = index + 1;
        *name = Copy(typeId == 1 ? L"44.1kHz 16-bit stereo (CD-Audio)" : kWma[index]);
        *bitRate = typeId == 1 ? 1411200 : 128000;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetOutputDevice(int, int*, BSTR*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE GetWebcastFormat(int, int*, BSTR*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE GetOutputConfig(PLAYER_OUTPUTCONFIG*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE SetOutputConfig(const PLAYER_OUTPUTCONFIG*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE GetWebcastUrl(BSTR*) override { return E_FAIL; }
};

// A play manager that makes no CD burner, as on a computer without the CD recording library;
// it stands for the engine too.
class NoCdLibraryEngine : public PlayManagerDouble {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        *out = IsEqualIID(iid, IID_IPlayManager) || IsEqualIID(iid, IID_IUnknown) ? static_cast<IPlayManager*>(this)
                                                                                  : nullptr;
        return *out ? S_OK : E_NOINTERFACE;
    }
};

// Four presets, the first of them no effects, with a default.
class GalleryPresets : public CSingleInterfaceObject<IEfxPresetMgr> {
public:
    HRESULT STDMETHODCALLTYPE GetPresetName(int index, BSTR* name) override
    {
        if (index < 0 || static_cast<size_t>(index) >= m_names.size())
            return E_FAIL;
        *name = Copy(m_names[static_cast<size_t>(index)].c_str());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SavePreset(BSTR) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE LoadPreset(int, BOOL) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE DeletePreset(BSTR) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE RenamePreset(int, BSTR) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE GetDefaultPreset(BSTR* name) override
    {
        *name = Copy(L"Basic Compression");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetDefaultPreset(BSTR) override { return E_FAIL; }

private:
    std::vector<std::wstring> m_names = {L"", L"Basic Compression", L"Club Warmth", L"Radio Edit"};
};

void ExportMix(GalleryShots& shots)
{
    OverGalleryFrame([&](CWnd* owner) {
        GalleryPlayer player;
        CExportMixDlg dialog(&player, owner);
        dialog.m_options = {2, 1, TRUE};
        dialog.m_strPath = L"C:\\Music\\Mixes\\Friday Warm-up.wma";
        ShowModalShot(shots, dialog, kPrefix, L"export");
    });
}

void CreateCd(GalleryShots& shots)
{
    OverGalleryFrame([&](CWnd* owner) {
        // The recorders listed, the second chosen, at 8x.
        FakeBurner burner;
        burner.listedAfterPolls = 0;
        burner.recorder = 1;
        burner.speed = 8;
        burner.writing = false;
        CCdBurnDlg dialog(&burner, owner);
        ShowModalShot(shots, dialog, kPrefix, L"cd");
    });
}

void CreateCdWithoutLibrary(GalleryShots& shots)
{
    OverGalleryFrame([&](CWnd* owner) {
        NoCdLibraryEngine engine;
        ShowMessageShot(shots, kPrefix, L"cd-nolibrary", [&] { RunCreateCd(&engine, owner); });
    });
}

void Presets(GalleryShots& shots)
{
    OverGalleryFrame([&](CWnd* owner) {
        GalleryPresets presets;
        CEffectPresetsDlg dialog(&presets, owner);
        ShowModalShot(shots, dialog, kPrefix, L"presets");
    });
}

void PresetName(GalleryShots& shots)
{
    OverGalleryFrame([&](CWnd* owner) {
        CPresetNameDlg dialog(0, owner);
        dialog.m_strName = L"Club Warmth";
        ShowModalShot(shots, dialog, kPrefix, L"presetname");
    });
}

}  // namespace

int main()
{
    // The messages come with the program's name as their caption.
    CWindowedApp app;
    CString name;
    name.LoadString(IDS_APPLICATION_NAME);
    app.SetAppName(name);
    return RunGallery("gallery_framedialogs", {ExportMix, CreateCd, CreateCdWithoutLibrary, Presets, PresetName});
}
