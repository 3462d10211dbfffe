/*
 * Gives CVideoPreView the runtime-class support that lets it be created by class at run time.
 */
#include "app/VideoPreView.h"

IMPLEMENT_DYNCREATE(CVideoPreView, CView)
