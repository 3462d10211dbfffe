// What the playlist view needs around it outside the program, shared by its tests and gallery: a
// document that holds an engine made in this process, and a catalog view that only tells the
// height of its search bar (the playlist's strip is as high).
#pragma once

#include "app/document/BrennockDoc.h"
#include "app/catalogview/CatalogView.h"

class CEngineDoc : public CBrennockDoc {
public:
    void SetEngine(IBrennock* engine) { m_pEngine = ComPtr<IBrennock>::copy(engine); }
};

class CTopBarCatalogView : public CCatalogView {
public:
    explicit CTopBarCatalogView(int topBar) { m_nTopBarHeight = topBar; }
};
