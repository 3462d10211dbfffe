// CPresetNameDlg: a preset's name, for saving the effects chain as a preset or renaming one. The
// caption says which (a string id; the template's own for 0). The opener hands it to the engine.
#pragma once

#include "classlib/ui/Dialog.h"

#include <oleauto.h>

#include <functional>

class CPresetNameDlg : public CDialog {
public:
    explicit CPresetNameDlg(UINT captionId = 0, CWnd* parent = nullptr);

    CString m_strName;  // shown when the dialog opens (a refused name, or the name renamed)

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    UINT m_nCaptionId;
};

// Asks for a preset name until `apply` takes it or the user cancels. An empty name, and one the
// engine refuses as no plain file name (E_INVALIDARG), are said and asked again with the name
// shown; any other failure says string `failureId` about `subject` (the typed name when empty)
// and ends. TRUE when `apply` succeeded.
BOOL AskPresetName(UINT captionId, const CString& initial, const std::function<HRESULT(BSTR)>& apply, UINT failureId,
                   const CString& subject, CWnd* parent);
