// The main window's menu and keys: the texts and the positions the program rebuilds, read from
// the program's file; and in the real program, a menu opened by keys shows the commands nothing
// handles yet grey beside the ones that work.
#include "tests/app/ProgramRun.h"
#include "app/resource.h"
#include "tests/app/frame/ProgramMenus.h"
#include "tests/app/look/Pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The program's file, loaded as data for its resources.
class ProgramResources {
public:
    ProgramResources() : m_module(LoadLibraryExW(DoubleFolderProgram().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
    ~ProgramResources()
    {
        if (m_menu)
            DestroyMenu(m_menu);
        if (m_module)
            FreeLibrary(m_module);
    }
    HMENU Menu()
    {
        if (!m_menu && m_module)
            m_menu = LoadMenuW(m_module, MAKEINTRESOURCEW(IDR_MAINFRAME));
        return m_menu;
    }
    HMODULE Module() const { return m_module; }

private:
    HMODULE m_module;
    HMENU m_menu = nullptr;
};

std::wstring ItemText(HMENU menu, UINT item, UINT flags)
{
    wchar_t text[256] = L"";
    GetMenuStringW(menu, item, text, 256, flags);
    return text;
}

const struct {
    UINT id;
    const wchar_t* text;
} kMenuTexts[] = {
    {57600, L"&New Playlist"},
    {57601, L"&Open Playlist..."},
    {141, L"Append &Playlist..."},
    {57602, L"&Close Playlist"},
    {57603, L"&Save Playlist"},
    {57604, L"Save Playlist &As..."},
    {134, L"&Export Playlist to Mixed File(s)..."},
    {189, L"Create CD-Recordable"},
    {169, L"&Import Catalog..."},
    {170, L"&Export Catalog..."},
    {166, L"Catalog &Cleanup..."},
    {57665, L"E&xit"},
    {57643, L"Undo"},
    {57644, L"Redo"},
    {113, L"Import Music &File(s) to Catalog..."},
    {112, L"&Import Directory of Files to Catalog..."},
    {150, L"New Category..."},
    {151, L"&Delete Category"},
    {59503, L"Main"},
    {59504, L"Timeline"},
    {59500, L"Play Control"},
    {115, L"Catalog Preview Toolbar"},
    {202, L"Show All Columns"},
    {229, L"Zoom In\tCtrl+PgDn"},
    {230, L"Zoom Out\tCtrl+PgUp"},
    {239, L"Automatically Show Play Position\tAlt+L"},
    {185, L"Video Pre&view"},
    {181, L"&Full Screen"},
    {182, L"&Properties..."},
    {126, L"Sort All by BPM (&Ascending)"},
    {127, L"Sort All by BPM (&Descending)"},
    {116, L"&Randomize List Order"},
    {233, L"Align Overlay Tracks"},
    {132, L"Loop Entire Mix"},
    {191, L"Show Performed Tracks\tAlt+R"},
    {210, L"Play from Cursor Position\tSpacebar"},
    {224, L"Play from Beginning\tShift+Spacebar"},
    {225, L"Pause\tSpacebar"},
    {211, L"Stop\tF10"},
    {226, L"Skip Playback to Next Track"},
    {227, L"Skip Playback to Previous Track"},
    {153, L"Play Selection"},
    {154, L"Play Selection Looped"},
    {140, L"&Snap To Beat\tAlt+B"},
    {143, L"8 Measures"},
    {149, L"Eighth Notes"},
    {155, L"8 Measures"},
    {161, L"Eighth Notes"},
    {237, L"Lay Out in &Clock Time"},
    {238, L"Lay Out in &Musical Time"},
    {187, L"Ruler in Mi&nutes"},
    {186, L"Ruler in M&easures"},
    {136, L"&Options..."},
    {190, L"Audio Output Configuration..."},
    {131, L"Monitor Webcast (requires Windows Media Player)..."},
    {180, L"Normalize Track Volume"},
    {217, L"&Add Global Effects Plug-in..."},
    {196, L"&Save Effects Preset..."},
    {198, L"Effects Presets..."},
    {128, L"Deckwright Help..."},
    {130, L"Support..."},
    {118, L"About Deckwright..."},
};

TEST(MainMenu, EveryCommandHasItsText)
{
    ProgramResources program;
    HMENU menu = program.Menu();
    ASSERT_NE(menu, nullptr);
    for (const auto& row : kMenuTexts)
        EXPECT_EQ(ItemText(menu, row.id, MF_BYCOMMAND), row.text) << row.id;
}

// The submenus the program rebuilds are found by position.
TEST(MainMenu, RebuiltSubmenusStandAtTheirPositions)
{
    ProgramResources program;
    HMENU menu = program.Menu();
    ASSERT_NE(menu, nullptr);
    const struct {
        int top, item;
        const wchar_t* text;
        UINT firstId;  // 0: a separator until the columns are known
    } kRows[] = {
        {1, 13, L"Manage Categories", 150},
        {2, 6, L"Catalog Columns", 0},
        {7, 7, L"Load Effects Preset", 197},
    };
    for (const auto& row : kRows) {
        HMENU top = GetSubMenu(menu, row.top);
        ASSERT_NE(top, nullptr) << row.top;
        EXPECT_EQ(ItemText(top, row.item, MF_BYPOSITION), row.text) << row.top << "," << row.item;
        HMENU sub = GetSubMenu(top, row.item);
        ASSERT_NE(sub, nullptr) << row.text;
        EXPECT_EQ(GetMenuItemID(sub, 0), row.firstId) << row.text;
    }
    EXPECT_EQ(ItemText(menu, 6, MF_BYPOSITION), L"&Tools") << "the user's tools join the program's own";
}

TEST(MainMenu, KeysGiveTheirCommands)
{
    ProgramResources program;
    HACCEL table = LoadAcceleratorsW(program.Module(), MAKEINTRESOURCEW(IDR_MAINFRAME));
    ASSERT_NE(table, nullptr);
    std::vector<ACCEL> keys(static_cast<size_t>(CopyAcceleratorTableW(table, nullptr, 0)));
    CopyAcceleratorTableW(table, keys.data(), static_cast<int>(keys.size()));
    DestroyAcceleratorTable(table);
    const struct {
        BYTE modifiers;
        WORD key;
        WORD command;
    } kKeys[] = {
        {FCONTROL, 'N', 57600},    {FCONTROL, 'O', 57601},  {FCONTROL, 'S', 57603},
        {FCONTROL, 'Z', 57643},    {FCONTROL, 'Y', 57644},  {FCONTROL | FSHIFT, 'F', 204},
        {0, VK_SPACE, 195},        {FSHIFT, VK_SPACE, 224}, {FCONTROL, VK_SPACE, 211},
        {0, VK_F10, 211},          {0, VK_RETURN, 123},     {0, VK_ESCAPE, 236},
        {FALT, 'B', 140},          {FALT, 'L', 239},        {FCONTROL, VK_NEXT, 229},
        {FCONTROL, VK_PRIOR, 230}, {FCONTROL, 'X', 57635},  {FCONTROL, 'C', 57634},
        {FCONTROL, 'V', 57637},    {0, VK_DELETE, 57632},   {FCONTROL, 'A', 57642},
        {FCONTROL, 'T', 139},      {FCONTROL, 'B', 138},    {FALT, 'R', 191},
        {FCONTROL, 'Q', 117},      {FCONTROL, 'E', 222},
    };
    EXPECT_EQ(keys.size(), std::size(kKeys));
    for (const auto& row : kKeys) {
        bool found = false;
        for (const ACCEL& a : keys)
            found = found ||
                    ((a.fVirt & ~FNOINVERT) == (FVIRTKEY | row.modifiers) && a.key == row.key && a.cmd == row.command);
        EXPECT_TRUE(found) << "key " << row.key << " with " << int(row.modifiers) << " for " << row.command;
    }
}

// The key a menu item's key text names ("Ctrl+PgDn", "Shift+Spacebar", "F10", "V"); key 0 for a
// text not known here.
struct MenuKey {
    BYTE modifiers;
    WORD key;
};
MenuKey KeyOfText(std::wstring text)
{
    MenuKey parsed{0, 0};
    const struct {
        const wchar_t* prefix;
        BYTE flag;
    } kModifiers[] = {{L"Ctrl+", FCONTROL}, {L"Alt+", FALT}, {L"Shift+", FSHIFT}};
    for (bool more = true; more;) {
        more = false;
        for (const auto& modifier : kModifiers) {
            const std::wstring prefix = modifier.prefix;
            if (text.compare(0, prefix.size(), prefix) == 0) {
                parsed.modifiers |= modifier.flag;
                text.erase(0, prefix.size());
                more = true;
            }
        }
    }
    const struct {
        const wchar_t* name;
        WORD key;
    } kNames[] = {{L"Del", VK_DELETE},     {L"PgDn", VK_NEXT},    {L"PgUp", VK_PRIOR},
                  {L"Spacebar", VK_SPACE}, {L"Enter", VK_RETURN}, {L"Esc", VK_ESCAPE}};
    for (const auto& name : kNames)
        if (text == name.name)
            parsed.key = name.key;
    if (text.size() == 1 && ((text[0] >= L'A' && text[0] <= L'Z') || (text[0] >= L'0' && text[0] <= L'9')))
        parsed.key = text[0];
    if (text.size() >= 2 && text.size() <= 3 && text[0] == L'F') {
        const int number = _wtoi(text.c_str() + 1);
        if (number >= 1 && number <= 12)
            parsed.key = static_cast<WORD>(VK_F1 + number - 1);
    }
    return parsed;
}

// Every key a menu item of the program shows after its tab is a key of the main frame's table
// that gives the item's command. Two items share one key command, which does what either says:
// Spacebar (195) plays from the cursor (210) or pauses (225) as the play state asks. The
// timeline's marker and split letters are that view's own keys while it has the focus: in the
// frame's table a letter would be taken from every edit field of the program.
TEST(MainMenu, EveryKeyAMenuShowsIsAKeyOfTheFramesTable)
{
    ProgramResources program;
    ASSERT_NE(program.Module(), nullptr);
    const std::vector<ACCEL> keys = FrameKeys(program.Module());
    ASSERT_FALSE(keys.empty());
    const struct {
        UINT item, key;
    } kSharedKeys[] = {{210, 195}, {225, 195}};
    const struct {
        WORD key;
        UINT command;
    } kTimelineKeys[] = {{'V', ID_TIMELINE_ADD_VOLUME_MARKER},
                         {'T', ID_TIMELINE_ADD_TREBLE_MARKER},
                         {'B', ID_TIMELINE_ADD_BASS_MARKER},
                         {'L', ID_TIMELINE_ADD_LABEL_MARKER},
                         {'S', ID_TIMELINE_SPLIT_SEGMENT}};
    int texts = 0;
    for (const ProgramMenuItem& item : ProgramMenuItems(program.Module())) {
        const size_t tab = item.text.find(L'\t');
        if (tab == std::wstring::npos)
            continue;
        ++texts;
        const std::wstring keyText = item.text.substr(tab + 1);
        const MenuKey key = KeyOfText(keyText);
        const std::string where = "menu " + std::to_string(item.menu) + ", item " + std::to_string(item.command) +
                                  ", key text \"" + std::string(keyText.begin(), keyText.end()) + "\"";
        ASSERT_NE(key.key, 0) << where << ": a key text not known";
        UINT expected = item.command;
        for (const auto& shared : kSharedKeys)
            if (shared.item == item.command)
                expected = shared.key;
        const auto bound = std::find_if(keys.begin(), keys.end(), [&](const ACCEL& a) {
            return (a.fVirt & FVIRTKEY) && a.key == key.key && (a.fVirt & (FALT | FCONTROL | FSHIFT)) == key.modifiers;
        });
        const bool viewKey =
            key.modifiers == 0 && std::any_of(std::begin(kTimelineKeys), std::end(kTimelineKeys), [&](const auto& own) {
                return own.key == key.key && own.command == item.command;
            });
        if (viewKey) {
            EXPECT_TRUE(bound == keys.end()) << where << ": the timeline's letter is in the frame's table";
            continue;
        }
        ASSERT_TRUE(bound != keys.end()) << where << ": no such key in the frame's table";
        EXPECT_EQ(bound->cmd, expected) << where;
    }
    EXPECT_GT(texts, 40) << "the walk found too few key texts";
}

HWND FindOpenPopupMenu(DWORD pid, DWORD ms)
{
    for (DWORD waited = 0; waited <= ms; waited += 20) {
        for (HWND w = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); w;
             w = FindWindowExW(nullptr, w, L"#32768", nullptr)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            if (owner == pid && IsWindowVisible(w))
                return w;
        }
        Sleep(20);
    }
    return nullptr;
}

// Whether each text item of an open popup menu is drawn enabled, top to bottom, read from the
// screen. The frame's menus are the toolkit's cool menus in the XP look: an item is a band of rows
// with ink on the row's own background (a separator is one line across); enabled text, selected or
// not, is drawn in the window or menu text colour (black in the default scheme), grey text never
// holds a pixel that dark. The image margin on the left is left out: a greyed image may be dark.
std::vector<bool> ItemsDrawnEnabled(HWND popup)
{
    RECT rect;
    GetWindowRect(popup, &rect);
    const looktest::PixelDump pixels = looktest::ScreenPixels(rect);
    constexpr int kTextLeft = 34;  // past the image margin, where the item texts begin
    const auto dark = [](COLORREF c) { return GetRValue(c) < 0x60 && GetGValue(c) < 0x60 && GetBValue(c) < 0x60; };
    struct Band {
        int top, bottom;
        bool enabled;
    };
    std::vector<Band> bands;
    const int width = pixels.width - 3 - kTextLeft;
    for (int y = 3; y < pixels.height - 3; ++y) {
        // The row's background is its most frequent colour: the item face, or the selection band.
        std::vector<std::pair<COLORREF, int>> counts;
        for (int x = kTextLeft; x < pixels.width - 3; ++x) {
            const COLORREF c = pixels.At(x, y);
            auto at = std::find_if(counts.begin(), counts.end(), [c](const auto& entry) { return entry.first == c; });
            if (at == counts.end())
                counts.push_back({c, 1});
            else
                ++at->second;
        }
        const COLORREF background = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                                        return a.second < b.second;
                                    })->first;
        int ink = 0;
        bool darkInk = false;
        for (int x = kTextLeft; x < pixels.width - 3; ++x) {
            const COLORREF c = pixels.At(x, y);
            ink += c != background;
            darkInk = darkInk || (c != background && dark(c));
        }
        if (ink == 0 || ink > width * 8 / 10)
            continue;
        // Rows a few pixels apart (a letter's underline) belong to one item.
        if (bands.empty() || y - bands.back().bottom > 3)
            bands.push_back({y, y, false});
        bands.back().bottom = y;
        bands.back().enabled = bands.back().enabled || darkInk;
    }
    std::vector<bool> enabled;
    for (const Band& band : bands)
        if (band.bottom - band.top >= 4)  // a separator's line is thinner
            enabled.push_back(band.enabled);
    return enabled;
}

