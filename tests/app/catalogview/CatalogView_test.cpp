// The catalog view in this process, in a frame of its own over recording stand-ins of the engine
// services: rows asked as the list draws them, search and category boxes, sorting, deleting, the
// clipboard and drops. Input goes through the windows' own messages (characters to the search
// box's edit, clicks on the header, the commands as menus and keys send them), and what the view
// stored is read back with Wine's reg.exe.
#include "app/document/BrennockDoc.h"
#include "app/catalogview/CatalogView.h"
#include "app/transfer/ItemIdFormats.h"
#include "app/document/UiUpdateHint.h"
#include "app/dialogs/DialogIds.h"
#include "app/look/ColorScheme.h"
#include "app/resource.h"
#include "classlib/ui/FrameWnd.h"
#include "tests/app/catalogview/CatalogViewFakes.h"
#include "tests/app/dialogs/DialogTestApp.h"
#include "tests/support/DialogScript.h"
#include "tests/support/DragInput.h"
#include "tests/support/Programs.h"
#include "toolkit/controls/combo/FlatComboBox.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <shlobj.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using Calls = std::vector<std::wstring>;

class TestDoc : public CBrennockDoc {
public:
    void Use(IBrennock* engine) { m_pEngine = ComPtr<IBrennock>::copy(engine); }
};

// A frame whose keys go through an accelerator table as the program's frame's do.
class TestFrame : public CFrameWnd {
public:
    HACCEL accelerators = nullptr;
    BOOL PreTranslateMessage(MSG* msg) override
    {
        return accelerators && ::TranslateAcceleratorW(m_hWnd, accelerators, msg);
    }
};

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!CWnd::WalkPreTranslateTree(nullptr, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

// A REG_DWORD of the profile's "Settings" as reg.exe reads it ("" when missing).
std::string StoredSetting(const wchar_t* value)
{
    std::string output;
    const std::wstring command =
        std::wstring(L"reg.exe query \"HKCU\\") + kDialogTestProfileKey + L"\\Settings\" /v \"" + value + L"\"";
    if (RunProgram(command, &output, 20000) != 0)
        return {};
    const size_t type = output.find("REG_DWORD");
    if (type == std::string::npos)
        return {};
    std::string data = output.substr(type + 9);
    data.erase(0, data.find_first_not_of(" \t"));
    return data.substr(0, data.find_first_of("\r\n"));
}

// Whether the row's rectangle is waiting to be painted.
bool RowIsInvalid(CSortListCtrl& list, int row)
{
    RECT bounds{}, invalid{}, both{};
    return list.GetItemRect(row, &bounds, LVIR_BOUNDS) && ::GetUpdateRect(list.m_hWnd, &invalid, FALSE) &&
           ::IntersectRect(&both, &invalid, &bounds);
}

class CatalogViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, kDialogTestProfileKey);
        g_colorScheme.ComputeColors();
    }
    void TearDown() override
    {
        if (m_frame)
            m_frame->DestroyWindow();
        RegDeleteTreeW(HKEY_CURRENT_USER, kDialogTestProfileKey);
    }

    // The view in a shown frame, its rows those of the display list.
    void Open(int items = 0)
    {
        for (int i = 0; i < items; ++i) {
            wchar_t title[32];
            swprintf(title, 32, L"Song %03d", i);
            m_engine.items.AddItem(static_cast<DWORD>(100 + i), title, L"Artist");
        }
        m_doc.Use(&m_engine);
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CCatalogView);
        context.m_pCurrentDoc = &m_doc;
        m_frame = new TestFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, L"Catalog view test", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    RECT{40, 40, 640, 440}, nullptr, nullptr, 0, &context));
        context.m_pCurrentFrame = m_frame;
        m_view =
            static_cast<CCatalogView*>(CWnd::FromHandlePermanent(::GetDlgItem(m_frame->m_hWnd, AFX_IDW_PANE_FIRST)));
        ASSERT_NE(m_view, nullptr);
        m_frame->SetActiveView(m_view);
        m_frame->RecalcLayout();
        Update(1);
        Pump();
    }
    void Update(uint32_t code, uint32_t value = 0)
    {
        CUiUpdateHint hint(code, value);
        m_doc.UpdateAllViews(nullptr, HINT_UI_UPDATE, &hint);
    }
    void Command(UINT id)
    {
        m_view->SendMessage(WM_COMMAND, id);
        Pump();
    }
    void Select(std::initializer_list<int> rows)
    {
        CSortListCtrl& list = m_view->GetListCtrl();
        list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        for (int row : rows)
            list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        Pump();
    }
    std::vector<DWORD> Selection() const
    {
        std::vector<DWORD> ids;
        for (INT_PTR i = 0; i < m_view->GetSelection().GetCount(); ++i)
            ids.push_back(m_view->GetSelection().ElementAt(i));
        return ids;
    }
    void SetStored(const wchar_t* value, DWORD data)
    {
        TheDialogTestApp().WriteProfileInt(L"Settings", value, static_cast<int>(data));
    }

    ViewEngine m_engine;
    TestDoc m_doc;
    TestFrame* m_frame = nullptr;
    CCatalogView* m_view = nullptr;
};

}  // namespace

