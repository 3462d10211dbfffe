// A one-pixel solid pen of a colour for one scope, without making a GDI object: the DC's own pen
// takes the colour. The timeline's panes draw hundreds of lines in many colours per paint, and
// under Wine making and deleting a pen for each costs more than the lines themselves.
#pragma once

#include <windows.h>

#include "classlib/ui/Gdi.h"

class CSolidPen {
public:
    CSolidPen(CDC& dc, COLORREF colour)
        : m_dc(dc), m_old(::SelectObject(dc, ::GetStockObject(DC_PEN))), m_oldColour(::SetDCPenColor(dc, colour))
    {}
    CSolidPen(const CSolidPen&) = delete;
    CSolidPen& operator=(const CSolidPen&) = delete;
    ~CSolidPen()
    {
        ::SetDCPenColor(m_dc, m_oldColour);
        ::SelectObject(m_dc, m_old);
    }

private:
    CDC& m_dc;
    HGDIOBJ m_old;
    COLORREF m_oldColour;
};
