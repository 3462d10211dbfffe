// The Options sheet's opening, in-process under Wine over the real engine: from DoModal until the
// sheet shows and its first page (Plot Files, filled from the catalog) has painted, which is when
// the first timer message of its loop comes (timer messages come after painting); median and
// slowest of 20 openings.
#include "app/dialogs/options/OptionsDlgSheet.h"
#include "app/resource.h"
#include "bench/common/Clock.h"
#include "classlib/ui/WindowedApp.h"
#include "tests/app/framedialogs/FrameDialogsEngine.h"

#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double g_openStart = 0;
double g_openedMs = 0;

// The shown sheet of this thread ("Options"), or null.
HWND ShownSheet()
{
    const HWND sheet = FindWindowW(L"#32770", L"Options");
    return sheet && IsWindowVisible(sheet) ? sheet : nullptr;
}

void CALLBACK OnFirstIdle(HWND, UINT, UINT_PTR id, DWORD)
{
    const HWND sheet = ShownSheet();
    if (!sheet)
        return;
    KillTimer(nullptr, id);
    g_openedMs = (bench::NowSeconds() - g_openStart) * 1000.0;
    PostMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
}

}  // namespace

int main()
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int status = 0;
    {
        CWindowedApp app;
        CString name;
        name.LoadString(IDS_APPLICATION_NAME);
        app.SetAppName(name);
        FrameDialogsEngine engine;
        if (!engine.get()) {
            std::printf("the engine could not be made\n");
            status = 1;
        } else {
            std::vector<double> openings;
            for (int run = 0; run < 20; ++run) {
                g_openedMs = 0;
                COptionsDlgSheet sheet(engine.get(), nullptr, 0);
                SetTimer(nullptr, 0, 1, &OnFirstIdle);
                g_openStart = bench::NowSeconds();
                sheet.DoModal();
                openings.push_back(g_openedMs);
            }
            std::sort(openings.begin(), openings.end());
            std::printf("Options sheet over the real engine, open to shown and painted: median %.1f ms, slowest %.1f "
                        "ms over %zu openings (target: at most 200 ms)\n",
                        openings[openings.size() / 2], openings.back(), openings.size());
        }
    }
    CoUninitialize();
    return status;
}
