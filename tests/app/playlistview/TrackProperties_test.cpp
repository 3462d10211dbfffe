// The Track Properties dialog over the real engine in this process, driven by real keys and clicks
// from inside its own modal loop: a mix of two click tracks laid out by hand (120 and 126 BPM).
// Each change is read back from the engine while the dialog is open; a typed tempo is heard as the
// spacing of the clicks in the sound sink; the playlist view opens the dialog from its context
// menu chosen by a real right click.
#include "app/playlistview/PlayListView.h"
#include "app/dialogs/DialogIds.h"
#include "app/dialogs/track/ShowTrackProperties.h"
#include "app/dialogs/track/TrackPropertiesDlg.h"
#include "app/transfer/ItemDataSource.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/resource.h"
#include "classlib/com/UniqueBstr.h"
#include "classlib/ui/FrameWnd.h"
#include "interfaces/IPlayManager.h"
#include "interfaces/IPlayer.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/dialogs/DialogTestApp.h"
#include "tests/app/playlistview/PlayListHosts.h"
#include "tests/app/playlistview/TwoClickSuite.h"
#include "tests/engine/playback/output/OutputTestSupport.h"
#include "tests/support/DialogScript.h"
#include "tests/support/DragInput.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cmath>
#include <cwchar>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr wchar_t kCaption[] = L"Track Properties";
constexpr int kTempoControls[] = {IDC_TRACK_ORIGINAL_BPM, IDC_TRACK_ORIGINAL_TEMPO, IDC_TRACK_PLAYBACK_BPM,
                                  IDC_TRACK_SPEED_SLIDER, IDC_TRACK_SPEED_PERCENT};

// A real left click on a control (its left part: a check box's text or an edit's first characters).
void ClickOn(HWND dialog, int id)
{
    RECT rect{};
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    const int x = rect.left + 8;
    const int y = (rect.top + rect.bottom) / 2;
    fixtures::SendMouse(0, x, y);
    fixtures::SendMouse(MOUSEEVENTF_LEFTDOWN, x, y);
    fixtures::SendMouse(MOUSEEVENTF_LEFTUP, x, y);
}

// The tempo field clicked, its text replaced by `text` and `last` (when not 0) pressed.
void TypeIntoTempo(HWND dialog, const std::wstring& text, WORD last)
{
    ClickOn(dialog, IDC_TRACK_PLAYBACK_BPM);
    PressKey(VK_END);
    for (int i = 0; i < 8; ++i)
        PressKey(VK_BACK);
    TypeText(text);
    if (last)
        PressKey(last);
}

// The slider clicked on its thumb (it stays), then `key`.
void SlideByKey(HWND dialog, WORD key)
{
    RECT thumb{};
    SendDlgItemMessageW(dialog, IDC_TRACK_SPEED_SLIDER, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    MapWindowPoints(GetDlgItem(dialog, IDC_TRACK_SPEED_SLIDER), nullptr, reinterpret_cast<POINT*>(&thumb), 2);
    const int x = (thumb.left + thumb.right) / 2;
    const int y = (thumb.top + thumb.bottom) / 2;
    fixtures::SendMouse(0, x, y);
    fixtures::SendMouse(MOUSEEVENTF_LEFTDOWN, x, y);
    fixtures::SendMouse(MOUSEEVENTF_LEFTUP, x, y);
    PressKey(key);
}

bool Enabled(HWND dialog, int id)
{
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

int SliderPosition(HWND dialog)
{
    return static_cast<int>(SendDlgItemMessageW(dialog, IDC_TRACK_SPEED_SLIDER, TBM_GETPOS, 0, 0));
}

template <class Done>
bool Until(Done done, DWORD ms)
{
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done())
            return true;
        if (GetTickCount() - start > ms)
            return false;
        Sleep(10);
    }
}

// Onsets of the clicks in one channel of interleaved stereo: the first sample over `threshold`
// after at least `gap` frames below it.
std::vector<size_t> ClickOnsets(const std::vector<float>& stereo, float threshold, size_t gap)
{
    std::vector<size_t> onsets;
    size_t quiet = gap;
    for (size_t frame = 0; 2 * frame < stereo.size(); ++frame) {
        if (std::fabs(stereo[2 * frame]) < threshold) {
            ++quiet;
            continue;
        }
        if (quiet >= gap)
            onsets.push_back(frame);
        quiet = 0;
    }
    return onsets;
}

