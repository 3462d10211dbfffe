// The in-place editor opened by the view over a tempo point, driven by real keys: Escape changes
// nothing and adds no undo step, Return and a focus loss commit once (one undo step gives the old
// tempo back), a text that is no number is refused (Return keeps the editor open with the message,
// a focus loss closes it) and changes nothing, an empty text shows one selected space, and the keys
// typed into it never reach the frame's accelerators. The editor over a volume marker holds its
// longest level whole.
#include "app/resource.h"
#include "app/timeline/tempo/TempoPoint.h"
#include "app/timeline/track/TrackBlock.h"
#include "interfaces/ITrackMarker.h"
#include "app/timeline/marker/VolumeMarkerPane.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/dialogs/DialogTestApp.h"
#include "tests/app/timeline/editing/EditingFixture.h"
#include "tests/app/timeline/editing/MouseFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace timelinetest {
namespace {

constexpr LONG kMixPointMarkers = 0x1F00000;

HWND EditorOf(CTimelineView& view)
{
    return ::GetDlgItem(view.GetSafeHwnd(), IDC_TIMELINE_INPLACE_EDIT);
}

// The editor's text is shown whole: its first character is the first shown and its last one ends
// inside the box's text area.
void ExpectShownWhole(HWND editor)
{
    const int length = ::GetWindowTextLengthW(editor);
    RECT area{};
    ::SendMessageW(editor, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    const LRESULT last = ::SendMessageW(editor, EM_POSFROMCHAR, static_cast<WPARAM>(length - 1), 0);
    wchar_t text[16] = {};
    ::GetWindowTextW(editor, text, 16);
    HDC dc = ::GetDC(editor);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(editor, WM_GETFONT, 0, 0)));
    SIZE lastChar{};
    ::GetTextExtentPoint32W(dc, text + length - 1, 1, &lastChar);
    ::SelectObject(dc, old);
    ::ReleaseDC(editor, dc);
    const int lastRight = static_cast<short>(LOWORD(last)) + lastChar.cx;
    EXPECT_EQ(::SendMessageW(editor, EM_GETFIRSTVISIBLELINE, 0, 0), 0) << "scrolled: " << text;
    EXPECT_LE(lastRight, area.right) << text;
}

// The whole text is selected.
void ExpectAllSelected(HWND editor)
{
    DWORD selStart = 1, selEnd = 0;
    ::SendMessageW(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    EXPECT_EQ(selStart, 0u);
    EXPECT_EQ(selEnd, static_cast<DWORD>(::GetWindowTextLengthW(editor)));
}

class InPlaceEditTest : public EditingTest {
protected:
    CTempoPoint* FirstPoint() { return shown->GetTempoGraph().GetPoint(0); }
    // The tempo of the marker as the engine's mix now holds it (BPM x 1000); -1 when not found.
    LONG EngineTempo(LONG trackId, LONG markerId)
    {
        ComPtr<ITrackEditItem> fresh;
        if (mix->BeginTrackEdit(static_cast<DWORD>(trackId), fresh.put()) != S_OK || !fresh)
            return -1;
        LONG value = -1;
        for (int i = 0;; ++i) {
            ComPtr<ITrackMarker> marker;
            if (FAILED(fresh->GetMarker(i, kMixPointMarkers, marker.put())) || !marker)
                break;
            LONG id = -1;
            marker->GetId(&id);
            if (id == markerId)
                marker->GetValue(2, &value);
        }
        mix->EndTrackEdit(fresh.get());
        return value;
    }
    int TrackCount()
    {
        int count = 0;
        mix->GetTrackCount(&count);
        return count;
    }
    HWND Editor() { return EditorOf(*shown); }
    // Opens the editor on the first tempo point and waits until it has the focus.
    void OpenOnTempo()
    {
        shown->BeginInPlaceEdit(FirstPoint());
        ASSERT_NE(Editor(), nullptr);
        ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == Editor(); }));
    }
    // Opens the editor on the first tempo point as OpenOnTempo does, once the point's ids and its
    // tempo in the engine are read into the members below.
    void OpenOnFirstPoint()
    {
        point = FirstPoint();
        ASSERT_NE(point, nullptr);
        trackId = point->GetOwnerTrackId();
        markerId = point->GetObjectId();
        before = EngineTempo(trackId, markerId);
        ASSERT_GT(before, 0);
        OpenOnTempo();
    }

    CTempoPoint* point = nullptr;
    LONG trackId = 0;
    LONG markerId = 0;
    LONG before = 0;  // the tempo before the edit
};

