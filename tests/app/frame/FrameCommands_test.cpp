// The main frame's global commands in this process, over the engine stand-in: each update rule
// decides from the engine's answers (and leaves the item alone without an engine), each command
// reaches the one engine operation it stands for, the effect presets' submenu lists at most 200
// presets, Normalize Track Volume switches between the unnamed and the first named preset, and
// the tooltip texts of both widths fit the notification's 80-character buffer.
#include "app/playlistview/PlayListView.h"
#include "app/resource.h"
#include "tests/app/InProcessFrame.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Texts only this binary's resources hold: tooltips longer than the notification's buffer.
constexpr UINT kLongTipString = 30990;       // 100 x "L"
// With 78 units before the pair and two after it, the text needs 82 units. The wide buffer holds
// 79 plus the terminator, so a plain cut at 79 would keep only the pair's first half; the cases
// below instead expect the text to end after the 78 x's.
constexpr UINT kSurrogateTipString = 30991;  // 78 x "x", U+1D11E, "yz"

// Each test gets its own frame with a play list view, opened in SetUp and closed in TearDown. The
// helpers reach the frame, its document and the engine through the fixture's members.
class FrameCommands : public InProcessFrame {
protected:
    void SetUp() override { OpenFrame(RUNTIME_CLASS(CPlayListView)); }
    void TearDown() override { CloseFrame(); }

    RecordingCmdUI Update(UINT id)
    {
        RecordingCmdUI state;
        state.m_nID = id;
        // FALSE keeps MFC from disabling an item that has no update handler, so a state that stays
        // at -1 shows that the rule left the item alone.
        state.DoUpdate(frame, FALSE);
        return state;
    }
    // Every command the engine's services recorded, in the order of the services.
    std::vector<std::string> EngineCalls()
    {
        // The calls are gathered service by service, not in the order they happened. That is why a
        // command touching edit and live reads as edit's calls first.
        std::vector<std::string> all;
        for (const auto* calls : {&engine->edit.calls, &engine->live.calls, &engine->mix.calls, &engine->beats.calls,
                                  &engine->presets.calls})
            all.insert(all.end(), calls->begin(), calls->end());
        return all;
    }
    void ClearCalls()
    {
        // This clears the same five lists that EngineCalls reads, so that the next comparison sees
        // only new calls.
        for (auto* calls : {&engine->edit.calls, &engine->live.calls, &engine->mix.calls, &engine->beats.calls,
                            &engine->presets.calls})
            calls->clear();
    }
};

