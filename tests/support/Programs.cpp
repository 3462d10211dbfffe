#include "tests/support/Programs.h"

#include "classlib/com/UniqueHandle.h"

#include <algorithm>
#include <sstream>

std::wstring BinFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.rfind(L'\\') + 1);
}

int RunProgram(const std::wstring& commandLine, std::string* output, DWORD timeoutMs)
{
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    // A run that never started says which call failed, in the output the caller prints: a -1 of its
    // own would read like the program's exit code.
    const auto failed = [output](const char* call) {
        if (output)
            *output = std::string(call) + " failed, error " + std::to_string(GetLastError());
        return -1;
    };
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return failed("CreatePipe");
    UniqueKernelHandle reader(readEnd);
    UniqueKernelHandle writer(writeEnd);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    std::wstring mutableLine = commandLine;
    if (!CreateProcessW(nullptr, mutableLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        return failed("CreateProcess");
    UniqueKernelHandle processHandle(process.hProcess);
    UniqueKernelHandle threadHandle(process.hThread);
    writer.reset();

    // The output ends when the program does, not when the pipe reaches its end: a process it starts
    // inherits the write end and may outlive it (Wine starts the session's desktop, explorer, from
    // the first process that needs one), and reading to the pipe's end would then wait for ever.
    // While a writer is left only what the pipe holds is read; once none is, reading to the end
    // cannot wait and takes what the program wrote just before it ended.
    std::string text;
    char buffer[4096];
    bool writersLeft = true;
    const auto take = [&] {
        DWORD available = 0;
        while (writersLeft && PeekNamedPipe(reader.get(), nullptr, 0, nullptr, &available, nullptr)) {
            if (available == 0)
                return;
            DWORD read = 0;
            if (!ReadFile(reader.get(), buffer, std::min<DWORD>(available, sizeof(buffer)), &read, nullptr) ||
                read == 0)
                break;
            text.append(buffer, read);
        }
        if (!writersLeft)
            return;
        writersLeft = false;
        DWORD read = 0;
        while (ReadFile(reader.get(), buffer, sizeof(buffer), &read, nullptr) && read > 0)
            text.append(buffer, read);
    };
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (WaitForSingleObject(process.hProcess, 20) != WAIT_OBJECT_0) {
        take();
        if (GetTickCount64() > deadline) {
            TerminateProcess(process.hProcess, 1);
            if (output)
                *output = text + "\n(still running after " + std::to_string(timeoutMs) + " ms: ended)";
            return -1;
        }
    }
    take();
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    if (output)
        *output = text;
    return static_cast<int>(exitCode);
}

std::vector<BYTE> QueryRegistryBinary(const std::wstring& key, const std::wstring& value)
{
    std::string output;
    if (RunProgram(L"reg.exe query \"HKCU\\" + key + L"\" /v \"" + value + L"\"", &output) != 0)
        return {};
    std::istringstream lines(output);
    std::string word;
    while (lines >> word && word != "REG_BINARY") {
    }
    std::string hex;
    lines >> hex;
    std::vector<BYTE> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

int RunThisTestAgain(const std::string& filter, const wchar_t* variable, const std::wstring& value, std::string* output)
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    SetEnvironmentVariableW(variable, value.c_str());
    const int result = RunProgram(L"\"" + std::wstring(self) + L"\" --gtest_also_run_disabled_tests --gtest_filter=" +
                                      std::wstring(filter.begin(), filter.end()),
                                  output);
    SetEnvironmentVariableW(variable, nullptr);
    return result;
}