TEST_F(CatalogViewTest, RowTextIsCutToTheListsBuffer)
{
    Open();
    const std::wstring longTitle(300, L'x');
    m_engine.items.AddItem(1, L"Short");
    m_engine.items.AddItem(2, L"Exactly7");
    m_engine.items.AddItem(3, longTitle);
    Update(1);
    struct Case {
        int row;
        int bufferChars;
        std::wstring expected;
    } cases[] = {
        {0, 16, L"Short"}, {1, 8, L"Exactly"}, {1, 9, L"Exactly7"}, {2, 10, L"xxxxxxxxx"}, {2, 1, L""},
    };
    for (const Case& c : cases) {
        wchar_t buffer[32];
        wmemset(buffer, L'#', 32);
        LVITEMW item{};
        item.iSubItem = 0;  // the first column, TITLE
        item.pszText = buffer;
        item.cchTextMax = c.bufferChars;
        m_view->GetListCtrl().SendMessage(LVM_GETITEMTEXTW, c.row, reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(std::wstring(buffer), c.expected) << c.row << " in " << c.bufferChars;
        EXPECT_EQ(buffer[c.bufferChars], L'#') << "nothing written past the buffer";
    }
}

TEST_F(CatalogViewTest, EveryKeystrokeInTheSearchBoxFiltersAndItsKeysStayWithIt)
{
    // Were Del to reach the frame, the delete would run at once, without a question.
    SetStored(L"Catalog Delete Repeat", 1);
    Open(3);
    ACCEL keys[] = {{FVIRTKEY, VK_DELETE, static_cast<WORD>(ID_EDIT_CLEAR)},
                    {FVIRTKEY | FCONTROL, 'A', static_cast<WORD>(ID_EDIT_SELECT_ALL)}};
    m_frame->accelerators = CreateAcceleratorTableW(keys, 2);
    HWND edit = GetWindow(m_view->GetSearchBox().m_hWnd, GW_CHILD);
    ASSERT_NE(edit, nullptr);
    SetFocus(edit);
    for (wchar_t ch : std::wstring(L"s03"))
        SendMessageW(edit, WM_CHAR, ch, 1);
    Pump();
    EXPECT_EQ(m_engine.items.calls, (Calls{L"SetFilterText s", L"SetFilterText s0", L"SetFilterText s03"}));

    // Home, then Del through the thread's queue: the frame's accelerator must not take it.
    m_engine.items.calls.clear();
    PostMessageW(edit, WM_KEYDOWN, VK_HOME, 1);
    PostMessageW(edit, WM_KEYDOWN, VK_DELETE, 1);
    Pump();
    wchar_t text[16] = L"";
    GetWindowTextW(edit, text, 16);
    EXPECT_STREQ(text, L"03");
    EXPECT_TRUE(m_engine.catalog.calls.empty()) << "Del reached the catalog instead of the search text";
    EXPECT_EQ(m_engine.items.calls, (Calls{L"SetFilterText 03"}));

    // Leaving the box keeps the text among its entries, once.
    SetFocus(m_view->GetListCtrl().m_hWnd);
    SetFocus(edit);
    SetFocus(m_view->GetListCtrl().m_hWnd);
    Pump();
    EXPECT_EQ(m_view->GetSearchBox().GetCount(), 1);
    DestroyAcceleratorTable(m_frame->accelerators);
    m_frame->accelerators = nullptr;
}

// The rows a search keystroke or a header click leaves are on the screen once the input has been
// handled: the list's update is taken from its queue at once, not at the frame's next pump tick.
TEST_F(CatalogViewTest, ASearchOrASortIsOnTheScreenWhenItsInputHasBeenHandled)
{
    Open(30);
    CSortListCtrl& list = m_view->GetListCtrl();
    HWND edit = GetWindow(m_view->GetSearchBox().m_hWnd, GW_CHILD);
    ASSERT_NE(edit, nullptr);
    SetFocus(edit);
    Pump();
    RECT invalid{};
    SendMessageW(edit, WM_CHAR, L'1', 1);
    EXPECT_EQ(list.GetItemCount(), 12) << "Song 001, 010 to 019 and 021";
    EXPECT_FALSE(::GetUpdateRect(list.m_hWnd, &invalid, FALSE)) << "the filtered rows wait for a paint";

    HWND header = list.GetHeaderCtrl();
    RECT title{};
    Header_GetItemRect(header, 0, &title);
    const LPARAM at = MAKELPARAM((title.left + title.right) / 2, (title.top + title.bottom) / 2);
    for (const wchar_t* first : {L"Song 001", L"Song 021"}) {
        SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(header, WM_LBUTTONUP, 0, at);
        EXPECT_FALSE(::GetUpdateRect(list.m_hWnd, &invalid, FALSE)) << "the sorted rows wait for a paint";
        EXPECT_EQ(list.GetItemText(0, 0), CString(first));
        Pump();
    }
}

// Fault: the list kept its selection by row number, so after a search the selected row held
// another item, and Preview, Delete and Properties acted on that one. The selection follows the
// items: those still shown stay selected, the others drop out, and the previewer hears the item.
TEST_F(CatalogViewTest, TheSelectionFollowsItsItemsWhenASearchChangesTheRows)
{
    SetStored(L"Catalog Delete Repeat", 1);
    Open();
    for (const auto& [id, title] : std::vector<std::pair<DWORD, std::wstring>>{
             {100, L"alpha"}, {101, L"beta"}, {102, L"gamma"}, {103, L"delta"}, {104, L"zeta"}})
        m_engine.items.AddItem(id, title);
    Update(1);
    struct Case {
        const wchar_t* search;
        std::vector<int> selectedRows;  // before the search
        std::vector<DWORD> selectedAfter;
        int focusedRowAfter;
    } cases[] = {
        {L"ta", {1}, {101}, 0},          // beta moves up; delta comes under its row
        {L"ta", {1, 4}, {101, 104}, 0},  // beta and zeta: rows 0 and 2
        {L"ta", {0, 2}, {}, -1},         // alpha and gamma are not shown: nothing stays selected
        {L"elt", {3}, {103}, 0},         // delta
    };
    CComboBox& search = m_view->GetSearchBox();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "search " << std::wstring(c.search).size() << " chars, first row "
                                        << c.selectedRows.front());
        search.SetWindowText(L"");
        m_view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEARCH_BOX, CBN_EDITCHANGE),
                            reinterpret_cast<LPARAM>(search.m_hWnd));
        Select({});
        for (int row : c.selectedRows)
            m_view->GetListCtrl().SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        Pump();
        m_engine.previewer.calls.clear();

        search.SetWindowText(c.search);
        // The view takes the list's code 2 from its queue at once, as it does the engine's.
        m_view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEARCH_BOX, CBN_EDITCHANGE),
                            reinterpret_cast<LPARAM>(search.m_hWnd));
        Pump();
        EXPECT_EQ(Selection(), c.selectedAfter);
        EXPECT_EQ(m_view->GetListCtrl().GetNextItem(-1, LVNI_FOCUSED), c.focusedRowAfter);
        if (c.selectedAfter.empty())
            EXPECT_TRUE(m_engine.previewer.calls.empty());
        else
            EXPECT_EQ(m_engine.previewer.calls, (Calls{L"SetItem " + std::to_wstring(c.selectedAfter.front())}));
    }
    // Delete acts on the item the person sees selected.
    m_engine.catalog.calls.clear();
    Command(ID_EDIT_CLEAR);
    EXPECT_EQ(m_engine.catalog.calls, (Calls{L"DeleteItems 103 files=0"}));
}