TEST_F(InPlaceEditTest, EscapeReturnAndFocusLoss)
{
    struct Case {
        const char* name;
        const wchar_t* typed;
        // How the edit ends: a key, or (0) the focus moving to the view.
        WORD key;
        LONG stored;  // -1: unchanged
    };
    const Case cases[] = {
        {"Escape", L"150", VK_ESCAPE, -1},    {"Return", L"132", VK_RETURN, 132000},
        {"focus lost", L"97", 0, 97000},      {"no number, focus lost", L"abc", 0, -1},
        {"clamped", L"-5", VK_RETURN, 40000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(TrackCount(), 3) << "the fixture's pause is the only undo step";
        ASSERT_NO_FATAL_FAILURE(OpenOnFirstPoint());
        CString shownText;
        ASSERT_TRUE(point->GetEditText(shownText));
        wchar_t text[64] = {};
        ::GetWindowTextW(Editor(), text, 64);
        EXPECT_EQ(shownText, text);
        DWORD selStart = 1, selEnd = 0;
        ::SendMessageW(Editor(), EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
        EXPECT_EQ(selStart, 0u);
        EXPECT_EQ(selEnd, static_cast<DWORD>(wcslen(text))) << "all of it selected";

        TypeText(c.typed);
        ASSERT_TRUE(PumpUntil([&] { return ::GetWindowTextLengthW(Editor()) == static_cast<int>(wcslen(c.typed)); }));
        if (c.key)
            PressKey(c.key);
        else
            shown->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return !shown->IsInPlaceEditOpen(); }));
        PumpMessages();
        const LONG after = EngineTempo(trackId, markerId);
        EXPECT_EQ(after, c.stored < 0 ? before : c.stored);
        // One undo takes back the edit (a second commit would have left its own step on top);
        // after Escape it takes back the fixture's pause instead.
        ASSERT_EQ(mix->Undo(), S_OK);
        EXPECT_EQ(EngineTempo(trackId, markerId), before);
        EXPECT_EQ(TrackCount(), c.stored < 0 ? 2 : 3);
        if (c.stored < 0) {
            ASSERT_EQ(mix->Redo(), S_OK);
        }
        shown->RebuildTracks(true);
        Paint();
    }
}

// The editor over a tempo point holds the widest tempo whole: opened on the point's tempo and
// with the widest one (250.0) typed, caret at its end, its first character is the first shown and
// the last one ends inside the box's text area.
TEST_F(InPlaceEditTest, TheTempoEditorShowsTheWidestTempoWhole)
{
    OpenOnTempo();
    const auto shownWhole = [&] { ExpectShownWhole(Editor()); };
    {
        SCOPED_TRACE("opened");
        ::SendMessageW(Editor(), EM_SETSEL, 64, 64);
        shownWhole();
    }
    ::SendMessageW(Editor(), EM_SETSEL, 0, -1);
    TypeText(L"250.0");
    ASSERT_TRUE(PumpUntil([&] { return ::GetWindowTextLengthW(Editor()) == 5; }));
    {
        SCOPED_TRACE("typed");
        shownWhole();
    }
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(PumpUntil([&] { return !shown->IsInPlaceEditOpen(); }));
}

// Return on a text that is no plain number keeps the editor open with the tempo's message, the text
// selected for the person to correct; nothing reaches the engine. Escape then leaves the old tempo,
// and no undo step was added.
TEST_F(InPlaceEditTest, ReturnOnATextThatIsNoNumberKeepsTheEditorOpen)
{
    ASSERT_NO_FATAL_FAILURE(OpenOnFirstPoint());
    TheDialogTestApp().prompts.clear();
    for (const wchar_t* typed : {L"abc", L"125.5x", L"1e2", L""}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(typed)));
        ::SendMessageW(Editor(), EM_SETSEL, 0, -1);
        if (*typed)
            TypeText(typed);
        else
            PressKey(VK_DELETE);
        ASSERT_TRUE(PumpUntil([&] { return ::GetWindowTextLengthW(Editor()) == static_cast<int>(wcslen(typed)); }));
        const size_t told = TheDialogTestApp().prompts.size();
        PressKey(VK_RETURN);
        ASSERT_TRUE(PumpUntil([&] { return TheDialogTestApp().prompts.size() == told + 1; }));
        PumpMessages();
        EXPECT_EQ(TheDialogTestApp().prompts.back(), L"Please enter a tempo between 40 and 250 BPM.");
        ASSERT_TRUE(shown->IsInPlaceEditOpen());
        EXPECT_EQ(::GetFocus(), Editor());
        ExpectAllSelected(Editor());
        EXPECT_EQ(EngineTempo(trackId, markerId), before);
    }
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(PumpUntil([&] { return !shown->IsInPlaceEditOpen(); }));
    EXPECT_EQ(EngineTempo(trackId, markerId), before);
    ASSERT_EQ(mix->Undo(), S_OK);
    EXPECT_EQ(TrackCount(), 2) << "the undo took back the fixture's pause: the refusals added no step";
    ASSERT_EQ(mix->Redo(), S_OK);
}

// The editor over an envelope marker is wide enough for the longest level: a marker at -18 dB opens
// with "-18.0" whole (a narrower box scrolls it to "8.0"), and "-100.00 dB" typed is shown whole.
// Letters and Return are refused with the level's message and leave the marker's level.
class VolumeEditTest : public MouseTest {};

