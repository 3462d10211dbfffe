/*
 * Prepares what the video library double reads: a temporary folder, a log path, a clip list file,
 * and the monitor and timeline settings, all handed over through environment variables. It also
 * reads the double's log back and loads the double from its DLL to create its COM object. The
 * destructor unsets every variable and deletes each file it made, so a later test starts without
 * them.
 */
#include "tests/app/video/windows/VideoDoubleSetup.h"

#include "app/document/EngineBinding.h"
#include "tests/app/video/saltcombe-double/VideoLibraryDouble.h"
#include "tests/support/Programs.h"

#include <fstream>

namespace {

std::wstring TempFolder()
{
    // If GetTempPathW fails, temp stays empty and the folder becomes the relative path
    // "carrowfold-video-windows\".
    wchar_t temp[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + L"carrowfold-video-windows\\";
}

std::string Narrow(const std::wstring& text)
{
    // Each UTF-16 unit takes at most three UTF-8 bytes, so this buffer is large enough; the string
    // is then cut to the byte count, which is 0 if conversion fails.
    std::string out(text.size() * 3, '\0');
    out.resize(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                                       out.data(), static_cast<int>(out.size()), nullptr, nullptr)));
    return out;
}

}  // namespace

std::wstring VideoDoubleFolder()
{
    return BinFolder() + L"app_video_saltcombe";
}

VideoDoubleSetup::VideoDoubleSetup() : m_folder(TempFolder()), m_log(m_folder + L"double.log")
{
    CreateDirectoryW(m_folder.c_str(), nullptr);
    // Removing a leftover log makes Log start empty for this setup.
    DeleteFileW(m_log.c_str());
    SetEnvironmentVariableW(kVideoDoubleLogVariable, m_log.c_str());
}

VideoDoubleSetup::~VideoDoubleSetup()
{
    SetEnvironmentVariableW(kVideoDoubleLogVariable, nullptr);
    SetEnvironmentVariableW(kVideoDoubleClipsVariable, nullptr);
    SetEnvironmentVariableW(kVideoDoubleMonitorsVariable, nullptr);
    SetEnvironmentVariableW(kVideoDoubleTimelineVariable, nullptr);
    for (const std::wstring& file : m_files)
        DeleteFileW(file.c_str());
    DeleteFileW(m_log.c_str());
}

void VideoDoubleSetup::SetClips(const std::vector<DoubleClip>& clips)
{
    const std::wstring list = m_folder + L"clips.txt";
    // The list path is recorded before writing, so the destructor deletes it; calling SetClips
    // again records the same path twice, which is harmless.
    m_files.push_back(list);
    std::ofstream out(list.c_str(), std::ios::binary);
    for (const DoubleClip& clip : clips) {
        std::string blob;
        if (clip.huge) {
            blob = "huge";
        } else if (!clip.blob.empty()) {
            // Two clips with the same id share one file, and the later blob overwrites the
            // earlier.
            const std::wstring file = m_folder + L"clip" + std::to_wstring(clip.id) + L".dib";
            WriteBytes(file, clip.blob);
            m_files.push_back(file);
            blob = Narrow(file);
        }
        // A clip with no blob gives a line such as "500|A|", with an empty blob field.
        out << clip.id << '|' << clip.title << '|' << blob << "\n";
    }
    SetEnvironmentVariableW(kVideoDoubleClipsVariable, list.c_str());
}

void VideoDoubleSetup::SetMonitors(const std::wstring& monitors)
{
    SetEnvironmentVariableW(kVideoDoubleMonitorsVariable, monitors.c_str());
}

void VideoDoubleSetup::SetTimeline(const std::vector<DoubleTimelineClip>& clips)
{
    std::wstring text;
    for (const DoubleTimelineClip& clip : clips)
        text += std::to_wstring(clip.catalogItemId) + L"," + std::to_wstring(clip.start) + L"," +
                std::to_wstring(clip.end) + L";";
    // An empty list unsets the variable, so the double falls back to two-second clips from 0;
    // {500, 0, 2000000} gives "500,0,2000000;".
    SetEnvironmentVariableW(kVideoDoubleTimelineVariable, text.empty() ? nullptr : text.c_str());
}

std::vector<std::string> VideoDoubleSetup::Log() const
{
    std::vector<std::string> lines;
    std::ifstream in(m_log.c_str(), std::ios::binary);
    // A missing log file yields no lines; binary mode keeps any '\r' on a line.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> VideoDoubleSetup::LogOf(const std::string& operation) const
{
    std::vector<std::string> lines;
    for (const std::string& line : Log()) {
        // rfind at position 0 is a prefix test, so an operation also matches longer names that
        // begin with it.
        if (line.rfind(operation, 0) == 0)
            lines.push_back(line);
    }
    return lines;
}

void VideoDoubleSetup::ClearLog() const
{
    DeleteFileW(m_log.c_str());
}

ComPtr<IUnknown> CreateVideoLibraryDouble()
{
    const HMODULE library = LoadLibraryW((VideoDoubleFolder() + L"\\Saltcombe.DLL").c_str());
    if (!library)
        return {};
    using GetClassObjectFn = HRESULT(__stdcall*)(REFCLSID, REFIID, void**);
    const auto getClassObject =
        reinterpret_cast<GetClassObjectFn>(reinterpret_cast<void*>(GetProcAddress(library, "DllGetClassObject")));
    ComPtr<IClassFactory> factory;
    ComPtr<IUnknown> object;
    // Each failing step (no export, no factory, no instance) returns an empty pointer.
    if (!getClassObject || FAILED(getClassObject(CLSID_SaltcombeMontage, IID_IClassFactory, factory.put_void())) ||
        !factory || FAILED(factory->CreateInstance(nullptr, IID_IUnknown, object.put_void())))
        return {};
    return object;
}