TEST_F(FrameCommands, UpdateRulesFollowTheEnginesAnswers)
{
    using Setup = std::function<void(CFakeEngine&)>;
    const struct {
        const char* name;
        UINT id;
        Setup setup;
        // A case with no setup leaves every answer at the engine's own default. The "may not" and
        // "neither" rows expect that default to disable the item.
        BOOL enabled;  // -1: left as it was
        int checked;   // -1: left as it was
    } cases[] = {
        {"210 playing normally", 210, [](CFakeEngine& e) { e.edit.answers.values["IsPlayingNormally"] = S_OK; }, 1, 1},
        {"210 may play", 210, [](CFakeEngine& e) { e.edit.answers.values["CanPlay"] = S_OK; }, 1, 0},
        {"210 may not play", 210, [](CFakeEngine&) {}, 0, 0},
        {"224 may play", 224, [](CFakeEngine& e) { e.edit.answers.values["CanPlay"] = S_OK; }, 1, -1},
        {"224 play question failed", 224, [](CFakeEngine& e) { e.edit.answers.values["CanPlay"] = E_FAIL; }, 0, -1},
        {"225 may pause", 225, [](CFakeEngine& e) { e.edit.answers.values["CanPause"] = S_OK; }, 1, -1},
        {"225 may not pause", 225, [](CFakeEngine&) {}, 0, -1},
        {"211 may pause", 211, [](CFakeEngine& e) { e.edit.answers.values["CanPause"] = S_OK; }, 1, -1},
        {"211 may not pause", 211, [](CFakeEngine&) {}, 0, -1},
        {"209 editing may pause", 209, [](CFakeEngine& e) { e.edit.answers.values["CanPause"] = S_OK; }, 1, -1},
        {"209 performance may stop", 209, [](CFakeEngine& e) { e.live.answers.values["CanStopPerformance"] = S_OK; }, 1,
         -1},
        {"209 neither", 209, [](CFakeEngine&) {}, 0, -1},
        {"226 may skip", 226, [](CFakeEngine& e) { e.edit.answers.values["CanSkipToNext"] = S_OK; }, 1, -1},
        {"226 may not skip", 226, [](CFakeEngine&) {}, 0, -1},
        {"227 may skip back", 227, [](CFakeEngine& e) { e.edit.answers.values["CanSkipToPrevious"] = S_OK; }, 1, -1},
        {"227 may not skip back", 227, [](CFakeEngine&) {}, 0, -1},
        {"179 performing", 179, [](CFakeEngine& e) { e.live.performing = S_OK; }, 1, 1},
        {"179 may start", 179, [](CFakeEngine& e) { e.live.answers.values["CanStartPerformance"] = S_OK; }, 1, 0},
        {"179 may not start", 179, [](CFakeEngine&) {}, 0, 0},
        {"194 may stop", 194, [](CFakeEngine& e) { e.live.answers.values["CanStopPerformance"] = S_OK; }, 1, -1},
        {"194 may not stop", 194, [](CFakeEngine&) {}, 0, -1},
        {"175 may mix", 175, [](CFakeEngine& e) { e.mix.answers.values["CanMixIntoNextTrack"] = S_OK; }, 1, -1},
        {"175 may not mix", 175, [](CFakeEngine&) {}, 0, -1},
        {"177 may fade", 177, [](CFakeEngine& e) { e.mix.answers.values["CanFadeOutCurrentTrack"] = S_OK; }, 1, -1},
        {"177 may not fade", 177, [](CFakeEngine&) {}, 0, -1},
        {"176 may pause after", 176, [](CFakeEngine& e) { e.mix.answers.values["CanPauseAfterCurrentTrack"] = S_OK; },
         1, -1},
        {"176 may not pause after", 176, [](CFakeEngine&) {}, 0, -1},
        {"132 looping", 132, [](CFakeEngine& e) { e.mix.answers.values["IsLoopEnabled"] = S_OK; }, -1, 1},
        {"132 not looping", 132, [](CFakeEngine&) {}, -1, 0},
        {"140 snapping", 140, [](CFakeEngine& e) { e.beats.answers.values["IsSnapEnabled"] = S_OK; }, -1, 1},
        {"140 snap state unreadable", 140, [](CFakeEngine& e) { e.beats.answers.values["IsSnapEnabled"] = E_FAIL; }, -1,
         0},
        {"146 measures", 146, [](CFakeEngine& e) { e.beats.answers.values["SnapPositionType"] = 1; }, -1, 1},
        {"147 not half notes", 147, [](CFakeEngine& e) { e.beats.answers.values["SnapPositionType"] = 1; }, -1, 0},
        {"149 eighths", 149, [](CFakeEngine& e) { e.beats.answers.values["SnapPositionType"] = 11; }, -1, 1},
        {"147 position unreadable", 147,
         [](CFakeEngine& e) {
             // The stored type alone would check 147, but the failing read makes the rule leave
             // 147 unchecked.
             e.beats.answers.values["SnapPositionType"] = 9;
             e.beats.answers.values["GetSnapPositionType"] = E_FAIL;
         },
         -1, 0},
        {"155 eight measures", 155, [](CFakeEngine& e) { e.beats.answers.values["SnapDurationType"] = 8; }, -1, 1},
        {"160 quarters", 160, [](CFakeEngine& e) { e.beats.answers.values["SnapDurationType"] = 10; }, -1, 1},
        {"161 not eighths", 161, [](CFakeEngine& e) { e.beats.answers.values["SnapDurationType"] = 10; }, -1, 0},
        {"57600 performing", 57600, [](CFakeEngine& e) { e.live.performing = S_OK; }, 0, -1},
        {"57600 not performing", 57600, [](CFakeEngine&) {}, 1, -1},
        {"57601 performing", 57601, [](CFakeEngine& e) { e.live.performing = S_OK; }, 0, -1},
        {"57602 performing", 57602, [](CFakeEngine& e) { e.live.performing = S_OK; }, 0, -1},
        {"57665 performing", 57665, [](CFakeEngine& e) { e.live.performing = S_OK; }, 0, -1},
        {"57665 not performing", 57665, [](CFakeEngine&) {}, 1, -1},
        {"190 performing", 190, [](CFakeEngine& e) { e.live.performing = S_OK; }, 0, -1},
        {"190 not performing", 190, [](CFakeEngine&) {}, 1, -1},
        {"59500 performance running", 59500, [](CFakeEngine& e) { e.mix.answers.values["IsPerformanceRunning"] = 1; },
         0, 1},
        {"59500 no performance", 59500, [](CFakeEngine&) {}, 1, 1},
        {"59501 performance running", 59501, [](CFakeEngine& e) { e.mix.answers.values["IsPerformanceRunning"] = 1; },
         1, 0},
        {"59502 no performance", 59502, [](CFakeEngine&) {}, 0, 0},
        {"180 chain holds a plug-in", 180, [](CFakeEngine& e) { e.effects.plugIns = {L"Test Effect"}; }, -1, 1},
        {"180 empty chain", 180, [](CFakeEngine&) {}, -1, 0},
        {"131 webcasting", 131, [](CFakeEngine& e) { e.player.webcastUrl = L"http://127.0.0.1:8080/"; }, 1, -1},
        {"131 local output", 131, [](CFakeEngine&) {}, 0, -1},
        {"131 address unknown", 131,
         [](CFakeEngine& e) {
             // The address is set, but the failing result disables 131 as if no address were
             // known.
             e.player.webcastUrl = L"http://127.0.0.1:8080/";
             e.player.webcastResult = E_FAIL;
         },
         0, -1},
    };
    for (const auto& c : cases) {
        // Each case gets a new engine holding only its own answers, so no answer carries over from
        // the case before.
        CFakeEngine* fresh = new CFakeEngine;
        c.setup(*fresh);
        // The document switches to the new engine before the old one is deleted, so it never holds
        // a freed engine. The fixture's pointer then follows, so later helpers and TearDown use
        // the live one.
        doc->UseEngine(fresh);
        delete engine;
        engine = fresh;
        const RecordingCmdUI state = Update(c.id);
        EXPECT_EQ(state.enabled, c.enabled) << c.name;
        EXPECT_EQ(state.checked, c.checked) << c.name;
    }
}

