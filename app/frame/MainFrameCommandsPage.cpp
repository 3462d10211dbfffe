// The frame's commands that no menu, toolbar or key reaches are listed on the Customize sheet's
// Commands page, in a category of their own after the menus', so that a person can put them on a
// toolbar. Each is named by its tooltip text (its string after the newline), which its button then
// shows as well.
#include "app/frame/MainFrame.h"
#include "app/resource.h"
#include "toolkit/controls/customize/CommandCategory.h"
#include "toolkit/controls/customize/CustomizeSession.h"

#include <memory>

namespace {

// After the menus' categories, whose ids are 1000 + the menu's position.
constexpr int kMoreCommandsCategory = 1100;

constexpr UINT kUnplacedCommands[] = {
    ID_CATEGORY_MANAGE,       ID_PLAYLIST_CUE_FIRST_TRACK, ID_IMPORT_DEFAULT_TRACK_SETTINGS,
    ID_TIMELINE_SHOW_EFFECTS, ID_TIMELINE_SHOW_VU_METERS,  ID_HELP_COMMENTS,
};

void AddUnplacedCommands(void*, LPARAM argument)
{
    CString name;
    name.LoadString(IDS_MORE_COMMANDS);
    auto category = std::make_unique<CUVCommandCategory>(kMoreCommandsCategory, name);
    for (UINT id : kUnplacedCommands) {
        CString text;
        text.LoadString(id);
        CUVCommandDescriptor descriptor;
        descriptor.command = id;
        descriptor.text = text.Mid(text.Find(L'\n') + 1);
        category->Add(descriptor);
    }
    reinterpret_cast<UVCommandCategoryArray*>(argument)->push_back(std::move(category));
}

}  // namespace

void CMainFrame::ListUnplacedCommands()
{
    CUVCustomizeSession::GetInstance()->GetList(CUVCustomizeSession::buildCategories).Add(&AddUnplacedCommands, this);
}

CMainFrame::~CMainFrame()
{
    CUVCustomizeSession::GetInstance()->RemoveObserver(this);
}
