// Every command that the program's frame, views, document and application handle is reached by a
// person: an item of one of the program's menus, a key of the frame's table, a button of a toolbar
// or an entry of the Customize sheet's Commands page (from which it goes onto a toolbar). The ids
// of items that the program makes as a menu opens and the timeline's own keys are named below;
// whatever else is left unreached is listed by the test.
#include "tests/app/InProcessFrame.h"

#include "app/catalogview/CatalogView.h"
#include "app/document/BrennockDoc.h"
#include "app/playlistview/PlayListView.h"
#include "app/resource.h"
#include "app/timeline/TimelineView.h"
#include "app/video/VideoPreView.h"
#include "classlib/ui/AfxIds.h"
#include "tests/app/frame/ProgramMenus.h"
#include "toolkit/controls/customize/CommandCategory.h"
#include "toolkit/controls/customize/CustomizeSession.h"

#include <commctrl.h>

#include <set>
#include <string>

namespace {

// "Main" in the View menu: its update fills the two column menus.
constexpr UINT kMainBarItem = 59503;

// The message map of class T (its static one: no object is needed).
template <class T>
const AFX_MSGMAP* MapOf()
{
    struct Access : T {
        static const AFX_MSGMAP* Get() { return T::GetThisMessageMap(); }
    };
    return Access::Get();
}

// The commands of T's map and of its bases' up to the library class `Library`'s; the id ranges
// (a handler for many ids) as their first id.
template <class T, class Library>
void AddHandledCommands(std::set<UINT>& commands, std::set<UINT>& ranges)
{
    for (const AFX_MSGMAP* map = MapOf<T>(); map && map != MapOf<Library>(); map = map->pfnGetBaseMap()) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->kind != AfxEntryKind::End; ++entry) {
            if (entry->kind != AfxEntryKind::Command)
                continue;
            (entry->nLastID > entry->nID ? ranges : commands).insert(entry->nID);
        }
    }
}

BOOL CALLBACK AddToolbarButtons(HWND window, LPARAM context)
{
    wchar_t name[64] = L"";
    GetClassNameW(window, name, 64);
    if (std::wstring(name) != TOOLBARCLASSNAMEW)
        return TRUE;
    auto& commands = *reinterpret_cast<std::set<UINT>*>(context);
    const auto count = static_cast<int>(SendMessageW(window, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        if (SendMessageW(window, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button)) &&
            !(button.fsStyle & BTNS_SEP))
            commands.insert(static_cast<UINT>(button.idCommand));
    }
    return TRUE;
}

class CommandReach : public InProcessFrame {
protected:
    void SetUp() override { OpenFrame(RUNTIME_CLASS(CPlayListView)); }
    void TearDown() override { CloseFrame(); }
};

TEST_F(CommandReach, EveryHandledCommandHasAMenuItemKeyButtonOrCommandsPageEntry)
{
    std::set<UINT> handled, ranges;
    AddHandledCommands<CMainFrame, CUVFrameWnd>(handled, ranges);
    AddHandledCommands<CCatalogView, CView>(handled, ranges);
    AddHandledCommands<CPlayListView, CView>(handled, ranges);
    AddHandledCommands<CTimelineView, CView>(handled, ranges);
    AddHandledCommands<CVideoPreView, CView>(handled, ranges);
    AddHandledCommands<CBrennockDoc, CDocument>(handled, ranges);
    AddHandledCommands<CCarrowfoldApp, CWindowedApp>(handled, ranges);
    ASSERT_GT(handled.size(), 80u) << "the walk found too few handlers";

    std::set<UINT> reached;
    const HMODULE module = GetModuleHandleW(nullptr);
    for (const ProgramMenuItem& item : ProgramMenuItems(module))
        reached.insert(item.command);
    for (const ACCEL& key : FrameKeys(module))
        reached.insert(key.cmd);
    std::set<UINT> buttons;
    EnumChildWindows(frame->m_hWnd, AddToolbarButtons, reinterpret_cast<LPARAM>(&buttons));
    EXPECT_TRUE(buttons.count(ID_PERFORM_START) && buttons.count(ID_CATALOG_PREVIEW_SEEK)) << "toolbars not found";
    reached.insert(buttons.begin(), buttons.end());
    UVCommandCategoryArray categories;
    CUVCustomizeSession::GetInstance()
        ->GetList(CUVCustomizeSession::buildCategories)
        .CallAllWithArg(reinterpret_cast<LPARAM>(&categories));
    for (const auto& category : categories)
        for (int i = 0; i < category->GetCount(); ++i)
            if (CUVCustomizeSession::GetInstance()->IsCommandCustomizable(category->GetAt(i).command))
                reached.insert(category->GetAt(i).command);
    // Left and Right move the timeline's edit cursor while the view has the focus (the same ids
    // stand for the catalog's "nothing" and its seek, whose button is the preview bar's).
    reached.insert({ID_TIMELINE_CURSOR_BACK, ID_TIMELINE_CURSOR_FORWARD});

    std::set<UINT> unreached;
    for (UINT id : handled)
        if (!reached.count(id))
            unreached.insert(id);
    EXPECT_TRUE(unreached.empty()) << "handled, but no person reaches: " << testing::PrintToString(unreached);

    // Items made as their menu opens: each range's first id, or the menu that takes them.
    const struct {
        UINT first;
        UINT placeholder;  // an item of the menu the range fills
    } kMadeItems[] = {
        {ID_PRESET_FIRST, ID_EFFECTS_PRESET_LIST}, {ID_CATALOG_COLUMN_FIRST, kMainBarItem},
        {ID_PLAYLIST_COLUMN_FIRST, kMainBarItem},  {ID_CATEGORY_FIRST, ID_CATEGORY_NEW},
        {ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1},
    };
    for (UINT first : ranges) {
        if (reached.count(first))
            continue;
        const auto made = std::find_if(std::begin(kMadeItems), std::end(kMadeItems),
                                       [&](const auto& row) { return row.first == first; });
        EXPECT_TRUE(made != std::end(kMadeItems) && reached.count(made->placeholder))
            << "a range from " << first << " that no menu fills";
    }
}

}  // namespace
