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

// Counts the idle passes that start afresh (count 0) while a 20 ms timer of the thread ticks.
// With bare ticks the loop quits after a number of them. Otherwise a tick kicks idle processing
// or posts a message of its own, but only once the pass that answers the previous one has come:
// a loaded machine hands late ticks over back to back, and the loop promises a pass once the
// queue is next empty, not one per tick. The loop quits from the pass after the last stimulus.
class IdleCountingApp : public CWinApp {
public:
    enum class OnTick { Nothing, KickIdle, PostMessage };

    IdleCountingApp() : CWinApp(L"Idle Counting App") {}

    BOOL OnIdle(LONG count) override
    {
        if (count != 0)
            return FALSE;
        ++m_freshPasses;
        if (m_onTick != OnTick::Nothing) {
            if (m_stimuli == m_stimuliWanted)
                PostQuitMessage(0);
            else
                m_waitingForPass = false;
        }
        return FALSE;
    }

    struct Outcome {
        int freshPasses;
        int stimuli;
        bool stalled;  // a stimulus whose pass had not come after a long wait
    };

    // Runs the loop through `ticks` bare ticks, or through `ticks` kicks or posts each answered
    // by its pass.
    Outcome RunTicks(int ticks, OnTick onTick)
    {
        s_app = this;
        m_onTick = onTick;
        m_ticksLeft = ticks;
        m_stimuliWanted = ticks;
        const UINT_PTR timer = SetTimer(nullptr, 0, 20, &IdleCountingApp::Tick);
        Run();
        KillTimer(nullptr, timer);
        s_app = nullptr;
        return {m_freshPasses, m_stimuli, m_stalled};
    }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        IdleCountingApp* app = s_app;
        if (app->m_onTick == OnTick::Nothing) {
            if (--app->m_ticksLeft == 0)
                PostQuitMessage(0);
            return;
        }
        if (app->m_waitingForPass) {
            // Only a guard against a loop that never answers; the wait itself is not measured.
            if (GetTickCount64() - app->m_stimulusAt > 10000) {
                app->m_stalled = true;
                PostQuitMessage(0);
            }
            return;
        }
        ++app->m_stimuli;
        app->m_waitingForPass = true;
        app->m_stimulusAt = GetTickCount64();
        if (app->m_onTick == OnTick::KickIdle)
            app->KickIdle();
        else
            PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
    }

    static inline IdleCountingApp* s_app = nullptr;
    OnTick m_onTick = OnTick::Nothing;
    int m_freshPasses = 0;
    int m_ticksLeft = 0;
    int m_stimuli = 0;
    int m_stimuliWanted = 0;
    bool m_waitingForPass = true;  // until the first pass, which no stimulus asked for
    ULONGLONG m_stimulusAt = 0;
    bool m_stalled = false;
};

TEST(CWinAppRun, IdleProcessingFollowsMessagesAndKicksButNotBareTimerTicks)
{
    constexpr int kTicks = 10;
    // Fresh idle passes: the first one, then exactly one for each kick or idle message, and none
    // for a bare tick however the ticks fall.
    struct Case {
        IdleCountingApp::OnTick onTick;
        int stimuli;
        int passes;
    } const cases[] = {
        {IdleCountingApp::OnTick::Nothing, 0, 1},
        {IdleCountingApp::OnTick::KickIdle, kTicks, kTicks + 1},
        {IdleCountingApp::OnTick::PostMessage, kTicks, kTicks + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.onTick));
        IdleCountingApp app;
        const IdleCountingApp::Outcome outcome = app.RunTicks(kTicks, c.onTick);
        EXPECT_FALSE(outcome.stalled) << "no idle pass after stimulus " << outcome.stimuli;
        EXPECT_EQ(outcome.stimuli, c.stimuli);
        EXPECT_EQ(outcome.freshPasses, c.passes);
    }
}

// Once its idle pass is done, the loop has nothing to do between two messages that ask for none:
// it takes each as it comes. Every look at the queue that takes nothing out is a request to the
// window server, which Wine's sound path waits on while the frame's timer ticks.
class QueueLooksApp : public CWinApp {
public:
    QueueLooksApp() : CWinApp(L"Queue Looks App") {}

    BOOL OnIdle(LONG count) override
    {
        ++m_passes;
        if (count == 0 && !m_posted) {
            m_posted = true;
            for (int i = 0; i < kMessages; ++i)
                PostThreadMessageW(GetCurrentThreadId(), WM_TIMER, 0, 0);
            PostQuitMessage(0);
        }
        return FALSE;
    }

    static constexpr int kMessages = 5;
    int m_passes = 0;
    bool m_posted = false;
};

int g_looksWithoutTaking = 0;

LRESULT CALLBACK CountLooksWithoutTaking(int code, WPARAM removal, LPARAM message)
{
    if (code == HC_ACTION && removal == PM_NOREMOVE)
        ++g_looksWithoutTaking;
    return CallNextHookEx(nullptr, code, removal, message);
}

TEST(CWinAppRun, MessagesThatAskForNoIdlePassAreTakenWithoutLookingAhead)
{
    QueueLooksApp app;
    g_looksWithoutTaking = 0;
    const HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, &CountLooksWithoutTaking, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    EXPECT_EQ(app.Run(), 0);
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(app.m_passes, 1) << "timer messages ask for no idle pass";
    EXPECT_EQ(g_looksWithoutTaking, 0) << "the queue was looked at before each of " << QueueLooksApp::kMessages
                                       << " timer messages";
}

TEST(CWinAppRun, MessageLoopEndsWithTheQuitCode)
{
    CountingApp app(TRUE);
    PostQuitMessage(7);
    EXPECT_EQ(app.Run(), 7);
    EXPECT_EQ(app.m_exits, 1);
}

}  // namespace
