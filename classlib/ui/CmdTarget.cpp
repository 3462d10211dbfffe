/*
 * Walks message maps by starting at a class's table and following pfnGetBaseMap up to CCmdTarget's
 * table, whose base pointer is null. FindMessageEntry and FindReflectedEntry return the first
 * match for window dispatch. OnCmdMsg matches command ids against each entry's nID..nLastID range
 * and calls the entry's thunk. BeginWaitCursor and EndWaitCursor share m_savedCursor, so the end
 * call restores what the begin call replaced.
 */
#include "classlib/ui/CmdTarget.h"

#include "classlib/ui/CmdUI.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The root table holds only the end marker; its null base pointer stops every walk.
    static const AFX_MSGMAP_ENTRY entries[] = {{AfxEntryKind::End, 0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* map, UINT message)
{
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->kind != AfxEntryKind::End; ++e) {
            if (e->kind == AfxEntryKind::Message && e->nMessage == message)
                return e;
            // The nonzero test keeps an unfilled registered-message variable from matching message
            // 0.
            if (e->kind == AfxEntryKind::RegisteredMessage && *e->pRegistered != 0 && *e->pRegistered == message)
                return e;
        }
    }
    return nullptr;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindReflectedEntry(const AFX_MSGMAP* map, AfxEntryKind kind, UINT code)
{
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->kind != AfxEntryKind::End; ++e) {
            if (e->kind == kind && e->nCode == code)
                return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info)
{
    const bool isUpdate = code == CN_UPDATE_COMMAND_UI;
    const bool isNotify = HIWORD(static_cast<DWORD>(code)) == WM_NOTIFY && !isUpdate;
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->kind != AfxEntryKind::End; ++e) {
            // The range test comes first, so one entry covers a whole block of ids.
            if (id < e->nID || id > e->nLastID)
                continue;
            AfxMsgCall call{0, 0, 0, id, extra, 0};
            if (isUpdate && e->kind == AfxEntryKind::UpdateCommandUI) {
                // With info set, only the target is reported and the handler is not called.
                if (info) {
                    info->pTarget = this;
                    return TRUE;
                }
                auto* cmdUI = static_cast<CCmdUI*>(extra);
                // Cleared before the call, so the result is TRUE unless the handler sets it, which
                // sends the update on to the next target.
                cmdUI->m_bContinueRouting = FALSE;
                e->pfn(this, call);
                return !cmdUI->m_bContinueRouting;
            }
            // Only low words are compared, because the notify code is stored as a UINT: a code of
            // -2 and 0xFFFFFFFE both have low word 0xFFFE.
            if (isNotify && e->kind == AfxEntryKind::Notify && LOWORD(e->nCode) == LOWORD(static_cast<DWORD>(code))) {
                if (info) {
                    info->pTarget = this;
                    return TRUE;
                }
                call.message = WM_NOTIFY;
                return e->pfn(this, call);
            }
            // An _EX thunk that returns FALSE lets routing continue to the next target.
            if (code == CN_COMMAND && e->kind == AfxEntryKind::Command) {
                if (info) {
                    info->pTarget = this;
                    return TRUE;
                }
                call.message = WM_COMMAND;
                return e->pfn(this, call);
            }
        }
    }
    return FALSE;
}

void CCmdTarget::BeginWaitCursor()
{
    // SetCursor returns the cursor it replaces, which is kept for EndWaitCursor.
    m_savedCursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
}

void CCmdTarget::EndWaitCursor()
{
    SetCursor(m_savedCursor ? m_savedCursor : LoadCursorW(nullptr, IDC_ARROW));
    m_savedCursor = nullptr;
}
