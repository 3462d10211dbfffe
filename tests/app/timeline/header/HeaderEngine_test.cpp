// The track header, its volume slider and the VU meters in the timeline view over the real engine
// in this process: two tone tracks told apart by pitch, the editing play manager playing into the
// sound sink (DirectSound's 48 kHz float stereo). The panes are driven through their operations as
// the view calls them (the pane under the point from the view's hit test, then OnMouseDown,
// BeginDrag, DragTo, EndDrag, the button-up's OnDragNotify); what they do is read back from the
// engine, the capture and the view's pixels at places computed from the layout's numbers.
#include "app/document/BrennockDoc.h"
#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/look/BitmapCell.h"
#include "app/look/ColorScheme.h"
#include "app/timeline/header/TrackHeader.h"
#include "app/timeline/track/TrackBlock.h"
#include "classlib/com/UniqueBstr.h"
#include "interfaces/IMixManager.h"
#include "interfaces/IPlayManager.h"
#include "interfaces/IProgressStatus.h"
#include "tests/app/ProgramCatalog.h"
#include "tests/app/timeline/header/HeaderText.h"
#include "tests/app/timeline/header/ToneMix.h"
#include "tests/app/timeline/view/TimelineHost.h"
#include "tests/support/Signals.h"
#include "tests/support/SoundSink.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnixTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <utility>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 400;
constexpr unsigned kSinkRate = 48000;
constexpr LONGLONG kFrameBytes = 2 * sizeof(float);
// The header's layout: buttons of 16 x 16 from (0, top + 1), the slider 8 pixels high 6 below them.
constexpr int kButtonSize = 16;
constexpr int kHeaderRight = 100;
constexpr int kMeterWidth = 45;

class CHeaderDoc : public CBrennockDoc {
public:
    void SetEngine(IBrennock* engine) { m_pEngine = ComPtr<IBrennock>::copy(engine); }
};

