// The "Windows" dialog that an MDI frame opens for "More Windows..." (65289), over toolkit MDI
// children with documents: which buttons each selection enables, tiling two of three windows
// minimizes the third, a child without a title is listed under its bar's caption, Save and Close
// reach the selected documents and windows (picked with the real mouse), and Activate brings a
// child forward.
#include "classlib/ui/Document.h"
#include "classlib/ui/View.h"
#include "tests/classlib/ui/BarInput.h"
#include "tests/support/DialogScript.h"
#include "tests/toolkit/bars/docking/UVTestBar.h"
#include "toolkit/bars/frames/MDIChildWnd.h"
#include "toolkit/bars/frames/MDIFrameWnd.h"
#include "toolkit/bars/menubar/MenuBar.h"
#include "toolkit/controls/res/CustomizeToolsIds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace windowlisttest {
namespace {

constexpr UINT kMenu = 500;
constexpr UINT kChildType = 501;
constexpr wchar_t kCaption[] = L"Windows";

class CListedView : public CView {
    DECLARE_DYNCREATE(CListedView)
protected:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CListedView, CView)

// Saves nowhere: counts the saves it is asked for.
class CListedDoc : public CDocument {
public:
    BOOL DoSave(const wchar_t*, BOOL) override
    {
        ++saves;
        return TRUE;
    }
    int saves = 0;
};

class WindowList : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new CUVMDIFrameWnd;
        ASSERT_TRUE(frame->LoadFrame(kMenu, WS_OVERLAPPEDWINDOW));
        frame->MoveWindow(100, 100, 700, 500);
        frame->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        frame->DestroyWindow();
        PumpInput(20);
    }
    // A child titled `title` with a view of a document of its own, made the active child.
    CMDIChildWnd* NewChild(const wchar_t* title)
    {
        docs.push_back(std::make_unique<CListedDoc>());
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CListedView);
        context.m_pCurrentDoc = docs.back().get();
        auto* child = new CUVMDIChildWnd;
        EXPECT_TRUE(child->LoadFrame(kChildType, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, frame, &context));
        child->SetWindowText(title);
        child->ActivateFrame();
        PumpInput(20);
        return child;
    }
    // Opens the dialog by the frame's command and runs `act` on it once it is up.
    void RunDialog(const std::function<void(HWND)>& act)
    {
        DialogScript script({{kCaption, act}});
        frame->SendMessage(WM_COMMAND, ID_UV_MORE_WINDOWS);
        EXPECT_TRUE(script.Done());
        EXPECT_FALSE(script.TimedOut());
    }

    CUVMDIFrameWnd* frame = nullptr;
    std::vector<std::unique_ptr<CListedDoc>> docs;
};

std::vector<std::wstring> Titles(HWND dialog)
{
    std::vector<std::wstring> titles;
    const HWND list = GetDlgItem(dialog, IDC_UV_WL_LIST);
    for (int i = 0; i < static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0)); ++i) {
        wchar_t text[256] = L"";
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        titles.emplace_back(text);
    }
    return titles;
}

// Selects exactly the entries `indices` as the list would after clicks.
void Select(HWND dialog, const std::vector<int>& indices)
{
    const HWND list = GetDlgItem(dialog, IDC_UV_WL_LIST);
    SendMessageW(list, LB_SETSEL, FALSE, -1);
    for (const int index : indices)
        SendMessageW(list, LB_SETSEL, TRUE, index);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_UV_WL_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

// Clicks entry `index` with the real mouse: a click turns the entry's selection over.
void ClickEntry(HWND dialog, int index)
{
    const HWND list = GetDlgItem(dialog, IDC_UV_WL_LIST);
    RECT item{};
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&item), 2);
    ClickAt(CenterOf(item));
}

// Clicks the dialog's button `id` with the real mouse.
void ClickButton(HWND dialog, int id)
{
    RECT button{};
    GetWindowRect(GetDlgItem(dialog, id), &button);
    ClickAt(CenterOf(button));
}

HWND Entry(HWND dialog, int index)
{
    return reinterpret_cast<HWND>(SendDlgItemMessageW(dialog, IDC_UV_WL_LIST, LB_GETITEMDATA, index, 0));
}

// The buttons enabled, in the template's order.
std::vector<int> EnabledButtons(HWND dialog)
{
    std::vector<int> enabled;
    for (const int id : {IDC_UV_WL_ACTIVATE, IDOK, IDC_UV_WL_SAVE, IDC_UV_WL_CLOSE, IDC_UV_WL_CASCADE,
                         IDC_UV_WL_TILE_HORZ, IDC_UV_WL_TILE_VERT, IDC_UV_WL_MINIMIZE})
        if (IsWindowEnabled(GetDlgItem(dialog, id)))
            enabled.push_back(id);
    return enabled;
}

