// What unrar leaves in the destination when an entry fails or the program is killed:
// never a file under the entry's name that is not whole, the older file of that name
// kept, no temporary file left behind. The built program, started as the installer
// starts it.
#include "ScratchFolder.h"
#include <gtest/gtest.h>

#include <algorithm>

#include "cli/ExitCode.h"
#include "support/ArchiveBuilder.h"
#include "support/RunProgram.h"
#include "support/TestFiles.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/OwnedHandle.h"
#include "streams/Utf.h"
#endif

namespace {

using rartest::nativeText;

const std::vector<std::uint8_t> kOlder = rartest::bytesOf("the older version");
constexpr std::time_t kArchiveTime = 1700000000;  // the builder's entry time

// Bytes that do not compress and differ from run to run of the generator's seed.
std::vector<std::uint8_t> noise(std::size_t size, std::uint32_t seed) {
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        b = std::uint8_t(seed >> 24);
    }
    return bytes;
}

// The destination of one run: empty, or holding an older Harvex.exe.
struct Target {
    const char* what;
    bool existing;
};
const Target kTargets[] = {{"new file", false}, {"over an older file", true}};

class ExtractedFile : public ::testing::Test {
protected:
    fs::path archive() const { return temp_.Root() / "Harvex.rar"; }
    fs::path dest() const { return temp_.Root() / "out"; }
    void prepare(const Target& target) {
        fs::remove_all(dest());
        fs::create_directories(dest());
        if (target.existing) rartest::writeFileBytes(dest() / "Harvex.exe", kOlder);
    }
    int extract(const std::string& password = rartest::kPayloadPassword) {
        std::string line = rartest::installerLine(nativeText(UNRAR_PROGRAM), nativeText(archive()), "*.*",
                                                  nativeText(dest()));
        if (password != rartest::kPayloadPassword) {
            const std::string ours = " -p" + rartest::kPayloadPassword + " ";
            line.replace(line.find(ours), ours.size(), " -p" + password + " ");
        }
        return rartest::runProgram(line);
    }
    // After a failure: nothing but the older file, unchanged.
    void expectOnlyWhatWasThere(const Target& target) {
        EXPECT_EQ(rartest::listFiles(dest()),
                  target.existing ? std::vector<std::string>{"Harvex.exe"} : std::vector<std::string>{});
        if (target.existing) {
            EXPECT_EQ(rartest::readFileBytes(dest() / "Harvex.exe"), kOlder);
        }
    }
    test_support::ScratchFolder temp_;
};

TEST_F(ExtractedFile, AWholeFileHasItsContentAndTimeAndNothingBeside) {
    const auto data = noise(300000, 7);
    rartest::writeFileBytes(archive(), rartest::buildArchive({{"Harvex.exe", data, false}},
                                                             rartest::Protection::Headers, rartest::kPayloadPassword));
    for (const Target& target : kTargets) {
        SCOPED_TRACE(target.what);
        prepare(target);
        EXPECT_EQ(extract(), rar::kExitSuccess);
        EXPECT_EQ(rartest::listFiles(dest()), std::vector<std::string>{"Harvex.exe"});
        EXPECT_EQ(rartest::readFileBytes(dest() / "Harvex.exe"), data);
        EXPECT_EQ(rartest::modificationTime(dest() / "Harvex.exe"), kArchiveTime);
    }
}

// Each failure shows only once the entry's file has been made and written to.
TEST_F(ExtractedFile, AFailedEntryLeavesNothingAndKeepsTheOlderFile) {
    const auto data = noise(300000, 11);
    auto damaged = rartest::buildArchive({{"Harvex.exe", data, false}}, rartest::Protection::None, "");
    auto at = std::search(damaged.begin(), damaged.end(), data.begin() + 1000, data.begin() + 1016);
    damaged[std::size_t(at - damaged.begin())] ^= 0x20;
    auto cut = rartest::buildArchive({{"Harvex.exe", data, false}}, rartest::Protection::Headers,
                                     rartest::kPayloadPassword);
    cut.resize(cut.size() - 100000);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> archive;
        std::string password;
        int code;
    };
    const std::vector<Case> cases = {
        // Data encrypted without a password check: the wrong key shows at the CRC.
        {"wrong password",
         rartest::buildArchive({{"Harvex.exe", data, false}}, rartest::Protection::Data, rartest::kPayloadPassword),
         "wrong-password", rar::kExitBadPassword},
        {"damaged data", damaged, rartest::kPayloadPassword, rar::kExitCrcError},
        {"archive cut inside the entry", cut, rartest::kPayloadPassword, rar::kExitCrcError},
    };
    for (const auto& c : cases) {
        rartest::writeFileBytes(archive(), c.archive);
        for (const Target& target : kTargets) {
            SCOPED_TRACE(std::string(c.what) + ", " + target.what);
            prepare(target);
            EXPECT_EQ(extract(c.password), c.code);
            expectOnlyWhatWasThere(target);
        }
    }
}

#ifdef _WIN32
// The size of a file as a folder listing shows it (a file marked for deletion cannot be
// opened, but is listed), or -1 when it is not there.
long long listedSize(const fs::path& file) {
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(file.wstring().c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return -1;
    FindClose(find);
    return (static_cast<long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
}

// unrar.exe killed while it writes a large entry, as the installer ends it when the user
// abandons the installation: the file being written goes with the process.
TEST_F(ExtractedFile, AKilledExtractionLeavesNothingAndKeepsTheOlderFile) {
    rartest::writeFileBytes(archive(), rartest::buildArchive({{"Harvex.exe", noise(96u << 20, 3), false}},
                                                             rartest::Protection::Headers, rartest::kPayloadPassword));
    constexpr UINT kKilled = 99;
    for (const Target& target : kTargets) {
        SCOPED_TRACE(target.what);
        // The file being written: under its own name, or a temporary one beside the older file.
        const fs::path written = dest() / (target.existing ? "Harvex.exe.rar-partial" : "Harvex.exe");
        bool killedWhileWriting = false;
        for (int attempt = 0; attempt < 5 && !killedWhileWriting; ++attempt) {
            prepare(target);
            const std::u16string line = rar::utf8ToUtf16(rartest::installerLine(
                nativeText(UNRAR_PROGRAM), nativeText(archive()), "*.*", nativeText(dest())));
            std::wstring commandLine(line.begin(), line.end());
            STARTUPINFOW startup{};
            startup.cb = sizeof(startup);
            PROCESS_INFORMATION started{};
            ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                                       nullptr, &startup, &started));
            TKernelHandle process(started.hProcess), thread(started.hThread);
            // Killed as soon as some of the entry's data is on disk.
            while (WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT) {
                if (listedSize(written) > 0) {
                    TerminateProcess(process.Get(), kKilled);
                    break;
                }
                Sleep(1);
            }
            WaitForSingleObject(process.Get(), INFINITE);
            DWORD code = 0;
            GetExitCodeProcess(process.Get(), &code);
            killedWhileWriting = code == kKilled;
        }
        ASSERT_TRUE(killedWhileWriting) << "the extraction ended before the test could kill it, five times";
        expectOnlyWhatWasThere(target);
    }
}
#endif

}  // namespace
