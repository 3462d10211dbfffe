// The main frame's snap commands: snapping on or off, and the position and duration units that
// edits on the timeline snap to, over the master beat map.
#include "app/frame/MainFrame.h"

#include "app/resource.h"

#include "interfaces/IMasterBeatMap.h"

#include <iterator>

namespace {

// The beat map's unit codes, in the order of the menu rows (8, 4 and 2 measures, measures, half,
// quarter and eighth notes) that commands 143-149 and 155-161 stand for.
constexpr int kSnapUnits[] = {8, 4, 2, 1, 9, 10, 11};

int SnapUnitOf(UINT id, UINT first)
{
    return kSnapUnits[id - first];
}

}  // namespace

// A state that cannot be read counts as off: the toggle then turns snapping on.
void CMainFrame::OnSnapToBeat()
{
    if (const auto beats = QueryEngine<IMasterBeatMap>(IID_IMasterBeatMap))
        beats->SetSnapEnabled(beats->IsSnapEnabled() != S_OK);
}

void CMainFrame::OnUpdateSnapToBeat(CCmdUI* cmdUI)
{
    if (const auto beats = QueryEngine<IMasterBeatMap>(IID_IMasterBeatMap))
        cmdUI->SetCheck(beats->IsSnapEnabled() == S_OK ? 1 : 0);
}

void CMainFrame::OnSnapPosition(UINT id)
{
    if (const auto beats = QueryEngine<IMasterBeatMap>(IID_IMasterBeatMap))
        beats->SetSnapPositionType(SnapUnitOf(id, ID_SNAP_POSITION_FIRST));
}

void CMainFrame::OnUpdateSnapPosition(CCmdUI* cmdUI)
{
    CheckSnapUnit(cmdUI, ID_SNAP_POSITION_FIRST, &IMasterBeatMap::GetSnapPositionType);
}

void CMainFrame::OnSnapDuration(UINT id)
{
    if (const auto beats = QueryEngine<IMasterBeatMap>(IID_IMasterBeatMap))
        beats->SetSnapDurationType(SnapUnitOf(id, ID_SNAP_DURATION_FIRST));
}

void CMainFrame::OnUpdateSnapDuration(CCmdUI* cmdUI)
{
    CheckSnapUnit(cmdUI, ID_SNAP_DURATION_FIRST, &IMasterBeatMap::GetSnapDurationType);
}

void CMainFrame::CheckSnapUnit(CCmdUI* cmdUI, UINT first, HRESULT (STDMETHODCALLTYPE IMasterBeatMap::*get)(int*))
{
    const auto beats = QueryEngine<IMasterBeatMap>(IID_IMasterBeatMap);
    if (!beats)
        return;
    int unit = 0;
    const bool known = SUCCEEDED((beats.get()->*get)(&unit));
    cmdUI->SetCheck(known && unit == SnapUnitOf(cmdUI->m_nID, first) ? 1 : 0);
}

static_assert(std::size(kSnapUnits) == ID_SNAP_POSITION_LAST - ID_SNAP_POSITION_FIRST + 1);
static_assert(std::size(kSnapUnits) == ID_SNAP_DURATION_LAST - ID_SNAP_DURATION_FIRST + 1);
