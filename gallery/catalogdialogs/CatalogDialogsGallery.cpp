// Pictures of the catalog dialogs for a person to look at, each in the classic and the XP look:
// clean-up, add and delete category, the missing-file question, deleting items, an item's
// properties, progress at 50 % and the files that could not be updated.
#include "app/dialogs/DialogIds.h"
#include "app/dialogs/catalog/AddCategoryDlg.h"
#include "app/dialogs/catalog/CatItemDelDlg.h"
#include "app/dialogs/catalog/CatItemPropertiesDlg.h"
#include "app/dialogs/catalog/CatalogCleanupDlg.h"
#include "app/dialogs/catalog/DeleteCategoryDlg.h"
#include "app/dialogs/progress/MusicFileNoAccessDlg.h"
#include "app/dialogs/progress/ProgressDlg.h"
#include "app/locator/MissingFileDlg.h"
#include "app/transfer/PathList.h"
#include "gallery/common/GalleryModal.h"
#include "gallery/common/GalleryRunner.h"
#include "tests/app/dialogs/EngineFakes.h"

#include <functional>
#include <string>

namespace {

// A modal dialog is pictured from a timer of its own loop, which then ends it (the progress
// dialog's task ends at the cancel).
void ShowModal(GalleryShots& shots, CDialog& dialog, const wchar_t* name)
{
    ShowModalShot(shots, dialog, L"catalogdialogs", name);
}

// Each scene's dialog over a frame of its own.
void OverFrame(const std::function<void(CWnd*)>& show)
{
    OverGalleryFrame(show);
}

void Cleanup(GalleryShots& shots)
{
    OverFrame([&](CWnd* owner) {
        CCatalogCleanupDlg dialog(owner);
        ShowModal(shots, dialog, L"cleanup");
    });
}

void AddCategory(GalleryShots& shots)
{
    OverFrame([&](CWnd* owner) {
        CAddCategoryDlg dialog(owner);
        dialog.m_strName = L"Warm-up sets";
        ShowModal(shots, dialog, L"addcategory");
    });
}

void DeleteCategory(GalleryShots& shots)
{
    OverFrame([&](CWnd* owner) {
        FakeCategories categories;
        categories.names = {L"Ambient", L"Peak time", L"Warm-up sets"};
        CDeleteCategoryDlg dialog(&categories, owner);
        ShowModal(shots, dialog, L"deletecategory");
    });
}

void MissingFile(GalleryShots& shots)
{
    OverFrame([&](CWnd* owner) {
        CMissingFileDlg dialog(owner);
        dialog.m_strFileName = L"C:\\Music\\Sets\\Friday\\Northern Lights (Extended Mix).mp3";
        ShowModal(shots, dialog, L"missingfile");
    });
}

void DeleteItems(GalleryShots& shots)
{
    OverFrame([&](CWnd* owner) {
        CCatItemDelDlg dialog(owner);
        ShowModal(shots, dialog, L"deleteitems");
    });
}

void ItemProperties(GalleryShots& shots)
{
    OverFrame([&](CWnd* owner) {
        FakeItem item;
        item.attributes = {{1, L"Northern Lights"}, {4, L"Halvard Quist"}, {2, L"Polar Nights"},
                           {32, L"Trance"},         {16, L"2004"},         {8, L"C:\\Music\\Sets\\Northern Lights.mp3"},
                           {1024, L"7:42"},         {256, L"138.0"}};
        FakePreviewer previewer;
        CCatItemPropertiesDlg dialog(&item, &previewer, owner);
        ShowModal(shots, dialog, L"properties");
    });
}

void Progress(GalleryShots& shots)
{
    OverFrame([&](CWnd* owner) {
        FakeStatus status;
        status.text = L"Importing C:\\Music\\Sets\\Northern Lights.mp3";
        status.progress = 0.5f;
        // The picture's Cancel ends the task, so the dialog closes at its next tick.
        status.completionAfterCancel = S_OK;
        CProgressDlg dialog(&status, IDS_IMPORT_TITLE, owner);
        ShowModal(shots, dialog, L"progress");
    });
}

void NoAccess(GalleryShots& shots)
{
    OverFrame([&](CWnd* owner) {
        CPathList paths;
        paths.m_paths.Add(L"C:\\Music\\Sets\\Northern Lights.mp3");
        paths.m_paths.Add(L"D:\\Archive\\Read only\\Harbour Lights.wma");
        CMusicFileNoAccessDlg dialog(owner);
        dialog.SetPathList(&paths);
        ShowModal(shots, dialog, L"noaccess");
    });
}

}  // namespace

int main()
{
    return RunGallery("gallery_catalogdialogs", {Cleanup, AddCategory, DeleteCategory, MissingFile, DeleteItems,
                                                 ItemProperties, Progress, NoAccess});
}