class TrackPropertiesTest : public TwoClickSuite {
protected:
    static void SetUpTestSuite() { SetUpSuite(L"trackproperties"); }
    static void TearDownTestSuite() { TearDownSuite(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_engine);
        ASSERT_FALSE(s_document.empty());
        ASSERT_EQ(s_engine->LoadPlaylist(UniqueBstr(s_document.c_str()).get(), FALSE), S_OK);
        ASSERT_EQ(s_engine->QueryInterface(IID_IMixManager, mix.put_void()), S_OK);
        ASSERT_EQ(mix->GetTrackIdAt(0, &first), S_OK);
        ASSERT_EQ(mix->GetTrackIdAt(1, &second), S_OK);
        ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr));
    }
    void TearDown() override { owner.DestroyWindow(); }

    TRACKITEM_INFO Info(DWORD id)
    {
        TRACKITEM_INFO info{};
        info.size = sizeof(info);
        ComPtr<ITrackEditItem> track;
        if (SUCCEEDED(mix->GetTrackById(id, track.put())) && track)
            track->GetInfo(&info);
        return info;
    }
    float Playback(DWORD id) { return Info(id).playbackTempo; }
    // The dialog for `id`, the steps run in its loop (each 400 ms after the one before, so that its
    // input has arrived), after one that brings it to the front; its result. With `unlock`, the
    // first step clears "Play at Original BPM", which a track whose tempo the user never set opens
    // with, so that its tempo controls take input.
    INT_PTR Run(DWORD id, std::vector<std::function<void(HWND)>> acts, bool unlock = true)
    {
        std::vector<DialogStep> steps = {{kCaption, [](HWND d) { SetForegroundWindow(d); }}};
        if (unlock)
            steps.push_back({kCaption,
                             [](HWND d) {
                                 EXPECT_EQ(IsDlgButtonChecked(d, IDC_TRACK_ORIGINAL_TEMPO), BST_CHECKED);
                                 EXPECT_FALSE(Enabled(d, IDC_TRACK_PLAYBACK_BPM));
                                 ClickOn(d, IDC_TRACK_ORIGINAL_TEMPO);
                             },
                             400});
        for (auto& act : acts)
            steps.push_back({kCaption, std::move(act), 400});
        DialogScript script(std::move(steps));
        script.AllowSameDialog();
        const INT_PTR result = ShowTrackProperties(&owner, s_engine.get(), id);
        EXPECT_TRUE(script.Done() && !script.TimedOut());
        return result;
    }

    ComPtr<IMixManager> mix;
    DWORD first = 0;
    DWORD second = 0;
    CWnd owner;
};

// "132" and Enter, the focus never leaving the field: OK takes the typed tempo. The track's average
// playback tempo is 132 as one undo step (the changes while the dialog was open made none), and
// its clicks are heard 60/132 s apart.
TEST_F(TrackPropertiesTest, TypedTempoAndEnterAreHeardAt132)
{
    const float opening = Playback(first);
    EXPECT_EQ(Run(first, {[&](HWND d) { TypeIntoTempo(d, L"132", VK_RETURN); }}), IDOK);
    EXPECT_NEAR(Playback(first), 132.0, 0.1);

    ComPtr<IPlayManager> play;
    ASSERT_EQ(s_engine->QueryInterface(IID_IPlayManager, play.put_void()), S_OK);
    ComPtr<ITrackEditItem> track;
    ASSERT_EQ(mix->GetTrackById(first, track.put()), S_OK);
    LONGLONG start = 0;
    ASSERT_EQ(track->GetAudibleStart(&start), S_OK);
    // DirectSound reaches the sink as Wine's 48 kHz float, wave-out as the mix's 16-bit 44.1 kHz.
    ComPtr<IPlayer> player;
    ASSERT_EQ(s_engine->QueryInterface(IID_IPlayer, player.put_void()), S_OK);
    PLAYER_OUTPUTCONFIG output{};
    output.size = sizeof(output);
    ASSERT_EQ(player->GetOutputConfig(&output), S_OK);
    const bool directSound = output.deviceKind == 1;
    const unsigned rate = directSound ? outputtest::kMixerRate : outputtest::kMixRate;
    const LONGLONG frameBytes = directSound ? 8 : 4;
    const LONGLONG before = outputtest::SinkBytes();
    ASSERT_EQ(play->PlayFromPosition(start), S_OK);
    const bool heard = outputtest::WaitForSinkBytes(before + 6LL * rate * frameBytes, 30000);
    play->Stop();
    ASSERT_TRUE(heard) << "too little reached the sink";
    std::vector<float> audio = outputtest::ReadSink(directSound);
    audio.erase(audio.begin(), audio.begin() + static_cast<ptrdiff_t>(2 * before / frameBytes));
    const std::vector<size_t> onsets = ClickOnsets(audio, 0.1f, rate / 10);
    ASSERT_GE(onsets.size(), 8u) << "clicks heard";
    // Between the second click and the last (the first may be cut by the start of the playback).
    const double frames = static_cast<double>(onsets.back() - onsets[1]) / static_cast<double>(onsets.size() - 2);
    EXPECT_NEAR(60.0 * rate / frames, 132.0, 0.1);

    ASSERT_EQ(mix->Undo(), S_OK);
    EXPECT_FLOAT_EQ(Playback(first), opening) << "one undo step takes the dialog's change back";
}

