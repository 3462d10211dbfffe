// The effects plug-in dialogs with the real engine in this process and the test effect registered:
// the plug-in choice (listed, OK without a choice, a double click), the frame's "Add Global Effects
// Plug-in..." (added, or 40145 and nothing added when the effect cannot be inserted), the effect's
// own page inside the properties dialog (grown by exactly the overflow; Apply; OK and Cancel) and
// the page site. Dialogs are driven by real input from inside their modal loops.
#include "app/dialogs/effects/AddEffectPluginDlg.h"
#include "app/dialogs/effects/EffectDialogIds.h"
#include "app/dialogs/effects/EffectOpeners.h"
#include "app/dialogs/effects/EffectPageSite.h"
#include "app/dialogs/effects/EffectPropertiesDlg.h"
#include "app/dialogs/effects/ShowEffectPages.h"
#include "app/resource.h"
#include "tests/app/ProgramRun.h"
#include "tests/app/RealEngineFrame.h"
#include "tests/app/dialogs/effects/EffectPageInput.h"
#include "tests/effects-host/TestEffectIndex.h"
#include "tests/support/DialogScript.h"
#include "tests/support/DragInput.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kAddCaption[] = L"Add Effects Plug-in";
constexpr wchar_t kPropertiesCaption[] = L"Effects Plug-in Properties";
// The program's message boxes carry its title word.
constexpr wchar_t kMessageCaption[] = L"Deckwright";

// The list item's middle on the screen.
POINT ItemPoint(HWND dialog, int item)
{
    HWND list = GetDlgItem(dialog, IDC_EFFECT_PLUGIN_LIST);
    RECT rect{LVIR_LABEL, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&rect));
    POINT point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ClientToScreen(list, &point);
    return point;
}

int FindItem(HWND dialog, const wchar_t* name)
{
    LVFINDINFOW find{};
    find.flags = LVFI_STRING;
    find.psz = name;
    return static_cast<int>(SendDlgItemMessageW(dialog, IDC_EFFECT_PLUGIN_LIST, LVM_FINDITEMW, static_cast<WPARAM>(-1),
                                                reinterpret_cast<LPARAM>(&find)));
}

void ClickAt(POINT point, bool twice)
{
    for (int i = 0; i < (twice ? 2 : 1); ++i) {
        fixtures::SendMouse(MOUSEEVENTF_LEFTDOWN, point.x, point.y);
        fixtures::SendMouse(MOUSEEVENTF_LEFTUP, point.x, point.y);
    }
}

// Selects the test effect by a click on it and presses Enter.
DialogStep ChooseTestEffectByKeys()
{
    return {kAddCaption, [](HWND d) {
                const int item = FindItem(d, kTestEffectName);
                ASSERT_GE(item, 0) << "the test effect is listed";
                BringToFront(d);
                ClickAt(ItemPoint(d, item), false);
                fixtures::PumpMessagesFor(100);
                PressKey(VK_RETURN);
            }};
}

class EffectDialogs : public RealEngineFrame {
protected:
    void SetUp() override
    {
        SetEnvironmentVariableW(kTestEffectDefaultFlagsVariable, nullptr);
        RealEngineFrame::SetUp();
        m_testEffect = TestEffectIndex(*m_chain.get());
        ASSERT_GE(m_testEffect, 0) << "the test effect is not registered";
    }
    void TearDown() override
    {
        SetEnvironmentVariableW(kTestEffectDefaultFlagsVariable, nullptr);
        RealEngineFrame::TearDown();
    }
    // The test effect appended to the global chain: its plug-in object and its settings.
    void AddTestEffect(ComPtr<IUnknown>& plugIn, ComPtr<ITestEffectSettings>& settings)
    {
        ASSERT_EQ(m_chain->AddChainPlugIn(m_testEffect), S_OK);
        FirstPlugIn(plugIn, settings);
    }
    void FirstPlugIn(ComPtr<IUnknown>& plugIn, ComPtr<ITestEffectSettings>& settings)
    {
        LONG id = 0;
        UniqueBstr name;
        ASSERT_EQ(m_chain->GetChainPlugIn(0, name.put(), &id), S_OK);
        ASSERT_EQ(m_chain->GetChainPlugInObject(id, plugIn.put()), S_OK);
        ASSERT_HRESULT_SUCCEEDED(plugIn->QueryInterface(IID_ITestEffectSettings, settings.put_void()));
    }

    int m_testEffect = -1;
};

