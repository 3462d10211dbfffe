// The main frame's commands that open its dialogs: each hands the document's engine object to the
// dialog's opener, which does nothing without the service it needs.
#include "app/frame/MainFrame.h"

#include "app/catalogview/CatalogView.h"
#include "app/dialogs/cataloglist/CatalogListOpeners.h"
#include "app/dialogs/effects/EffectOpeners.h"
#include "app/dialogs/export/ExportOpeners.h"
#include "app/dialogs/output/OutputOpeners.h"
#include "app/dialogs/options/OptionsDlgSheet.h"
#include "app/dialogs/presets/PresetOpeners.h"
#include "app/dialogs/DialogIds.h"
#include "app/ResourceText.h"
#include "classlib/ui/AfxIds.h"

void CMainFrame::OnExportMix()
{
    // The progress dialog closes by itself at the end: the status bar keeps where the file went,
    // and an export that wrote nothing takes back the word of one before it.
    const ExportResult result = RunExportMix(GetEngine(), this);
    CString text;
    switch (result.outcome) {
    case ExportResult::Outcome::NotRun:
        return;
    case ExportResult::Outcome::Written:
        text.Format(LoadText(IDS_EXPORT_WRITTEN), result.path.GetString());
        break;
    case ExportResult::Outcome::Cancelled:
        text = LoadText(IDS_EXPORT_CANCELLED);
        break;
    case ExportResult::Outcome::Failed:
        text = LoadText(AFX_IDS_IDLEMESSAGE);
        break;
    }
    SetStatusText(0, text);
}

void CMainFrame::OnCreateCd()
{
    RunCreateCd(GetEngine(), this);
}

void CMainFrame::OnImportCatalog()
{
    RunImportCatalogTextList(GetEngine(), this);
}

void CMainFrame::OnExportCatalog()
{
    CString search;
    if (CCatalogView* view = GetCatalogView(); view && view->GetSearchBox().m_hWnd)
        view->GetSearchBox().GetWindowText(search);
    RunExportCatalogTextList(GetEngine(), this, search);
}

void CMainFrame::OnImportDefaultTrackSettings()
{
    RunImportDefaultTrackSettings(GetEngine(), this);
}

void CMainFrame::OnSaveEffectsPreset()
{
    RunSaveEffectsPreset(GetEngine(), this);
}

void CMainFrame::OnEffectsPresets()
{
    RunEffectPresets(GetEngine(), this);
}

void CMainFrame::OnAddGlobalEffectPlugIn()
{
    RunAddGlobalEffectPlugIn(GetEngine(), this);
}

void CMainFrame::OnAudioOutputConfiguration()
{
    RunAudioOutputConfiguration(GetEngine(), this);
}

void CMainFrame::OnOptions()
{
    COptionsDlgSheet sheet(GetEngine(), nullptr, 0);
    sheet.DoModal();
}