// Typed tempos leave the field by a click elsewhere: each is shown and applied at once, kept
// within 40..250. A text that is no plain number (letters, trailing letters, an exponent, an empty
// field) gets the field's range message and changes nothing: the field keeps the text, with the
// focus back in it, and the mix keeps its tempo.
TEST_F(TrackPropertiesTest, TypedTemposAreClampedAndAppliedWhenTheFieldLosesTheFocus)
{
    struct Case {
        const wchar_t* typed;
        const wchar_t* shown;
        float tempo;
        bool refused;
    };
    const Case cases[] = {{L"300", L"250.0", 250.0f, false},   {L"abc", L"abc", 250.0f, true},
                          {L"20", L"40.0", 40.0f, false},      {L"", L"", 40.0f, true},
                          {L"132", L"132.0", 132.0f, false},   {L"125.5x", L"125.5x", 132.0f, true},
                          {L"1e2", L"1e2", 132.0f, true},      {L"-5", L"40.0", 40.0f, false},
                          {L"99999", L"250.0", 250.0f, false}, {L"97.5", L"97.5", 97.5f, false}};
    TheDialogTestApp().prompts.clear();
    std::vector<std::function<void(HWND)>> acts;
    for (size_t i = 0; i <= std::size(cases); ++i)
        acts.push_back([&, i](HWND d) {
            if (i > 0) {
                const Case& c = cases[i - 1];
                EXPECT_EQ(ItemText(d, IDC_TRACK_PLAYBACK_BPM), c.shown) << "typed " << c.typed;
                EXPECT_NEAR(Playback(first), c.tempo, 0.01) << "typed " << c.typed;
                if (c.refused) {
                    EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_TRACK_PLAYBACK_BPM)) << "typed " << c.typed;
                }
            }
            if (i < std::size(cases)) {
                TypeIntoTempo(d, cases[i].typed, 0);
                ClickOn(d, IDC_TRACK_SPEED_PERCENT);
            } else {
                Click(d, IDCANCEL);
            }
        });
    Run(first, std::move(acts));
    const std::wstring message = L"Please enter a tempo between 40 and 250 BPM.";
    EXPECT_EQ(TheDialogTestApp().prompts, (std::vector<std::wstring>(4, message)));
}

// Letters and Enter: OK takes nothing; the range message, the text kept for the person to correct,
// and the dialog stays open with the mix as it was.
TEST_F(TrackPropertiesTest, ANonNumberAndEnterIsRefusedAndTheDialogStays)
{
    const float opening = Playback(first);
    TheDialogTestApp().prompts.clear();
    std::wstring shown;
    bool open = false;
    const INT_PTR result = Run(first, {[&](HWND d) { TypeIntoTempo(d, L"abc", VK_RETURN); },
                                       [&](HWND d) {
                                           open = IsWindowVisible(d) != FALSE;
                                           shown = ItemText(d, IDC_TRACK_PLAYBACK_BPM);
                                           Click(d, IDCANCEL);
                                       }});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(open) << "Enter did not close the dialog";
    EXPECT_EQ(TheDialogTestApp().prompts, std::vector<std::wstring>{L"Please enter a tempo between 40 and 250 BPM."});
    EXPECT_EQ(shown, L"abc");
    EXPECT_FLOAT_EQ(Playback(first), opening);
}

