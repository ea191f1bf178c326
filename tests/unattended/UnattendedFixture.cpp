#include "UnattendedFixture.h"

#include "platform/TextConv.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

namespace {

const std::string kPassword = "tollak52morvin6074besuka3318onvetralquidsemb";

DWORD RunAndWait(const std::wstring& aCommandLine)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    std::wstring line = aCommandLine;
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        ADD_FAILURE() << "cannot start " << testing::PrintToString(aCommandLine);
        return ~0u;
    }
    DWORD code = ~0u;
    if (WaitForSingleObject(process.hProcess, 300000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        ADD_FAILURE() << "did not end: " << testing::PrintToString(aCommandLine);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

}  // namespace

bool Contains(const std::wstring& aText, const std::wstring& aPart)
{
    return aText.find(aPart) != std::wstring::npos;
}

DWORD UnattendedTest::RunInstaller(const std::wstring& aArguments)
{
    return RunAndWait(L"\"" + std::wstring(DEMO_INSTALLER) + L"\" " + aArguments);
}

DWORD UnattendedTest::RunUninstaller(const std::wstring& aArguments)
{
    const std::wstring program = ProductFolder() + L"uninstall.exe";
    const DWORD code = RunAndWait(L"\"" + program + L"\" " + aArguments);
    // Its copy in the temporary folder finishes after the original has ended:
    // the original's file and the folders it kept go then.
    WaitForTheUninstallersCopy();
    if (code == 0) {
        EXPECT_FALSE(Exists(program)) << "the uninstaller's copy did not delete the original";
    }
    return code;
}

void UnattendedTest::WaitForTheUninstallersCopy() const
{
    const auto copyRuns = [] {
        for (const std::wstring& image : RunningImages())
            if (image.find(L"Harvex-uninstall-") != std::wstring::npos) return true;
        return false;
    };
    for (int i = 0; i < 300 && copyRuns(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(copyRuns()) << "the uninstaller's copy still runs";
}

std::wstring UnattendedTest::ReadLog(const std::wstring& aPath) const
{
    const std::string bytes = ReadFileBytes(aPath);
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF") << "no UTF-8 byte-order mark in " << testing::PrintToString(aPath);
    EXPECT_EQ(bytes.find(kPassword), std::string::npos) << "the password is in the log";
    const std::wstring text = Utf8ToWide(bytes.size() >= 3 ? bytes.substr(3) : bytes);
    const std::wregex stamped(L"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3} .+");
    size_t start = 0;
    for (size_t end = text.find(L"\r\n"); end != std::wstring::npos; start = end + 2, end = text.find(L"\r\n", start)) {
        const std::wstring line = text.substr(start, end - start);
        EXPECT_TRUE(std::regex_match(line, stamped)) << testing::PrintToString(line);
    }
    EXPECT_EQ(start, text.size()) << "the last line does not end with CR LF";
    return text;
}

std::string UnattendedTest::AppsAndFeaturesList()
{
    const std::string list = test_support::RunAndCapture(L"uninstaller.exe --list");
    // Wine's shell, loaded by the lister, writes the user's real desktop back
    // into "Shell Folders": point it at the test's desktop again.
    fDesktops.reset();
    fDesktops.emplace(AllUsersDesktop(), UserDesktop());
    return list;
}

std::vector<std::wstring> UnattendedTest::FilesLeft() const
{
    std::vector<std::wstring> files;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(InstallFolder(), error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file()) files.push_back(std::filesystem::relative(it->path(), InstallFolder()).wstring());
    std::sort(files.begin(), files.end());
    return files;
}