// Both boxes are the toolkit's flat combo box: each raises its border while it has the focus and
// lowers it when the focus leaves, though the view hears of the same focus changes.
TEST_F(CatalogViewTest, TheBoxesAreFlatAndFollowTheFocus)
{
    Open(2);
    for (CComboBox* box : {&m_view->GetCategoryBox(), &m_view->GetSearchBox()}) {
        auto* flat = dynamic_cast<CUVFlatComboBox*>(box);
        ASSERT_NE(flat, nullptr) << "the toolkit's flat combo box";
        EXPECT_TRUE(flat->m_bFlatLook);
        HWND edit = GetWindow(box->m_hWnd, GW_CHILD);
        SetFocus(edit && (GetWindowLongW(edit, GWL_STYLE) & WS_VISIBLE) ? edit : box->m_hWnd);
        Pump();
        EXPECT_TRUE(flat->m_bHasFocus) << "focused: raised";
        SetFocus(m_view->GetListCtrl().m_hWnd);
        Pump();
        EXPECT_FALSE(flat->m_bHasFocus) << "the focus left: flat again";
    }
}

TEST_F(CatalogViewTest, TheCategoryBoxListsTheCategoriesAndSetsTheCurrentOne)
{
    Open(2);
    m_engine.categories.names = {L"Ambient", L"Rock"};
    Update(5);
    CComboBox& box = m_view->GetCategoryBox();
    ASSERT_EQ(box.GetCount(), 3);
    const auto entry = [&box](int index) {
        wchar_t text[64] = L"";
        box.SendMessage(CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
        return std::wstring(text);
    };
    EXPECT_EQ(entry(0), L"(Entire Catalog)");
    EXPECT_EQ(entry(2), L"Rock");
    const auto choose = [&](int index) {
        box.SetCurSel(index);
        m_view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CATEGORY_BOX, CBN_SELENDOK),
                            reinterpret_cast<LPARAM>(box.m_hWnd));
    };
    choose(2);
    choose(0);
    EXPECT_EQ(m_engine.categories.calls, (Calls{L"SetCurrentCategory Rock", L"SetCurrentCategory "}));

    // The engine changes the current category: the box follows it and the search starts afresh.
    m_view->GetSearchBox().SetWindowText(L"old search");
    m_engine.categories.current = L"Ambient";
    Update(6);
    EXPECT_EQ(box.GetCurSel(), 1);
    EXPECT_EQ(::GetWindowTextLengthW(m_view->GetSearchBox().m_hWnd), 0);
    // A rebuilt box keeps the chosen entry while it is still there.
    m_engine.categories.names = {L"Acid", L"Ambient", L"Rock"};
    Update(5);
    EXPECT_EQ(entry(box.GetCurSel()), L"Ambient");
}