// The sink's float stereo samples from byte `from` on.
std::vector<float> SinkSamples(LONGLONG from)
{
    std::ifstream file(fixtures::SinkPath().c_str(), std::ios::binary);
    file.seekg(from);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<float> samples(bytes.size() / sizeof(float));
    if (!samples.empty())
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

LONGLONG SinkMark()
{
    return fixtures::SinkBytes() / kFrameBytes * kFrameBytes;
}

// Waits (pumping messages) until the sink holds `seconds` of audio past `from`.
bool WaitForSink(LONGLONG from, double seconds)
{
    const auto wanted = from + static_cast<LONGLONG>(seconds * kSinkRate) * kFrameBytes;
    for (DWORD start = GetTickCount(); GetTickCount() - start < 20000; Sleep(20)) {
        PumpMessages();
        if (fixtures::SinkBytes() >= wanted)
            return true;
    }
    return false;
}

// `seconds` of stereo samples starting `skip` seconds after the first audible one; empty when the
// capture is shorter.
std::vector<float> AudibleWindow(const std::vector<float>& samples, double skip, double seconds)
{
    size_t first = 0;
    while (first < samples.size() && std::fabs(samples[first]) < 0.01f)
        ++first;
    const size_t begin = first / 2 * 2 + static_cast<size_t>(skip * kSinkRate) * 2;
    const size_t count = static_cast<size_t>(seconds * kSinkRate) * 2;
    if (begin + count > samples.size())
        return {};
    return std::vector<float>(samples.begin() + static_cast<std::ptrdiff_t>(begin),
                              samples.begin() + static_cast<std::ptrdiff_t>(begin + count));
}

double Amplitude(const std::vector<float>& stereo, double pitch)
{
    return fixtures::ToneAmplitude(stereo.data(), static_cast<unsigned>(stereo.size() / 2), 2, pitch, kSinkRate);
}

// The RMS level in dB of raw float stereo samples, as sox's "stats" reads it; NaN when sox failed.
double SoxRmsDb(const std::vector<float>& stereo, const std::wstring& raw)
{
    {
        std::ofstream file(raw.c_str(), std::ios::binary);
        file.write(reinterpret_cast<const char*>(stereo.data()), static_cast<std::streamsize>(stereo.size() * 4));
    }
    const std::wstring report = raw + L".txt";
    const std::string command = "sox -t raw -r 48000 -c 2 -e floating-point -b 32 '" + fixtures::UnixPath(raw) +
                                "' -n remix 1 stats 2> '" + fixtures::UnixPath(report) + "'";
    if (fixtures::RunUnixTool("sh", {"-c", command}) != 0)
        return NAN;
    std::ifstream text(report.c_str());
    std::string line;
    while (std::getline(text, line)) {
        if (line.rfind("RMS lev dB", 0) == 0)
            return std::stod(line.substr(std::strlen("RMS lev dB")));
    }
    return NAN;
}

// A pixel of a VU bar: lit colours reach 211 or more in red or green, dim ones stay at 166 or
// below; both have no blue.
bool IsBar(COLORREF p)
{
    return GetBValue(p) < 20 && (GetRValue(p) > 60 || GetGValue(p) > 60);
}
bool IsLit(COLORREF p)
{
    return IsBar(p) && std::max(GetRValue(p), GetGValue(p)) >= 200;
}

// The first meter's left bar as the window shows it: its rows and which of them are lit.
struct Bar {
    int top = -1;
    int bottom = -1;
    std::vector<bool> lit;
};

int heightOf(const Bar& bar, double dB)
{
    return bar.bottom - static_cast<int>(std::lround((dB + 36) / 39 * (bar.bottom - bar.top)));
}

int firstLit(const Bar& bar)
{
    for (size_t i = 0; i < bar.lit.size(); ++i)
        if (bar.lit[i])
            return bar.top + static_cast<int>(i);
    return -1;
}

class HeaderTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        g_colorScheme.Load(L"");
        s_folder = new fixtures::TempDir(L"timelineheader");
        s_engine = CreateEngineInProcess();
        s_document =
            WriteToneMix(s_folder->File(L""), s_folder->File(L"tones.cfp")) ? s_folder->File(L"tones.cfp") : L"";
    }
    static void TearDownTestSuite()
    {
        if (s_engine)
            s_engine->Shutdown();
        s_engine.reset();
        ForgetCatalogFiles(ToneMixFiles(s_folder->File(L"")));
        delete s_folder;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_engine);
        ASSERT_FALSE(s_document.empty());
        ASSERT_EQ(s_engine->LoadPlaylist(UniqueBstr(s_document.c_str()).get(), FALSE), S_OK);
        s_engine->QueryInterface(IID_IMixManager, mix.put_void());
        s_engine->QueryInterface(IID_IPlayManager, play.put_void());
        doc = new CHeaderDoc;
        doc->SetEngine(s_engine.get());
        frame.mode = kClockTimeMode;
        view = MakeTimelineView(frame, *doc, kWidth, kHeight);
        ASSERT_NE(view, nullptr);
        if (view->IsFollowingPlayPosition())
            view->ToggleFollowPlayPosition();
        SendEngineUpdate(*doc, 8, 0);
        PumpMessages();
        ASSERT_EQ(view->GetTrackList().GetCount(), 3);
        Paint();
    }
    void TearDown() override
    {
        if (play)
            play->Stop();
        frame.DestroyWindow();
        delete doc;
    }

    void Paint()
    {
        InvalidateRect(view->GetSafeHwnd(), nullptr, FALSE);
        view->UpdateWindow();
    }
    COLORREF Pixel(int x, int y)
    {
        HDC dc = GetDC(view->GetSafeHwnd());
        const COLORREF pixel = GetPixel(dc, x, y);
        ReleaseDC(view->GetSafeHwnd(), dc);
        return pixel;
    }
    CTrackBlock* Row(int row)
    {
        CTrackBlock* block = nullptr;
        EXPECT_TRUE(view->GetTrackList().GetVisibleAt(row, &block));
        return block;
    }
    // The header of a row: the pane the view finds at the row's bottom left, below the slider.
    CTrackHeader* Header(int row)
    {
        const CRect& rect = Row(row)->GetRect();
        return dynamic_cast<CTrackHeader*>(view->HitTestPane(50, rect.bottom - 2));
    }
    // The centre of button `index` of a row's header.
    POINT ButtonCentre(int row, int index)
    {
        return POINT{kButtonSize * index + kButtonSize / 2, Row(row)->GetRect().top + 1 + kButtonSize / 2};
    }
    // A click as the view routes it: down on the pane under the point, up over the pane under the
    // point, then the end of any button press.
    void Press(POINT at) { EXPECT_EQ(view->HitTestPane(at.x, at.y)->OnMouseDown(MK_LBUTTON, at.x, at.y), 0); }
    void Release(POINT at)
    {
        view->HitTestPane(at.x, at.y)->OnDragNotify(0, at.x, at.y);
        CBitmapButtonPane::EndPress();
    }
    bool WaitUntil(const std::function<bool()>& done, DWORD ms = 3000)
    {
        for (DWORD start = GetTickCount(); GetTickCount() - start < ms; Sleep(10)) {
            PumpMessages();
            if (done())
                return true;
        }
        return done();
    }
    Bar ReadLeftBar()
    {
        const int column = kWidth - kMeterWidth + 9;  // the left bar's middle
        Bar bar;
        HDC dc = GetDC(view->GetSafeHwnd());
        std::vector<COLORREF> pixels;
        for (int y = 0; y < kHeight; ++y)
            pixels.push_back(GetPixel(dc, column, y));
        ReleaseDC(view->GetSafeHwnd(), dc);
        for (int y = 0; y < kHeight; ++y) {
            if (!IsBar(pixels[static_cast<size_t>(y)]))
                continue;
            if (bar.top < 0)
                bar.top = y;
            bar.bottom = y + 1;
        }
        for (int y = std::max(0, bar.top); y < bar.bottom; ++y)
            bar.lit.push_back(IsLit(pixels[static_cast<size_t>(y)]));
        return bar;
    }
    int ThumbWidth()
    {
        CBitmapCell* cell = nullptr;
        int width = 0;
        int height = 0;
        EXPECT_TRUE(g_colorScheme.GetSkinBitmap(1, &cell) && GetCachedBitmapSize(cell, &width, &height));
        return width;
    }
    LONG TrackId(int row) { return Row(row)->GetTrackId(); }
    // The mix's own track (not the view's edit copy) at `index`.
    LONG CommittedVolumeOffset(int index)
    {
        ComPtr<ITrackEditItem> track;
        LONG value = 12345;
        if (SUCCEEDED(mix->GetVisibleTrack(index, track.put())) && track)
            track->GetVolumeOffset(&value);
        return value;
    }
    // A second and a half of the mix from `position` as heard, from half a second in.
    std::vector<float> HearFrom(LONGLONG position)
    {
        const LONGLONG mark = SinkMark();
        EXPECT_EQ(play->PlayFromPosition(position), S_OK);
        EXPECT_TRUE(WaitForSink(mark, 2.5));
        play->Stop();
        return AudibleWindow(SinkSamples(mark), 0.5, 1.5);
    }

    static inline ComPtr<IBrennock> s_engine;
    static inline fixtures::TempDir* s_folder = nullptr;
    static inline std::wstring s_document;
    ComPtr<IMixManager> mix;
    ComPtr<IPlayManager> play;
    CHeaderDoc* doc = nullptr;
    CModesFrame frame;
    CTestTimelineView* view = nullptr;
};

