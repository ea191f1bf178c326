#include "platform/HostAddress.h"

#include <winsock2.h>

namespace {
// Starts the socket library for the life of one call.
class TSocketLibrary {
public:
    TSocketLibrary() { fStarted = WSAStartup(MAKEWORD(1, 1), &fData) == 0; }
    ~TSocketLibrary()
    {
        if (fStarted) WSACleanup();
    }
    TSocketLibrary(const TSocketLibrary&) = delete;
    TSocketLibrary& operator=(const TSocketLibrary&) = delete;
    bool Started() const { return fStarted; }

private:
    WSADATA fData{};
    bool fStarted = false;
};
}

std::wstring LocalHostAddress()
{
    TSocketLibrary library;
    if (!library.Started()) return {};
    char name[128] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    const hostent* host = gethostbyname(name);
    if (host == nullptr || host->h_addrtype != AF_INET || host->h_addr_list == nullptr || host->h_addr_list[0] == nullptr)
        return {};
    in_addr address;
    memcpy(&address, host->h_addr_list[0], sizeof address);
    const char* dotted = inet_ntoa(address);
    return dotted == nullptr ? std::wstring() : std::wstring(dotted, dotted + strlen(dotted));
}
