/*
 * Builds the track properties dialog, sets its title from the mix track's title, and returns
 * DoModal's result.
 */
#include "app/dialogs/track/ShowTrackProperties.h"

#include "app/document/EngineTitles.h"
#include "app/dialogs/track/TrackPropertiesDlg.h"

INT_PTR ShowTrackProperties(CWnd* parent, IBrennock* engine, DWORD trackId)
{
    CTrackPropertiesDlg dialog(parent, engine, trackId);
    FormatMixTrackTitle(engine, trackId, &dialog.m_strTitle);
    return dialog.DoModal();
}
