#include "app/dialogs/export/ExportOpeners.h"

#include "app/dialogs/DialogIds.h"
#include "app/dialogs/OpenerHelpers.h"
#include "app/dialogs/export/BurnProgress.h"
#include "app/dialogs/export/CdBurnDlg.h"
#include "app/dialogs/export/ExportMixDlg.h"
#include "app/dialogs/progress/ProgressDlg.h"
#include "app/document/FailureMessage.h"
#include "classlib/com/UniqueBstr.h"
#include "classlib/ui/WindowedApp.h"
#include "interfaces/IPlayManager.h"
#include "interfaces/IPlayer.h"

ExportResult RunExportMix(IUnknown* engine, CWnd* parent)
{
    const ComPtr<IPlayer> player = QueryEngineService<IPlayer>(engine, IID_IPlayer);
    const ComPtr<IPlayManager> playManager = QueryEngineService<IPlayManager>(engine, IID_IPlayManager);
    if (!player || !playManager)
        return {};
    CExportMixDlg dialog(player.get(), parent);
    if (!dialog.HasTypes()) {
        AfxMessageBox(IDS_EXPORT_NO_TYPES, MB_ICONEXCLAMATION);
        return {};
    }
    ExportResult result;
    // A failed export opens the dialog again with the choice it had, so that a target the
    // system refused is mended rather than typed again.
    while (dialog.DoModal() == IDOK) {
        UniqueBstr path(dialog.m_strPath);
        ComPtr<IProgressStatus> status;
        const HRESULT started = playManager->ExportMix(path.get(), &dialog.m_options, status.put());
        result.outcome = ExportResult::Outcome::Failed;
        if (FAILED(started) || !status) {
            // A target the system would not let the writer make names the system's reason; the
            // engine's own refusals (E_FAIL) name what it asks for.
            AfxMessageBox(HRESULT_FACILITY(started) == FACILITY_WIN32
                              ? FileFailureMessage(IDS_EXPORT_CANNOT_WRITE, dialog.m_strPath, started)
                              : FormatString(IDS_EXPORT_REFUSED, dialog.m_strPath),
                          MB_ICONEXCLAMATION);
            continue;
        }
        RunProgressDialog(status.get(), IDS_EXPORT_TITLE, parent);
        // A cancel is the user's own choice and needs no message box; the writer has removed its
        // file.
        if (status->IsCancelRequested() == S_OK) {
            result.outcome = ExportResult::Outcome::Cancelled;
            return result;
        }
        if (status->GetCompletion() == S_OK) {
            result.outcome = ExportResult::Outcome::Written;
            result.path = dialog.m_strPath;
            return result;
        }
        HRESULT error = S_OK;
        status->GetError(&error);
        AfxMessageBox(FileFailureMessage(IDS_EXPORT_FAILED, dialog.m_strPath, error), MB_ICONEXCLAMATION);
    }
    return result;
}

void RunCreateCd(IUnknown* engine, CWnd* parent)
{
    const ComPtr<IPlayManager> playManager = QueryEngineService<IPlayManager>(engine, IID_IPlayManager);
    if (!playManager)
        return;
    ComPtr<IBurnCdr> burner;
    if (FAILED(playManager->CreateCdBurner(burner.put())) || !burner) {
        AfxMessageBox(IDS_CD_NO_LIBRARY, MB_ICONEXCLAMATION);
        return;
    }
    CCdBurnDlg dialog(burner.get(), parent);
    if (dialog.DoModal() == IDOK) {
        if (FAILED(burner->StartWrite())) {
            AfxMessageBox(IDS_CD_NO_ROOM, MB_ICONEXCLAMATION);
        } else {
            CBurnProgress progress(burner.get());
            RunProgressDialog(&progress, IDS_CD_TITLE, parent);
            const bool written = progress.GetCompletion() == S_OK;
            if (burner->IsAborted() != S_OK)
                AfxMessageBox(written ? IDS_CD_DONE : IDS_CD_FAILED, written ? MB_ICONINFORMATION : MB_ICONEXCLAMATION);
        }
    }
    burner.reset();
    playManager->EndCdBurn();
}
