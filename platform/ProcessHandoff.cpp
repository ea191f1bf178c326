#include "platform/ProcessHandoff.h"

#include <cwchar>

std::optional<uint32_t> StartAndAwaitReport(const std::function<std::wstring(const std::wstring&)>& aCommandLine)
{
    SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) return std::nullopt;
    TKernelHandle reader(readEnd), writer(writeEnd);
    SetHandleInformation(reader.Get(), HANDLE_FLAG_INHERIT, 0);

    HANDLE self = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &self, SYNCHRONIZE, TRUE, 0))
        return std::nullopt;
    TKernelHandle starter(self);

    wchar_t handoff[64] = {};
    std::swprintf(handoff, 64, L"%lu,%lu", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(writer.Get())),
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(starter.Get())));
    std::wstring commandLine = aCommandLine(handoff);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
        return std::nullopt;
    TKernelHandle child(process.hProcess), thread(process.hThread);
    // Only the child holds the write end now: its end breaks the pipe.
    writer.Reset();
    starter.Reset();

    uint32_t number = 0;
    DWORD read = 0;
    if (!ReadFile(reader.Get(), &number, sizeof(number), &read, nullptr) || read != sizeof(number)) return std::nullopt;
    return number;
}

std::optional<THandoffReceiver> THandoffReceiver::FromText(const std::wstring& aText)
{
    unsigned long pipe = 0, starter = 0;
    if (std::swscanf(aText.c_str(), L"%lu,%lu", &pipe, &starter) != 2 || pipe == 0 || starter == 0)
        return std::nullopt;
    THandoffReceiver receiver;
    receiver.fPipe.Reset(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(pipe)));
    receiver.fStarter.Reset(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(starter)));
    return receiver;
}

void THandoffReceiver::Report(uint32_t aNumber)
{
    if (!fPipe) return;
    DWORD written = 0;
    WriteFile(fPipe.Get(), &aNumber, sizeof(aNumber), &written, nullptr);
    fPipe.Reset();
}

bool THandoffReceiver::WaitForStarterEnd(uint32_t aMilliseconds) const
{
    return fStarter && WaitForSingleObject(fStarter.Get(), aMilliseconds) == WAIT_OBJECT_0;
}
