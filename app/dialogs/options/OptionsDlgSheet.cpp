/*
 * Builds the Options sheet by giving each page the engine and adding it in array order; the Video
 * page is added only when the engine yields IHostMedia.
 */
#include "app/dialogs/options/OptionsDlgSheet.h"

#include "app/dialogs/options/OptionsIds.h"
#include "interfaces/IHostMedia.h"

COptionsDlgSheet::COptionsDlgSheet(IUnknown* engine, CWnd* parent, UINT selectPage)
    : CPropertySheet(IDS_OPTIONS_CAPTION, parent, selectPage)
{
    const BOOL hasVideo = static_cast<bool>(QueryEngineService<IHostMedia>(engine, IID_IHostMedia));
    COptionsDlgPage* const pages[] = {&m_pageProfile,    &m_pageCatalog, &m_pageCatUpdate,
                                      &m_pageNowPlaying, &m_pageVideo,   &m_pagePlaylist};
    for (COptionsDlgPage* page : pages) {
        // A skipped page gets no engine and is never added.
        if (page == &m_pageVideo && !hasVideo)
            continue;
        page->SetEngine(engine);
        AddPage(page);
    }
}