TEST_F(FrameCommands, WithoutAnEngineTheEngineRulesLeaveTheItemsAlone)
{
    // With no engine, each listed rule must leave both enabled and checked at -1.
    doc->UseEngine(nullptr);
    for (UINT id :
         {210u, 224u, 225u, 211u, 226u, 227u, 179u, 194u, 175u, 177u, 176u, 132u, 140u, 146u, 158u, 180u, 131u}) {
        const RecordingCmdUI state = Update(id);
        EXPECT_EQ(state.enabled, -1) << id;
        EXPECT_EQ(state.checked, -1) << id;
    }
    // Open, by contrast, is still enabled: without an engine there can be no performance to wait
    // for.
    EXPECT_EQ(Update(57601).enabled, TRUE) << "no engine, no performance";
    // The fixture's engine is given back so that the frame closes with one in place.
    doc->UseEngine(engine);
}

TEST_F(FrameCommands, EachCommandReachesItsEngineOperation)
{
    using Setup = std::function<void(CFakeEngine&)>;
    const Setup none = [](CFakeEngine&) {};
    const struct {
        const char* name;
        UINT id;
        Setup setup;
        std::vector<std::string> calls;
    } cases[] = {
        {"210", 210, none, {"PlayFromCursor"}},
        {"224", 224, none, {"PlayFromStart"}},
        {"225", 225, none, {"TogglePause"}},
        {"211", 211, none, {"Stop"}},
        {"209 pauses and ends the performance", 209, none, {"TogglePause", "StopPerformance"}},
        {"226", 226, none, {"SkipToNextTrack"}},
        {"227", 227, none, {"SkipToPreviousTrack"}},
        {"179", 179, none, {"StartPerformance"}},
        {"194", 194, none, {"StopPerformance"}},
        {"175", 175, none, {"MixIntoNextTrackNow"}},
        {"177", 177, none, {"FadeOutCurrentTrack"}},
        {"176", 176, none, {"PauseAfterCurrentTrack"}},
        {"132 turns looping on", 132, none, {"SetLoopEnabled 1"}},
        {"132 turns looping off",
         132,
         [](CFakeEngine& e) { e.mix.answers.values["IsLoopEnabled"] = S_OK; },
         {"SetLoopEnabled 0"}},
        {"195 plays from the cursor when nothing plays", 195, none, {"PlayFromCursor"}},
        {"195 pauses what plays",
         195,
         [](CFakeEngine& e) { e.edit.answers.values["IsPlaying"] = S_OK; },
         {"TogglePause"}},
        {"195 leaves a performance alone",
         195,
         [](CFakeEngine& e) {
             e.edit.answers.values["IsPlaying"] = S_OK;
             e.edit.performing = S_OK;
         },
         {}},
        {"140 turns snapping on", 140, none, {"SetSnapEnabled 1"}},
        {"140 turns snapping off",
         140,
         [](CFakeEngine& e) { e.beats.answers.values["IsSnapEnabled"] = S_OK; },
         {"SetSnapEnabled 0"}},
        {"140 with an unreadable state turns snapping on",
         140,
         [](CFakeEngine& e) { e.beats.answers.values["IsSnapEnabled"] = E_FAIL; },
         {"SetSnapEnabled 1"}},
        {"143", 143, none, {"SetSnapPositionType 8"}},
        {"144", 144, none, {"SetSnapPositionType 4"}},
        {"145", 145, none, {"SetSnapPositionType 2"}},
        {"146", 146, none, {"SetSnapPositionType 1"}},
        {"147", 147, none, {"SetSnapPositionType 9"}},
        {"148", 148, none, {"SetSnapPositionType 10"}},
        {"149", 149, none, {"SetSnapPositionType 11"}},
        {"155", 155, none, {"SetSnapDurationType 8"}},
        {"158", 158, none, {"SetSnapDurationType 1"}},
        {"161", 161, none, {"SetSnapDurationType 11"}},
        {"175 not allowed", 175, [](CFakeEngine& e) { e.mix.answers.values["CanMixIntoNextTrack"] = S_FALSE; }, {}},
        {"210 not allowed", 210, [](CFakeEngine& e) { e.edit.answers.values["CanPlay"] = S_FALSE; }, {}},
        {"142 is no snap command", 142, none, {}},
        {"150 is no snap command", 150, none, {}},
        {"162 is no snap command", 162, none, {}},
        {"1001 loads preset 1", 1001, none, {"LoadPreset 1 1"}},
        {"1199 loads preset 199", 1199, none, {"LoadPreset 199 1"}},
    };
    // A command reaches the engine only while its update rule enables it: everything is allowed
    // unless a row says otherwise.
    for (const auto& c : cases) {
        // Every case starts from an engine that allows each playing, performing and mixing
        // command. That way an empty expectation in a "not allowed" row can only come from the
        // row's own setup.
        engine->edit.answers.values = {
            {"CanPlay", S_OK}, {"CanPause", S_OK}, {"CanSkipToNext", S_OK}, {"CanSkipToPrevious", S_OK}};
        // This is reset because the row where 195 leaves a performance alone sets it.
        engine->edit.performing = S_FALSE;
        engine->live.answers.values = {{"CanStartPerformance", S_OK}, {"CanStopPerformance", S_OK}};
        engine->mix.answers.values = {
            {"CanMixIntoNextTrack", S_OK}, {"CanFadeOutCurrentTrack", S_OK}, {"CanPauseAfterCurrentTrack", S_OK}};
        // With no beat answers, the snap toggles start from snapping off. So 140 sends
        // "SetSnapEnabled 1" unless a row says otherwise.
        engine->beats.answers.values.clear();
        c.setup(*engine);
        // Calls are cleared after the setup, so only what the command itself causes is compared.
        ClearCalls();
        // SendMessage returns only after the frame has handled the command, so the calls are
        // already recorded when they are read.
        frame->SendMessage(WM_COMMAND, c.id, 0);
        EXPECT_EQ(EngineCalls(), c.calls) << c.name;
    }
}

