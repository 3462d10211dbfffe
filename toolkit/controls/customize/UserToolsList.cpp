/*
 * Keeps the user tools as fixed-size records, read and written whole as one binary profile value,
 * and answers the frames' launch lookups through m_byId. The constructor loads the profile,
 * rebuilds the popup with deleteAll and installs LookUpTool as the global lookup. The destructor
 * removes that lookup first, then saves pending changes and destroys the popup. Edits mark the
 * list modified; StoreChanges chooses between deleting and writing the value, and CommitChanges
 * follows it with a popup rebuild. Whenever a record goes, its m_byId entries must go too.
 */
#include "toolkit/controls/customize/UserToolsList.h"

#include "toolkit/bars/look/GlobalData.h"
#include "toolkit/bars/state/ProfileStore.h"
#include "toolkit/controls/res/CustomizeToolsIds.h"

#include <io.h>

#include <cstring>
#include <cwchar>
#include <iterator>
#include <set>

namespace {

constexpr wchar_t kSection[] = L"Settings";
constexpr wchar_t kEntry[] = L"Tools";

bool IsToolId(uint32_t id)
{
    return id >= ID_UV_USER_TOOL_FIRST && id <= ID_UV_USER_TOOL_LAST;
}

// What the frames launch for a command.
bool LookUpTool(UINT id, UVUserToolRecord& record)
{
    // Goes through the singleton because the lookup is a plain function pointer; false leaves the
    // record unchanged.
    const CUVUserTool* tool = CUVUserToolsList::GetInstance()->FindTool(id);
    if (!tool)
        return false;
    record.arguments = tool->arguments;
    record.command = tool->command;
    record.directory = tool->directory;
    return true;
}

// A stored text may lack its terminator: it is cut at its field's end.
template <size_t N>
void Terminate(wchar_t (&field)[N])
{
    // Forcing the last character to zero keeps every later wide-string call inside the field, even
    // when the profile's bytes hold no terminator.
    field[N - 1] = L'\0';
}

}  // namespace

// Copies at most length - 1 characters and always writes a terminator, so length must be at least
// 1; a null text gives an empty field. With length 4, "abcdef" becomes "abc".
void UVCopyToolText(wchar_t* field, UINT length, const wchar_t* text)
{
    UINT i = 0;
    for (; text && text[i] && i + 1 < length; ++i)
        field[i] = text[i];
    field[i] = L'\0';
}

bool UVIsWebAddress(const wchar_t* command)
{
    // A case-sensitive search anywhere in the text, not only at its start.
    return std::wcsstr(command, L"http://") || std::wcsstr(command, L"ftp://");
}

bool UVIsToolCommandValid(const wchar_t* command)
{
    // _waccess with mode 0 tests only existence; the empty-string check keeps an empty command
    // from reaching it.
    return (*command && _waccess(command, 0) == 0) || UVIsWebAddress(command);
}

CUVUserToolsList* CUVUserToolsList::GetInstance()
{
    // Created on the first call and destroyed at process exit by the unique_ptr, which runs the
    // destructor's save.
    static const std::unique_ptr<CUVUserToolsList> instance(new CUVUserToolsList);
    return instance.get();
}

CUVUserToolsList::CUVUserToolsList()
{
    if (Load())
        RebuildToolsMenu(true);
    // Installed even when Load failed, so an empty list still answers lookups, with false.
    GetUVUserToolLookup() = &LookUpTool;
}

CUVUserToolsList::~CUVUserToolsList()
{
    GetUVUserToolLookup() = nullptr;
    // At exit only the profile is written: the shell's icons may be gone already.
    if (m_bSaveAtExit)
        StoreChanges(false);
    // Checked with IsMenu first, so a handle that is no longer a menu is not destroyed again.
    if (m_hMenu && ::IsMenu(m_hMenu))
        ::DestroyMenu(m_hMenu);
}

bool CUVUserToolsList::Load()
{
    // The old records go before the read, so a failed load leaves an empty list rather than a
    // stale one. A 3112-byte value gives two records; 3000 bytes is rejected whole.
    m_records.clear();
    m_byId.clear();
    std::vector<BYTE> data;
    if (!CUVProfileStore(HKEY_CURRENT_USER).GetProfileBinary(kSection, kEntry, data) || data.empty() ||
        data.size() % sizeof(CUVUserTool) != 0)
        return false;
    std::set<uint32_t> taken;
    for (size_t offset = 0; offset < data.size(); offset += sizeof(CUVUserTool)) {
        auto tool = std::make_unique<CUVUserTool>();
        std::memcpy(tool.get(), data.data() + offset, sizeof(CUVUserTool));
        Terminate(tool->title);
        Terminate(tool->arguments);
        Terminate(tool->command);
        Terminate(tool->directory);
        // An invalid or repeated id is zeroed here and replaced in the second pass.
        if (!IsToolId(tool->id) || !taken.insert(tool->id).second)
            tool->id = 0;
        m_records.push_back(std::move(tool));
    }
    // Given after every valid id is known, so that no fresh id repeats a later record's.
    for (const auto& tool : m_records)
        if (tool->id == 0)
            tool->id = NextFreeCommandId();
    return true;
}