// Esc and Enter in the category box's open list, with the frame's keys of the same name in its
// accelerators (as the program's frame has them): Esc closes the list and leaves the category as
// it was; Enter closes it and takes the highlighted category.
TEST_F(CatalogViewTest, EscAndEnterCloseTheCategoryListBeforeTheFramesKeys)
{
    Open(2);
    m_engine.categories.names = {L"Ambient", L"Rock"};
    Update(5);
    ACCEL keys[] = {{FVIRTKEY, VK_RETURN, static_cast<WORD>(ID_EDIT_SELECT_ALL)},
                    {FVIRTKEY, VK_ESCAPE, static_cast<WORD>(ID_EDIT_SELECT_ALL)}};
    m_frame->accelerators = CreateAcceleratorTableW(keys, 2);
    CComboBox& box = m_view->GetCategoryBox();
    const auto dropped = [&box] { return box.SendMessage(CB_GETDROPPEDSTATE) != 0; };
    SetFocus(box.m_hWnd);
    box.SendMessage(CB_SHOWDROPDOWN, TRUE);
    Pump();
    ASSERT_TRUE(dropped());
    PostMessageW(box.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
    Pump();
    EXPECT_FALSE(dropped()) << "Esc left the list open";
    EXPECT_EQ(box.GetCurSel(), 0);
    EXPECT_TRUE(m_engine.categories.calls.empty()) << "Esc changed the category";

    box.SendMessage(CB_SHOWDROPDOWN, TRUE);
    Pump();
    ASSERT_TRUE(dropped());
    PostMessageW(box.m_hWnd, WM_KEYDOWN, VK_DOWN, 1);
    PostMessageW(box.m_hWnd, WM_KEYDOWN, VK_RETURN, 1);
    Pump();
    EXPECT_FALSE(dropped()) << "Enter left the list open";
    EXPECT_EQ(box.GetCurSel(), 1);
    ASSERT_FALSE(m_engine.categories.calls.empty()) << "Enter did not take the highlighted category";
    EXPECT_EQ(m_engine.categories.calls.back(), L"SetCurrentCategory Ambient");
    DestroyAcceleratorTable(m_frame->accelerators);
    m_frame->accelerators = nullptr;
}

// A pane made lower than its top bar and preview bar together: the preview bar never covers the
// top bar (its picture names the pane); the list has no room left, not a negative one.
TEST_F(CatalogViewTest, ALowPaneKeepsThePreviewBarOffTheTopBar)
{
    Open(2);
    ASSERT_TRUE(m_view->IsPreviewBarShown());
    for (const int height : {200, 40, 30, 10}) {
        SCOPED_TRACE(height);
        ::SetWindowPos(m_view->m_hWnd, nullptr, 0, 0, 300, height, SWP_NOMOVE | SWP_NOZORDER);
        Pump();
        RECT bar{};
        ::GetWindowRect(m_view->GetPreviewBar().m_hWnd, &bar);
        ::MapWindowPoints(nullptr, m_view->m_hWnd, reinterpret_cast<POINT*>(&bar), 2);
        EXPECT_GE(bar.top, m_view->GetTopBarHeight()) << "the preview bar covers the top bar";
        RECT list{};
        ::GetWindowRect(m_view->GetListCtrl().m_hWnd, &list);
        EXPECT_GE(list.bottom, list.top);
    }
}

TEST_F(CatalogViewTest, ASecondSortKeepsTheSelectedRowWhereItWas)
{
    Open(200);
    CSortListCtrl& list = m_view->GetListCtrl();
    list.EnsureVisible(120, FALSE);
    Select({110});
    ASSERT_EQ(Selection(), (std::vector<DWORD>{210}));
    CRect before;
    list.GetItemRect(110, &before, LVIR_BOUNDS);

    HWND header = list.GetHeaderCtrl();
    RECT title{};
    Header_GetItemRect(header, 0, &title);
    const LPARAM at = MAKELPARAM((title.left + title.right) / 2, (title.top + title.bottom) / 2);
    for (int click = 0; click < 2; ++click) {
        SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(header, WM_LBUTTONUP, 0, at);
        Pump();
    }
    EXPECT_EQ(m_engine.items.calls, (Calls{L"Sort 1 ascending", L"Sort 1 descending"}));
    wchar_t artist[16] = L"";
    LVITEMW cell{};
    cell.iSubItem = 1;  // the second column, ARTIST
    cell.pszText = artist;
    cell.cchTextMax = 16;
    list.SendMessage(LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&cell));
    EXPECT_STREQ(artist, L"Artist") << "the second column's text is not the artist";
    const int row = 199 - 110;
    EXPECT_EQ(Selection(), (std::vector<DWORD>{210}));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), row);
    CRect after;
    list.GetItemRect(row, &after, LVIR_BOUNDS);
    EXPECT_EQ(after.top, before.top) << "the selected row moved on screen";
    EXPECT_EQ(StoredSetting(L"Catalog Sort Column"), "0x0");
    EXPECT_EQ(StoredSetting(L"Catalog Sort Ascending"), "0x0");
}

