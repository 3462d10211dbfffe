/*
 * Fixed tables for the frame's five toolbars: FrameToolBarLayouts hands out each bar's id, title,
 * button commands and label picture, and FrameToolBarImage turns a button's command into its
 * position in the one image strip all the bars share.
 */
#include "app/bars/FrameToolBars.h"

#include "app/resource.h"

#include <algorithm>
#include <iterator>

namespace {

// Each list gives the buttons from left to right; a 0 is a separator and has no image.
constexpr UINT kMainButtons[] = {57600, 57601, 57603, 0, 57635, 57634, 57637, 57632, 0, 57643, 57644};
constexpr UINT kTimelineButtons[] = {140, 239, 0, 229, 230, 0, 153, 154, 0, 132};
constexpr UINT kPlayControlButtons[] = {224, 210, 209, 211, 0, 227, 226};
// These two bars carry a label picture and start with separators; CUVToolBarEx widens their first
// item to lie under the label.
constexpr UINT kPerformingButtons[] = {0, 0, 179, 194, 0, 175, 177, 176};
constexpr UINT kPreviewingButtons[] = {0, 0, 224, 210, 225, 211, 0, 227, 226};

constexpr FrameToolBarLayout kLayouts[] = {
    {59503, IDS_MAIN_BAR_TITLE, nullptr, kMainButtons, 0},
    {59504, 0, L"Timeline", kTimelineButtons, 0},
    {59500, IDS_PLAY_CONTROL_BAR_TITLE, nullptr, kPlayControlButtons, 0},
    {59501, 0, L"Performing", kPerformingButtons, IDB_PERFORMING_LABEL},
    {59502, 0, L"Previewing", kPreviewingButtons, IDB_PREVIEWING_LABEL},
};

// The pictures' order of the commands.
constexpr UINT kImageCommands[] = {57600, 57601, 57603, 57634, 57637, 57635, 57632, 57643, 57644, 140, 239, 229, 230,
                                   153,   154,   132,   224,   210,   211,   209,   175,   177,   176, 227, 226, 179};
// Adding or dropping a command here fails the build until this count is changed with it.
static_assert(std::size(kImageCommands) == 26);

// Commands that show another command's picture.
constexpr UINT kSharesPictureOf209[] = {225, 194};

}  // namespace

std::span<const FrameToolBarLayout> FrameToolBarLayouts()
{
    return kLayouts;
}

// Command 225 shares 209's picture: 209 stands at position 19, so 225 gives 19. A 0 and any
// command not listed give -1.
int FrameToolBarImage(UINT command)
{
    if (std::ranges::find(kSharesPictureOf209, command) != std::end(kSharesPictureOf209))
        command = 209;
    const auto found = std::ranges::find(kImageCommands, command);
    return found == std::end(kImageCommands) ? -1 : static_cast<int>(found - std::begin(kImageCommands));
}