bool CUVUserToolsList::Save() const
{
    // Records are written back to back in list order, each at its full fixed size, text padding
    // included.
    std::vector<BYTE> data(m_records.size() * sizeof(CUVUserTool));
    for (size_t i = 0; i < m_records.size(); ++i)
        std::memcpy(data.data() + i * sizeof(CUVUserTool), m_records[i].get(), sizeof(CUVUserTool));
    return CUVProfileStore(HKEY_CURRENT_USER)
        .WriteProfileBinary(kSection, kEntry, data.data(), static_cast<UINT>(data.size()));
}

// A reset wins over a modification: after Clear the value is deleted rather than written as an
// empty list. On failure the flags stay set, so a later commit tries again.
bool CUVUserToolsList::StoreChanges(bool clearSwitch)
{
    if (m_bResetPending) {
        const CUVProfileStore store(HKEY_CURRENT_USER);
        std::vector<BYTE> left;
        // A value already absent is as good as deleted.
        if (!store.DeleteValue(kSection, kEntry) && store.GetProfileBinary(kSection, kEntry, left))
            return false;
        m_bResetPending = false;
    } else if (m_bModified) {
        if (!Save())
            return false;
        // The switch is cleared only after an actual save, not after a reset or when nothing
        // changed.
        if (clearSwitch)
            m_bEnabled = false;
    }
    m_bModified = false;
    return true;
}

bool CUVUserToolsList::CommitChanges(bool clearSwitch)
{
    if (!StoreChanges(clearSwitch))
        return false;
    RebuildToolsMenu(false);
    return true;
}

void CUVUserToolsList::AddTool(const CUVUserTool& tool)
{
    auto copy = std::make_unique<CUVUserTool>();
    copy->id = tool.id;
    UVCopyToolText(copy->title, kUVUserToolTitleLength, tool.title);
    UVCopyToolText(copy->arguments, kUVUserToolArgumentsLength, tool.arguments);
    UVCopyToolText(copy->command, kUVUserToolPathLength, tool.command);
    UVCopyToolText(copy->directory, kUVUserToolPathLength, tool.directory);
    // Chosen before the copy joins m_records, so the copy's own zero is not among the taken ids.
    if (copy->id == 0)
        copy->id = NextFreeCommandId();
    m_records.push_back(std::move(copy));
    m_bModified = true;
    // Adding cancels a pending reset: the value will be rewritten with the new list instead of
    // deleted.
    m_bResetPending = false;
    RebuildToolsMenu(false);
}

bool CUVUserToolsList::RemoveTool(const CUVUserTool* tool)
{
    for (auto it = m_records.begin(); it != m_records.end(); ++it) {
        if (it->get() != tool)
            continue;
        // The popup's item goes with the next rebuild; its lookup must not outlive the record.
        for (auto entry = m_byId.begin(); entry != m_byId.end();)
            entry = entry->second == tool ? m_byId.erase(entry) : std::next(entry);
        // Erasing the unique_ptr frees the record, so the caller's pointer must not be used
        // afterwards; unlike AddTool, no rebuild runs here.
        m_records.erase(it);
        m_bModified = true;
        return true;
    }
    return false;
}

void CUVUserToolsList::Clear()
{
    m_records.clear();
    m_byId.clear();
    // m_bModified makes the next commit act, and m_bResetPending turns that commit into a delete.
    m_bResetPending = true;
    m_bModified = true;
}

UINT CUVUserToolsList::NextFreeCommandId() const
{
    std::set<UINT> taken;
    for (const auto& tool : m_records)
        taken.insert(tool->id);
    for (UINT id = ID_UV_USER_TOOL_FIRST; id <= ID_UV_USER_TOOL_LAST; ++id)
        if (!taken.count(id) && !(m_hMenu && ::GetMenuState(m_hMenu, id, MF_BYCOMMAND) != static_cast<UINT>(-1)))
            return id;
    return 0;
}

void CUVUserToolsList::FillList(HWND listBox) const
{
    ::SendMessageW(listBox, LB_RESETCONTENT, 0, 0);
    for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) {
        // LB_ADDSTRING returns a negative code on failure, and no item data is set then.
        const LRESULT index = ::SendMessageW(listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>((*it)->title));
        if (index >= 0)
            ::SendMessageW(listBox, LB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(it->get()));
    }
}

CString CUVUserToolsList::GetMenuTitle() const
{
    // A title set by the caller wins; otherwise the resource string is loaded on every call.
    if (!m_strMenuTitle.IsEmpty())
        return m_strMenuTitle;
    CString title;
    title.LoadString(uvAfxData.ResourceModule(), IDS_UV_TOOLS_MENU);
    return title;
}

const CUVUserTool* CUVUserToolsList::FindTool(UINT id) const
{
    const auto found = m_byId.find(id);
    return found == m_byId.end() ? nullptr : found->second;
}