// A number beyond the range and OK, by Enter or by a click on the button: the clamped tempo is
// shown (with its percentage) and heard, the dialog stays open without a message, and a second OK
// keeps it.
TEST_F(TrackPropertiesTest, ANumberBeyondTheRangeAndOkIsShownClampedBeforeItIsKept)
{
    struct Case {
        const wchar_t* typed;
        const wchar_t* shown;
        const wchar_t* percent;  // of the original 120 BPM
        bool byMouse;
    };
    for (const Case& c : {Case{L"99999", L"250.0", L"208.3%", false}, Case{L"-5", L"40.0", L"33.3%", false},
                          Case{L"99999", L"250.0", L"208.3%", true}, Case{L"-5", L"40.0", L"33.3%", true}}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.typed)) + (c.byMouse ? " clicked OK" : " Enter"));
        TheDialogTestApp().prompts.clear();
        std::wstring shown;
        std::wstring percent;
        bool open = false;
        float applied = 0;
        const auto ok = [&c](HWND d) {
            if (c.byMouse)
                ClickOn(d, IDOK);
            else
                PressKey(VK_RETURN);
        };
        const INT_PTR result = Run(first, {[&](HWND d) {
                                               TypeIntoTempo(d, c.typed, 0);
                                               ok(d);
                                           },
                                           [&](HWND d) {
                                               open = IsWindowVisible(d) != FALSE;
                                               shown = ItemText(d, IDC_TRACK_PLAYBACK_BPM);
                                               percent = ItemText(d, IDC_TRACK_SPEED_PERCENT);
                                               applied = Playback(first);
                                               ok(d);
                                           }});
        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(open) << "the first OK showed the clamped tempo";
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(percent, c.percent);
        EXPECT_NEAR(applied, std::wcstod(c.shown, nullptr), 0.01) << "applied while shown";
        EXPECT_NEAR(Playback(first), std::wcstod(c.shown, nullptr), 0.01);
        EXPECT_TRUE(TheDialogTestApp().prompts.empty());
        ASSERT_EQ(mix->Undo(), S_OK);
    }
}

// With an original tempo of 120: the slider moved by keys to either end gives 60.0 and 180.0 and
// the percentage; a typed 132 moves the slider to 10 and shows 110.0%.
TEST_F(TrackPropertiesTest, SliderAndTypedTempoFollowEachOther)
{
    ASSERT_FLOAT_EQ(Info(first).tempo, 120.0f);
    struct Case {
        WORD key;  // to the slider; 0: "132" typed
        const wchar_t* tempo;
        const wchar_t* percent;
        int slider;
    };
    const Case cases[] = {
        {VK_HOME, L"60.0", L"50.0%", -50}, {VK_END, L"180.0", L"150.0%", 50}, {0, L"132.0", L"110.0%", 10}};
    std::vector<std::function<void(HWND)>> acts;
    for (size_t i = 0; i <= std::size(cases); ++i)
        acts.push_back([&, i](HWND d) {
            if (i > 0) {
                const Case& c = cases[i - 1];
                EXPECT_EQ(ItemText(d, IDC_TRACK_PLAYBACK_BPM), c.tempo) << i;
                EXPECT_EQ(ItemText(d, IDC_TRACK_SPEED_PERCENT), c.percent) << i;
                EXPECT_EQ(SliderPosition(d), c.slider) << i;
                EXPECT_NEAR(Playback(first), _wtof(c.tempo), 0.01) << "applied at once";
            }
            if (i == std::size(cases))
                Click(d, IDCANCEL);
            else if (cases[i].key)
                SlideByKey(d, cases[i].key);
            else
                TypeIntoTempo(d, L"132", VK_TAB);
        });
    Run(first, std::move(acts));
}