// Code 4 (an item changed) repaints the item's row when it is on the screen and leaves the list
// untouched for an item scrolled out of view.
TEST_F(CatalogViewTest, AChangedItemRepaintsItsRowOnlyWhileItIsShown)
{
    Open(200);
    CSortListCtrl& list = m_view->GetListCtrl();
    list.EnsureVisible(120, FALSE);
    Pump();
    const int top = list.GetTopIndex();
    ASSERT_GT(top, 0);
    ASSERT_LT(top + list.GetCountPerPage(), 199);
    struct Case {
        const char* what;
        int row;
        bool repainted;
    };
    const Case cases[] = {
        {"a row on the screen", top + 2, true},
        {"the first row, above the screen", 0, false},
        {"the last row, below the screen", 199, false},
    };
    for (const Case& c : cases) {
        ::UpdateWindow(list.m_hWnd);
        Update(4, static_cast<uint32_t>(100 + c.row));
        RECT dirty{};
        const bool repainted = ::GetUpdateRect(list.m_hWnd, &dirty, FALSE) != FALSE;
        EXPECT_EQ(repainted, c.repainted) << c.what;
        if (repainted) {
            CRect row;
            list.GetItemRect(c.row, &row, LVIR_BOUNDS);
            EXPECT_LE(dirty.top, row.top) << c.what;
            EXPECT_GE(dirty.bottom, row.bottom) << c.what;
        }
    }
}

// Fault: the sort column was kept as a column position, so after a column was shown or hidden the
// arrow went to another column or vanished, and a click on another column sorted it descending.
// The sort stays with its column: the arrow follows it, and a new column always sorts ascending.
TEST_F(CatalogViewTest, TheSortStaysWithItsColumnWhileColumnsAreShownOrHidden)
{
    Open(3);
    CSortListCtrl& list = m_view->GetListCtrl();
    const auto title = [](UINT id) {
        CString text;
        text.LoadString(id);
        return text;
    };
    const auto position = [&](UINT id) {
        HWND header = list.GetHeaderCtrl();
        for (int i = 0; i < Header_GetItemCount(header); ++i) {
            wchar_t text[64] = L"";
            HDITEMW item{};
            item.mask = HDI_TEXT;
            item.pszText = text;
            item.cchTextMax = 64;
            if (Header_GetItem(header, i, &item) && title(id) == text)
                return i;
        }
        return -1;
    };
    const auto click = [&](UINT id) {
        HWND header = list.GetHeaderCtrl();
        RECT rect{};
        Header_GetItemRect(header, position(id), &rect);
        const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(header, WM_LBUTTONUP, 0, at);
        Pump();
    };
    enum Action { kClick, kHide, kShow };
    struct Step {
        Action action;
        UINT column;
        const wchar_t* sorted;  // the engine's sort after a click
        UINT arrow;             // the column that shows the arrow, 0: none
        bool ascending;
    } steps[] = {
        {kClick, IDS_COLUMN_BPM, L"Sort 256 ascending", IDS_COLUMN_BPM, true},
        {kHide, IDS_COLUMN_TITLE, nullptr, IDS_COLUMN_BPM, true},
        {kClick, IDS_COLUMN_ALBUM, L"Sort 2 ascending", IDS_COLUMN_ALBUM, true},
        {kClick, IDS_COLUMN_ALBUM, L"Sort 2 descending", IDS_COLUMN_ALBUM, false},
        {kShow, IDS_COLUMN_TITLE, nullptr, IDS_COLUMN_ALBUM, false},
        {kShow, IDS_COLUMN_YEAR, nullptr, IDS_COLUMN_ALBUM, false},
        {kHide, IDS_COLUMN_ALBUM, nullptr, 0, false},
        {kClick, IDS_COLUMN_ARTIST, L"Sort 4 ascending", IDS_COLUMN_ARTIST, true},
        {kShow, IDS_COLUMN_ALBUM, nullptr, IDS_COLUMN_ARTIST, true},
        {kClick, IDS_COLUMN_ARTIST, L"Sort 4 descending", IDS_COLUMN_ARTIST, false},
    };
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "step " << index++);
        m_engine.items.calls.clear();
        if (step.action == kClick)
            click(step.column);
        else if (step.action == kHide)
            list.HideColumn(title(step.column));
        else
            list.ShowColumn(title(step.column));
        EXPECT_EQ(m_engine.items.calls, step.sorted ? Calls{step.sorted} : Calls{});
        EXPECT_EQ(list.GetFlatHeader().GetSortColumn(), step.arrow ? position(step.arrow) : -1);
        EXPECT_EQ(list.GetSortColumn(), step.arrow ? position(step.arrow) : -1);
        EXPECT_EQ(list.GetFlatHeader().IsSortAscending() != FALSE, step.ascending);
    }
    // The stored column names the table's ARTIST whichever columns are shown.
    EXPECT_EQ(StoredSetting(L"Catalog Sort Column"), "0x1");
    EXPECT_EQ(StoredSetting(L"Catalog Sort Ascending"), "0x0");
}