// The first button of the second track's header plays that track alone from its start: the
// capture holds its opening pitch and neither its later one nor the first track's, though the
// cursor stands in the first track. The third button stops it: nothing more is heard.
TEST_F(HeaderTest, PlayFromStartIsHeardAloneAndStopSilencesIt)
{
    ASSERT_NE(Header(1), nullptr);
    const LONGLONG mark = SinkMark();
    Press(ButtonCentre(1, 0));
    Release(ButtonCentre(1, 0));
    ASSERT_TRUE(WaitUntil([&] { return play->IsTrackActive(static_cast<DWORD>(TrackId(1))) == S_OK; }));
    EXPECT_NE(play->IsTrackActive(static_cast<DWORD>(TrackId(0))), S_OK);
    ASSERT_TRUE(WaitForSink(mark, 1.5));
    const std::vector<float> heard = AudibleWindow(SinkSamples(mark), 0.1, 1.0);
    ASSERT_FALSE(heard.empty()) << "nothing was heard";
    const double opening = Amplitude(heard, kSecondStartPitch);
    EXPECT_GT(opening, 0.2) << "the track's opening pitch";
    EXPECT_LT(Amplitude(heard, kSecondPitch), opening / 30) << "heard from later in the track";
    EXPECT_LT(Amplitude(heard, kFirstPitch), opening / 30) << "the other track was heard";

    Press(ButtonCentre(1, 2));
    Release(ButtonCentre(1, 2));
    ASSERT_TRUE(WaitUntil([&] { return play->IsPlaying() != S_OK; }));
    Sleep(300);
    const LONGLONG stopped = SinkMark();
    Sleep(500);
    PumpMessages();
    float loudest = 0;
    for (float sample : SinkSamples(stopped))
        loudest = std::max(loudest, std::fabs(sample));
    EXPECT_LT(loudest, 0.001f) << "sound after the stop";
}

