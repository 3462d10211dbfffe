// Numbers a person types into the real program, by real keys only, over the real engine and the
// click mix: the timeline's envelope-level and tempo editors (opened from the marker's and the
// point's context menus), Track Properties and Catalog Item Properties (Ctrl+E on a list row) and
// the Options sheet's cache size (Tools by Alt). Each field takes in turn letters, trailing letters,
// an exponent, an empty text, "-5", "99999" and a valid number, each ended by Return (and Track
// Properties once more with OK clicked). A text that is
// no number is refused with the field's message (the field open, its text selected for the person
// to correct, Escape then leaving the old value); a number beyond the field's range is stored
// clamped and shown so. What each row stored is what the field shows when it opens next; the mix
// saved at the end holds the last values, and the tempo typed into the timeline is heard. Once with
// Wine's windows unmanaged and once managed (that run is slow: each window shown waits for a
// window manager the test display does not have).
#include "app/resource.h"
#include "interfaces/ITrackMarker.h"
#include "tests/app/session/ProgramLists.h"
#include "tests/app/timeline/program/ProgramTimeline.h"
#include "tests/app/timeline/view/HeardPreview.h"
#include "tests/support/DragInput.h"
#include "tests/support/Programs.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// The dialogs' fields.
constexpr int kTrackTempoField = 20042;
constexpr int kPlayAtOriginalBpm = 20074;
constexpr int kItemYearField = 20070;
constexpr int kItemBpmField = 20071;
constexpr int kCacheSizeField = 20030;
constexpr int kRows = 3;
// A client x inside the first track's start tempo point at every tempo: the point sits on the
// content's left edge, where half its box shows, and the box sheds its label at the axis' ends.
constexpr int kStartPointX = kHeaderWidth + 6;
// The highest level and tempo put the marker's and the point's box on the top edge of their band,
// partly over the band above: the screen is read from this far above it.
constexpr int kAboveTheBand = 8;
// The tempo typed into the first track's start point, heard for the first beats of the mix.
constexpr LONG kTypedTempo = 132000;
constexpr LONGLONG kHeardMicroseconds = 4000000;
// The engine's settings, where the Options sheet stores the cache size.
constexpr wchar_t kEngineSettings[] = L"HKCU\\Software\\Carrowfold Technology\\Carrowfold Engine Express 5\\Settings";

const wchar_t kTempoMessage[] = L"Please enter a tempo between 40 and 250 BPM.";
const wchar_t kLevelMessage[] = L"Please enter a level between -50 and 10 dB.";
const wchar_t kYearMessage[] = L"Please enter a year between 1 and 9999, or leave the field empty.";
const wchar_t kCacheMessage[] = L"Please enter a cache size between 20 and 1000000 megabytes.";

// What Return does with a typed text: it is refused with the field's message; it is shown clamped
// with the field still open (a dialog, where a second Return keeps it); or the field closes.
enum class Outcome { Refused, ShownClamped, Closes };

struct Row {
    const wchar_t* typed;
    Outcome outcome;
    const wchar_t* stored;  // what the field shows when it opens next; null: what it showed before
    // Ended by a click on the dialog's OK button instead of Return (both times when shown clamped).
    bool clickOk = false;
};

// The texts every field is given, in this order.
constexpr const wchar_t* kTyped[] = {L"abc", L"125.5x", L"1e2", L"", L"-5", L"99999"};

struct Field {
    const char* name;
    // Opens the field where a person opens it; the edit control, with the keyboard focus.
    std::function<HWND()> open;
    const wchar_t* message;
    std::vector<Row> rows;  // kTyped's, then a valid number
};

// An edit control's text in another process (WM_GETTEXT, which the system carries across; the
// window's own title is not the control's text there).
std::wstring Text(HWND edit)
{
    wchar_t text[64] = L"";
    SendMessageW(edit, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text));
    return text;
}

HWND Focused(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus : nullptr;
}

