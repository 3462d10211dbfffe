/*
 * Run-time class information for CUiUpdateHint, so hints can be type-tested.
 */
#include "app/document/UiUpdateHint.h"

IMPLEMENT_DYNAMIC(CUiUpdateHint, CObject)