TEST_F(CatalogViewTest, TheStoredSortIsAppliedOnlyWhenItNamesAColumn)
{
    struct Case {
        DWORD column;
        DWORD ascending;
        Calls expected;
    } cases[] = {
        {1, 0, {L"Sort 4 descending"}},
        {4, 1, {L"Sort 1024 ascending"}},
        {5, 1, {L"Sort 16 ascending"}},  // YEAR, not shown: the rows keep the order they had
        {7, 0, {L"Sort 8 descending"}},
        {42, 1, {}},
        {0xFFFFFFFF, 1, {}},
    };
    for (const Case& c : cases) {
        SetStored(L"Catalog Sort Column", c.column);
        SetStored(L"Catalog Sort Ascending", c.ascending);
        Open(3);
        m_view->ApplyStoredSort();
        EXPECT_EQ(m_engine.items.calls, c.expected) << "stored column " << c.column;
        m_engine.items.calls.clear();
        m_engine.items.all.clear();
        m_frame->DestroyWindow();
        m_frame = nullptr;
    }
    EXPECT_EQ(StoredSetting(L"Catalog Sort Column"), "0xffffffff") << "a refused value is left as it was";
}

TEST_F(CatalogViewTest, DeleteAsksUnlessToldNotToAgain)
{
    Open(5);
    Select({1, 3});
    {
        DialogScript once({{L"Catalog Delete Options", [](HWND d) { Click(d, IDOK); }}});
        Command(ID_EDIT_CLEAR);
        EXPECT_TRUE(once.Done());
    }
    EXPECT_EQ(m_engine.catalog.calls, (Calls{L"DeleteItems 101 103 files=0"}));
    EXPECT_TRUE(Selection().empty()) << "the deleted rows stay selected";
    EXPECT_EQ(StoredSetting(L"Catalog Delete Repeat"), "");

    Select({4});
    {
        DialogScript remember({{L"Catalog Delete Options", [](HWND d) {
                                    Click(d, IDC_DELETE_FILE_TOO);
                                    Click(d, IDC_DELETE_DONT_ASK);
                                    Click(d, IDOK);
                                }}});
        Command(ID_EDIT_CLEAR);
        EXPECT_TRUE(remember.Done());
    }
    EXPECT_EQ(StoredSetting(L"Catalog Delete Repeat"), "0x1");
    EXPECT_EQ(StoredSetting(L"Catalog Delete Music File"), "0x1");
    Select({0});
    {
        DialogScript none({});
        Command(ID_EDIT_CLEAR);
        EXPECT_FALSE(none.SawCaption(L"Catalog Delete Options"));
    }
    EXPECT_EQ(m_engine.catalog.calls,
              (Calls{L"DeleteItems 101 103 files=0", L"DeleteItems 104 files=1", L"DeleteItems 100 files=1"}));
}

// Fault: a cut deleted the music files when "delete the file" was the stored answer, and left the
// ids of deleted items on the clipboard, which nothing could paste. Whatever the stored answer, a
// cut asks nothing, keeps the files, and leaves them on the clipboard for the catalog's Paste.
TEST_F(CatalogViewTest, CutKeepsTheFilesWhateverTheStoredDeleteChoiceAndPastesBack)
{
    struct Case {
        DWORD repeat;
        DWORD deleteFile;
    } cases[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "repeat " << c.repeat << ", delete file " << c.deleteFile);
        SetStored(L"Catalog Delete Repeat", c.repeat);
        SetStored(L"Catalog Delete Music File", c.deleteFile);
        Open(4);
        for (const auto& item : m_engine.items.all)
            item->attributes[8] = L"C:\\music\\song " + std::to_wstring(item->id) + L".mp3";
        m_engine.items.all[3]->attributes[8] = L"";  // an item without a file stays
        Select({1, 2, 3});
        {
            DialogScript none({});
            Command(ID_EDIT_CUT);
            EXPECT_FALSE(none.SawCaption(L"Catalog Delete Options"));
        }
        EXPECT_EQ(m_engine.catalog.calls, (Calls{L"DeleteItems 101 102 files=0"}));
        EXPECT_TRUE(Selection().empty());
        EXPECT_FALSE(IsClipboardFormatAvailable(RegisterClipboardFormatW(L"Carrowfold Catalog Item Ids")))
            << "ids of items the cut deleted";

        m_engine.catalog.calls.clear();
        Command(ID_EDIT_PASTE);
        EXPECT_EQ(m_engine.catalog.calls, (Calls{L"AddImportFile C:\\music\\song 101.mp3",
                                                 L"AddImportFile C:\\music\\song 102.mp3", L"StartImportFiles  1"}));
        m_engine.catalog.calls.clear();
        m_engine.items.all.clear();
        m_frame->DestroyWindow();
        m_frame = nullptr;
    }
}