// A press released away from its button ends there: a later button-up over the button (the end of
// a drag begun elsewhere) plays nothing, and the button shows normal again.
TEST_F(HeaderTest, PressReleasedElsewhereSendsNoCommandLater)
{
    ASSERT_NE(Header(0), nullptr);
    const POINT button = ButtonCentre(0, 0);
    const POINT elsewhere{500, Row(1)->GetRect().top + 40};
    Press(button);
    auto* pressed = dynamic_cast<CBitmapButtonPane*>(view->HitTestPane(button.x, button.y));
    ASSERT_NE(pressed, nullptr);
    EXPECT_EQ(pressed->GetState(), kButtonPressed);
    Release(elsewhere);
    EXPECT_FALSE(pressed->IsPressed());
    EXPECT_EQ(pressed->GetState(), kButtonNormal);
    // A drag from elsewhere ends over the button.
    Release(button);
    Sleep(500);
    PumpMessages();
    EXPECT_NE(play->IsPlaying(), S_OK) << "the stale press played the track";
    EXPECT_NE(play->IsTrackActive(static_cast<DWORD>(TrackId(0))), S_OK);
}

// The first meter while the first track's tone plays at -6 dBFS: the left bar is lit up to
// (-6 + 36) / 39 of its height; once the tone has dropped to -20 dBFS the bar falls to that level
// and the hold line stays at -6 dB, with the dim bar between them.
TEST_F(HeaderTest, MeterLightsToTheLevelWithTheHoldLine)
{
    view->SetShowVuMeters(true);
    Paint();
    const auto readBar = [&] { return ReadLeftBar(); };

    const Bar quiet = readBar();
    ASSERT_GT(quiet.bottom - quiet.top, 200) << "no bar in the meter";
    EXPECT_GE(firstLit(quiet), quiet.bottom - 3) << "a silent meter is dark";

    ASSERT_EQ(play->PlayFromPosition(2000000), S_OK);
    bool steady = false;
    bool parted = false;
    for (DWORD start = GetTickCount(); !parted && GetTickCount() - start < 15000; Sleep(15)) {
        SendEngineUpdate(*doc, 10, 0);
        LONGLONG position = 0;
        play->GetPlayPosition(&position);
        const CVuMeterPane& meter = view->GetVuMeter(0);
        if (!steady && position > 3500000 && position < 6500000 && std::fabs(meter.GetLevel(0) + 6) < 0.5f) {
            const Bar bar = readBar();
            EXPECT_LE(std::abs(firstLit(bar) - heightOf(bar, -6.0)), 2)
                << "lit from " << firstLit(bar) << " in a bar of " << bar.top << ".." << bar.bottom;
            EXPECT_TRUE(bar.lit.back()) << "lit down to the bottom";
            steady = true;
        }
        if (steady && meter.GetLevel(0) < -18 && meter.GetLevel(2) > -7) {
            const Bar bar = readBar();
            const int hold = heightOf(bar, -6.0);
            const int level = heightOf(bar, meter.GetLevel(0));
            EXPECT_LE(std::abs(firstLit(bar) - hold), 2) << "the hold line";
            for (int y = hold + 3; y < level - 3; ++y)
                EXPECT_FALSE(bar.lit[static_cast<size_t>(y - bar.top)]) << "dim between hold and level, y " << y;
            EXPECT_TRUE(bar.lit[static_cast<size_t>(level + 2 - bar.top)]) << "lit below the level";
            parted = true;
        }
    }
    EXPECT_TRUE(steady) << "the meter never read -6 dB";
    EXPECT_TRUE(parted) << "the level and the hold never parted";
}

