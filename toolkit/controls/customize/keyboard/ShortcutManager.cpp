/*
 * Keeps one frame's shortcut table as an ACCEL vector. SetUpForFrame copies the frame's own
 * accelerators as the defaults, loads the stored table from the user's profile or falls back to
 * the defaults, and applies it. The editing methods change only the vector and set m_bModified or
 * m_bResetPending. ApplyTable and ResetToDefault build a platform table, give it to the frame, and
 * destroy the one it had. CommitChanges writes the vector to the profile, or deletes the stored
 * value after a reset.
 */
#include "toolkit/controls/customize/keyboard/ShortcutManager.h"

#include "classlib/ui/FrameWnd.h"
#include "toolkit/bars/state/ProfileStore.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr wchar_t kSection[] = L"Settings";
constexpr wchar_t kEntry[] = L"Accelerators";
// Each stored record has one ACCEL's size: fVirt, a padding byte, then key and cmd, each low byte
// first.
constexpr size_t kRecordSize = sizeof(ACCEL);

bool SameShortcut(const ACCEL& entry, BYTE flags, WORD key)
{
    // Only the bits in kUVShortcutModifiers are compared, so entries that differ in other flag
    // bits still match.
    return entry.key == key && (entry.fVirt & kUVShortcutModifiers) == (flags & kUVShortcutModifiers);
}

std::vector<ACCEL> CopyTable(HACCEL table)
{
    std::vector<ACCEL> entries;
    // A null buffer asks only for the count; the second call copies the entries. The vector is
    // resized to what was really copied, so a failing call leaves it empty.
    const int count = table ? CopyAcceleratorTableW(table, nullptr, 0) : 0;
    if (count > 0) {
        entries.resize(static_cast<size_t>(count));
        entries.resize(static_cast<size_t>(std::max(0, CopyAcceleratorTableW(table, entries.data(), count))));
    }
    return entries;
}

// The platform makes no table of no entries: a frame whose shortcuts were all removed gets none.
bool BuildTable(const std::vector<ACCEL>& entries, HACCEL& table)
{
    // Reset first, so an empty list gives the frame no table and still counts as success.
    table = nullptr;
    if (entries.empty())
        return true;
    table = CreateAcceleratorTableW(const_cast<ACCEL*>(entries.data()), static_cast<int>(entries.size()));
    return table != nullptr;
}

}  // namespace

CUVShortcutManager* CUVShortcutManager::GetInstance()
{
    // Made on the first call and destroyed at program exit, which runs the destructor that may
    // save.
    static const std::unique_ptr<CUVShortcutManager> instance(new CUVShortcutManager);
    return instance.get();
}

CUVShortcutManager::~CUVShortcutManager()
{
    // Saves only when both switches are set, and keeps the shortcut switch as it is.
    if (m_bSaveAtExit && m_bShortcutsOn)
        CommitChanges(FALSE);
}

void CUVShortcutManager::SetUpForFrame(CFrameWnd* frame)
{
    m_pFrame = frame;
    // Must be copied before ApplyTable, which destroys the table the frame had.
    m_default = CopyTable(frame->m_hAccelTable);
    m_bModified = FALSE;
    m_bResetPending = FALSE;
    // A missing or damaged stored table leaves the frame's own shortcuts in force and editable.
    if (!Load())
        m_table = m_default;
    ApplyTable();
}

void CUVShortcutManager::ReleaseFrame(CFrameWnd* frame)
{
    if (frame != m_pFrame)
        return;
    if (m_hMadeTable) {
        // The frame's handle is cleared only while it still points at the made table, so the frame
        // holds no destroyed handle.
        if (frame->m_hAccelTable == m_hMadeTable)
            frame->m_hAccelTable = nullptr;
        DestroyAcceleratorTable(m_hMadeTable);
        m_hMadeTable = nullptr;
    }
    m_pFrame = nullptr;
}

BOOL CUVShortcutManager::Load()
{
    m_table.clear();
    std::vector<BYTE> data;
    // The data size must be a whole number of records; any read failure leaves m_table empty. For
    // example, bytes 0B 00 4B 00 01 80 give flags 0x0B, key 0x004B and command 0x8001, skipping
    // the padding byte.
    if (!CUVProfileStore(HKEY_CURRENT_USER).GetProfileBinary(kSection, kEntry, data) || data.size() % kRecordSize)
        return FALSE;
    for (size_t at = 0; at < data.size(); at += kRecordSize) {
        ACCEL entry{};
        entry.fVirt = data[at];
        entry.key = static_cast<WORD>(data[at + 2] | (data[at + 3] << 8));
        entry.cmd = static_cast<WORD>(data[at + 4] | (data[at + 5] << 8));
        m_table.push_back(entry);
    }
    return TRUE;
}