TEST_F(VolumeEditTest, TheLevelEditorShowsTheLongestLevelWhole)
{
    RowStart(0);
    const auto findVolume = [&]() -> CVolumeMarkerPane* {
        RowStart(0);
        for (int x = block->GetRect().left + 100; x < block->GetRect().right; ++x)
            for (int y = block->GetRect().top; y < block->GetRect().bottom; ++y)
                if (auto* volume = dynamic_cast<CVolumeMarkerPane*>(shown->HitTestPane(x, y));
                    volume && volume->GetMarkerType() == 0x200)
                    return volume;
        return nullptr;
    };
    CVolumeMarkerPane* marker = findVolume();
    ASSERT_NE(marker, nullptr);
    const auto open = [&] {
        shown->BeginInPlaceEdit(marker);
        ASSERT_NE(EditorOf(*shown), nullptr);
        ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == EditorOf(*shown); }));
    };
    open();
    TypeText(L"-18");
    PressKey(VK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return !shown->IsInPlaceEditOpen(); }));
    marker = findVolume();
    ASSERT_NE(marker, nullptr);
    ASSERT_EQ(marker->GetLevel(), -1800);
    open();
    wchar_t text[16] = {};
    ::GetWindowTextW(EditorOf(*shown), text, 16);
    EXPECT_STREQ(text, L"-18.0");
    {
        SCOPED_TRACE("opened, caret at the end");
        ::SendMessageW(EditorOf(*shown), EM_SETSEL, 16, 16);
        ExpectShownWhole(EditorOf(*shown));
    }
    ::SendMessageW(EditorOf(*shown), EM_SETSEL, 0, -1);
    TypeText(L"-100.00 dB");
    ASSERT_TRUE(PumpUntil([&] { return ::GetWindowTextLengthW(EditorOf(*shown)) == 10; }));
    {
        SCOPED_TRACE("typed");
        ExpectShownWhole(EditorOf(*shown));
    }
    TheDialogTestApp().prompts.clear();
    PressKey(VK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return !TheDialogTestApp().prompts.empty(); }));
    EXPECT_EQ(TheDialogTestApp().prompts, std::vector<std::wstring>{L"Please enter a level between -50 and 10 dB."});
    EXPECT_TRUE(shown->IsInPlaceEditOpen());
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(PumpUntil([&] { return !shown->IsInPlaceEditOpen(); }));
    marker = findVolume();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetLevel(), -1800);
}

// A pane whose text is empty and that keeps what it is given.
class CEmptyTextPane : public CTimelinePane {
public:
    bool GetEditRect(RECT* rect) override
    {
        *rect = RECT{300, 100, 380, 118};
        return true;
    }
    bool GetEditText(CString& text) override
    {
        text.Empty();
        return true;
    }
    bool SetEditText(const CString& text) override
    {
        commits.push_back(text);
        return true;
    }
    std::vector<CString> commits;
};

// An empty text opens as one selected space; the keys typed into the editor never reach the frame
// (whose accelerators see every key the message loop offers it); a pane without an owner takes
// the text and nothing goes to the engine.
TEST_F(InPlaceEditTest, EmptyTextAndAcceleratorKeys)
{
    CEmptyTextPane pane;
    shown->BeginInPlaceEdit(&pane);
    ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == Editor() && Editor(); }));
    wchar_t text[8] = {};
    ::GetWindowTextW(Editor(), text, 8);
    EXPECT_STREQ(text, L" ");
    DWORD selStart = 1, selEnd = 0;
    ::SendMessageW(Editor(), EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    EXPECT_EQ(selStart, 0u);
    EXPECT_EQ(selEnd, 1u);

    // The program's loop: every message is first offered from its window up to the frame.
    std::vector<WPARAM> seen;
    frame.onPreTranslate = [&](const MSG& msg) {
        if (msg.message == WM_KEYDOWN || msg.message == WM_CHAR)
            seen.push_back(msg.wParam);
    };
    TypeText(L"Intro");
    PressKey('S');
    for (DWORD t = GetTickCount(); GetTickCount() - t < 3000 && ::GetWindowTextLengthW(Editor()) != 6; Sleep(5)) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            if (!CWnd::WalkPreTranslateTree(frame.GetSafeHwnd(), &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
    }
    frame.onPreTranslate = nullptr;
    ::GetWindowTextW(Editor(), text, 8);
    EXPECT_STREQ(text, L"Intros");
    EXPECT_TRUE(seen.empty()) << "keys offered to the frame: " << seen.size();
    const int undoable = CanUndo();
    shown->CloseInPlaceEdit();
    EXPECT_FALSE(shown->IsInPlaceEditOpen());
    ASSERT_EQ(pane.commits.size(), 1u);
    EXPECT_EQ(pane.commits[0], L"Intros");
    EXPECT_EQ(CanUndo(), undoable);
    shown->CloseInPlaceEdit();
    EXPECT_EQ(pane.commits.size(), 1u) << "nothing when none is open";
}

}  // namespace
}  // namespace timelinetest
