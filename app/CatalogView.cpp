/*
 * Gives CCatalogView the runtime-class support that lets it be created by class at run time.
 */
#include "app/CatalogView.h"

IMPLEMENT_DYNCREATE(CCatalogView, CView)
