// CMissingFileLocator: how the engine asks the user for a music file it cannot find. The engine's
// file mapper calls LocateFile on the UI thread, inside whatever engine call found the file
// missing (opening a mix, importing a list): the question and the file dialog run their own
// modal loops there, so the frame's timers keep running while they are up.
// The main frame makes one and hands it to the engine right after the engine is initialised.
#pragma once

#include "app/document/SingleInterfaceObject.h"
#include "classlib/core/String.h"
#include "interfaces/IMissingFileLocator.h"

class CWnd;

class CMissingFileLocator : public CSingleInterfaceObject<IMissingFileLocator> {
public:
    explicit CMissingFileLocator(CWnd* parent) : m_pParent(parent) {}

    // S_OK with a new path of an existing file; S_FALSE when skipped or cancelled.
    HRESULT STDMETHODCALLTYPE LocateFile(BSTR missingPath, int reserved, BSTR* newPath) override;
    HRESULT STDMETHODCALLTYPE ResetAnswer() override;

    // The folder of the last file the user located (where the next file dialog opens).
    const CString& LastFolder() const { return m_strLastFolder; }

private:
    // The open dialog for the missing file; S_OK with the chosen path when it exists.
    HRESULT Browse(const CString& missingPath, BSTR* newPath);

    CWnd* m_pParent;
    int m_nKeptAnswer = 0;  // 0: ask; else the kept choice (browse or skip)
    CString m_strLastFolder;
};
