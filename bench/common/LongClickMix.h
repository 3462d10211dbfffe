// What the timeline benchmarks stand on: OLE, an application object with a profile of its own, the
// colour scheme, and the long mix (`tracks` tracks over `files` click files of 30 s, laid out by
// hand by WriteRepeatedClickMix) in a temporary folder, loaded into the real engine in this
// process. At the end the engine shuts down, the files leave the catalog and the profile goes.
#pragma once

#include "classlib/com/ComPtr.h"
#include "classlib/core/WinApp.h"
#include "interfaces/IBrennock.h"
#include "tests/support/TempDir.h"

class CLongClickMixBench {
public:
    // `title` names the application, its profile and the folder ("Timeline Bench").
    CLongClickMixBench(const wchar_t* title, int files, int tracks);
    ~CLongClickMixBench();
    CLongClickMixBench(const CLongClickMixBench&) = delete;
    CLongClickMixBench& operator=(const CLongClickMixBench&) = delete;

    // The engine holding the mix; null when the mix was not made.
    IBrennock* GetEngine() const { return m_engine.get(); }

private:
    struct OleSession {
        OleSession() { OleInitialize(nullptr); }
        ~OleSession() { OleUninitialize(); }
    };

    OleSession m_ole;
    CWinApp m_app;
    CString m_company;
    fixtures::TempDir m_folder;
    int m_files;
    ComPtr<IBrennock> m_engine;
};
