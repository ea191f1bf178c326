// The real Install.exe with a damaged payload: a flipped byte of a payload, or
// no checksums at all (an older packer's installer), is refused at the first
// show with the message asking for a new download; nothing is written to the
// temporary folder and the program ends with exit code 0.
#include "FileBytes.h"
#include "RealInstaller.h"
#include "ScratchFolder.h"
#include "engine/ProductFacts.h"
#include "installer/WizardTexts.h"
#include "platform/Files.h"
#include "platform/Resources.h"
#include "platform/TextConv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace real_installer;

namespace {

// Where the installer's file holds the product's variant of a payload.
uint64_t PayloadOffset(const std::wstring& aInstaller, const wchar_t* aName)
{
    HMODULE module = LoadLibraryExW(aInstaller.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) throw std::runtime_error("the installer does not load as data");
    const auto bytes = FindDataResource(module, aName, Product::ProductLanguage);
    FreeLibrary(module);
    if (!bytes || !bytes->FileOffset) throw std::runtime_error("no such payload");
    return *bytes->FileOffset;
}

TEST(DamagedInstallerTest, RefusedAtTheFirstShowBeforeAnythingIsWritten)
{
    const struct {
        const char* what;
        void (*damage)(const std::wstring& aInstaller);
    } cases[] = {
        {"a flipped byte of the manifest",
         [](const std::wstring& aInstaller) {
             std::string bytes = test_support::ReadFileBytes(aInstaller);
             bytes[PayloadOffset(aInstaller, L"VERINFO") + 20] ^= 0x20;
             test_support::WriteFileBytes(aInstaller, bytes);
         }},
        {"a flipped byte of the extractor",
         [](const std::wstring& aInstaller) {
             std::string bytes = test_support::ReadFileBytes(aInstaller);
             bytes[PayloadOffset(aInstaller, L"UNRAR") + 1000] ^= 0x01;
             test_support::WriteFileBytes(aInstaller, bytes);
         }},
        {"no checksums (an older packer's installer)",
         [](const std::wstring& aInstaller) {
             // The checksum resource's name in the resource directory, one letter changed.
             std::string bytes = test_support::ReadFileBytes(aInstaller);
             std::string name;
             for (const wchar_t* c = Product::PayloadChecksums; *c != 0; ++c) name += {static_cast<char>(*c), '\0'};
             const size_t at = bytes.find(name);
             ASSERT_NE(at, std::string::npos);
             bytes[at] = 'Q';
             test_support::WriteFileBytes(aInstaller, bytes);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::ScratchFolder scratch;
        const std::wstring installer = scratch.File(L"Install.exe");
        ASSERT_TRUE(CopyFileW(InstallExePath().c_str(), installer.c_str(), FALSE));
        c.damage(installer);
        const std::wstring temporary = scratch.File(L"temp\\");
        CreateFolderTree(temporary);

        TTemporaryFolderScope scope(temporary);
        TStartedProgram program = Start(installer);
        ASSERT_TRUE(program.Process);
        HWND box = WaitForWindow(program, L"#32770");
        ASSERT_NE(box, nullptr) << "no message: " << WhatItShows(program);
        EXPECT_EQ(MessageBoxText(box), WizardTexts::InstallerDamaged);
        EXPECT_EQ(FindWindowOf(program.ProcessId, L"TfrmMain"), nullptr) << "the wizard is shown";
        EXPECT_TRUE(ListFolderEntries(temporary + L"*").empty()) << "a payload was written";
        SendMessageW(box, WM_COMMAND, IDOK, 0);
        ASSERT_EQ(WaitForSingleObject(program.Process.Get(), 60000), WAIT_OBJECT_0);
        DWORD exitCode = 1;
        GetExitCodeProcess(program.Process.Get(), &exitCode);
        EXPECT_EQ(exitCode, 0u);
        EXPECT_TRUE(ListFolderEntries(temporary + L"*").empty()) << "a payload was written";
    }
}

}  // namespace