// At the default font each time line of a header reads whole: its label ("Start", "End",
// "Remain") and its time are each found uncut in the window, side by side without touching, inside
// the header's text area. The remaining time's line had its time written over the label's last
// letter.
TEST_F(HeaderTest, TimeLinesReadWholeAtTheDefaultFont)
{
    Paint();
    CTrackBlock* block = Row(0);
    ASSERT_NE(block, nullptr);
    const CRect header = Header(0)->GetRect();
    const std::pair<const wchar_t*, LONGLONG> lines[] = {
        {L"Start", block->GetStartTime()}, {L"End", block->GetEndTime()}, {L"Remain", block->GetRemainingTime()}};
    int top = header.top;
    for (const auto& [label, time] : lines) {
        SCOPED_TRACE(testing::Message() << std::wstring(label));
        const std::optional<timelinetest::HeaderLine> line =
            timelinetest::FindHeaderLine(*view, header, top, label, timelinetest::HeaderTimeText(time));
        ASSERT_TRUE(line) << "the label is not whole";
        ASSERT_TRUE(line->time) << "the time is not whole";
        EXPECT_GT(line->time->left, line->label.right) << "the time touches its label";
        EXPECT_LT(line->time->right, header.right - 1) << "the time reaches the header's edge";
        top = line->label.bottom;
    }
}

