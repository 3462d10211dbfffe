// COptionsDlgSheet: the "Options" sheet over the engine object: "Plot Files", "Music Files",
// "Catalog", "Play Info", "Video" (only when the engine reaches the video montage library's
// player) and "Playlist", in that order, each page given the engine. A page commits at OK or Apply
// only once it was shown; Cancel writes nothing.
#pragma once

#include "app/dialogs/options/OptionsDlgCatUpdate.h"
#include "app/dialogs/options/OptionsDlgCatalog.h"
#include "app/dialogs/options/OptionsDlgNowPlaying.h"
#include "app/dialogs/options/OptionsDlgPlaylist.h"
#include "app/dialogs/options/OptionsDlgProfile.h"
#include "app/dialogs/options/OptionsDlgVideo.h"
#include "classlib/ui/PropertySheet.h"

class COptionsDlgSheet : public CPropertySheet {
public:
    COptionsDlgSheet(IUnknown* engine, CWnd* parent = nullptr, UINT selectPage = 0);

    COptionsDlgProfile m_pageProfile;
    COptionsDlgCatalog m_pageCatalog;
    COptionsDlgCatUpdate m_pageCatUpdate;
    COptionsDlgNowPlaying m_pageNowPlaying;
    COptionsDlgVideo m_pageVideo;
    COptionsDlgPlaylist m_pagePlaylist;
};