// The items of the "Load Effects Preset" submenu as the Effects menu's opening leaves them.
std::vector<std::pair<UINT, std::wstring>> PresetItemsAfterOpening(CMainFrame* frame)
{
    // The Effects menu is at position 7 of the menu bar. The index 7 passed with WM_INITMENUPOPUP
    // is that same position, and the presets submenu is item 7 within it.
    HMENU effects = GetSubMenu(frame->GetMenuBar().GetMenu(), 7);
    // The frame rebuilds the submenu when this message arrives, which is why each call reflects
    // the engine's current names.
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(effects), 7);
    HMENU presets = GetSubMenu(effects, 7);
    std::vector<std::pair<UINT, std::wstring>> items;
    for (int i = 0; i < GetMenuItemCount(presets); ++i) {
        wchar_t text[128] = L"";
        GetMenuStringW(presets, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        // Ids and texts are read by position, so the vector keeps the submenu's order.
        items.emplace_back(GetMenuItemID(presets, i), text);
    }
    return items;
}

TEST_F(FrameCommands, PresetSubmenuListsAtMostTwoHundredPresetsBeforeTheColumnCommands)
{
    // Items take the id 1000 plus the preset's index. So the unnamed preset at index 0 becomes
    // 1000, shown as "No Effects", and "Club" becomes 1001.
    engine->presets.presetNames = {L"", L"Club"};
    EXPECT_EQ(PresetItemsAfterOpening(frame),
              (std::vector<std::pair<UINT, std::wstring>>{{1000, L"No Effects"}, {1001, L"Club"}}))
        << "an unnamed preset shows as no effects";

    // With 201 presets only indexes 0 to 199 are listed, giving ids 1000 through 1199.
    engine->presets.presetNames.assign(201, L"Preset");
    const auto many = PresetItemsAfterOpening(frame);
    ASSERT_EQ(many.size(), 200u) << "preset 201 would take id 1200, a catalog column's";
    EXPECT_EQ(many.front().first, 1000u);
    EXPECT_EQ(many.back().first, 1199u);

    // An empty preset list must also clear the items left over from the 200-item opening just
    // before.
    engine->presets.presetNames.clear();
    EXPECT_TRUE(PresetItemsAfterOpening(frame).empty()) << "no presets, no items";
}

