// CCatalogView: the catalog's view (upper left pane). For now an empty pane; the catalog list,
// its categories and commands come with the catalog view itself.
#pragma once

#include "classlib/ui/View.h"

class CCatalogView : public CView {
    DECLARE_DYNCREATE(CCatalogView)
protected:
    CCatalogView() = default;
    void OnDraw(CDC*) override {}
};