TEST_F(EffectDialogs, ThePlugInChoiceListsTheTestEffectAndChoosesOnlyASelectedItem)
{
    struct Case {
        const char* name;
        std::function<void(HWND)> act;
        INT_PTR result;
        bool chosen;
    };
    const Case cases[] = {
        {"OK with nothing selected acts as Cancel",
         [](HWND d) {
             BringToFront(d);
             PressKey(VK_RETURN);
         },
         IDCANCEL, false},
        {"a double click on the test effect chooses it",
         [](HWND d) {
             BringToFront(d);
             ClickAt(ItemPoint(d, FindItem(d, kTestEffectName)), true);
         },
         IDOK, true},
        {"a click and Enter choose it", ChooseTestEffectByKeys().act, IDOK, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAddEffectPluginDlg dialog(m_chain.get(), frame);
        std::wstring listed;
        DialogScript script({{kAddCaption, [&](HWND d) {
                                  const int item = FindItem(d, kTestEffectName);
                                  if (item >= 0)
                                      listed = kTestEffectName;
                                  c.act(d);
                              }}});
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_TRUE(script.Done() && !script.TimedOut());
        EXPECT_EQ(listed, kTestEffectName);
        EXPECT_EQ(dialog.GetChosenIndex(), c.chosen ? m_testEffect : -1);
    }
}

TEST_F(EffectDialogs, AddGlobalEffectsPlugInAppendsTheChosenEffectToTheChain)
{
    DialogScript script({ChooseTestEffectByKeys()});
    frame->SendMessage(WM_COMMAND, ID_EFFECTS_ADD_GLOBAL_PLUGIN, 0);
    EXPECT_TRUE(script.Done() && !script.TimedOut());
    EXPECT_FALSE(script.SawCaption(kMessageCaption)) << "no failure was said";
    EXPECT_EQ(ChainNames(), std::vector<std::wstring>{kTestEffectName});
}

// Set to refuse its link when it is inserted without settings, the effect cannot enter the chain:
// the user is told and the chain stays empty.
TEST_F(EffectDialogs, AnEffectThatCannotBeInsertedIsSaidAndNothingIsAdded)
{
    SetEnvironmentVariableW(kTestEffectDefaultFlagsVariable, std::to_wstring(kTestEffectRefuseLink).c_str());
    std::wstring said;
    DialogScript script({ChooseTestEffectByKeys(), {kMessageCaption, [&](HWND d) {
                                                        said = ItemText(d, 0xFFFF);
                                                        PressKey(VK_RETURN);
                                                    }}});
    frame->SendMessage(WM_COMMAND, ID_EFFECTS_ADD_GLOBAL_PLUGIN, 0);
    EXPECT_TRUE(script.Done() && !script.TimedOut()) << "captions seen: " << script.Seen().size();
    EXPECT_EQ(said, L"Carrowfold was unable to load the specified plug-in");
    EXPECT_TRUE(ChainNames().empty());
}

// An effects manager that lists what the real one lists but fails every insertion with a code of its
// own (not E_FAIL); it is its own engine object.
class FailingChain : public IEfxManager {
public:
    FailingChain(IEfxManager& real, HRESULT failure) : m_real(real), m_failure(failure) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        *out = iid == IID_IEfxManager || iid == IID_IUnknown ? this : nullptr;
        return *out ? S_OK : E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetAvailablePlugIn(int index, DWORD* plugInIndex, BSTR* name) override
    {
        return m_real.GetAvailablePlugIn(index, plugInIndex, name);
    }
    HRESULT STDMETHODCALLTYPE QueryAvailablePlugIn(int index, DWORD* plugInIndex, BSTR* name) override
    {
        return m_real.QueryAvailablePlugIn(index, plugInIndex, name);
    }
    HRESULT STDMETHODCALLTYPE GetChainPlugIn(int, BSTR*, LONG*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE AddChainPlugIn(int) override
    {
        ++m_adds;
        return m_failure;
    }
    HRESULT STDMETHODCALLTYPE RemoveChainPlugIn(LONG) override { return E_FAIL; }
    BOOL STDMETHODCALLTYPE MoveChainPlugIn(LONG, LONG) override { return FALSE; }
    HRESULT STDMETHODCALLTYPE GetChainPlugInObject(LONG, IUnknown**) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE RevertChainSettings() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE CommitChainSettings() override { return S_OK; }

    int m_adds = 0;

private:
    IEfxManager& m_real;
    HRESULT m_failure;
};

// Whatever code the engine's refusal carries, the user is told.
TEST_F(EffectDialogs, EveryFailureToInsertIsSaid)
{
    for (const HRESULT failure : {E_OUTOFMEMORY, E_INVALIDARG, E_UNEXPECTED}) {
        SCOPED_TRACE(failure);
        FailingChain chain(*m_chain.get(), failure);
        std::wstring said;
        DialogScript script({ChooseTestEffectByKeys(), {kMessageCaption, [&](HWND d) {
                                                            said = ItemText(d, 0xFFFF);
                                                            PressKey(VK_RETURN);
                                                        }}});
        RunAddGlobalEffectPlugIn(&chain, frame);
        EXPECT_TRUE(script.Done() && !script.TimedOut()) << "captions seen: " << script.Seen().size();
        EXPECT_EQ(chain.m_adds, 1);
        EXPECT_EQ(said, L"Carrowfold was unable to load the specified plug-in");
    }
}

// The global chain's test effect (added by 217): its page shows inside the properties dialog at the
// client origin, the dialog and its buttons grown by exactly what the page needs beyond the frame
// and no more; a smaller page leaves the dialog at its resource size.
TEST_F(EffectDialogs, ThePageShowsInsideTheDialogGrownByExactlyTheOverflow)
{
    ComPtr<IUnknown> plugIn;
    ComPtr<ITestEffectSettings> settings;
    ASSERT_NO_FATAL_FAILURE(AddTestEffect(plugIn, settings));
    const struct {
        const char* name;
        DWORD flags;
        SIZE page;
    } cases[] = {
        {"a page larger than the frame", 0, kTestEffectPageSize},
        {"a page smaller than the frame", kTestEffectSmallPage, kTestEffectSmallPageSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TestEffectSettings chosen{1.0f, 0, c.flags};
        ASSERT_EQ(settings->SetSettings(&chosen), S_OK);
        RECT client{};
        RECT expectedClient{0, 0, 220, 146};
        RECT frameRect{0, 0, 220, 120};
        RECT ok{};
        RECT expectedOk{104, 126, 154, 140};
        RECT pageRect{};
        DialogScript script({{kPropertiesCaption, [&](HWND d) {
                                  GetClientRect(d, &client);
                                  MapDialogRect(d, &expectedClient);
                                  MapDialogRect(d, &frameRect);
                                  MapDialogRect(d, &expectedOk);
                                  GetWindowRect(GetDlgItem(d, IDOK), &ok);
                                  MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&ok), 2);
                                  HWND page = GetParent(effectpages::GainField(d));
                                  GetWindowRect(page, &pageRect);
                                  MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&pageRect), 2);
                                  BringToFront(d);
                                  PressKey(VK_ESCAPE);
                              }}});
        EXPECT_EQ(ShowPlugInPropertyPages(frame, plugIn.get()), IDCANCEL);
        ASSERT_TRUE(script.Done() && !script.TimedOut());
        const LONG growX = std::max<LONG>(0, c.page.cx - (frameRect.right - frameRect.left));
        const LONG growY = std::max<LONG>(0, c.page.cy - (frameRect.bottom - frameRect.top));
        EXPECT_EQ(growX > 0, c.flags == 0) << "the large page overflows the frame, the small one does not";
        EXPECT_EQ(client.right, expectedClient.right + growX);
        EXPECT_EQ(client.bottom, expectedClient.bottom + growY);
        EXPECT_EQ(ok.left, expectedOk.left + growX);
        EXPECT_EQ(ok.top, expectedOk.top + growY);
        EXPECT_EQ(pageRect.left, 0);
        EXPECT_EQ(pageRect.top, 0);
        EXPECT_EQ(pageRect.right, c.page.cx);
        EXPECT_EQ(pageRect.bottom, c.page.cy);
    }
}

