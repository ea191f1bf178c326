// The hand tool "updcheck --get" against a server that stops sending: Ctrl+C in its
// console ends it long before the client's 30-second timeout, leaving a partial
// file for the next call.
#include "ServerConfig.h"
#include "ScratchFolder.h"
#include "platform/OwnedHandle.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {
using namespace update_test;
using test_support::ScratchFolder;

TEST(UpdcheckGet, CtrlCStopsADownloadFromAStalledServer)
{
    if (!ServersRunning()) GTEST_SKIP() << "the update test servers are not running (fixture update_servers)";
    ScratchFolder folder;
    const size_t logged = LineCount(Servers().faultRequests);
    const std::wstring destination = folder.File(L"stalled.bin");
    std::wstring commandLine = L"\"" + WindowsPath(std::wstring(UPDCHECK_PROGRAM, UPDCHECK_PROGRAM + strlen(UPDCHECK_PROGRAM))) +
                               L"\" --get " + Servers().fault + L"/stall/5000/stalled.bin \"" + destination + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    // A console of its own, which the test can join to press Ctrl+C there.
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr,
                               nullptr, &startup, &started))
        << GetLastError();
    TKernelHandle process(started.hProcess);
    TKernelHandle thread(started.hThread);

    // The server sends 1000 bytes, then nothing.
    for (int i = 0; i < 200 && RequestsAfter(Servers().faultRequests, logged) != "HEAD, GET"; ++i) Sleep(50);
    ASSERT_EQ(RequestsAfter(Servers().faultRequests, logged), "HEAD, GET");
    Sleep(500);

    // Ctrl+C goes to every process of the console; the test lets it pass itself.
    FreeConsole();
    ASSERT_TRUE(AttachConsole(started.dwProcessId)) << GetLastError();
    SetConsoleCtrlHandler(nullptr, TRUE);
    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << GetLastError();
    // Far below the 30 seconds the client would otherwise wait for the silent server.
    const DWORD waited = WaitForSingleObject(process.Get(), 10000);
    if (waited != WAIT_OBJECT_0) TerminateProcess(process.Get(), 1);
    ASSERT_EQ(waited, WAIT_OBJECT_0) << "updcheck did not stop";
    DWORD exitCode = 0;
    GetExitCodeProcess(process.Get(), &exitCode);
    EXPECT_EQ(exitCode, 3u);
    // What had been written stays: the 1000 bytes, or none while they still sat in
    // the client's read buffer.
    const std::string kept = ReadFileBytes(destination + L".parts");
    EXPECT_TRUE(kept.empty() || kept == PatternBytes(0, 1000)) << kept.size();
    EXPECT_FALSE(std::filesystem::exists(destination));
}

}  // namespace