// A track whose tempo the user never set opens with "Play at Original BPM" checked and the tempo's
// three controls disabled (checked by Run); cleared, a typed tempo is applied and the markers
// count as the user's; checked again, the original tempo comes back with the controls disabled.
TEST_F(TrackPropertiesTest, PlayAtOriginalBpmResetsTheTempoAndDisablesItsControls)
{
    const int tempoControls[] = {IDC_TRACK_PLAYBACK_BPM, IDC_TRACK_SPEED_SLIDER, IDC_TRACK_SPEED_PERCENT};
    const auto acts = std::vector<std::function<void(HWND)>>{
        [&](HWND d) {
            for (int id : tempoControls)
                EXPECT_TRUE(Enabled(d, id)) << id;
            TypeIntoTempo(d, L"150", VK_TAB);
        },
        [&](HWND d) {
            EXPECT_NEAR(Playback(first), 150.0, 0.01);
            EXPECT_EQ(Info(first).tempoUnadjusted, 0u);
            ClickOn(d, IDC_TRACK_ORIGINAL_TEMPO);
        },
        [&](HWND d) {
            EXPECT_EQ(IsDlgButtonChecked(d, IDC_TRACK_ORIGINAL_TEMPO), BST_CHECKED);
            EXPECT_EQ(ItemText(d, IDC_TRACK_PLAYBACK_BPM), L"120.0");
            EXPECT_NEAR(Playback(first), 120.0, 0.01);
            EXPECT_EQ(Info(first).tempoUnadjusted, 1u);
            for (int id : tempoControls)
                EXPECT_FALSE(Enabled(d, id)) << id;
            PressKey(VK_RETURN);
        },
    };
    EXPECT_EQ(Run(first, acts), IDOK);
    EXPECT_NEAR(Playback(first), 120.0, 0.01);
    EXPECT_EQ(Info(first).tempoUnadjusted, 1u);
}

// Cancel after several changes (typed, slider) puts back the tempo the track had at opening,
// with no undo step.
TEST_F(TrackPropertiesTest, CancelRestoresTheOpeningTempo)
{
    const TRACKITEM_INFO opening = Info(first);
    const HRESULT undoable = mix->CanUndo();
    const auto acts = std::vector<std::function<void(HWND)>>{
        [&](HWND d) { TypeIntoTempo(d, L"140", VK_TAB); },
        [&](HWND d) {
            EXPECT_NEAR(Playback(first), 140.0, 0.01);
            SlideByKey(d, VK_END);
        },
        [&](HWND) {
            EXPECT_NEAR(Playback(first), 180.0, 0.01);
            PressKey(VK_ESCAPE);
        },
    };
    EXPECT_EQ(Run(first, acts), IDCANCEL);
    EXPECT_FLOAT_EQ(Playback(first), opening.playbackTempo);
    EXPECT_EQ(Info(first).tempoUnadjusted, opening.tempoUnadjusted);
    EXPECT_EQ(mix->CanUndo(), undoable) << "Cancel leaves no undo step";
}

// An overlay or a pause track shows its tempo with every control disabled; Enter (OK) still
// commits the shown tempo as one undo step: the undo that follows leaves the track's role alone.
TEST_F(TrackPropertiesTest, OverlayAndPauseTracksHaveEveryControlDisabledAndOkStillApplies)
{
    struct Case {
        const char* name;
        DWORD type;
    };
    for (const Case& c : {Case{"overlay", 0x20000}, Case{"pause", 0x40000}}) {
        ASSERT_EQ(s_engine->LoadPlaylist(UniqueBstr(s_document.c_str()).get(), FALSE), S_OK);
        DWORD role = 0;
        ASSERT_EQ(mix->GetTrackIdAt(c.type == 0x20000 ? 1 : 0, &role), S_OK);
        CItemDataSource ids(kTrackIdsFormat);
        ids.Add(role);
        ASSERT_EQ(c.type == 0x20000 ? mix->MakeOverlayTracks(&ids) : mix->InsertPauseAfterTrack(&ids), S_OK);
        DWORD id = 0;
        ASSERT_TRUE(Until([&] { return mix->GetTrackIdAt(1, &id) == S_OK && (Info(id).trackType & c.type); }, 10000))
            << c.name;
        const float tempo = Playback(id);
        EXPECT_EQ(Run(id, {[&](HWND d) {
                          for (int control : kTempoControls)
                              EXPECT_FALSE(Enabled(d, control)) << c.name << " " << control;
                          PressKey(VK_RETURN);
                      }},
                      false),
                  IDOK)
            << c.name;
        EXPECT_FLOAT_EQ(Playback(id), tempo) << c.name;
        ASSERT_EQ(mix->Undo(), S_OK) << c.name;
        EXPECT_EQ(Info(id).trackType & c.type, c.type) << c.name << ": OK's commit was the last undo step";
    }
}

