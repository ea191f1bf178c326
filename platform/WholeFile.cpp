#include "platform/WholeFile.h"

#include "platform/OwnedHandle.h"
#include "platform/WinError.h"

#include <algorithm>

std::string ReadWholeFile(const std::wstring& aFileName)
{
    TKernelHandle file(CreateFileW(aFileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE) {
        file.Release();
        throw EOSError(L"Cannot open file " + aFileName, GetLastError());
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.Get(), buffer, sizeof(buffer), &read, nullptr))
            throw EOSError(L"Cannot read " + aFileName, GetLastError());
        if (read == 0) break;
        bytes.append(buffer, read);
    }
    return bytes;
}

void WriteWholeFile(const std::wstring& aFileName, const std::string& aBytes)
{
    TKernelHandle file(CreateFileW(aFileName.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE) {
        file.Release();
        throw EOSError(L"Cannot create file " + aFileName, GetLastError());
    }
    size_t done = 0;
    while (done < aBytes.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(aBytes.size() - done, 1u << 30));
        if (!WriteFile(file.Get(), aBytes.data() + done, chunk, &written, nullptr))
            throw EOSError(L"Cannot write " + aFileName, GetLastError());
        done += written;
    }
}