// Fault: a cut removed the items even when they never reached the clipboard.
TEST_F(CatalogViewTest, CutDeletesOnlyWhatReachedTheClipboard)
{
    SetStored(L"Catalog Delete Repeat", 1);
    Open(4);
    m_engine.items.all[2]->attributes[8] = L"C:\\music\\two.mp3";
    Select({2});
    CWnd holder;
    ASSERT_TRUE(holder.CreateEx(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr));
    ASSERT_TRUE(OpenClipboard(holder.m_hWnd));
    Command(ID_EDIT_CUT);
    CloseClipboard();
    EXPECT_TRUE(m_engine.catalog.calls.empty()) << "deleted although the copy failed";
    EXPECT_EQ(Selection(), (std::vector<DWORD>{102}));
    holder.DestroyWindow();
}

namespace {

// A file list on the clipboard, as the shell puts it there.
void PutFileListOnClipboard(HWND owner, const std::vector<std::wstring>& paths)
{
    std::wstring names;
    for (const auto& path : paths)
        names += path + L'\0';
    names += L'\0';
    const size_t bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(block));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    memcpy(drop + 1, names.data(), names.size() * sizeof(wchar_t));
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    SetClipboardData(CF_HDROP, block);
    CloseClipboard();
}

}  // namespace

TEST_F(CatalogViewTest, APastedFileListIsImportedIntoTheCurrentCategory)
{
    Open(1);
    m_engine.categories.current = L"Rock";
    PutFileListOnClipboard(m_view->m_hWnd, {L"C:\\music\\one.mp3", L"C:\\music\\two words.wav"});
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(m_engine.catalog.calls, (Calls{L"AddImportFile C:\\music\\one.mp3",
                                             L"AddImportFile C:\\music\\two words.wav", L"StartImportFiles Rock 1"}));
    EXPECT_GT(m_engine.catalog.importStatus.ticks, 0) << "the import ran without its progress dialog";
}

TEST_F(CatalogViewTest, AClickIntoTheListMakesTheViewTheFramesActiveView)
{
    Open(3);
    m_frame->SetActiveView(nullptr);
    ASSERT_EQ(m_frame->GetActiveView(), nullptr);
    // What a press on the list asks before it is handled: the list passes it up to the view.
    m_view->GetListCtrl().SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(m_frame->m_hWnd),
                                      MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_EQ(m_frame->GetActiveView(), m_view) << "Ctrl+C, Del and Ctrl+A would not reach the catalog";
}

namespace {

// The newest visible popup-menu window other than `except`, waited for up to two seconds.
HWND WaitForPopupMenu(HWND except)
{
    const DWORD start = GetTickCount();
    do {
        for (HWND window = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); window;
             window = FindWindowExW(nullptr, window, L"#32768", nullptr)) {
            if (window != except && IsWindowVisible(window))
                return window;
        }
        Sleep(10);
    } while (GetTickCount() - start < 2000);
    return nullptr;
}

// What the context menu's categories popup showed while it was open.
struct CategoriesSeen {
    std::vector<std::wstring> texts;  // the popup's items, a separator as ""
    std::vector<bool> checked;        // per item
};

}  // namespace

TEST_F(CatalogViewTest, TheContextMenusCategoriesPopupTogglesTheSelectionsMembership)
{
    struct Case {
        const char* name;
        std::vector<int> rows;            // selected before the menu opens
        std::vector<DWORD> rockMembers;   // of category 0, "Rock"
        std::vector<std::wstring> texts;  // what the categories popup holds
        bool rockChecked;
        int choose;   // Down presses from "New Category..." (-1: the menu is closed)
        Calls calls;  // the category manager's calls after the choice
    };
    const Case cases[] = {
        {"nothing selected: no category items", {}, {}, {L"New Category..."}, false, -1, {}},
        {"not yet a member: added",
         {0, 2},
         {100},
         {L"New Category...", L"", L"Rock", L"Jazz"},
         false,
         1,
         {L"AddItemsToCategory Rock 100 102"}},
        {"all members: removed",
         {0, 2},
         {100, 102},
         {L"New Category...", L"", L"Rock", L"Jazz"},
         true,
         1,
         {L"RemoveItemsFromCategory Rock 100 102"}},
    };
    Open(3);
    for (const Case& c : cases) {
        m_engine.categories.names = {L"Rock", L"Jazz"};
        m_engine.categories.members = {c.rockMembers, {}};
        m_engine.categories.calls.clear();
        Select({});
        for (int row : c.rows)
            m_view->GetListCtrl().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        Pump();
        CategoriesSeen seen;
        // The menu runs its own loop on this thread; the keys come from another, as a person's would.
        std::thread person([&] {
            const HWND menu = WaitForPopupMenu(nullptr);
            if (!menu)
                return;
            const HMENU popup = reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0));
            const HMENU categories = GetSubMenu(popup, 16);
            for (int i = 0; categories && i < GetMenuItemCount(categories); ++i) {
                wchar_t text[64] = L"";
                GetMenuStringW(categories, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
                seen.texts.push_back(text);
                seen.checked.push_back((GetMenuState(categories, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) !=
                                       0);
            }
            if (c.choose < 0) {
                PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
                return;
            }
            PostMessageW(menu, WM_CHAR, L'g', 0);  // "Cate&gories" opens with its first item lit
            const HWND submenu = WaitForPopupMenu(menu);
            for (int press = 0; press < c.choose && submenu; ++press)
                PostMessageW(submenu, WM_KEYDOWN, VK_DOWN, 0);
            PostMessageW(submenu ? submenu : menu, WM_KEYDOWN, VK_RETURN, 0);
        });
        RECT list{};
        m_view->GetListCtrl().GetWindowRect(&list);
        m_view->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_view->m_hWnd),
                            MAKELPARAM(list.left + 40, list.top + 40));
        person.join();
        Pump();
        EXPECT_EQ(seen.texts, c.texts) << c.name;
        if (seen.texts.size() > 2) {
            EXPECT_EQ(seen.checked[2], c.rockChecked) << c.name;
        }
        EXPECT_EQ(m_engine.categories.calls, c.calls) << c.name;
    }
}

