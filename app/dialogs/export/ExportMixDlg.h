// CExportMixDlg: what an export of the mix writes: the file type and its format as the player
// lists them, the target file and whether each track is marked in the file. Types without a
// format (Windows Media where no writer can be made) are not offered. A typed target without an
// extension takes the type's; one that exists is replaced only when the user agrees.
#pragma once

#include "classlib/ui/Dialog.h"
#include "interfaces/IPlayManager.h"
#include "interfaces/IPlayer.h"

#include <vector>

class CExportMixDlg : public CDialog {
public:
    CExportMixDlg(IPlayer* player, CWnd* parent = nullptr);

    // FALSE when the player lists no type with a format: there is nothing to choose.
    BOOL HasTypes() const { return !m_types.empty(); }

    // The choice, after IDOK.
    MixExportOptions m_options{};
    CString m_strPath;  // also the target shown when the dialog opens

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The formats of the chosen type, and the target's extension made the type's.
    void ShowFormats();
    void OnBrowse();
    // The question whether an existing target may be replaced, naming it; true for Yes.
    bool AskToReplace(const CString& target);
    int SelectedType() const;
    CString TargetText() const;

    struct Format {
        int id;
        CString name;
    };
    struct Type {
        int id;
        CString name;
        CString extension;
        std::vector<Format> formats;
    };
    std::vector<Type> m_types;
    CString m_strConfirmed;  // the target chosen through Browse (and asked about replacing)
};