// Typing marks the page dirty and enables "Apply"; Apply has the page set the plug-in's gain and
// greys again. Nothing is committed to the engine: the caller commits after OK or reverts after
// Cancel (here the chain reverted: the plug-in is back at its committed gain).
TEST_F(EffectDialogs, ApplyHasThePageApplyAndGreysAgain)
{
    ComPtr<IUnknown> plugIn;
    ComPtr<ITestEffectSettings> settings;
    ASSERT_NO_FATAL_FAILURE(AddTestEffect(plugIn, settings));
    const auto gain = [&] {
        TestEffectSettings read{};
        settings->GetSettings(&read);
        return read.gain;
    };
    BOOL enabledAtFirst = TRUE;
    BOOL enabledAfterTyping = FALSE;
    BOOL enabledAfterApply = TRUE;
    float gainBeforeApply = 0.0f;
    float gainAfterApply = 0.0f;
    DialogScript script({{kPropertiesCaption,
                          [&](HWND d) {
                              enabledAtFirst = IsWindowEnabled(GetDlgItem(d, IDC_EFFECT_APPLY));
                              effectpages::TypeGain(d, L"0.25");
                          }},
                         {kPropertiesCaption,
                          [&](HWND d) {
                              enabledAfterTyping = IsWindowEnabled(GetDlgItem(d, IDC_EFFECT_APPLY));
                              gainBeforeApply = gain();
                              ClickControl(GetDlgItem(d, IDC_EFFECT_APPLY));
                          },
                          300},
                         {kPropertiesCaption,
                          [&](HWND d) {
                              enabledAfterApply = IsWindowEnabled(GetDlgItem(d, IDC_EFFECT_APPLY));
                              gainAfterApply = gain();
                              BringToFront(d);
                              PressKey(VK_ESCAPE);
                          },
                          300}});
    script.AllowSameDialog();
    const int result = ShowPlugInPropertyPages(frame, plugIn.get());
    EXPECT_TRUE(script.Done() && !script.TimedOut());
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(enabledAtFirst);
    EXPECT_TRUE(enabledAfterTyping);
    EXPECT_EQ(gainBeforeApply, 1.0f) << "typing alone changes nothing";
    EXPECT_EQ(gainAfterApply, 0.25f);
    EXPECT_FALSE(enabledAfterApply);
    // The revert puts the committed settings back into a new instance of the plug-in.
    ASSERT_EQ(m_chain->RevertChainSettings(), S_OK);
    ASSERT_NO_FATAL_FAILURE(FirstPlugIn(plugIn, settings));
    EXPECT_EQ(gain(), 1.0f);
}