TEST_F(FrameCommands, NormalizeSwitchesBetweenNoEffectsAndTheFirstNamedPreset)
{
    const struct {
        const char* name;
        std::vector<std::wstring> chain;
        std::vector<std::wstring> presets;
        std::vector<std::string> calls;
    } cases[] = {
        {"an empty chain takes the first named preset",
         {},
         {L"", L"Basic Compression", L"Club"},
         {"LoadPreset 1 1", "SetDefaultPreset Basic Compression"}},
        {"a chain with effects takes the unnamed one",
         {L"Test Effect"},
         {L"Club", L"", L"Other"},
         {"LoadPreset 1 1", "SetDefaultPreset "}},
        {"no named preset: nothing", {}, {L""}, {}},
    };
    // In the first case the chain is empty, so the first named preset is "Basic Compression" at
    // index 1, which gives "LoadPreset 1 1". In the second the chain holds a plug-in, and the
    // unnamed preset is also at index 1. With only an unnamed preset, the command does nothing.
    for (const auto& c : cases) {
        engine->effects.plugIns = c.chain;
        engine->presets.presetNames = c.presets;
        // Only the presets' calls are compared, so only those are cleared between cases.
        engine->presets.calls.clear();
        frame->SendMessage(WM_COMMAND, 180, 0);
        EXPECT_EQ(engine->presets.calls, c.calls) << c.name;
    }
}

// A tooltip notification whose text buffer lies between guard bytes, as the tooltip control
// hands it over; the guards and the fields after the buffer must come back untouched.
template <class Info>
struct Guarded {
    // The guards are 64 bytes on each side, filled by Prepare and checked by GuardsIntact.
    unsigned char before[64];
    Info info;
    unsigned char after[64];
};

template <class Info>
bool GuardsIntact(const Guarded<Info>& guarded)
{
    // The leading guard must be fully intact. After the text buffer, every byte must also still
    // hold the fill, including hinst, lParam and the trailing guard; only the bytes of uFlags are
    // skipped.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&guarded);
    // This is the byte offset just past szText within the guarded struct: the offset of info, plus
    // the offset of szText in info, plus the size of szText.
    const size_t textEnd = offsetof(Guarded<Info>, info) + offsetof(Info, szText) + sizeof(guarded.info.szText);
    for (size_t i = 0; i < sizeof(guarded.before); ++i)
        if (bytes[i] != 0xCD)
            return false;
    for (size_t i = textEnd; i < sizeof(Guarded<Info>); ++i) {
        const bool isFlags = i >= offsetof(Guarded<Info>, info) + offsetof(Info, uFlags) &&
                             i < offsetof(Guarded<Info>, info) + offsetof(Info, uFlags) + sizeof(UINT);
        if (!isFlags && bytes[i] != 0xCD)
            return false;
    }
    return true;
}

template <class Info>
void Prepare(Guarded<Info>& guarded, HWND tooltip, UINT code, UINT_PTR id, UINT flags)
{
    // The whole struct is filled with 0xCD, text buffer included, so unwritten text reads as
    // 0xCDCD. That is what the check of the unanswered notification relies on.
    memset(&guarded, 0xCD, sizeof(guarded));
    guarded.info.hdr.hwndFrom = tooltip;
    guarded.info.hdr.idFrom = id;
    guarded.info.hdr.code = code;
    // Starting with a null lpszText lets the test tell whether the handler pointed it at szText.
    guarded.info.lpszText = nullptr;
    guarded.info.uFlags = flags;
}