// Without an opening edit copy (no such track) the controls stay disabled and neither OK nor
// Cancel changes the mix.
TEST_F(TrackPropertiesTest, WithoutAnEditCopyNothingIsApplied)
{
    const float tempo = Playback(first);
    const HRESULT undoable = mix->CanUndo();
    for (WORD key : {VK_RETURN, VK_ESCAPE}) {
        Run(0x7FFF0000, {[&](HWND d) {
                for (int id : kTempoControls)
                    EXPECT_FALSE(Enabled(d, id)) << id;
                PressKey(key);
            }},
            false);
        EXPECT_EQ(mix->CanUndo(), undoable) << key;
        EXPECT_FLOAT_EQ(Playback(first), tempo) << key;
    }
}

// The playlist view's context menu, opened by a real right click on a row once the track's
// analysis allows its properties, offers "Properties..." enabled; chosen by a click, it opens the
// dialog titled with the track's song.
TEST_F(TrackPropertiesTest, PlaylistContextMenuOpensTheDialogForTheFirstSelectedTrack)
{
    auto* doc = new CEngineDoc;
    doc->SetEngine(s_engine.get());
    CWnd host;
    host.CreateEx(0, AfxRegisterWndClass(0, LoadCursorW(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_WINDOW)),
                  L"Playlist", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 640, 400, nullptr, nullptr);
    auto* view = static_cast<CPlayListView*>(RUNTIME_CLASS(CPlayListView)->CreateObject());
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    ASSERT_TRUE(view->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 400), &host, 1, &context));
    CSortListCtrl& list = view->GetListCtrl();
    ASSERT_TRUE(Until(
        [&] {
            doc->PumpUiUpdates();
            return list.GetItemCount() == 2;
        },
        10000));
    CItemDataSource firstOnly(kTrackIdsFormat);
    firstOnly.Add(first);
    ASSERT_TRUE(Until(
        [&] {
            doc->PumpUiUpdates();
            return mix->CanEditTrackProperties(&firstOnly) == S_OK;
        },
        120000))
        << "the track's analysis was not applied";

    RECT row{};
    list.GetItemRect(0, &row, LVIR_LABEL);
    POINT point{row.left + 10, (row.top + row.bottom) / 2};
    ClientToScreen(list.GetSafeHwnd(), &point);
    UINT state = MF_GRAYED;
    std::thread person([&] {
        HWND menu = nullptr;
        for (DWORD start = GetTickCount(); !menu && GetTickCount() - start < 5000; Sleep(10))
            for (HWND w = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); w && !menu;
                 w = FindWindowExW(nullptr, w, L"#32768", nullptr))
                if (IsWindowVisible(w))
                    menu = w;
        if (!menu)
            return;
        const HMENU popup = reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0));
        state = GetMenuState(popup, ID_ITEM_PROPERTIES, MF_BYCOMMAND) & MF_GRAYED;
        for (int i = 0; i < GetMenuItemCount(popup); ++i)
            if (GetMenuItemID(popup, i) == ID_ITEM_PROPERTIES) {
                RECT item{};
                GetMenuItemRect(menu, popup, static_cast<UINT>(i), &item);
                const int x = (item.left + item.right) / 2;
                const int y = (item.top + item.bottom) / 2;
                fixtures::SendMouse(0, x, y);
                Sleep(100);
                fixtures::SendMouse(MOUSEEVENTF_LEFTDOWN, x, y);
                fixtures::SendMouse(MOUSEEVENTF_LEFTUP, x, y);
            }
    });
    std::wstring title;
    DialogScript script({{kCaption, [&](HWND d) {
                              title = ItemText(d, IDC_TRACK_TITLE);
                              Click(d, IDCANCEL);
                          }}});
    SetForegroundWindow(host.GetSafeHwnd());
    fixtures::SendMouse(0, point.x, point.y);
    fixtures::SendMouse(MOUSEEVENTF_LEFTDOWN, point.x, point.y);
    fixtures::SendMouse(MOUSEEVENTF_LEFTUP, point.x, point.y);
    fixtures::SendMouse(MOUSEEVENTF_RIGHTDOWN, point.x, point.y);
    fixtures::SendMouse(MOUSEEVENTF_RIGHTUP, point.x, point.y);
    const bool shown = Until([&] { return script.Done() || script.TimedOut(); }, 15000);
    person.join();
    EXPECT_TRUE(shown && script.Done());
    EXPECT_EQ(state, 0u) << "Properties... enabled for a primary track";
    EXPECT_EQ(title, L"\"click120\" by unknown");
    host.DestroyWindow();
    delete doc;
}

}  // namespace
