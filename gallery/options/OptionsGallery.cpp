// Pictures of the Options sheet for a person to look at, each in the classic and the XP look: each
// of its six pages (with the video montage library's player, so the Video page is there) and the
// advanced video dialog, over stand-ins that answer as a configured program would.
#include "app/dialogs/options/OptionsDlgSheet.h"
#include "app/dialogs/options/OptionsDlgVideoAdvanced.h"
#include "app/resource.h"
#include "classlib/ui/WindowedApp.h"
#include "gallery/common/GalleryModal.h"
#include "gallery/common/GalleryRunner.h"
#include "tests/app/dialogs/EngineFakes.h"
#include "tests/app/double/PlayManagerDouble.h"
#include "tests/app/options/VideoPlayerOnly.h"

#include <string>

namespace {

constexpr wchar_t kPrefix[] = L"options";

class GalleryCatalog : public FakeCatalog {
public:
    HRESULT STDMETHODCALLTYPE GetProfileCacheSettings(BSTR* folder, int* size) override
    {
        *folder = SysAllocString(L"C:\\Users\\dj\\Carrowfold\\Archive\\");
        *size = 500;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsModifyMusicFilesEnabled() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetAutoUpdate(BOOL* enabled, BOOL* second) override
    {
        *enabled = TRUE;
        *second = FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetAutoUpdateFolders(IPathList* out) override
    {
        for (const wchar_t* path : {L"D:\\Music\\House", L"D:\\Music\\Warm-up Sets", L"E:\\Promos\\2026"}) {
            BSTR text = SysAllocString(path);
            out->Add(text);
            SysFreeString(text);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDefaultMixType(DWORD* type) override
    {
        *type = 2;
        return S_OK;
    }
};

class GalleryPlayManager : public PlayManagerDouble {
public:
    HRESULT STDMETHODCALLTYPE GetNowPlayingSettings(BOOL* page, BSTR* source, BSTR* destination, BOOL* log,
                                                    BSTR* logFolder) override
    {
        *page = TRUE;
        *source = SysAllocString(L"C:\\Users\\dj\\Carrowfold\\nowplaying-template.htm");
        *destination = SysAllocString(L"C:\\inetpub\\wwwroot\\nowplaying.htm");
        *log = FALSE;
        *logFolder = SysAllocString(L"");
        return S_OK;
    }
};

// The engine object: the catalog, the live play manager and the video player by their IIDs.
class GalleryEngine : public VideoPlayerOnly {
public:
    GalleryEngine()
    {
        monitors = {{L"Primary Monitor (1280 x 1024)", 1}, {L"Projector (1024 x 768)", 2}};
        flags = 1;
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (IsEqualIID(iid, EngineIid::Catalog)) {
            *out = static_cast<ICatalog*>(&catalog);
            catalog.AddRef();
            return S_OK;
        }
        if (IsEqualIID(iid, IID_IPlayManagerLive)) {
            *out = static_cast<IPlayManager*>(&live);
            live.AddRef();
            return S_OK;
        }
        return VideoPlayerOnly::QueryInterface(iid, out);
    }

    GalleryCatalog catalog;
    GalleryPlayManager live;
};

// The sheet opened on its page `page`, saved as "options_<name>_<look>.bmp".
GalleryScene SheetOnPage(UINT page, const wchar_t* name)
{
    return [page, name](GalleryShots& shots) {
        OverGalleryFrame([&](CWnd* owner) {
            GalleryEngine engine;
            ShowMessageShot(shots, kPrefix, name, [&] {
                COptionsDlgSheet sheet(&engine, owner, page);
                sheet.DoModal();
            });
        });
    };
}

void VideoAdvanced(GalleryShots& shots)
{
    OverGalleryFrame([&](CWnd* owner) {
        COptionsDlgVideoAdvanced dialog(kDefaultRendererFlags, owner);
        ShowModalShot(shots, dialog, kPrefix, L"videoadvanced");
    });
}

}  // namespace

int main()
{
    CWindowedApp app;
    CString name;
    name.LoadString(IDS_APPLICATION_NAME);
    app.SetAppName(name);
    return RunGallery("gallery_options", {SheetOnPage(0, L"plotfiles"), SheetOnPage(1, L"musicfiles"),
                                          SheetOnPage(2, L"catalog"), SheetOnPage(3, L"playinfo"),
                                          SheetOnPage(4, L"video"), SheetOnPage(5, L"playlist"), VideoAdvanced});
}
