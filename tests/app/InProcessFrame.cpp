#include "tests/app/InProcessFrame.h"

#include "app/startup/SingleDocTemplateEx.h"
#include "app/resource.h"

CCarrowfoldApp theTestApp;
IMPLEMENT_DYNCREATE(CTestDoc, CBrennockDoc)

void InProcessFrame::OpenFrame(const CRuntimeClass* viewClass)
{
    theTestApp.SetAppName(L"Carrowfold Express 5 Test");
    theTestApp.SetRegistryKey(L"Carrowfold Test");
    theTestApp.m_nCmdShow = SW_HIDE;
    theTestApp.AddDocTemplate(new CSingleDocTemplateEx(IDS_DOC_STRING, IDR_MAINFRAME, RUNTIME_CLASS(CTestDoc),
                                                       RUNTIME_CLASS(CMainFrame), viewClass));
    doc = static_cast<CTestDoc*>(theTestApp.OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    frame = static_cast<CMainFrame*>(theTestApp.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    engine = new CFakeEngine;
    doc->UseEngine(engine);
}

void InProcessFrame::CloseFrame()
{
    if (theTestApp.m_pMainWnd)
        theTestApp.m_pMainWnd->SendMessage(WM_CLOSE);
    EXPECT_EQ(theTestApp.m_pMainWnd, nullptr);
    if (engine) {
        // Each count must be back at 1 once the frame is gone; anything higher is a reference that
        // the frame or the document kept.
        EXPECT_EQ(engine->refs, 1) << "the document released the engine";
        EXPECT_EQ(engine->mix.refs, 1) << "every mix manager reference was released";
        EXPECT_EQ(engine->catalog.refs, 1) << "every catalog reference was released";
        EXPECT_EQ(engine->live.refs, 1) << "every live play manager reference was released";
        EXPECT_EQ(engine->edit.refs, 1) << "every editing play manager reference was released";
        EXPECT_EQ(engine->player.refs, 1) << "every player reference was released";
        EXPECT_EQ(engine->beats.refs, 1) << "every master beat map reference was released";
        EXPECT_EQ(engine->effects.refs, 1) << "every effects chain reference was released";
        EXPECT_EQ(engine->presets.refs, 1) << "every preset manager reference was released";
        delete engine;
        engine = nullptr;
    }
    // Discards, without dispatching, messages left behind for the closed windows before the
    // application exits.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    theTestApp.ExitInstance();
    HKEY software = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_ALL_ACCESS, &software) == ERROR_SUCCESS) {
        RegDeleteTreeW(software, L"Carrowfold Test");
        RegCloseKey(software);
    }
}

void PumpMessagesFor(DWORD ms)
{
    const DWORD end = GetTickCount() + ms;
    MSG msg;
    // The signed difference stays right when the tick count wraps: with end = 100 after a wrap and
    // the count at 0xFFFFFF00, end minus now is 356, still positive.
    while (static_cast<LONG>(end - GetTickCount()) > 0) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    }
}
