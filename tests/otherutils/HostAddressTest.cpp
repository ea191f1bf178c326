// The host address is checked by using it: a server socket bound to it on the
// test's own machine accepts a connection made to it and passes a byte.
#include "Keltrix.Vcl.Utils/OtherUtils.h"
#include "Keltrix.Vcl.Utils/TextConv.h"

#include <gtest/gtest.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <regex>

namespace {

class SocketLibrary {
public:
    SocketLibrary() { WSAStartup(MAKEWORD(2, 2), &fData); }
    ~SocketLibrary() { WSACleanup(); }

private:
    WSADATA fData{};
};

struct Socket {
    SOCKET handle = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    Socket() = default;
    explicit Socket(SOCKET aHandle) : handle(aHandle) {}
    ~Socket()
    {
        if (handle != INVALID_SOCKET) closesocket(handle);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
};

TEST(GetIpAddress, GivesADottedAddressOfThisMachine)
{
    const std::wstring address = OtherUtils::GetIpAddress();
    ASSERT_TRUE(std::regex_match(WideToUtf8(address), std::regex(R"((\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3}))")))
        << WideToUtf8(address);

    SocketLibrary library;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = 0;
    ASSERT_EQ(inet_pton(AF_INET, WideToUtf8(address).c_str(), &local.sin_addr), 1);
    Socket server;
    ASSERT_NE(server.handle, INVALID_SOCKET);
    ASSERT_EQ(bind(server.handle, reinterpret_cast<sockaddr*>(&local), sizeof local), 0) << WSAGetLastError();
    ASSERT_EQ(listen(server.handle, 1), 0);
    int length = sizeof local;
    ASSERT_EQ(getsockname(server.handle, reinterpret_cast<sockaddr*>(&local), &length), 0);

    Socket client;
    ASSERT_EQ(connect(client.handle, reinterpret_cast<sockaddr*>(&local), sizeof local), 0) << WSAGetLastError();
    Socket accepted(accept(server.handle, nullptr, nullptr));
    ASSERT_NE(accepted.handle, INVALID_SOCKET);
    ASSERT_EQ(send(client.handle, "x", 1, 0), 1);
    char received = 0;
    ASSERT_EQ(recv(accepted.handle, &received, 1, 0), 1);
    EXPECT_EQ(received, 'x');
}

TEST(GetIpAddress, LeavesTheSocketLibraryUsable)
{
    // Each call starts and stops the library once; callers that use sockets
    // themselves keep a working library around it.
    SocketLibrary library;
    OtherUtils::GetIpAddress();
    OtherUtils::GetIpAddress();
    Socket probe;
    EXPECT_NE(probe.handle, INVALID_SOCKET) << WSAGetLastError();
}

}  // namespace
