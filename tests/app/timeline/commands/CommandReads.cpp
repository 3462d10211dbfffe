/*
 * Reads the engine's tracks and markers for the command tests and scripts the Add Effects Plug-in
 * dialog. Each read walks an index upward until the engine fails or gives nothing, and marker
 * times are compared in mix time through TrackTimeToMixTime. The two dialog steps pick the same
 * test effect: one through list-view messages and OK, the other through typed keys and Enter.
 */
#include "tests/app/timeline/commands/CommandReads.h"

#include "app/dialogs/effects/EffectDialogIds.h"
#include "interfaces/ITrackRange.h"
#include "tests/app/ProgramRun.h"
#include "tests/effects-host/dmo/TestEffect.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstdlib>

namespace commandtest {

// Whether the engine track holds a marker of a type within `mask` within a millisecond of `time`.
bool HasMarkerAt(ITrackEditItem* track, DWORD mask, LONGLONG time)
{
    ComPtr<ITrackMarker> marker;
    // A null track gives false without asking the engine.
    for (int i = 0; track && SUCCEEDED(track->GetMarker(i, mask, marker.put())) && marker; ++i) {
        LONGLONG position = 0;
        LONGLONG mixTime = 0;
        // The match takes either side of `time`: for 5,000,000, a marker at 4,999,000 matches and
        // one at 4,998,999 does not.
        if (SUCCEEDED(marker->GetPosition(&position)) && SUCCEEDED(track->TrackTimeToMixTime(position, &mixTime)) &&
            std::llabs(mixTime - time) <= 1000)
            return true;
    }
    return false;
}

// Every range of the engine track: segments and effect clips.
int RangeCount(ITrackEditItem* track)
{
    int count = 0;
    // The mask takes every range type. A null track counts 0.
    for (ComPtr<ITrackRange> range; track && SUCCEEDED(track->GetRange(count, 0xFFFFFFFF, range.put())) && range;)
        ++count;
    return count;
}

// The test effect chosen in the Add Effects Plug-in dialog.
DialogStep ChooseTestEffect()
{
    return {L"Add Effects Plug-in", [](HWND dialog) {
                LVFINDINFOW find{};
                // LVFI_STRING without LVFI_PARTIAL matches the whole item text exactly.
                find.flags = LVFI_STRING;
                find.psz = kTestEffectName;
                HWND list = GetDlgItem(dialog, IDC_EFFECT_PLUGIN_LIST);
                const int item = static_cast<int>(
                    SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
                // ASSERT returns from the lambda only, so OK is not clicked when the effect is
                // missing.
                ASSERT_GE(item, 0) << "the test effect is not listed";
                LVITEMW state{};
                // Selected and focused, as a click on the item would leave it.
                state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
                SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&state));
                Click(dialog, IDOK);
            }};
}

// The engine marker a selection entry names, in a fresh copy of its track.
ComPtr<ITrackMarker> EngineMarker(IMixManager* mix, LONG trackId, LONG objectId)
{
    DWORD id = 0;
    // Walks mix positions until GetTrackIdAt stops returning S_OK. The first copy whose id matches
    // `trackId` and holds `objectId` wins.
    for (int index = 0; mix->GetTrackIdAt(index, &id) == S_OK; ++index) {
        ComPtr<ITrackEditItem> track;
        if (static_cast<LONG>(id) != trackId || FAILED(mix->GetTrackCopy(index, track.put())))
            continue;
        ComPtr<ITrackMarker> marker;
        // Every marker type is searched. If no track holds the id, an empty pointer is returned.
        for (int n = 0; SUCCEEDED(track->GetMarker(n, 0xFFFFFFFF, marker.put())) && marker; ++n) {
            LONG markerId = -1;
            if (SUCCEEDED(marker->GetId(&markerId)) && markerId == objectId)
                return marker;
        }
    }
    return {};
}

DialogStep TypeTestEffect()
{
    return {L"Add Effects Plug-in", [](HWND dialog) {
                // Typed keys go to the foreground window's focus, so the dialog is brought in
                // front and the list focused first.
                BringToFront(dialog);
                SetFocus(GetDlgItem(dialog, IDC_EFFECT_PLUGIN_LIST));
                TypeText(kTestEffectName);
                PressKey(VK_RETURN);
            }};
}

}  // namespace commandtest