// Stopped or paused, the editing stream is silent and the engine reports no further position
// change: within a tick of the view's 500 ms timer the meter falls dark, bars and holds at -36 dB.
TEST_F(HeaderTest, MeterFallsDarkWhenPlaybackStopsOrPauses)
{
    view->SetShowVuMeters(true);
    Paint();
    struct Case {
        const char* name;
        std::function<void()> silence;
    };
    const Case cases[] = {
        {"stop", [&] { play->Stop(); }},
        {"pause", [&] { EXPECT_EQ(play->TogglePause(), S_OK); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(play->PlayFromPosition(2000000), S_OK);
        const CVuMeterPane& meter = view->GetVuMeter(0);
        ASSERT_TRUE(WaitUntil(
            [&] {
                SendEngineUpdate(*doc, 10, 0);
                return meter.GetLevel(0) > -10 && meter.GetLevel(2) > -10;
            },
            8000))
            << "the meter never lit";
        EXPECT_LT(firstLit(ReadLeftBar()), heightOf(ReadLeftBar(), -10.0)) << "lit while playing";
        c.silence();
        ASSERT_TRUE(WaitUntil([&] { return play->IsPlaying() != S_OK; }));
        // What the engine posts no more, the test does not send either: only the view's timer runs.
        WaitUntil([] { return false; }, 1200);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(meter.GetLevel(i), kVuFloor) << "level " << i;
        const Bar bar = ReadLeftBar();
        ASSERT_GT(bar.bottom - bar.top, 200) << "no bar in the meter";
        EXPECT_GE(firstLit(bar), bar.bottom - 3) << "the silent meter stays lit";
        play->Stop();
    }
}

// The slider's zones through the thumb's drag on a travel of 60 pixels (six zones of 10): each x
// writes its value to the track, the third zone's centre is -6.5 dB, and x past either end stops
// at -50 or +10 dB; each value places the thumb back at its x, and the thumb's text tells it.
TEST_F(HeaderTest, SliderZonesMapPixelsToLevels)
{
    CTrackHeader* header = Header(0);
    ASSERT_NE(header, nullptr);
    CSkinSlider& slider = header->GetSlider();
    const int thumb = ThumbWidth();
    const int left = 20;
    const int top = Row(0)->GetRect().top + 25;
    slider.SetRect(left, top, left + thumb + 60, top + 8);
    ComPtr<ITrackEditItem> track;
    ASSERT_TRUE(slider.QueryOwner(track.put()));
    struct Case {
        int x;  // from the travel's start (the thumb's centre at its leftmost)
        LONG value;
    };
    const Case cases[] = {{0, -5000}, {5, -3700}, {10, -2400}, {20, -1000},  {25, -650}, {30, -300},
                          {40, 0},    {50, 300},  {60, 1000},  {-30, -5000}, {90, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(slider.GetThumb().DragTo(left + thumb / 2 + c.x, top + 4), 1);
        LONG value = 0;
        ASSERT_EQ(track->GetVolumeOffset(&value), S_OK);
        EXPECT_EQ(value, c.value);
    }
    const Case placements[] = {{0, -5000}, {25, -650}, {40, 0}, {60, 1000}, {0, 2000}};
    for (const Case& c : placements) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(track->SetVolumeOffset(c.value), S_OK);
        slider.SetRect(left, top, left + thumb + 60, top + 8);
        EXPECT_EQ(slider.GetThumb().GetRect().left, left + c.x);
    }
    ASSERT_EQ(track->SetVolumeOffset(-650), S_OK);
    CString text;
    ASSERT_TRUE(slider.GetThumb().GetActionName(text));
    EXPECT_STREQ(text.GetString(), L"Master Track Volume: -6.50 dB");
    track->SetVolumeOffset(0);
}

// A slider drag to the border of -10 dB, committed as the view ends a drag (the owners' edit copies
// in one CommitTrackEdits), leaves the first track 10 dB lower in what is heard, as sox reads the
// two captures; one undo takes it back.
TEST_F(HeaderTest, CommittedSliderDragIsHeardTenDecibelsLower)
{
    ASSERT_TRUE(fixtures::HaveUnixTools());
    const std::vector<float> before = HearFrom(2500000);
    ASSERT_FALSE(before.empty());

    const int thumb = ThumbWidth();
    const int travel = kHeaderRight - thumb;
    const int sliderTop = Row(0)->GetRect().top + 1 + kButtonSize + 6;
    const int y = sliderTop + 4;
    // The thumb at 0 dB, its centre four zones along.
    CTimelinePane* pane = view->HitTestPane(travel * 4 / 6 + thumb / 2, y);
    ASSERT_NE(dynamic_cast<CSliderThumb*>(pane), nullptr);
    EXPECT_EQ(pane->OnMouseDown(MK_LBUTTON, travel * 4 / 6 + thumb / 2, y), 4);
    pane->BeginDrag();
    EXPECT_EQ(pane->DragTo(travel * 3 / 6 + thumb / 2, y), 1);
    EXPECT_EQ(pane->DragTo(travel * 2 / 6 + thumb / 2, y), 1);
    pane->EndDrag();
    ComPtr<ITrackEditItem> owner;
    ASSERT_TRUE(pane->QueryOwner(owner.put()));
    LONG editId = 0;
    ASSERT_EQ(owner->GetEditCopyId(&editId), S_OK);
    CItemDataSource ids(kEditTrackIdsFormat);
    ids.Add(static_cast<DWORD>(editId));
    ASSERT_TRUE(SUCCEEDED(mix->CommitTrackEdits(&ids, TRUE)));
    SendEngineUpdate(*doc, 8, 0);
    EXPECT_EQ(CommittedVolumeOffset(0), -1000);

    const std::vector<float> after = HearFrom(2500000);
    ASSERT_FALSE(after.empty());
    const double loud = SoxRmsDb(before, s_folder->File(L"before.raw"));
    const double soft = SoxRmsDb(after, s_folder->File(L"after.raw"));
    EXPECT_NEAR(loud - soft, 10.0, 0.2) << "before " << loud << " dB, after " << soft << " dB";

    ASSERT_EQ(mix->CanUndo(), S_OK);
    ASSERT_EQ(mix->Undo(), S_OK);
    EXPECT_EQ(CommittedVolumeOffset(0), 0) << "one undo step";
}

// While the first track plays, the play-position tick draws its header's remaining time again
// only when the whole seconds change: a mark painted over the time lines stays through a tick in
// the same second and is gone after the tick that follows a change, even when a paint of the rows
// alone (which draws the header off screen, not in the window) came between.
TEST_F(HeaderTest, RemainingTimeIsRedrawnWhenItsSecondsChange)
{
    CTrackHeader* header = Header(0);
    ASSERT_NE(header, nullptr);
    ASSERT_TRUE(header->ShowsRemaining()) << "the row is high enough for three lines";
    CTrackBlock* block = Row(0);
    const CRect& row = block->GetRect();
    // Below the slider (its bottom at top + 1 + 16 + 14) to the row's bottom.
    const CRect lines(1, row.top + 1 + kButtonSize + 14 + 2, kHeaderRight - 2, row.bottom - 1);
    const COLORREF mark = RGB(255, 0, 255);
    const auto paintMark = [&] {
        HDC dc = GetDC(view->GetSafeHwnd());
        HBRUSH brush = CreateSolidBrush(mark);
        FillRect(dc, &lines, brush);
        DeleteObject(brush);
        ReleaseDC(view->GetSafeHwnd(), dc);
    };
    const auto marked = [&] {
        int count = 0;
        for (int y = lines.top; y < lines.bottom; y += 2)
            for (int x = lines.left; x < lines.right; x += 2)
                count += Pixel(x, y) == mark ? 1 : 0;
        return count;
    };
    ASSERT_EQ(play->PlayFromPosition(1000000), S_OK);
    ASSERT_TRUE(WaitUntil([&] { return play->IsPlaying() == S_OK; }));
    // From the start of a fresh second, so that the next tick comes within it.
    const LONGLONG first = block->GetRemainingTime() / 1000000;
    ASSERT_TRUE(WaitUntil([&] { return block->GetRemainingTime() / 1000000 != first; }, 3000));
    SendEngineUpdate(*doc, 10, 0);
    const LONGLONG seconds = block->GetRemainingTime() / 1000000;
    paintMark();
    const int painted = marked();
    ASSERT_GT(painted, 0);
    SendEngineUpdate(*doc, 10, 0);
    if (block->GetRemainingTime() / 1000000 == seconds) {
        EXPECT_EQ(marked(), painted) << "redrawn within the same second";
    }
    paintMark();
    ASSERT_TRUE(WaitUntil([&] { return block->GetRemainingTime() / 1000000 != seconds; }, 3000));
    // A paint of the rows alone (as the play cursor's) draws the header off screen only.
    const RECT rows{kHeaderRight + 1, row.top, kWidth - 1, row.bottom};
    InvalidateRect(view->GetSafeHwnd(), &rows, FALSE);
    view->UpdateWindow();
    EXPECT_EQ(marked(), painted) << "the partial paint reached the header";
    SendEngineUpdate(*doc, 10, 0);
    EXPECT_EQ(marked(), 0) << "the time lines were not drawn again";
}

// A pause's header shows no buttons and no slider, and one line of text centred in its row; the
// tracks' headers show their buttons where the pause's shows background.
TEST_F(HeaderTest, PauseHeaderShowsOneCentredLine)
{
    ASSERT_NE(Header(2), nullptr);
    const CRect pause = Row(2)->GetRect();
    const COLORREF background = Pixel(kHeaderRight - 3, pause.top + 3);
    for (int index = 0; index < 3; ++index) {
        const POINT centre = ButtonCentre(2, index);
        EXPECT_EQ(Pixel(centre.x, centre.y), background) << "a button on the pause's header";
        const POINT track = ButtonCentre(0, index);
        EXPECT_NE(Pixel(track.x, track.y), background) << "no button on the track's header";
    }
    // Rows holding text pixels (anything but the background) between the header's edges, down to
    // a quarter above its bottom (the program's foot picture reaches into the last row).
    std::vector<int> textRows;
    for (int y = pause.top + 2; y < pause.bottom - pause.Height() / 4; ++y) {
        for (int x = 2; x < kHeaderRight - 3; ++x) {
            if (Pixel(x, y) != background) {
                textRows.push_back(y);
                break;
            }
        }
    }
    ASSERT_FALSE(textRows.empty()) << "no text on the pause's header";
    const int middle = (textRows.front() + textRows.back()) / 2;
    EXPECT_LE(std::abs(middle - (pause.top + pause.bottom) / 2), 3) << "the line is centred";
    EXPECT_LE(textRows.back() - textRows.front(), 16) << "one line";
}

// A row too low for three lines shows no remaining time and the tick never draws it: a mark below
// the slider stays while the playing track's seconds change.
TEST_F(HeaderTest, LowHeaderNeverRefreshesTheRemainingTime)
{
    // Rows of about 50 pixels: the client less the ruler (20) and the tempo graph (40), by three.
    ::SetWindowPos(frame.GetSafeHwnd(), nullptr, 0, 0, kWidth, 210, SWP_NOMOVE | SWP_NOZORDER);
    ::SetWindowPos(view->GetSafeHwnd(), nullptr, 0, 0, kWidth, 210, SWP_NOMOVE | SWP_NOZORDER);
    Paint();
    CTrackBlock* block = Row(0);
    const CRect& row = block->GetRect();
    ASSERT_LT(row.Height(), 60);
    const CRect below(1, row.top + 1 + kButtonSize + 14 + 2, kHeaderRight - 2, row.bottom - 1);
    ASSERT_GT(below.Height(), 0);
    ASSERT_EQ(play->PlayFromPosition(1000000), S_OK);
    ASSERT_TRUE(WaitUntil([&] { return play->IsPlaying() == S_OK; }));
    SendEngineUpdate(*doc, 10, 0);
    HDC dc = GetDC(view->GetSafeHwnd());
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &below, brush);
    DeleteObject(brush);
    ReleaseDC(view->GetSafeHwnd(), dc);
    const LONGLONG seconds = block->GetRemainingTime() / 1000000;
    ASSERT_TRUE(WaitUntil([&] { return block->GetRemainingTime() / 1000000 != seconds; }, 3000));
    SendEngineUpdate(*doc, 10, 0);
    EXPECT_EQ(Pixel(below.left + 2, below.top + 1), RGB(255, 0, 255)) << "the low header drew its time lines";
    EXPECT_EQ(Pixel(below.right - 3, below.bottom - 2), RGB(255, 0, 255));
}

}  // namespace