TEST_F(WindowList, EachSelectionEnablesItsButtons)
{
    const std::vector<int> none{IDOK};
    const std::vector<int> one{IDC_UV_WL_ACTIVATE, IDOK, IDC_UV_WL_SAVE, IDC_UV_WL_CLOSE, IDC_UV_WL_MINIMIZE};
    const std::vector<int> several{IDOK,
                                   IDC_UV_WL_SAVE,
                                   IDC_UV_WL_CLOSE,
                                   IDC_UV_WL_CASCADE,
                                   IDC_UV_WL_TILE_HORZ,
                                   IDC_UV_WL_TILE_VERT,
                                   IDC_UV_WL_MINIMIZE};
    struct Case {
        const char* name;
        int windows;
        std::vector<int> selection;  // empty: as the dialog opened (the active child)
        std::vector<int> enabled;
    } cases[] = {
        {"no child", 0, {}, none},
        {"one window", 1, {}, one},
        {"two windows, the active one", 2, {}, one},
        {"two windows, both", 2, {0, 1}, several},
        {"three windows, two", 3, {0, 2}, several},
        {"three windows, none", 3, {-1}, none},
    };
    for (const Case& c : cases) {
        std::vector<CMDIChildWnd*> children;
        for (int i = 0; i < c.windows; ++i)
            children.push_back(NewChild((L"Window " + std::to_wstring(i + 1)).c_str()));
        std::vector<int> enabled;
        size_t listed = 0;
        RunDialog([&](HWND d) {
            listed = Titles(d).size();
            if (!c.selection.empty())
                Select(d, c.selection == std::vector<int>{-1} ? std::vector<int>{} : c.selection);
            enabled = EnabledButtons(d);
            Click(d, IDOK);
        });
        EXPECT_EQ(listed, static_cast<size_t>(c.windows)) << c.name;
        EXPECT_EQ(enabled, c.enabled) << c.name;
        for (CMDIChildWnd* child : children)
            child->DestroyWindow();
        PumpInput(20);
    }
}

TEST_F(WindowList, ListsBottomFirstWithTheActiveChildSelectedAndATitleFromTheBar)
{
    NewChild(L"First");
    CMDIChildWnd* untitled = NewChild(L"");
    CUVTestBar bar;
    ASSERT_TRUE(bar.CreateBar(nullptr, WS_VISIBLE | CBRS_TOP, untitled, 0xE881));
    bar.SetWindowText(L"Bar Caption");
    untitled->SetWindowText(L"");
    NewChild(L"Last");
    std::vector<std::wstring> titles;
    int selectedCount = 0;
    HWND selected = nullptr;
    RunDialog([&](HWND d) {
        titles = Titles(d);
        selectedCount = static_cast<int>(SendDlgItemMessageW(d, IDC_UV_WL_LIST, LB_GETSELCOUNT, 0, 0));
        for (int i = 0; i < static_cast<int>(titles.size()); ++i)
            if (SendDlgItemMessageW(d, IDC_UV_WL_LIST, LB_GETSEL, i, 0) > 0)
                selected = Entry(d, i);
        Click(d, IDOK);
    });
    // The active child is on top of the Z order: it comes last.
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"First", L"Bar Caption", L"Last"}));
    EXPECT_EQ(selectedCount, 1);
    EXPECT_EQ(selected, frame->MDIGetActive()->m_hWnd);
    wchar_t title[64] = L"";
    ::GetWindowTextW(untitled->m_hWnd, title, 64);
    EXPECT_STREQ(title, L"Bar Caption") << "the bar's text became the child's title";
}

TEST_F(WindowList, TilingTwoOfThreeMinimizesTheThird)
{
    NewChild(L"One");
    NewChild(L"Two");
    NewChild(L"Three");
    std::vector<HWND> entries;
    RunDialog([&](HWND d) {
        for (int i = 0; i < 3; ++i)
            entries.push_back(Entry(d, i));
        ClickEntry(d, 0);  // beside the active child, the last
        ClickButton(d, IDC_UV_WL_TILE_HORZ);
        ClickButton(d, IDOK);
    });
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_FALSE(IsIconic(entries[0]));
    EXPECT_TRUE(IsIconic(entries[1]));
    EXPECT_FALSE(IsIconic(entries[2]));
    RECT first{}, last{};
    GetWindowRect(entries[0], &first);
    GetWindowRect(entries[2], &last);
    EXPECT_EQ(first.left, last.left) << "tiled horizontally: one above the other";
    EXPECT_NE(first.top, last.top);
}

TEST_F(WindowList, SaveAndCloseReachTheSelectedDocumentsAndWindows)
{
    NewChild(L"Kept");
    NewChild(L"Saved one");
    NewChild(L"Saved two");
    std::vector<std::wstring> afterClose;
    std::vector<HWND> closed;
    RunDialog([&](HWND d) {
        ClickEntry(d, 1);  // beside the active child, the last
        ClickButton(d, IDC_UV_WL_SAVE);
        ClickEntry(d, 1);  // the list was filled again with the active child selected
        closed = {Entry(d, 1), Entry(d, 2)};
        ClickButton(d, IDC_UV_WL_CLOSE);
        afterClose = Titles(d);
        ClickButton(d, IDOK);
    });
    EXPECT_EQ(docs[0]->saves, 0);
    EXPECT_EQ(docs[1]->saves, 1);
    EXPECT_EQ(docs[2]->saves, 1);
    for (HWND window : closed)
        EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(afterClose, (std::vector<std::wstring>{L"Kept"})) << "the list is filled again";
}

TEST_F(WindowList, ActivateBringsTheChildForwardAndCloses)
{
    CMDIChildWnd* first = NewChild(L"First");
    first->ShowWindow(SW_MINIMIZE);
    NewChild(L"Second");
    RunDialog([&](HWND d) {
        Select(d, {0});
        Click(d, IDC_UV_WL_ACTIVATE);
    });
    EXPECT_EQ(frame->MDIGetActive(), first);
    EXPECT_FALSE(first->IsIconic());
}

}  // namespace
}  // namespace windowlisttest
