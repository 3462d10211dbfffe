// Pictures of the audio output dialogs for a person to look at, each in the classic and the XP
// look: the device list with the second of three DirectSound devices configured, and the advanced
// dialog with wave output and a quarter-second buffer.
#include "app/dialogs/output/AdvancedOutputDlg.h"
#include "app/dialogs/output/OptionsDlgOutput.h"
#include "app/resource.h"
#include "classlib/ui/WindowedApp.h"
#include "gallery/common/GalleryModal.h"
#include "gallery/common/GalleryRunner.h"
#include "tests/app/double/PlayerEngineDouble.h"

namespace {

constexpr wchar_t kPrefix[] = L"output";

void OutputDevice(GalleryShots& shots)
{
    OverGalleryFrame([&](CWnd* owner) {
        PlayerEngineDouble engine;
        engine.player.devices = {L"Primary Sound Driver", L"Speakers (High Definition Audio)", L"USB Audio CODEC"};
        engine.player.outputConfig.mainDevice = 1;
        COptionsDlgOutput dialog(&engine, owner);
        ShowModalShot(shots, dialog, kPrefix, L"device");
    });
}

void AdvancedOutput(GalleryShots& shots)
{
    OverGalleryFrame([&](CWnd* owner) {
        PlayerEngineDouble engine;
        engine.player.outputConfig.deviceKind = 2;
        engine.player.outputConfig.bufferBytes = 44100;
        CAdvancedOutputDlg dialog(&engine, owner);
        ShowModalShot(shots, dialog, kPrefix, L"advanced");
    });
}

}  // namespace

int main()
{
    CWindowedApp app;
    CString name;
    name.LoadString(IDS_APPLICATION_NAME);
    app.SetAppName(name);
    return RunGallery("gallery_output", {OutputDevice, AdvancedOutput});
}