// An export is not playback. After a play and a stop, with following on and the view zoomed in at
// the mix's start, the mix is exported while the engine's updates reach the view as the frame's
// pump carries them: afterwards the view is where it was, the play position is where playback left
// it, and each header's "Remain" still reads the whole track (before: "00:00:00" in every header,
// the view scrolled to the mix's end after the writer's position).
TEST_F(HeaderTest, AnExportLeavesTheViewAndTheRemainingTimesAsTheyWere)
{
    // The time written right of row `row`'s "Remain" label, found whole in the window as it is.
    const auto showsRemaining = [&](int row, const CString& value) {
        const CRect header = Header(row)->GetRect();
        const std::optional<timelinetest::HeaderLine> line =
            timelinetest::FindHeaderLine(*view, header, header.top, L"Remain", value);
        return line && line->time;
    };
    const auto pump = [&](DWORD ms) {
        for (DWORD start = GetTickCount(); GetTickCount() - start < ms; Sleep(10)) {
            doc->PumpUiUpdates();
            PumpMessages();
        }
    };
    view->ToggleFollowPlayPosition();
    ASSERT_TRUE(view->IsAutoScrolling());
    for (int i = 0; i < 5; ++i)
        view->ZoomIn();
    view->ScrollToTime(false, 0);
    view->SetScrollX(0);
    ASSERT_GT(view->GetScroll().GetScrollRange(), 0) << "the mix fits the view";
    ASSERT_EQ(play->PlayFromPosition(0), S_OK);
    ASSERT_TRUE(WaitUntil([&] { return play->IsPlaying() == S_OK; }));
    pump(300);
    play->Stop();
    pump(300);
    // Following resumes on its own 20 s after a stop; at once here.
    view->ToggleFollowPlayPosition();
    view->ToggleFollowPlayPosition();
    ASSERT_TRUE(view->IsAutoScrolling());
    view->SetScrollX(0);
    Paint();
    LONGLONG before = -1;
    ASSERT_EQ(play->GetPlayPosition(&before), S_OK);
    const int rows = view->GetTrackList().GetVisibleCount();
    std::vector<LONGLONG> remainingBefore;
    for (int row = 0; row < rows; ++row) {
        remainingBefore.push_back(Row(row)->GetRemainingTime());
        ASSERT_GT(remainingBefore.back(), 0) << "row " << row;
        if (Header(row)->ShowsRemaining()) {
            ASSERT_TRUE(showsRemaining(row, timelinetest::HeaderTimeText(remainingBefore.back()))) << "row " << row;
        }
    }

    const std::wstring target = s_folder->File(L"export.wav");
    const MixExportOptions wav{1, 1, FALSE};
    ComPtr<IProgressStatus> progress;
    ASSERT_EQ(play->ExportMix(UniqueBstr(target.c_str()).get(), &wav, progress.put()), S_OK);
    HRESULT completion = S_FALSE;
    for (DWORD start = GetTickCount(); completion == S_FALSE && GetTickCount() - start < 120000;) {
        pump(25);
        completion = progress->GetCompletion();
    }
    ASSERT_EQ(completion, S_OK) << "the export did not complete";
    pump(500);

    EXPECT_EQ(view->GetScrollX(), 0) << "the export moved the view";
    LONGLONG after = -1;
    EXPECT_EQ(play->GetPlayPosition(&after), S_OK);
    EXPECT_EQ(after, before) << "the export moved the play position";
    for (int row = 0; row < rows; ++row) {
        const LONGLONG remaining = Row(row)->GetRemainingTime();
        EXPECT_EQ(remaining, remainingBefore[static_cast<size_t>(row)]) << "row " << row;
        if (Header(row)->ShowsRemaining()) {
            EXPECT_TRUE(showsRemaining(row, timelinetest::HeaderTimeText(remaining)))
                << "row " << row << " reads another time";
        }
    }
}
