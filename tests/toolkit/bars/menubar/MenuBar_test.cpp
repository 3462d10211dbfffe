// The menu bar without MDI children: its items, Alt, F10 and mnemonics, moving between popups
// with Left and Right (wrapping) and into a submenu, Escape back to keyboard selection, hover
// switching with the mouse, and the hot and open entries at known pixels in both looks.
#include "MenuBarFixture.h"

#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/look/UVColors.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// Counts the key-state questions this test binary asks while it lives: its import of
// GetKeyState, which the toolkit linked into it calls, is pointed at a counter.
class KeyStateQuestions {
public:
    // Finds the address user32 exports for GetKeyState, then walks this executable's import
    // descriptors and their address tables for a slot holding exactly that value. If a slot is
    // found, it is pointed at Counted and its old value is kept for the destructor. The count is
    // reset whether or not a slot was found.
    KeyStateQuestions()
    {
        // Only a slot whose bound value equals this export address is matched, so the search
        // succeeds only where the loader bound the import to it.
        const auto real = reinterpret_cast<ULONG_PTR>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetKeyState"));
        auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
        // e_lfanew in the DOS header gives the offset of the NT headers from the module base, and
        // the import directory's RVA is read from their optional header.
        const auto* nt =
            reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
        const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        // The walk stops at the descriptor with a zero Name that ends the table, as soon as a slot
        // is found, or at once when the image has no import directory (VirtualAddress zero, tested
        // before any descriptor is read).
        for (auto* library = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
             imports.VirtualAddress && library->Name && !m_slot; ++library) {
            // FirstThunk leads to the address table the loader filled for this library. Its
            // entries end at a zero Function.
            for (auto* thunk = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk); thunk->u1.Function;
                 ++thunk) {
                if (thunk->u1.Function == real) {
                    // Keeps the address of the slot rather than its value, so Point can overwrite
                    // it and the destructor can write m_original back.
                    m_slot = &thunk->u1.Function;
                    break;
                }
            }
        }
        if (m_slot) {
            m_original = *m_slot;
            // Set before the slot is switched, because Counted forwards every call through s_real.
            s_real = reinterpret_cast<SHORT(WINAPI*)(int)>(real);
            // From here on, each GetKeyState call made through this module's imports passes
            // through Counted, including the linked-in toolkit's calls.
            Point(reinterpret_cast<ULONG_PTR>(&Counted));
        }
        // s_count is static and shared, so each new instance starts again from zero.
        s_count = 0;
    }
    ~KeyStateQuestions()
    {
        // Restores the slot only when one was patched. With none found, there is nothing to undo.
        if (m_slot)
            Point(m_original);
    }
    bool Installed() const { return m_slot != nullptr; }
    int Count() const { return s_count; }

private:
    // A static function with the WINAPI convention, so its address can take the slot's place. It
    // counts the call and returns the real answer unchanged.
    static SHORT WINAPI Counted(int key)
    {
        ++s_count;
        return s_real(key);
    }
    void Point(ULONG_PTR to)
    {
        DWORD old = 0;
        // The slot may lie in a read-only page. It is made writable for the one store, and the
        // protection read into `old` is then put back.
        VirtualProtect(m_slot, sizeof(*m_slot), PAGE_READWRITE, &old);
        *m_slot = to;
        VirtualProtect(m_slot, sizeof(*m_slot), old, &old);
    }

    ULONG_PTR* m_slot = nullptr;
    ULONG_PTR m_original = 0;
    // Static because Counted, reached through a plain function pointer with no object, must get at
    // both the count and the real function.
    static inline int s_count = 0;
    static inline SHORT(WINAPI* s_real)(int) = nullptr;
};

// In "A&&B &Go" the doubled ampersand is a literal one, so the mnemonic is the G after the later
// single ampersand. In "Trailing&" nothing follows the ampersand, so none is found.
TEST(MenuBarMnemonic, IsTheCharacterAfterASingleAmpersand)
{
    struct Case {
        const wchar_t* text;
        BOOL found;
        wchar_t mnemonic;
    } cases[] = {
        {L"&File", TRUE, L'F'},    {L"E&xit", TRUE, L'x'},   {L"Fish && Chips", FALSE, 0},
        {L"A&&B &Go", TRUE, L'G'}, {L"Trailing&", FALSE, 0}, {L"Plain", FALSE, 0},
    };
    for (const Case& c : cases) {
        wchar_t mnemonic = 0;
        // On failure the text's length is streamed to tell the cases apart.
        EXPECT_EQ(c.found, FindMenuMnemonic(CString(c.text), &mnemonic)) << std::wstring(c.text).size();
        if (c.found) {
            EXPECT_EQ(c.mnemonic, mnemonic);
        }
    }
}

