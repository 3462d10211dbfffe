// Clock labels on the musical axis over a mix whose tempo falls from 120 to 40 BPM after a minute:
// the interval suits the fast part, where a second takes three times the pixels it takes in the slow
// part. Every label written reads whole and apart from the others (they ran together as
// "08:15 08:30 08:45" where the tempo was slow, and the marks of the labels left out do not cross
// them), and every one of the fast part is written.
#include "app/look/ColorScheme.h"
#include "app/timeline/ruler/RulerScale.h"
#include "app/timeline/ruler/TimeRuler.h"
#include "app/timeline/TimelineColors.h"
#include "tests/app/double/FakeEngine.h"
#include "tests/app/look/Pixels.h"
#include "tests/app/timeline/TextStamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr LONGLONG kTicksPerBeat = 27648;
constexpr LONGLONG kSlowFrom = 60000000;  // microseconds
constexpr int kWidth = 900;
constexpr RECT kRuler{100, 0, kWidth, 19};

// 120 BPM for the first minute, 40 BPM after it.
class SlowingBeatMap : public MasterBeatMapDouble {
public:
    HRESULT STDMETHODCALLTYPE TimeToMusicTime(LONGLONG time, IMusicTime* musicTime) override
    {
        *static_cast<CMusicTime*>(musicTime) = CMusicTime(Ticks(time));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE MusicTimeToTime(IMusicTime* musicTime, LONGLONG* time) override
    {
        const LONGLONG ticks = static_cast<CMusicTime*>(musicTime)->GetTicks();
        const LONGLONG slowTicks = Ticks(kSlowFrom);
        *time = ticks <= slowTicks ? ticks * 500000 / kTicksPerBeat
                                   : kSlowFrom + (ticks - slowTicks) * 1500000 / kTicksPerBeat;
        return S_OK;
    }

private:
    static LONGLONG Ticks(LONGLONG time)
    {
        return time <= kSlowFrom ? time * kTicksPerBeat / 500000
                                 : Ticks(kSlowFrom) + (time - kSlowFrom) * kTicksPerBeat / 1500000;
    }
};

class SlowingEngine : public CFakeEngine {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!IsEqualIID(iid, IID_IMasterBeatMap))
            return CFakeEngine::QueryInterface(iid, out);
        *out = static_cast<IMasterBeatMap*>(&slowing);
        slowing.AddRef();
        return S_OK;
    }
    SlowingBeatMap slowing;
};

TEST(RulerLabels, ClockLabelsOnAMusicalAxisKeepApartWhereTheTempoFalls)
{
    g_colorScheme.Load(L"");
    SlowingEngine engine;
    CTimeRuler ruler;
    ruler.SetEngine(&engine);
    ruler.SetRect(kRuler.left, kRuler.top, kRuler.right, kRuler.bottom);
    looktest::PixelTarget target(kWidth, 40, [](int, int) { return RGB(255, 255, 255); });
    // Four pixels a beat: eight a second at 120 BPM, under three at 40.
    CTimelineDrawContext context;
    context.dc = &target.DC();
    context.clipBox = CRect(0, 0, kWidth, 40);
    context.content = CRect(kRuler.left, 20, kWidth, 40);
    context.scrolledContent = CRect(0, 20, kWidth - kRuler.left, 40);
    context.microsecondsPerPixel = 125000;
    context.hasBeatMap = true;
    context.ticksPerPixel = CMusicTime(kTicksPerBeat / 4);
    context.leftMusicTime = CMusicTime(0);
    context.rightMusicTime = CMusicTime((kWidth - kRuler.left) * kTicksPerBeat / 4);
    context.timeDisplayMode = kMusicalTimeMode;
    context.displayType = kClockTimeMode;
    ruler.Draw(context);

    const COLORREF ink = TimelineColor(TimelineColorRole::RulerBorder);
    const COLORREF paper = TimelineColor(TimelineColorRole::RulerUnplayed);
    LOGFONTW logFont{};
    logFont.lfHeight = -MulDiv(8, GetDeviceCaps(target.DC(), LOGPIXELSY), 72);
    lstrcpynW(logFont.lfFaceName, L"Arial", LF_FACESIZE);
    const HFONT font = CreateFontIndirectW(&logFont);
    const auto pixel = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < kWidth && y < 40 ? target.Pixel(x, y) : paper;
    };
    std::vector<CRect> found;
    std::vector<bool> inked(static_cast<size_t>(kWidth * kRuler.bottom), false);
    for (LONGLONG t = 0; t < 180000000; t += 10000000) {
        CMusicTime musicTime;
        engine.slowing.TimeToMusicTime(t, &musicTime);
        const int x = kRuler.left + static_cast<int>(musicTime.GetTicks() / (kTicksPerBeat / 4));
        if (x >= kWidth)
            break;
        const timelinetest::TextStamp stamp = timelinetest::StampText(font, ink, paper, FormatClockLabel(t));
        const RECT corners{x + 1, 0, x + 5, kRuler.bottom - stamp.height};
        const std::optional<CRect> label = timelinetest::FindText(pixel, ink, stamp, corners);
        if (t <= kSlowFrom) {
            EXPECT_TRUE(label) << "no whole label at " << t / 1000000 << " s";
        }
        if (!label)
            continue;
        for (const CRect& other : found) {
            CRect common;
            EXPECT_FALSE(IntersectRect(&common, &other, &*label)) << "labels meet at " << t / 1000000 << " s";
        }
        found.push_back(*label);
        for (int y = label->top; y < label->bottom; ++y)
            for (int lx = label->left; lx < label->right; ++lx)
                inked[static_cast<size_t>(y * kWidth + lx)] = true;
    }
    DeleteObject(font);
    EXPECT_GT(found.size(), 8u);
    // Between the top edge and the marks (the major ones are 10 pixels long), ink is only that of
    // whole labels.
    for (int y = 1; y < kRuler.bottom - 10; ++y)
        for (int x = kRuler.left; x < kWidth - 1; ++x)
            if (target.Pixel(x, y) == ink) {
                ASSERT_TRUE(inked[static_cast<size_t>(y * kWidth + x)]) << "ink of no whole label at " << x << "," << y;
            }
}

}  // namespace