TEST_F(CatalogViewTest, ADragNearTheListsTopOrBottomEdgeScrollsIt)
{
    struct Case {
        const char* name;
        bool startAtEnd;  // the list shows its last row when the drag starts
        int listY;        // where the pointer rests, in the list's client coordinates (< 0: from its bottom)
        int direction;    // of the first visible row's move: +1 down the list, -1 up, 0 none
    };
    const Case cases[] = {
        {"near the bottom edge", false, -3, +1},
        {"near the top edge", true, 3, -1},
        {"in the middle", false, 120, 0},
    };
    Open(60);
    CSortListCtrl& list = m_view->GetListCtrl();
    CRect client;
    list.GetClientRect(&client);
    ASSERT_LT(list.GetCountPerPage(), 60);
    for (const Case& c : cases) {
        list.EnsureVisible(c.startAtEnd ? 59 : 0, FALSE);
        if (!c.startAtEnd)
            list.SendMessage(LVM_SCROLL, 0, -10000);
        Pump();
        const int top = list.GetTopIndex();
        POINT at{client.Width() / 2, c.listY < 0 ? client.bottom + c.listY : c.listY};
        ::ClientToScreen(list.m_hWnd, &at);
        // The dragged catalog ids are refused here, but the list scrolls whatever the drag carries.
        CItemDataSource ids(kCatalogItemIdsFormat);
        ids.Add(100);
        COleDataSource source;
        ASSERT_TRUE(ids.CacheInDataSource(source));
        const HWND press = fixtures::CreatePressWindow(at.x + 400, at.y - 10);
        fixtures::PressOnSource(at.x + 420, at.y);
        std::thread person = fixtures::HoverAndCancelFromThread(at.x + 420, at.y, at.x, at.y, 6);
        source.DoDragDrop(DROPEFFECT_COPY);
        person.join();
        DestroyWindow(press);
        Pump();
        const int moved = list.GetTopIndex() - top;
        EXPECT_EQ((moved > 0) - (moved < 0), c.direction) << c.name << ": from row " << top << " to " << top + moved;
    }
}

// Wine's list view changes the rows one by one; the view must not ask the engine per changed row
// per notification, and the list must repaint what changed once it is done.
TEST_F(CatalogViewTest, SelectAllAndTheClickOrKeyAfterItCostTheEngineAFewCallsARow)
{
    constexpr int kItems = 3000;
    struct Case {
        const char* input;
        bool click;
        DWORD selectedAfter;
    };
    const Case cases[] = {{"a click on row 3", true, 103}, {"the Down key from row 5", false, 106}};
    Open(kItems);
    CSortListCtrl& list = m_view->GetListCtrl();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.input);
        list.SetFocus();
        Select({5});
        m_engine.items.itemAtCalls = 0;
        Command(ID_EDIT_SELECT_ALL);
        ASSERT_EQ(Selection().size(), static_cast<size_t>(kItems));
        EXPECT_LE(m_engine.items.itemAtCalls, 2 * kItems) << "Select All asked the engine per row more than once";
        list.UpdateWindow();
        m_engine.items.itemAtCalls = 0;
        if (test.click) {
            RECT row{};
            list.GetItemRect(3, &row, LVIR_LABEL);
            const LPARAM at = MAKELPARAM(row.left + 4, (row.top + row.bottom) / 2);
            list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
            list.SendMessage(WM_LBUTTONUP, 0, at);
        } else {
            list.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
        }
        EXPECT_EQ(Selection(), (std::vector<DWORD>{test.selectedAfter}));
        EXPECT_LE(m_engine.items.itemAtCalls, 3 * kItems) << "the deselection asked the engine per row";
        EXPECT_TRUE(RowIsInvalid(list, 0)) << "row 0 keeps its selected look on the screen";
        Pump();
        list.UpdateWindow();
        list.SetItemState(9, LVIS_SELECTED, LVIS_SELECTED);
        EXPECT_TRUE(RowIsInvalid(list, 9)) << "the list no longer repaints a row whose state changed";
    }
}