// The ids of a popup's items that show text, in order.
std::vector<UINT> TextItems(HMENU popup)
{
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(popup); ++i)
        if (!(GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR))
            ids.push_back(GetMenuItemID(popup, i));
    return ids;
}

struct DrawnRow {
    WORD letter;
    int position;
    UINT id;
    bool enabled;
};

// Starts the program over the engine double, whose mix reports `tracks` tracks, opens each menu of
// the rows by Alt and its letter, as a user opens it, and reads each item's state from the open
// popup on the screen.
void ExpectDrawnStates(const wchar_t* tracks, const std::vector<DrawnRow>& rows)
{
    ProgramResources program;
    ASSERT_NE(program.Menu(), nullptr);
    SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_TRACK_COUNT", tracks);
    ProgramRun run(DoubleFolderProgram());
    SetEnvironmentVariableW(L"CARROWFOLD_DOUBLE_TRACK_COUNT", nullptr);
    const HWND main = run.WaitForMainWindow(kProgramMs);
    ASSERT_NE(main, nullptr);
    WORD open = 0;
    std::vector<bool> drawn;
    std::vector<UINT> ids;
    for (const DrawnRow& row : rows) {
        if (row.letter != open) {
            if (open) {
                PressKey(VK_ESCAPE);
                PressKey(VK_ESCAPE);
                Sleep(300);
            }
            BringToFront(main);
            PressKey(VK_MENU);
            PressKey(row.letter);
            const HWND window = FindOpenPopupMenu(run.ProcessId(), 10000);
            ASSERT_NE(window, nullptr) << "no menu opened by " << char(row.letter);
            Sleep(500);
            drawn = ItemsDrawnEnabled(window);
            ids = TextItems(GetSubMenu(program.Menu(), row.position));
            ASSERT_EQ(drawn.size(), ids.size()) << "items of the menu opened by " << char(row.letter);
            open = row.letter;
        }
        const auto at = std::find(ids.begin(), ids.end(), row.id);
        ASSERT_NE(at, ids.end()) << row.id;
        EXPECT_EQ(drawn[static_cast<size_t>(at - ids.begin())], row.enabled) << row.id;
    }
    PressKey(VK_ESCAPE);
    PressKey(VK_ESCAPE);
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(kProgramMs), 0);
}

TEST(MainMenu, CommandsNothingHandlesAreGreyInTheOpenMenu)
{
    ExpectDrawnStates(L"2", {
                                {'F', 0, 57601, true},
                                {'F', 0, 141, true},
                                {'F', 0, 134, true},
                                {'F', 0, 189, true},
                                {'F', 0, 169, true},
                                {'H', 8, 118, true},
                                {'H', 8, 128, true},
                                {'Y', 4, 211, false},
                            });
}

// An empty mix has nothing to export: the command is grey until a track is added.
TEST(MainMenu, ExportIsGreyWhileTheMixHasNoTrack)
{
    ExpectDrawnStates(L"0", {{'F', 0, 57601, true}, {'F', 0, 134, false}, {'F', 0, 170, true}});
}

}  // namespace
