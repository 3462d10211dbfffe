// Pictures of the timeline view's clip lane for a person to look at, in the classic and the XP
// look: a mix of click tracks at 120, 126 and 100 BPM over the real engine, whose video library is
// the double, with four montage clips under the tracks (two of them of the same item). Their
// pictures are the real catalog's, taken from the double's media services. On the clock axis at
// the first zoom, closer in with a clip cut by the window's left edge, and on the musical axis.
#include "classlib/com/UniqueBstr.h"
#include "gallery/common/GalleryRunner.h"
#include "tests/app/EngineProgramSetUp.h"
#include "tests/app/timeline/clips/ClipCatalog.h"
#include "tests/app/timeline/clips/ClipLaneFixture.h"
#include "tests/app/timeline/view/ClickMix.h"
#include "tests/app/video/windows/PackedDib.h"

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr LONGLONG kSecond = 1000000;

IBrennock* g_engine = nullptr;
VideoDoubleSetup* g_setup = nullptr;
std::wstring g_document;
std::vector<DoubleTimelineClip> g_clips;

class Scene {
public:
    explicit Scene(int mode) : m_lane(g_engine, 900, 330)
    {
        g_engine->LoadPlaylist(UniqueBstr(g_document.c_str()).get(), FALSE);
        m_lane.Frame().mode = mode;
        m_lane.Frame().labels = mode;
        ::SetWindowPos(m_lane.Frame().GetSafeHwnd(), nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        m_lane.ShowTimeline(*g_setup, g_clips);
        Settle();
    }
    void Settle()
    {
        ::RedrawWindow(m_lane.Frame().GetSafeHwnd(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        GalleryPump(150);
    }
    void Save(GalleryShots& shots, const wchar_t* name)
    {
        RECT rect{};
        m_lane.Frame().GetWindowRect(&rect);
        shots.Save(std::wstring(L"timelineclips-") + name + L"-" + shots.Look() + L".bmp", rect);
    }
    ClipLaneView& Lane() { return m_lane; }

private:
    ClipLaneView m_lane;
};

void ClockAxis(GalleryShots& shots)
{
    Scene scene(kClockTimeMode);
    scene.Save(shots, L"clock");
}

// At 25,000 microseconds per pixel, scrolled so that the second clip starts left of the window: its
// picture's left part stands at the edge.
void CloserWithACutClip(GalleryShots& shots)
{
    Scene scene(kClockTimeMode);
    scene.Lane().ZoomToClipWidth();
    // 14 s at the window's left edge (560 pixels at 25,000 microseconds per pixel).
    scene.Lane().View()->SetScrollX(560 - scene.Lane().View()->GetOrigin());
    scene.Settle();
    scene.Save(shots, L"cut");
}

void MusicalAxis(GalleryShots& shots)
{
    Scene scene(kMusicalTimeMode);
    // 100,000 microseconds per pixel from the mix's start: the first clip is as wide as its picture.
    scene.Lane().View()->ZoomIn();
    scene.Lane().View()->ZoomIn();
    scene.Lane().View()->SetScrollX(0);
    scene.Settle();
    scene.Save(shots, L"measures");
}

}  // namespace

int main()
{
    VideoDoubleSetup setup;
    g_setup = &setup;
    ComPtr<IUnknown> library = CreateVideoLibraryDouble();
    if (!library)
        return 1;
    CEngineProgramSetUp gallery(L"Timeline Clips Gallery", std::move(library));
    g_engine = gallery.GetEngine();
    g_document = gallery.File(L"clicks.cfp");
    if (!g_engine || !WriteClickMix(gallery.File(L""), g_document, 40.0, 5000000))
        return 1;
    const std::vector<std::wstring> videos = {gallery.File(L"harbour.cfvid"), gallery.File(L"market.cfvid"),
                                              gallery.File(L"lighthouse.cfvid")};
    const std::wstring files = gallery.File(L"");
    gallery.ForgetAtEnd({files + L"\\tl120.wav", files + L"\\tl126.wav", files + L"\\tl100.wav"});
    gallery.ForgetAtEnd(videos);
    const std::vector<std::vector<BYTE>> pictures = {PackedDib(80, 60, 24, RGB(40, 90, 170), RGB(230, 200, 120)),
                                                     PackedDib(80, 60, 24, RGB(190, 60, 50), RGB(250, 170, 60)),
                                                     PackedDib(80, 60, 24, RGB(30, 120, 70), RGB(240, 240, 230))};
    std::vector<LONG> ids;
    for (size_t i = 0; i < videos.size(); ++i)
        ids.push_back(WriteBytes(videos[i], pictures[i]) ? AddCatalogItemWithPicture(g_engine, videos[i]) : -1);
    g_clips = {{ids[0], 0, 8 * kSecond},
               {ids[1], 12 * kSecond, 20 * kSecond},
               {ids[2], 22 * kSecond, 27 * kSecond},
               {ids[0], 30 * kSecond, 44 * kSecond}};
    return RunGallery("gallery_timelineclips", {ClockAxis, CloserWithACutClip, MusicalAxis});
}