// A gain typed and confirmed with Enter reaches the plug-in: OK has the dirty page apply it, so
// that the caller's commit keeps what the user typed.
TEST_F(EffectDialogs, OkHasADirtyPageApplyBeforeItCloses)
{
    ComPtr<IUnknown> plugIn;
    ComPtr<ITestEffectSettings> settings;
    ASSERT_NO_FATAL_FAILURE(AddTestEffect(plugIn, settings));
    DialogScript script({{kPropertiesCaption, [](HWND d) { effectpages::TypeGain(d, L"0.5"); }},
                         {kPropertiesCaption, [](HWND) { PressKey(VK_RETURN); }, 300}});
    script.AllowSameDialog();
    EXPECT_EQ(ShowPlugInPropertyPages(frame, plugIn.get()), IDOK);
    EXPECT_TRUE(script.Done() && !script.TimedOut());
    TestEffectSettings read{};
    ASSERT_EQ(settings->GetSettings(&read), S_OK);
    EXPECT_EQ(read.gain, 0.5f);
}

// A plug-in without pages shows nothing.
TEST_F(EffectDialogs, APlugInWithoutPagesShowsNothing)
{
    EXPECT_EQ(ShowPlugInPropertyPages(frame, m_chain.get()), 0);
    EXPECT_EQ(ShowPlugInPropertyPages(frame, nullptr), 0);
}

// The site answers IUnknown and IPropertyPageSite with itself and counts no references; other
// interfaces come back NULL.
TEST(EffectPageSite, AnswersItsTwoInterfacesAndCountsNoReferences)
{
    CEffectPropertiesDlg dialog(nullptr, CLSID{}, nullptr);
    CEffectPageSite site(dialog);
    const struct {
        const char* name;
        IID iid;
        HRESULT result;
    } cases[] = {
        {"IUnknown", IID_IUnknown, S_OK},
        {"IPropertyPageSite", IID_IPropertyPageSite, S_OK},
        {"IPropertyPage", IID_IPropertyPage, E_NOINTERFACE},
        {"IDispatch", IID_IDispatch, E_NOINTERFACE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        void* object = reinterpret_cast<void*>(0xDEAD);
        EXPECT_EQ(site.QueryInterface(c.iid, &object), c.result);
        EXPECT_EQ(object, c.result == S_OK ? static_cast<void*>(static_cast<IPropertyPageSite*>(&site)) : nullptr);
    }
    EXPECT_EQ(site.AddRef(), 1u);
    EXPECT_EQ(site.Release(), 1u);
    EXPECT_EQ(site.QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    LCID locale = 0;
    EXPECT_EQ(site.GetLocaleID(&locale), E_NOTIMPL);
    MSG msg{};
    EXPECT_EQ(site.TranslateAccelerator(&msg), S_FALSE);
}

}  // namespace