// The dialog (or property sheet) the field is on; null for the timeline's in-place editor.
HWND DialogOf(HWND field)
{
    const HWND root = GetAncestor(field, GA_ROOT);
    wchar_t name[16] = L"";
    GetClassNameW(root, name, 16);
    return lstrcmpW(name, L"#32770") == 0 ? root : nullptr;
}

bool Gone(HWND window)
{
    return !IsWindow(window) || !IsWindowVisible(window);
}

// A message box of the process other than the dialog `open` (null for none) the field is on.
HWND WaitForMessageBox(DWORD pid, HWND open, DWORD ms)
{
    HWND box = nullptr;
    WaitUntil(
        [&] {
            for (HWND dialog : VisibleDialogs(pid))
                if (dialog != open && !BoxMessage(dialog).empty())
                    box = dialog;
            return box != nullptr;
        },
        ms);
    return box;
}

// A right click on the view's client point and the menu's "&Edit" by its letter: the in-place
// editor, once it has the focus; null when none opened.
HWND EditFromTheMenu(DWORD pid, HWND view, POINT at)
{
    ClientToScreen(view, &at);
    fixtures::SendMouse(0, at.x, at.y);
    fixtures::SendMouse(MOUSEEVENTF_RIGHTDOWN, at.x, at.y);
    fixtures::SendMouse(MOUSEEVENTF_RIGHTUP, at.x, at.y);
    if (!WaitForPopupMenu(pid, 5000))
        return nullptr;
    PressKey('E');
    HWND editor = nullptr;
    WaitUntil([&] {
        editor = FindChildById(view, IDC_TIMELINE_INPLACE_EDIT);
        return editor && IsWindowVisible(editor) && Focused(view) == editor;
    });
    return editor && Focused(view) == editor ? editor : nullptr;
}

// A click on a list's row and Ctrl+E: the dialog titled `title`, or null.
HWND PropertiesOfRow(DWORD pid, HWND main, HWND list, int row, const wchar_t* title)
{
    const RECT rect = session::RowRect(list, row, LVIR_LABEL);
    session::ClickAt({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    Sleep(200);
    PressCtrlKey(main, 'E');
    return WaitForDialogTitled(pid, title, 10000);
}

// The field of an open dialog, clicked (the focus in it).
HWND ClickedField(HWND dialog, int id)
{
    const HWND field = dialog ? FindChildById(dialog, id) : nullptr;
    if (!field)
        return nullptr;
    ClickControl(field);
    WaitUntil([&] { return Focused(field) == field; });
    return Focused(field) == field ? field : nullptr;
}

// One field's rows, each typed into the field opened anew; what each stored, as the field shows it
// when it opens next, checked at that opening.
void TypeEachRow(DWORD pid, const Field& field)
{
    SCOPED_TRACE(field.name);
    HWND edit = field.open();
    ASSERT_NE(edit, nullptr) << "the field did not open";
    std::wstring stored = Text(edit);
    for (const Row& row : field.rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.typed)));
        if (!edit)
            edit = field.open();
        ASSERT_NE(edit, nullptr) << "the field did not open again";
        EXPECT_EQ(Text(edit), stored) << "what the row before stored";
        const HWND open = DialogOf(edit);
        SendMessageW(edit, EM_SETSEL, 0, -1);
        if (*row.typed)
            TypeText(row.typed);
        else
            PressKey(VK_DELETE);
        ASSERT_TRUE(WaitUntil([&] { return Text(edit) == row.typed; })) << "typed: " << Text(edit);
        const auto ok = [&] {
            if (row.clickOk)
                ClickControl(GetDlgItem(open, IDOK));
            else
                PressKey(VK_RETURN);
        };
        ok();
        switch (row.outcome) {
        case Outcome::Refused: {
            const HWND box = WaitForMessageBox(pid, open, 10000);
            ASSERT_NE(box, nullptr) << "no message";
            EXPECT_EQ(BoxMessage(box), field.message);
            PressKey(VK_RETURN);
            ASSERT_TRUE(WaitUntil([&] { return Gone(box); })) << "the message stayed";
            ASSERT_TRUE(WaitUntil([&] { return Focused(edit) == edit; })) << "the focus is not back in the field";
            EXPECT_FALSE(Gone(edit)) << "the field closed";
            EXPECT_EQ(Text(edit), row.typed) << "the text is kept for the person to correct";
            const auto selection = static_cast<DWORD>(SendMessageW(edit, EM_GETSEL, 0, 0));
            EXPECT_EQ(LOWORD(selection), 0u);
            EXPECT_EQ(HIWORD(selection), wcslen(row.typed)) << "all of it selected";
            PressKey(VK_ESCAPE);
            break;
        }
        case Outcome::ShownClamped:
            EXPECT_TRUE(WaitUntil([&] { return Text(edit) == row.stored; })) << "shown: " << Text(edit);
            // Read once the press has had time to close the field, were it to.
            EXPECT_EQ(WaitForMessageBox(pid, open, 300), nullptr) << "a number is not refused";
            EXPECT_FALSE(Gone(edit)) << "OK closed the field before it showed the clamped number";
            ok();
            break;
        case Outcome::Closes:
            break;
        }
        EXPECT_TRUE(WaitUntil([&] { return Gone(edit); })) << "the field stayed open";
        EXPECT_EQ(WaitForMessageBox(pid, nullptr, 0), nullptr) << "a message is left";
        if (row.stored)
            stored = row.stored;
        edit = nullptr;
    }
    edit = field.open();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(Text(edit), stored) << "what the last row stored";
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return Gone(edit); }));
    // A sheet left under the one closed would take every key that follows (the save's too).
    EXPECT_TRUE(VisibleDialogs(pid).empty()) << "a dialog is still open";
}