TEST_F(MenuBarTest, MakesOneEntryPerReadableTopLevelEntryAndLoadsAgain)
{
    EXPECT_EQ(3u + 1u + 3u, bar.m_items.size());  // icon, three entries, three MDI buttons
    EXPECT_EQ(3u, bar.VisibleItems().size());     // no maximised child: entries only
    // A later load installs its menu and says so.
    EXPECT_TRUE(bar.LoadMenuBar(kFrameMenu));
    // One of the four items has empty text. The bar still shows three entries, and the entry in
    // item slot 3 (after the icon and two entries) reports menu position 3, the position of
    // "&Four", so positions count the skipped item.
    HMENU menu = CreateMenu();
    AppendMenuW(menu, MF_STRING, 1, L"&One");
    AppendMenuW(menu, MF_STRING, 2, L"&Two");
    AppendMenuW(menu, MF_STRING, 3, L"");
    AppendMenuW(menu, MF_STRING, 4, L"&Four");
    bar.SetMenu(menu, nullptr);
    ASSERT_EQ(3u, bar.VisibleItems().size());
    EXPECT_EQ(3, static_cast<CUVMenuBarEntry*>(bar.m_items[3].get())->m_nPosition);
    // A null menu makes the bar fall back to the menu it loaded, which GetMenu then returns.
    bar.SetMenu(nullptr, nullptr);
    EXPECT_EQ(bar.GetLoadedMenu(), bar.GetMenu());
    // Destroyed only after the bar has gone back to its loaded menu.
    DestroyMenu(menu);
}

TEST_F(MenuBarTest, AltAndF10ToggleKeyboardSelection)
{
    // The same sequence runs for both keys. SCOPED_TRACE tags any failure with the key code.
    for (WORD key : {WORD{VK_MENU}, WORD{VK_F10}}) {
        SCOPED_TRACE(key);
        PressKey(key);
        ASSERT_TRUE(PumpUntil([&] { return bar.m_nState == CUVMenuBar::stateKeyboard; }));
        EXPECT_EQ(EntryItem(0), bar.m_nHotItem);
        PressKey(VK_RIGHT);
        EXPECT_TRUE(PumpUntil([&] { return bar.m_nHotItem == EntryItem(1); }));
        // From entry 1, the first Left reaches entry 0 and the second wraps to entry 2, the last
        // of three.
        PressKey(VK_LEFT);
        PressKey(VK_LEFT);
        EXPECT_TRUE(PumpUntil([&] { return bar.m_nHotItem == EntryItem(2); }));  // wraps
        PressKey(VK_ESCAPE);
        EXPECT_TRUE(PumpUntil([&] { return bar.m_nState == CUVMenuBar::stateIdle && bar.m_nHotItem == -1; }));
    }
}

