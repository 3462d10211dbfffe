// COptionsDlgPlaylist: the "Playlist" page: the mixing mode new playlist tracks get (the catalog's
// default mix type: 1 standard, 2 beat mixing).
#pragma once

#include "app/dialogs/options/OptionsDlgPage.h"

class COptionsDlgPlaylist : public COptionsDlgPage {
public:
    COptionsDlgPlaylist();

    // The radio buttons in the template's order; -1 while the catalog told nothing.
    enum MixChoice { standardMixing = 0, beatMixing = 1 };
    int m_nMixChoice = -1;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL Commit() override;
};
