/*
 * Runs a three-cell bitmap button whose press is recorded in the shared static s_pressed. Hover
 * and press move it between cell states. A button-up over the pressed button clears the press and
 * sends the command to the owner, and EndPress clears any press left over.
 */
#include "app/timeline/header/BitmapButtonPane.h"

#include "app/look/BitmapCell.h"
#include "app/look/TransparentBitmap.h"

CBitmapButtonPane* CBitmapButtonPane::s_pressed = nullptr;

CBitmapButtonPane::CBitmapButtonPane(IPaneCommandTarget* owner, WORD commandId, const CString& tooltip)
    : m_owner(owner), m_commandId(commandId), m_tooltip(tooltip)
{}

CBitmapButtonPane::~CBitmapButtonPane()
{
    // Clears the shared press so that EndPress never reaches a destroyed pane.
    if (s_pressed == this)
        s_pressed = nullptr;
}

void CBitmapButtonPane::SetBitmap(HBITMAP strip)
{
    m_strip = strip;
    // Cells cut from the old strip are dropped so that the next Draw cuts them from the new one.
    for (CBitmap& cell : m_cells)
        cell.DeleteObject();
}

bool CBitmapButtonPane::HitTest(int x, int y, CTimelinePane** pane)
{
    if (!PtInRect(&m_rect, POINT{x, y}))
        return false;
    *pane = this;
    return true;
}

void CBitmapButtonPane::SetHover(bool on)
{
    // Hover moves only between normal and hot, so a pressed button stays drawn pressed.
    if (on && m_state == kButtonNormal)
        m_state = kButtonHot;
    else if (!on && m_state == kButtonHot)
        m_state = kButtonNormal;
}

void CBitmapButtonPane::Draw(CTimelineDrawContext& context)
{
    CRect common;
    if (!m_strip || !context.dc || !IntersectRect(&common, &m_rect, &context.clipBox))
        return;
    const int cell = m_state == kButtonHot ? 2 : m_state == kButtonPressed ? 1 : 0;
    // Cutting a cell makes a bitmap, which costs a tenth of a millisecond under Wine: each cell is
    // cut once, at its first draw.
    CBitmap& picture = m_cells[cell];
    if (!picture.GetSafeHandle() && !ExtractBitmapCell(m_strip, 3, cell, &picture, context.dc))
        return;
    DrawTransparentBitmap(context.dc, picture, m_rect.left, m_rect.top, RGB(255, 255, 255));
}

bool CBitmapButtonPane::GetActionName(CString& text)
{
    text = m_tooltip;
    return true;
}

int CBitmapButtonPane::OnMouseDown(UINT, int, int)
{
    // Only one button holds a press: a second press ends the first without its command.
    if (s_pressed && s_pressed != this)
        s_pressed->ClearPress();
    s_pressed = this;
    m_pressed = 1;
    m_state = kButtonPressed;
    return 0;
}

void CBitmapButtonPane::OnDragNotify(UINT, int, int)
{
    if (!m_pressed)
        return;
    // The press ends before the command, so the owner acts on a button that is already unpressed.
    ClearPress();
    if (m_owner)
        m_owner->OnCommand(m_commandId);
}

SIZE CBitmapButtonPane::GetSize() const
{
    BITMAP info{};
    if (!m_strip || !::GetObjectW(m_strip, sizeof(info), &info))
        return SIZE{0, 0};
    // A 48 by 16 strip gives 16 by 16 cells.
    return SIZE{info.bmWidth / 3, info.bmHeight};
}

bool CBitmapButtonPane::EndPress()
{
    if (!s_pressed)
        return false;
    s_pressed->ClearPress();
    return true;
}

void CBitmapButtonPane::ClearPress()
{
    m_pressed = 0;
    m_state = kButtonNormal;
    if (s_pressed == this)
        s_pressed = nullptr;
}