BOOL CUVShortcutManager::Save(const ACCEL* table, int count)
{
    // Field by field: the padding byte the platform leaves in its copies is stored as zero.
    std::vector<BYTE> data;
    for (int i = 0; i < count; ++i) {
        const ACCEL& entry = table[i];
        // Ctrl+K for command 0x8001 is written as 0B 00 4B 00 01 80.
        const BYTE record[kRecordSize] = {entry.fVirt,      0, LOBYTE(entry.key), HIBYTE(entry.key), LOBYTE(entry.cmd),
                                          HIBYTE(entry.cmd)};
        data.insert(data.end(), std::begin(record), std::end(record));
    }
    return CUVProfileStore(HKEY_CURRENT_USER)
        .WriteProfileBinary(kSection, kEntry, data.data(), static_cast<UINT>(data.size()));
}

BOOL CUVShortcutManager::CommitChanges(BOOL clearSwitch)
{
    // A pending reset takes priority over saving. The call fails only when the delete failed and
    // the value can still be read.
    if (m_bResetPending) {
        const CUVProfileStore store(HKEY_CURRENT_USER);
        std::vector<BYTE> data;
        // A value already gone counts as deleted.
        if (!store.DeleteValue(kSection, kEntry) && store.GetProfileBinary(kSection, kEntry, data))
            return FALSE;
        m_bResetPending = FALSE;
        return TRUE;
    }
    if (!m_bModified)
        return TRUE;
    if (!Save(m_table.data(), static_cast<int>(m_table.size())))
        return FALSE;
    m_bModified = FALSE;
    // The switch is turned off only after the save succeeded.
    if (clearSwitch)
        m_bShortcutsOn = FALSE;
    return TRUE;
}

void CUVShortcutManager::GiveFrameTable(HACCEL table)
{
    // Whatever table the frame held is destroyed, including its original one; callers must make
    // sure m_pFrame is not null.
    if (m_pFrame->m_hAccelTable)
        DestroyAcceleratorTable(m_pFrame->m_hAccelTable);
    m_pFrame->m_hAccelTable = table;
    m_hMadeTable = table;
}

BOOL CUVShortcutManager::ApplyTable()
{
    HACCEL table = nullptr;
    // On failure the frame keeps its current table.
    if (!m_pFrame || !BuildTable(m_table, table))
        return FALSE;
    GiveFrameTable(table);
    return TRUE;
}

BOOL CUVShortcutManager::ResetToDefault()
{
    HACCEL table = nullptr;
    if (!m_pFrame || !BuildTable(m_default, table))
        return FALSE;
    GiveFrameTable(table);
    // Read back from the new table; empty defaults make a null table, so m_table becomes empty.
    m_table = CopyTable(table);
    m_bModified = FALSE;
    m_bResetPending = TRUE;
    return TRUE;
}

BOOL CUVShortcutManager::AddShortcut(UINT command, BYTE flags, WORD key)
{
    ACCEL entry{};
    entry.fVirt = flags;
    entry.key = key;
    // Only the low 16 bits of the command are kept: 0x10001 becomes 0x0001. Duplicates are not
    // checked here.
    entry.cmd = static_cast<WORD>(command);
    m_table.push_back(entry);
    m_bModified = TRUE;
    m_bResetPending = FALSE;
    return TRUE;
}

BOOL CUVShortcutManager::FindShortcut(BYTE flags, WORD key, UINT& command) const
{
    // Returns the first match in table order.
    const auto found = std::find_if(m_table.begin(), m_table.end(),
                                    [&](const ACCEL& entry) { return SameShortcut(entry, flags, key); });
    if (found == m_table.end())
        return FALSE;
    command = found->cmd;
    return TRUE;
}

BOOL CUVShortcutManager::RemoveShortcut(BYTE flags, WORD key)
{
    const auto found = std::find_if(m_table.begin(), m_table.end(),
                                    [&](const ACCEL& entry) { return SameShortcut(entry, flags, key); });
    if (found == m_table.end())
        return FALSE;
    m_table.erase(found);
    m_bModified = TRUE;
    m_bResetPending = FALSE;
    return TRUE;
}

BOOL CUVShortcutManager::TranslateKeyDown(const MSG* msg) const
{
    // WM_SYSKEYDOWN is not handled, so combinations with Alt that arrive as system keys never
    // match here.
    if (msg->message != WM_KEYDOWN)
        return FALSE;
    const WORD key = static_cast<WORD>(msg->wParam);
    // A modifier pressed alone never matches an entry.
    if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU)
        return FALSE;
    BYTE flags = FVIRTKEY | FNOINVERT;
    // A negative GetKeyState means the key is down; for example, Ctrl+K gives flags 0x0B with key
    // 0x4B.
    if (GetKeyState(VK_MENU) < 0)
        flags |= FALT;
    if (GetKeyState(VK_CONTROL) < 0)
        flags |= FCONTROL;
    if (GetKeyState(VK_SHIFT) < 0)
        flags |= FSHIFT;
    UINT command = 0;
    // Only reports whether the keystroke matches a table entry; no command is sent.
    return FindShortcut(flags, key, command);
}