// F10 and Alt+Q bound to commands in the frame's table give those commands, from idle and from
// keyboard selection (which they end); Alt alone still enters keyboard selection, and there the
// keys the selection moves with stay the bar's even when the table binds them.
TEST_F(MenuBarTest, TheFramesAcceleratorsWinOverKeyboardSelection)
{
    // Three command ids just past kFrameCommand, so none can be mistaken for it or for one
    // another.
    constexpr WORD kStop = kFrameCommand + 1, kQuit = kFrameCommand + 2, kEnter = kFrameCommand + 3;
    ACCEL keys[] = {{FVIRTKEY, VK_F10, kStop}, {FVIRTKEY | FALT, 'Q', kQuit}, {FVIRTKEY, VK_RETURN, kEnter}};
    frame->m_hAccelTable = CreateAcceleratorTableW(keys, static_cast<int>(std::size(keys)));
    // The destructor destroys the table and clears the frame's handle when the test leaves, even
    // through a failed ASSERT.
    struct Table {
        CMenuBarFrame* frame;
        ~Table()
        {
            DestroyAcceleratorTable(frame->m_hAccelTable);
            frame->m_hAccelTable = nullptr;
        }
    } table{frame};
    // Waits up to 3000 ms for `command` to be the latest command the frame recorded.
    const auto gave = [&](UINT command) {
        return PumpUntil([&] { return !frame->commands.empty() && frame->commands.back() == command; }, 3000);
    };
    const auto idle = [&] { return bar.m_nState == CUVMenuBar::stateIdle && bar.m_nHotItem == -1; };

    PressKey(VK_F10);
    EXPECT_TRUE(gave(kStop)) << "F10 from idle";
    // After the accelerator fired, pumps a while and then checks that the bar did not also enter
    // keyboard selection.
    PumpInput(100);
    EXPECT_TRUE(idle()) << "F10 entered keyboard selection: " << bar.m_nState;
    // Alt is held down across Q and released after it, as with a real Alt+Q.
    KeyInput(VK_MENU, false);
    PressKey('Q');
    KeyInput(VK_MENU, true);
    EXPECT_TRUE(gave(kQuit)) << "Alt+Q";

    PressKey(VK_MENU);
    ASSERT_TRUE(PumpUntil([&] { return bar.m_nState == CUVMenuBar::stateKeyboard; })) << "Alt alone";
    EXPECT_EQ(EntryItem(0), bar.m_nHotItem);
    PressKey(VK_F10);
    EXPECT_TRUE(gave(kStop)) << "F10 in keyboard selection";
    EXPECT_TRUE(PumpUntil(idle)) << "F10 left the bar in keyboard selection";

    PressKey(VK_MENU);
    ASSERT_TRUE(PumpUntil([&] { return bar.m_nState == CUVMenuBar::stateKeyboard; }));
    frame->commands.clear();
    // -2 matches neither an item index nor the -1 of no item, so a read that never happened shows.
    int open = -2;
    // The open item is read while File's popup is up. The first Escape closes the popup, and the
    // second leaves keyboard selection.
    const bool ran = RunSteps({
        [] { PressKey(VK_RETURN); },  // opens File
        [&] { open = bar.m_nOpenItem; },
        [] { PressKey(VK_ESCAPE); },
        [] { PressKey(VK_ESCAPE); },
        [] {},
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(EntryItem(0), open) << "Enter in keyboard selection opens the hot entry";
    // Enter is bound to kEnter in the table, but in keyboard selection it stays the bar's key, so
    // kEnter must not be among the commands recorded since the clear.
    EXPECT_TRUE(std::find(frame->commands.begin(), frame->commands.end(), kEnter) == frame->commands.end());
}

TEST_F(MenuBarTest, KeysMoveBetweenPopupsAndIntoASubmenu)
{
    struct Seen {
        int state, open, popups, hot;
    };
    std::vector<Seen> seen;
    // Each call records state, open item, number of open popups and hot item. The seven calls
    // below give the seven entries checked later.
    auto look = [&] { seen.push_back(Seen{bar.m_nState, bar.m_nOpenItem, OpenPopupCount(), bar.m_nHotItem}); };
    const bool ran = RunSteps({
        [] {
            // Alt+V opens View directly, so the first record is in tracking state with one popup.
            KeyInput(VK_MENU, false);
            PressKey('V');
            KeyInput(VK_MENU, true);
        },
        look,                        // View open
        [] { PressKey(VK_RIGHT); },  // to Window
        look,
        [] { PressKey(VK_RIGHT); },  // wraps to File
        look,
        [] { PressKey(VK_LEFT); },  // wraps back to Window
        look,
        [] { PressKey(VK_RIGHT); },  // File again; its first item is selected
        [] { PressKey(VK_DOWN); },   // "Recent", which has a submenu
        [] { PressKey(VK_RIGHT); },  // opens the submenu, not the next entry
        look,
        [] { PressKey(VK_ESCAPE); },  // closes the submenu
        [] { PressKey(VK_ESCAPE); },  // closes the popup: keyboard selection
        look,
        [] { PressKey(VK_ESCAPE); },
        look,
    });
    EXPECT_TRUE(ran);
    ASSERT_EQ(7u, seen.size());
    // seen[1] to seen[3] check Right from View to Window, Right wrapping to File, and Left
    // wrapping back to Window. seen[4] has File's popup plus the Recent submenu, so two popups.
    const int file = EntryItem(0), view = EntryItem(1), window = EntryItem(2);
    const int tracking = CUVMenuBar::stateTracking;
    EXPECT_EQ(tracking, seen[0].state);
    EXPECT_EQ(view, seen[0].open);
    EXPECT_EQ(1, seen[0].popups);
    EXPECT_EQ(window, seen[1].open);
    EXPECT_EQ(file, seen[2].open);
    EXPECT_EQ(window, seen[3].open);
    EXPECT_EQ(file, seen[4].open);
    EXPECT_EQ(2, seen[4].popups);
    // After two Escapes no popup is left, but File stays hot in keyboard selection. The third
    // Escape gives idle.
    EXPECT_EQ(CUVMenuBar::stateKeyboard, seen[5].state);
    EXPECT_EQ(0, seen[5].popups);
    EXPECT_EQ(file, seen[5].hot);
    EXPECT_EQ(CUVMenuBar::stateIdle, seen[6].state);
}

TEST_F(MenuBarTest, MnemonicInKeyboardSelectionChoosesACommand)
{
    // F10 enters keyboard selection, F opens File by its mnemonic, and N picks New in the open
    // popup. The command arrives after the menu loop ends, hence the wait that follows.
    int open = -2;
    const bool ran = RunSteps({
        [] { PressKey(VK_F10); },
        [] { PressKey('F'); },
        [&] { open = bar.m_nOpenItem; },
        [] { PressKey('N'); },  // File > New
        [] {},
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(EntryItem(0), open);
    EXPECT_TRUE(PumpUntil([&] { return !frame->commands.empty(); }));
    ASSERT_FALSE(frame->commands.empty());
    EXPECT_EQ(kFrameCommand, frame->commands.back());
}

TEST_F(MenuBarTest, HoverSwitchesThePopupAndAClickOnTheOpenEntryClosesIt)
{
    std::vector<int> open;
    const int file = EntryItem(0), view = EntryItem(1), window = EntryItem(2);
    // A click opens File. Moving onto Window and then View switches the open popup with no click,
    // and a click on the open View entry closes it, so the last record is a popup count of 0.
    const bool ran = RunSteps({
                                  [&] {
                                      MouseTo(ItemCentre(file));
                                      MouseButton(MOUSEEVENTF_LEFTDOWN);
                                      MouseButton(MOUSEEVENTF_LEFTUP);
                                  },
                                  [&] { open.push_back(bar.m_nOpenItem); },
                                  [&] { MouseTo(ItemCentre(window)); },
                                  [&] { open.push_back(bar.m_nOpenItem); },
                                  [&] { MouseTo(ItemCentre(view)); },
                                  [&] { open.push_back(bar.m_nOpenItem); },
                                  [&] {
                                      MouseButton(MOUSEEVENTF_LEFTDOWN);
                                      MouseButton(MOUSEEVENTF_LEFTUP);
                                  },
                                  [&] { open.push_back(OpenPopupCount()); },
                              },
                              300);
    EXPECT_TRUE(ran);
    EXPECT_EQ((std::vector<int>{file, window, view, 0}), open);
    EXPECT_FALSE(bar.m_bHoverTimer);  // no hidden commands: nothing to show on hover
    EXPECT_EQ(CUVMenuBar::stateIdle, bar.m_nState);
}

TEST_F(MenuBarTest, HotAndOpenEntriesAtKnownPixels)
{
    // Each look gives the colour expected at View's top-left corner while it is hot and while it
    // is open.
    struct Case {
        const char* name;
        BOOL xp;
        COLORREF hotCorner, openCorner;
    } cases[] = {
        {"classic", FALSE, GetUVColor(COLOR_BTNHIGHLIGHT), GetUVColor(COLOR_BTNSHADOW)},
        {"XP", TRUE, GetUVColor(COLOR_HIGHLIGHT), GetUVColor(43)},
    };
    const int view = EntryItem(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The look is a global switch. The bar is given its loaded menu again after each change.
        uvAfxData.m_bXPLook = c.xp;
        bar.SetMenu(nullptr, nullptr);
        // The screen rectangle is read once. Its top-left corner and the point two pixels in from
        // the bottom-left are the pixels sampled.
        const RECT rect = ItemScreenRect(view);
        const POINT corner{rect.left, rect.top};
        MouseTo(ItemCentre(view));
        EXPECT_TRUE(PumpUntil([&] { return bar.m_nHotItem == view; }));
        // Painting can lag behind the change of hot item, so the pixel is polled. A failure shows
        // the colour read.
        EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(corner) == c.hotCorner; })) << ScreenPixel(corner);
        if (c.xp) {
            EXPECT_EQ(GetUVColor(31), ScreenPixel(POINT{rect.left + 2, rect.bottom - 2}));
        }
        COLORREF openCorner = 0, openInside = 0;
        RunSteps({
            [&] {
                MouseButton(MOUSEEVENTF_LEFTDOWN);
                MouseButton(MOUSEEVENTF_LEFTUP);
            },
            [&] {
                openCorner = ScreenPixel(corner);
                openInside = ScreenPixel(POINT{rect.left + 2, rect.bottom - 2});
            },
            [] { PressKey(VK_ESCAPE); },
            [] { PressKey(VK_ESCAPE); },
        });
        EXPECT_EQ(c.openCorner, openCorner);
        if (c.xp) {
            EXPECT_EQ(GetUVColor(30), openInside);
        }
        // Moves the pointer well away from the bar and lets it repaint before the next look.
        MouseTo(POINT{5, 1000});
        PumpInput(50);
    }
}

TEST_F(MenuBarTest, FloatingNarrowBarPutsEachEntryOnItsOwnRow)
{
    // Floated, then fitted to a width of 10, too narrow for two entries side by side. Every
    // visible entry but the last gets a row break, and the height is three menu rows.
    frame->FloatControlBar(&bar, POINT{300, 300});
    PumpInput(50);
    ASSERT_TRUE(bar.IsFloating());
    bar.FitItems(10, TRUE);
    const std::vector<int> visible = bar.VisibleItems();
    ASSERT_EQ(3u, visible.size());
    for (size_t k = 0; k + 1 < visible.size(); ++k)
        EXPECT_TRUE(bar.m_items[static_cast<size_t>(visible[k])]->m_bRowBreak) << k;
    EXPECT_EQ(3 * GetSystemMetrics(SM_CYMENU), bar.MeasureItems(TRUE).cy);
}

TEST_F(MenuBarTest, PopupsDropFromTheItemUnlessTheBarFloatsInAFrameOfItsOwn)
{
    // As the program's menu bar stands: created in the frame and laid out by it, in no dock bar.
    CUVMenuBar standing;
    // Created straight in the frame with CreateEx rather than docked, as the program's own bar is.
    ASSERT_TRUE(
        standing.CreateEx(frame, kUVMenuBarControlStyle, kUVMenuBarWindowStyle, RECT{0, 3, 0, 3}, IDW_UV_MENUBAR + 1));
    // For an item at 140,110 to 180,130, a bar in its frame or docked at the top gives an origin
    // of (140, 129): the item's left edge and its bottom minus one, overlapping the item's last
    // row.
    const RECT item{140, 110, 180, 130};
    // Parks the pointer at a known place, because a bar floating in a frame of its own drops the
    // popup at the cursor instead.
    MouseTo(POINT{600, 500});
    PumpInput(20);
    struct Case {
        const char* name;
        CUVMenuBar* bar;
        POINT origin;
    };
    for (const Case& c : {Case{"standing in its frame", &standing, POINT{140, 129}},
                          Case{"docked at the top", &bar, POINT{140, 129}}}) {
        TPMPARAMS params{};
        UINT flags = TPM_VERTICAL;
        const POINT at = c.bar->GetPopupPosition(item, &params, &flags);
        EXPECT_EQ(c.origin.x, at.x) << c.name;
        EXPECT_EQ(c.origin.y, at.y) << c.name;
    }
    frame->FloatControlBar(&bar, POINT{300, 300});
    PumpInput(50);
    ASSERT_TRUE(bar.IsFloating());
    TPMPARAMS params{};
    UINT flags = TPM_VERTICAL;
    POINT cursor{};
    ::GetCursorPos(&cursor);
    // The result must equal the cursor position read just before the call.
    const POINT at = bar.GetPopupPosition(item, &params, &flags);
    EXPECT_EQ(cursor.x, at.x) << "floating in a frame of its own";
    EXPECT_EQ(cursor.y, at.y);
}

TEST_F(MenuBarTest, HoverTimerEndsWithTheTrackingAndTheFrameStaysActiveMeanwhile)
{
    // A hidden command gives the bar something to show on hover, so its hover timer can start,
    // unlike in the hover test, where nothing is hidden.
    bar.HideCommand(kFrameCommand);
    const int file = EntryItem(0);
    BOOL timerWhileOpen = FALSE;
    BOOL activeWhileOpen = FALSE;
    const bool ran = RunSteps({
                                  [&] {
                                      MouseTo(ItemCentre(file));
                                      MouseButton(MOUSEEVENTF_LEFTDOWN);
                                      MouseButton(MOUSEEVENTF_LEFTUP);
                                  },
                                  [&] {
                                      // A two-pixel move keeps the pointer on the open File entry,
                                      // where it rests while the timer runs.
                                      POINT beside = ItemCentre(file);
                                      beside.x += 2;
                                      MouseTo(beside);
                                  },
                                  [&] {
                                      timerWhileOpen = bar.m_bHoverTimer;
                                      // Sent while the popup is open. Telling the frame it is
                                      // inactive must not clear the bar's active flag.
                                      frame->SendMessage(WM_NCACTIVATE, FALSE, 0);
                                      activeWhileOpen = bar.m_bActive;
                                  },
                                  [&] { PressKey(VK_ESCAPE); },
                                  [&] { PressKey(VK_ESCAPE); },
                              },
                              300);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(timerWhileOpen) << "the pointer rests on the open entry";
    EXPECT_TRUE(activeWhileOpen) << "a popup of the bar keeps the frame active";
    EXPECT_FALSE(bar.m_bHoverTimer);
    // KillTimer returns FALSE when the frame has no timer with that id, so this checks that the
    // bar's timer ended with the tracking.
    EXPECT_FALSE(KillTimer(*frame, CUVMenuBar::kHoverTimer)) << "no timer left running on the frame";
    // The same message with no popup open: now m_bActive follows it.
    frame->SendMessage(WM_NCACTIVATE, FALSE, 0);
    EXPECT_FALSE(bar.m_bActive) << "without a popup the frame's own state counts";
}

// Each key-state question is a round trip to the window server under Wine, which the sound
// threads wait on too, and a playing mix sends the frame forty timer messages a second: the
// frame's pre-translation of what is not a key or a button asks none.
TEST_F(MenuBarTest, AsksTheKeyboardOnlyAboutKeysAndButtons)
{
    // Counting runs from here until the end of the test, when the destructor restores the import
    // slot.
    KeyStateQuestions questions;
    ASSERT_TRUE(questions.Installed());
    // Non-key messages sent through PreTranslateMessage must leave the count at zero.
    for (UINT message : {UINT{WM_TIMER}, UINT{WM_PAINT}, UINT{WM_NULL}, UINT{WM_MOUSEMOVE}, UINT{WM_USER + 1}}) {
        MSG msg{frame->m_hWnd, message, 0, 0, 0, {}};
        EXPECT_FALSE(frame->PreTranslateMessage(&msg)) << message;
        EXPECT_EQ(0, questions.Count()) << message;
    }
    // A key still is: Alt alone enters keyboard selection.
    PressKey(VK_MENU);
    EXPECT_TRUE(PumpUntil([&] { return bar.m_nState == CUVMenuBar::stateKeyboard; }));
    // Shows that the hook counts at all: a key does ask.
    EXPECT_GT(questions.Count(), 0);
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return bar.m_nState == CUVMenuBar::stateIdle; }));
}

TEST_F(MenuBarTest, TheMenuItLoadedGoesWithTheBar)
{
    // The second bar lives only in the block below. Once it is destroyed, the menu it loaded must
    // be gone too.
    HMENU loaded = nullptr;
    {
        CUVMenuBar second;
        ASSERT_TRUE(second.Create(frame, kUVMenuBarWindowStyle, IDW_UV_MENUBAR + 1));
        ASSERT_TRUE(second.LoadMenuBar(kFrameMenu));
        loaded = second.GetLoadedMenu();
        ASSERT_TRUE(IsMenu(loaded));
    }
    // IsMenu reports FALSE for the handle once that menu has been destroyed.
    EXPECT_FALSE(IsMenu(loaded));
}

}  // namespace
