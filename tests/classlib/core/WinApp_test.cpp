#include "classlib/core/WinApp.h"
#include "tests/classlib/core/TestStrings.h"

#include <gtest/gtest.h>

namespace {

class CountingApp : public CWinApp {
public:
    explicit CountingApp(BOOL initResult) : CWinApp(L"Counting App"), m_initResult(initResult) {}

    BOOL InitInstance() override
    {
        ++m_inits;
        return m_initResult;
    }

    int ExitInstance() override
    {
        ++m_exits;
        return CWinApp::ExitInstance();
    }

    BOOL m_initResult;
    int m_inits = 0;
    int m_exits = 0;
};

TEST(CWinAppObject, IsTheModulesApplicationWhileItLives)
{
    EXPECT_EQ(AfxGetApp(), nullptr);
    {
        CWinApp app(L"Name");
        EXPECT_EQ(AfxGetApp(), &app);
        EXPECT_EQ(wcscmp(app.m_pszAppName, L"Name"), 0);
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
}

TEST(CWinAppRegistryKey, ProfileNameIsTheApplicationNameAtThatMoment)
{
    CWinApp app;
    EXPECT_EQ(app.m_pszAppName, nullptr);
    app.SetRegistryKey(L"Key Before Name");
    EXPECT_EQ(app.m_pszRegistryKey, nullptr) << "no application name yet: no profile";

    app.SetAppName(L"Carrowfold Express 5");
    app.SetRegistryKey(IDS_TEST_PLAIN);
    ASSERT_NE(app.m_pszRegistryKey, nullptr);
    EXPECT_EQ(wcscmp(app.m_pszRegistryKey, L"Carrowfold Technology"), 0);
    ASSERT_NE(app.m_pszProfileName, nullptr);
    EXPECT_EQ(wcscmp(app.m_pszProfileName, L"Carrowfold Express 5"), 0);

    app.SetRegistryKey(IDS_TEST_MISSING);
    EXPECT_EQ(wcscmp(app.m_pszRegistryKey, L"Carrowfold Technology"), 0)
        << "a string that fails to load changes nothing";
}

TEST(CWinAppModule, InstanceAndResourceHandles)
{
    const HINSTANCE exe = GetModuleHandleW(nullptr);
    EXPECT_EQ(AfxGetInstanceHandle(), exe) << "the module the library is linked into";
    EXPECT_EQ(AfxGetResourceHandle(), exe);

    const HINSTANCE kernel = GetModuleHandleW(L"kernel32.dll");
    AfxSetResourceHandle(kernel);
    EXPECT_EQ(AfxGetResourceHandle(), kernel);
    // Strings now come from the other module: whatever it holds under that id, if anything.
    wchar_t platform[512] = {};
    const int length = LoadStringW(kernel, IDS_TEST_UNICODE, platform, 512);
    CString text(L"unchanged");
    EXPECT_EQ(text.LoadString(IDS_TEST_UNICODE), length > 0 ? TRUE : FALSE);
    EXPECT_TRUE(text == (length > 0 ? platform : L"unchanged"));
    AfxSetResourceHandle(nullptr);
    EXPECT_TRUE(text.LoadString(IDS_TEST_PLAIN));
    EXPECT_TRUE(text == L"Carrowfold Technology");
}

TEST(CWinAppDll, AttachRunsInitInstanceAndDetachExitInstance)
{
    for (BOOL initResult : {TRUE, FALSE}) {
        SCOPED_TRACE(initResult);
        CountingApp app(initResult);
        const HINSTANCE module = GetModuleHandleW(L"kernel32.dll");
        EXPECT_EQ(AfxDllProcessAttach(module), initResult);
        EXPECT_EQ(app.m_hInstance, module);
        EXPECT_EQ(AfxGetInstanceHandle(), module);
        EXPECT_EQ(app.m_inits, 1);
        EXPECT_EQ(app.m_exits, 0);
        AfxDllProcessDetach();
        EXPECT_EQ(app.m_exits, 1);
    }
    EXPECT_TRUE(AfxDllProcessAttach(nullptr)) << "a library without an application object loads";
}

// Counts the idle passes that start afresh (count 0); a timer of the thread quits the loop after
// a number of ticks, and may kick idle processing or post a message of its own on each.
class IdleCountingApp : public CWinApp {
public:
    enum class OnTick { Nothing, KickIdle, PostMessage };

    IdleCountingApp() : CWinApp(L"Idle Counting App") {}

    BOOL OnIdle(LONG count) override
    {
        if (count == 0)
            ++m_freshPasses;
        return FALSE;
    }

    // Runs the loop through `ticks` ticks of a 20 ms timer; the number of fresh idle passes.
    int RunTicks(int ticks, OnTick onTick)
    {
        s_app = this;
        m_ticksLeft = ticks;
        m_onTick = onTick;
        const UINT_PTR timer = SetTimer(nullptr, 0, 20, &IdleCountingApp::Tick);
        Run();
        KillTimer(nullptr, timer);
        s_app = nullptr;
        return m_freshPasses;
    }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        IdleCountingApp* app = s_app;
        if (app->m_onTick == OnTick::KickIdle)
            app->KickIdle();
        if (app->m_onTick == OnTick::PostMessage)
            PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
        if (--app->m_ticksLeft == 0)
            PostQuitMessage(0);
    }

    static inline IdleCountingApp* s_app = nullptr;
    int m_freshPasses = 0;
    int m_ticksLeft = 0;
    OnTick m_onTick = OnTick::Nothing;
};

TEST(CWinAppRun, IdleProcessingFollowsMessagesAndKicksButNotBareTimerTicks)
{
    constexpr int kTicks = 10;
    // Fresh idle passes: the first one, then one after each run of ticks that changed something.
    // A loaded machine hands late ticks over back to back, with one pass after the run, so a tick
    // that kicks or posts gives at least one pass more than the first, and a bare tick none.
    struct Case {
        IdleCountingApp::OnTick onTick;
        int fewest;
        int most;
    } const cases[] = {
        {IdleCountingApp::OnTick::Nothing, 1, 1},
        {IdleCountingApp::OnTick::KickIdle, 2, kTicks + 1},
        {IdleCountingApp::OnTick::PostMessage, 2, kTicks + 1},
    };
    for (const Case& c : cases) {
        IdleCountingApp app;
        const int passes = app.RunTicks(kTicks, c.onTick);
        EXPECT_GE(passes, c.fewest) << static_cast<int>(c.onTick);
        EXPECT_LE(passes, c.most) << static_cast<int>(c.onTick);
    }
}

TEST(CWinAppRun, MessageLoopEndsWithTheQuitCode)
{
    CountingApp app(TRUE);
    PostQuitMessage(7);
    EXPECT_EQ(app.Run(), 7);
    EXPECT_EQ(app.m_exits, 1);
}

}  // namespace