// A field's rows: kTyped's (letters, trailing letters and an exponent refused), then a valid number.
std::vector<Row> Rows(const Row& minusFive, const Row& large, const Row& empty, const Row& valid)
{
    return {{kTyped[0], Outcome::Refused, nullptr},
            {kTyped[1], Outcome::Refused, nullptr},
            {kTyped[2], Outcome::Refused, nullptr},
            empty,
            minusFive,
            large,
            valid};
}

// What the saved mix holds of the first track's start tempo and fade-out start level, and the
// second track's playback tempo.
struct Saved {
    LONG startTempo = 0;
    LONG fadeOutLevel = 1;
    float secondTrackTempo = 0;
};

Saved ReadSaved(const std::wstring& document)
{
    Saved saved;
    ReadSavedTrack(document, 0, [&](IMixManager& mix, ITrackEditItem& track) {
        ComPtr<ITrackMarker> tempo;
        if (SUCCEEDED(track.GetMarker(0, kStartTempo, tempo.put())) && tempo)
            tempo->GetValue(kTempoValue, &saved.startTempo);
        ComPtr<ITrackMarker> fadeOut;
        if (SUCCEEDED(track.GetMarker(0, kFadeOutStart, fadeOut.put())) && fadeOut)
            fadeOut->GetValue(1, &saved.fadeOutLevel);
        const ComPtr<ITrackEditItem> second = TrackAt(mix, 1);
        TRACKITEM_INFO info{};
        info.size = sizeof(info);
        if (second && SUCCEEDED(second->GetInfo(&info)))
            saved.secondTrackTempo = info.playbackTempo;
    });
    return saved;
}

// The mix time of the first track's fade-out start in a saved mix; -1 when not found.
LONGLONG FadeOutTime(const std::wstring& document)
{
    LONGLONG time = -1;
    ReadSavedTrack(document, 0, [&](IMixManager&, ITrackEditItem& track) {
        time = MarkerMixTime(track, 0, kFadeOutStart).value_or(-1);
    });
    return time;
}

void DeleteEngineCacheSize()
{
    RunProgram(L"reg.exe delete \"" + std::wstring(kEngineSettings) + L"\" /v \"Profile Cache Max Size\" /f");
}

}  // namespace

// With Wine's windows left to no window manager and with them managed (as a person's run has them):
// the keys reach the fields and the message boxes both ways.
class TypedNumbersProgram : public TimelineProgram, public testing::WithParamInterface<ProgramWindows> {};

