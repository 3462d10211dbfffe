// What a gallery or benchmark program over the real engine in its own process stands on: OLE, an
// application with a profile of its own, the colour scheme, a temporary folder for the mix and
// its files, and the engine. At the end the engine shuts down, the files named to it leave the
// engine's catalog (a loaded mix takes its files in) and the profile goes.
#pragma once

#include "classlib/com/ComPtr.h"
#include "classlib/core/WinApp.h"
#include "interfaces/IBrennock.h"
#include "tests/support/TempDir.h"

#include <string>
#include <vector>

class CEngineProgramSetUp {
public:
    // `title` names the application, its profile and the folder ("Timeline Gallery"); the engine
    // takes `videoLibrary` as its video library when one is given (as CreateEngineInProcess does),
    // which is let go after the engine has shut down, before OLE.
    explicit CEngineProgramSetUp(const wchar_t* title, ComPtr<IUnknown> videoLibrary = {});
    ~CEngineProgramSetUp();
    CEngineProgramSetUp(const CEngineProgramSetUp&) = delete;
    CEngineProgramSetUp& operator=(const CEngineProgramSetUp&) = delete;

    std::wstring File(const wchar_t* name) const { return m_folder.File(name); }
    // The engine, null when it could not be made.
    IBrennock* GetEngine() const { return m_engine.get(); }
    // Files of the folder that the engine's catalog took in; they leave it at the end.
    void ForgetAtEnd(const std::vector<std::wstring>& files);

private:
    struct OleSession {
        OleSession() { OleInitialize(nullptr); }
        ~OleSession() { OleUninitialize(); }
    };

    OleSession m_ole;
    CWinApp m_app;
    CString m_company;
    fixtures::TempDir m_folder;
    ComPtr<IUnknown> m_videoLibrary;
    ComPtr<IBrennock> m_engine;
    std::vector<std::wstring> m_catalogFiles;
};
