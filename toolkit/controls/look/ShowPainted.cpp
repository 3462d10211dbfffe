/*
 * Zero handles and zero timeout: it returns at once.
 */
#include "toolkit/controls/look/ShowPainted.h"

#include <windows.h>

void ShowPaintedNow()
{
    MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}