TEST_P(TypedNumbersProgram, AreRefusedOrStoredAsShown)
{
    ASSERT_TRUE(WriteClickMix(m_folder.File(L""), Document(), 40.0, 0));
    ASSERT_TRUE(AnalyseBeforeTheRun(Document(), Files())) << "the click files' analysis was not stored";
    const LONGLONG fadeOutTime = FadeOutTime(Document());
    ASSERT_GT(fadeOutTime, 0);
    DeleteEngineCacheSize();
    std::vector<Click> heard;
    {
        ProgramRun run(BuildFolder(L"bin") + L"\\Carrowfold.exe", L"\"" + Document() + L"\"", WelcomeDialog::Suppressed,
                       GetParam());
        ASSERT_TRUE(run.Started());
        std::vector<BYTE> opened;
        const HWND main = OpenWideAtTheStart(run, Document(), opened);
        ASSERT_NE(main, nullptr) << "the mix did not open in the timeline, or Ctrl+S wrote nothing";
        const HWND view = FindTimelineView(main);
        const DWORD pid = run.ProcessId();
        RECT client{};
        GetClientRect(view, &client);
        const int rowHeight = (client.bottom - kRulerRoom - kTempoGraphRoom) / kRows;
        const int markerX = kHeaderWidth + static_cast<int>(fadeOutTime / kWideMicrosecondsPerPixel);
        // The pointer off the view before its screen is read: neither the pointer nor a tooltip
        // shown at it hides a box.
        const auto pointerAway = [&] {
            RECT frame{};
            GetWindowRect(main, &frame);
            fixtures::SendMouse(0, frame.left + 20, frame.bottom - 8);
            Sleep(500);
        };
        const auto openLevel = [&]() -> HWND {
            pointerAway();
            const int y =
                MiddleOfColour(view, markerX + 2, kRulerRoom - kAboveTheBand, kRulerRoom + rowHeight, kVolumeColour);
            const HWND editor = y < 0 ? nullptr : EditFromTheMenu(pid, view, {markerX, y});
            if (!editor) {
                SaveScreenshot(L"typed-numbers-level-not-opened");
                ADD_FAILURE() << "marker at y " << y;
            }
            return editor;
        };
        const auto openTempo = [&]() -> HWND {
            pointerAway();
            const int y = MiddleOfColour(view, kStartPointX, client.bottom - kTempoGraphRoom - kAboveTheBand,
                                         client.bottom, kTempoPointColour);
            const HWND editor = y < 0 ? nullptr : EditFromTheMenu(pid, view, {kStartPointX, y});
            if (!editor) {
                SaveScreenshot(L"typed-numbers-tempo-not-opened");
                ADD_FAILURE() << "point at y " << y << " of " << client.bottom;
            }
            return editor;
        };
        const HWND playlist = FindChildById(main, IDC_PLAYLIST_LIST);
        const HWND catalog = FindChildById(main, IDC_CATALOG_LIST);
        ASSERT_NE(playlist, nullptr);
        ASSERT_NE(catalog, nullptr);
        const auto openTrackTempo = [&]() -> HWND {
            const HWND dialog = PropertiesOfRow(pid, main, playlist, 1, L"Track Properties");
            const HWND original = dialog ? FindChildById(dialog, kPlayAtOriginalBpm) : nullptr;
            // A track whose tempo nobody set plays at its own: the box is cleared to type one.
            if (original && SendMessageW(original, BM_GETCHECK, 0, 0) == BST_CHECKED) {
                ClickControl(original);
                WaitForCheck(original, BST_UNCHECKED);
            }
            return ClickedField(dialog, kTrackTempoField);
        };
        const auto openItem = [&](int id) {
            return [&, id]() -> HWND {
                return ClickedField(PropertiesOfRow(pid, main, catalog, 0, L"Catalog Item Properties"), id);
            };
        };
        const auto openCacheSize = [&]() -> HWND {
            BringToFront(main);
            PressAltKey(main, 'T');
            // Return chooses "Options..." only once the menu is open: sent sooner it reaches the frame.
            if (!WaitForPopupMenu(pid, 10000))
                return nullptr;
            PressKey(VK_RETURN);
            const HWND sheet = WaitForDialogTitled(pid, L"Options", 10000);
            return ClickedField(sheet, kCacheSizeField);
        };
        const Field fields[] = {
            {"the envelope marker's level", openLevel, kLevelMessage,
             Rows({L"-5", Outcome::Closes, L"-5.0"}, {L"99999", Outcome::Closes, L"10.0"},
                  {L"", Outcome::Refused, nullptr}, {L"-18", Outcome::Closes, L"-18.0"})},
            {"the tempo point", openTempo, kTempoMessage,
             Rows({L"-5", Outcome::Closes, L"40.0"}, {L"99999", Outcome::Closes, L"250.0"},
                  {L"", Outcome::Refused, nullptr}, {L"132", Outcome::Closes, L"132.0"})},
            {"Track Properties", openTrackTempo, kTempoMessage,
             Rows({L"-5", Outcome::ShownClamped, L"40.0"}, {L"99999", Outcome::ShownClamped, L"250.0"},
                  {L"", Outcome::Refused, nullptr}, {L"110", Outcome::Closes, L"110.0"})},
            // OK clicked on a number beyond the range shows it clamped first, as Return does.
            {"Track Properties by a click on OK",
             openTrackTempo,
             kTempoMessage,
             {{L"300", Outcome::ShownClamped, L"250.0", true}, {L"110", Outcome::Closes, L"110.0", true}}},
            {"Catalog Item Properties' BPM", openItem(kItemBpmField), kTempoMessage,
             Rows({L"-5", Outcome::ShownClamped, L"40.0"}, {L"99999", Outcome::ShownClamped, L"250.0"},
                  {L"", Outcome::Closes, nullptr}, {L"96", Outcome::Closes, L"96.0"})},
            {"Catalog Item Properties' year", openItem(kItemYearField), kYearMessage,
             Rows({L"-5", Outcome::Refused, nullptr}, {L"99999", Outcome::Refused, nullptr},
                  {L"", Outcome::Closes, L""}, {L"2001", Outcome::Closes, L"2001"})},
            {"Options' cache size", openCacheSize, kCacheMessage,
             Rows({L"-5", Outcome::ShownClamped, L"20"}, {L"99999", Outcome::Closes, L"99999"},
                  {L"", Outcome::Refused, nullptr}, {L"500", Outcome::Closes, L"500"})},
        };
        for (const Field& field : fields) {
            TypeEachRow(pid, field);
            SaveScreenshot(std::wstring(L"typed-numbers-") + std::to_wstring(&field - fields) + L"-" +
                           (GetParam() == ProgramWindows::Managed ? L"managed" : L"unmanaged"));
            if (&field == &fields[1]) {
                const std::optional<std::vector<float>> sound = PreviewFromTheBeginning(main, kHeardMicroseconds);
                ASSERT_TRUE(sound) << "the preview was not heard";
                heard = ReadClicks(*sound, kHeardMicroseconds);
            }
        }
        SaveUntil(main, Document(), [&](const std::vector<BYTE>& bytes) { return !bytes.empty() && bytes != opened; });
        PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(run.WaitForExit(kProgramMs), 0) << "the program did not close cleanly";
    }
    DeleteEngineCacheSize();
    const Saved saved = ReadSaved(Document());
    EXPECT_EQ(saved.fadeOutLevel, -1800);
    EXPECT_EQ(saved.startTempo, kTypedTempo);
    EXPECT_NEAR(saved.secondTrackTempo, 110.0f, 0.05f);
    ASSERT_GE(heard.size(), 2u);
    const double beat = 60.0e9 / kTypedTempo;
    EXPECT_NEAR(static_cast<double>(heard[1].at - heard[0].at), beat, beat * 0.005)
        << "the first beat heard at the typed tempo";
}

INSTANTIATE_TEST_SUITE_P(WineWindows, TypedNumbersProgram,
                         testing::Values(ProgramWindows::Unmanaged, ProgramWindows::Managed),
                         ProgramWindowsParamName());
