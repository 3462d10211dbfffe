#include "app/timeline/TimelineView.h"

IMPLEMENT_DYNCREATE(CTimelineView, CView)
