// Pictures of the track headers and the VU meters for a person to look at, in the classic and the
// XP look: click tracks with a pause after the first (a pause's header shows one line), one
// button hot and one pressed; and the tone mix playing its -6 dBFS tone with both meters shown
// (the editing stream's lit, the performance's idle).
#include "app/timeline/header/TrackHeader.h"
#include "app/timeline/track/TrackBlock.h"
#include "gallery/common/TimelineGallery.h"
#include "tests/app/EngineProgramSetUp.h"
#include "interfaces/IPlayManager.h"
#include "tests/app/timeline/header/ToneMix.h"
#include "tests/app/timeline/view/ClickMix.h"

#include <cmath>
#include <string>

namespace {

IBrennock* g_engine = nullptr;
std::wstring g_clicks;
std::wstring g_tones;

// A mix in a 900 x 360 view on the clock axis that stays where it is while the mix plays.
class Scene : public CTimelineGalleryScene {
public:
    explicit Scene(const std::wstring& document)
        : CTimelineGalleryScene(g_engine, document, L"trackheader", kClockTimeMode, kClockTimeMode, 900, 360)
    {
        if (view->IsFollowingPlayPosition())
            view->ToggleFollowPlayPosition();
    }
    CTrackHeader* Header(int row)
    {
        CTrackBlock* block = nullptr;
        if (!view->GetTrackList().GetVisibleAt(row, &block))
            return nullptr;
        return dynamic_cast<CTrackHeader*>(view->HitTestPane(50, block->GetRect().bottom - 2));
    }
};

void Headers(GalleryShots& shots)
{
    Scene scene(g_clicks);
    CTrackHeader* first = scene.Header(0);
    CTrackHeader* third = scene.Header(2);
    if (first && third) {
        first->GetButton(1).SetHover(true);
        third->GetButton(0).OnMouseDown(MK_LBUTTON, 0, 0);
    }
    scene.Settle();
    scene.Save(shots, L"rows");
    CBitmapButtonPane::EndPress();
}

void MetersLitByATone(GalleryShots& shots)
{
    Scene scene(g_tones);
    scene.view->SetShowVuMeters(true);
    ComPtr<IPlayManager> play;
    g_engine->QueryInterface(IID_IPlayManager, play.put_void());
    play->PlayFromPosition(3000000);
    for (int tick = 0; tick < 200; ++tick) {
        SendEngineUpdate(scene.Doc(), 10, 0);
        GalleryPump(20);
        if (tick > 20 && std::fabs(scene.view->GetVuMeter(0).GetLevel(0) + 6) < 0.3f)
            break;
    }
    scene.Save(shots, L"meters");
    play->Stop();
}

}  // namespace

int main()
{
    CEngineProgramSetUp gallery(L"Track Header Gallery");
    g_engine = gallery.GetEngine();
    g_clicks = gallery.File(L"clicks.cfp");
    g_tones = gallery.File(L"tones.cfp");
    const std::wstring files = gallery.File(L"");
    if (!g_engine || !WriteClickMix(files, g_clicks, 40.0, 5000000) || !WriteToneMix(files, g_tones))
        return 1;
    gallery.ForgetAtEnd({files + L"\\tl120.wav", files + L"\\tl126.wav", files + L"\\tl100.wav"});
    gallery.ForgetAtEnd(ToneMixFiles(files));
    return RunGallery("gallery_trackheader", {Headers, MetersLitByATone});
}