TEST_F(FrameCommands, TooltipTextsFitTheirBufferInBothWidths)
{
    // The tooltip exists only to supply hwndFrom. It stays hidden, and its owner is the frame.
    HWND tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP, 0, 0, 0, 0, frame->m_hWnd,
                                   nullptr, nullptr, nullptr);
    ASSERT_NE(tooltip, nullptr);
    // This child carries control id 224. With TTF_IDISHWND set, the notification's id is this
    // window, and the frame must map it to command 224's text.
    HWND button = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, frame->m_hWnd,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(224)), nullptr, nullptr);
    // The pair's narrow form: one '?' on some systems, one per half under Wine, which then no
    // longer fits behind the 78 characters before it.
    char pair[8] = "";
    // If the pair converts to one byte, 78 bytes plus that byte plus the terminator make 80 and
    // fit. If it converts to two bytes, 78 + 2 + 1 makes 81, so only the 78 x's are expected.
    const int pairBytes = WideCharToMultiByte(CP_ACP, 0, L"\U0001D11E", 2, pair, 8, nullptr, nullptr);
    const std::string narrowPair = pairBytes == 1 ? std::string(pair, 1) : std::string();
    const struct {
        const char* name;
        UINT_PTR id;
        UINT flags;
        LRESULT answered;
        std::wstring wide;
        std::string narrow;
    } cases[] = {
        {"own string", 57600, 0, TRUE, L"New Playlist", "New Playlist"},
        {"play text in place of the preview text", 210, 0, TRUE, L"Play from Cursor Position",
         "Play from Cursor Position"},
        {"stop", 211, 0, TRUE, L"Stop", "Stop"},
        {"skip back", 227, 0, TRUE, L"Skip Playback to Previous Track", "Skip Playback to Previous Track"},
        {"a window's control id", reinterpret_cast<UINT_PTR>(button), TTF_IDISHWND, TRUE, L"Play from Beginning",
         "Play from Beginning"},
        {"id 0 is empty", 0, 0, TRUE, L"", ""},
        {"79 of 100 characters", kLongTipString, 0, TRUE, std::wstring(79, L'L'), std::string(79, 'L')},
        {"a surrogate pair is not split", kSurrogateTipString, 0, TRUE, std::wstring(78, L'x'),
         std::string(78, 'x') + narrowPair},
    };
    // Each case is sent once in each width, and each width gets its own freshly filled struct.
    for (const auto& c : cases) {
        Guarded<NMTTDISPINFOW> wide;
        Prepare(wide, tooltip, TTN_NEEDTEXTW, c.id, c.flags);
        // The header's address is passed as lParam, so the handler reaches the whole struct
        // through it, just as it would from a real tooltip control.
        frame->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&wide.info.hdr));
        EXPECT_TRUE(GuardsIntact(wide)) << c.name;
        // An answered notification must point lpszText at the struct's own buffer, not at text
        // elsewhere.
        EXPECT_EQ(wide.info.lpszText, wide.info.szText) << c.name;
        // The read stops at 80 units, so an unterminated buffer cannot run into the guard bytes.
        EXPECT_EQ(std::wstring(wide.info.szText, wcsnlen(wide.info.szText, 80)), c.wide) << c.name;

        Guarded<NMTTDISPINFOA> narrow;
        Prepare(narrow, tooltip, TTN_NEEDTEXTA, c.id, c.flags);
        frame->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&narrow.info.hdr));
        EXPECT_TRUE(GuardsIntact(narrow)) << c.name;
        EXPECT_EQ(narrow.info.lpszText, narrow.info.szText) << c.name;
        EXPECT_EQ(std::string(narrow.info.szText, strnlen(narrow.info.szText, 80)), c.narrow) << c.name;
    }
    // A command without a string leaves the notification unanswered.
    Guarded<NMTTDISPINFOW> missing;
    // Id 30999 is used because it has no string.
    Prepare(missing, tooltip, TTN_NEEDTEXTW, 30999, 0);
    frame->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&missing.info.hdr));
    // Unanswered means lpszText stays null and the buffer keeps its fill, 0xCDCD in its first
    // unit.
    EXPECT_EQ(missing.info.lpszText, nullptr);
    EXPECT_EQ(missing.info.szText[0], static_cast<wchar_t>(0xCDCD));
    // Both helper windows are destroyed here; the frame itself is closed in TearDown.
    DestroyWindow(button);
    DestroyWindow(tooltip);
}

}  // namespace
