// Installing the product's files by the manifest, with the project's extractor,
// against real files: every row of the outcome table and the failures returned.
#include "EngineTestSupport.h"
#include "FolderSnapshot.h"
#include "engine/ExtractionProgress.h"
#include "engine/InstallLog.h"
#include "engine/MainProductCopy.h"
#include "engine/ProcessState.h"
#include "engine/ProductFacts.h"
#include "engine/StagedExtractor.h"
#include "engine/Staging.h"
#include "engine/UnpackedSize.h"
#include "platform/Files.h"
#include "platform/TextConv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace engine_test;

namespace {

// The result of GetFileAttributesExW is ignored, so a missing file gives the zeroed FILETIME.
FILETIME WriteTime(const std::wstring& aPath)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(aPath.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

// Compares both halves exactly, so any rewrite that changes the stored time is detected.
bool SameTime(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// Each section is named after an archive entry. InstallPath is relative to the install folder and
// FName renames the file. The tests show that ReadOnly=1 keeps a file that already exists but
// installs one that is absent. BadName's '|' and Stream's ':' make invalid or unsafe names, and
// Escape climbs out of the install folder. Missing.txt is not in the archive at all.
const char* const Manifest =
    "[VersionData]\r\nVersion=5.10\r\nBuild=158\r\nRateDate=04.03.2026\r\n"
    "[New.txt]\r\nInstallPath=Harvex\\\r\nFName=New.txt\r\nReadOnly=0\r\n"
    "[Replace.sql]\r\nInstallPath=harvex\\Updates\\\r\nReadOnly=0\r\n"
    "[Kept.abs]\r\nInstallPath=Data\\NSIUser\\\r\nReadOnly=1\r\n"
    "[KeptAbsent.abs]\r\nInstallPath=Data\\NSIUser\\\r\nReadOnly=1\r\n"
    "[WorkData1.abs]\r\nInstallPath=Data\\WorkData510\\\r\nFName=WorkData.abs\r\nReadOnly=1\r\n"
    "[ReadOnlyTarget.ini]\r\nInstallPath=Harvex\\\r\nReadOnly=0\r\n"
    "[Renamed1.ini]\r\nInstallPath=Harvex\\\r\nFName=Renamed.ini\r\nReadOnly=0\r\n"
    "[Locked.dll]\r\nInstallPath=Harvex\\\r\nReadOnly=0\r\n"
    "[BadName.txt]\r\nInstallPath=Harvex\\\r\nFName=Bad|Name.txt\r\nReadOnly=0\r\n"
    "[Missing.txt]\r\nInstallPath=Harvex\\\r\nReadOnly=0\r\n"
    "[Twice.txt]\r\nInstallPath=Harvex\\Help\\\r\nReadOnly=0\r\n"
    "[Escape.txt]\r\nInstallPath=Harvex\\..\\..\\Outside\\\r\nReadOnly=0\r\n"
    "[Stream.txt]\r\nInstallPath=Harvex\\\r\nFName=Stream.txt:hidden\r\nReadOnly=0\r\n";

// Entries that install, each by another row of the outcome table.
const char* const GoodFileList =
    "New.txt\r\nReplace.sql\r\nKept.abs\r\nKeptAbsent.abs\r\nWorkData1.abs\r\nRenamed1.ini\r\nTwice.txt\r\n"
    "NoSection.txt\r\nTWICE.TXT\r\n";
// The same with, in the middle, every way an entry fails.
const char* const FailingFileList =
    "New.txt\r\nReplace.sql\r\nKept.abs\r\nKeptAbsent.abs\r\nWorkData1.abs\r\nReadOnlyTarget.ini\r\n"
    "Renamed1.ini\r\nLocked.dll\r\nBadName.txt\r\nMissing.txt\r\nEscape.txt\r\nStream.txt\r\n..\\Up.txt\r\n"
    "Twice.txt\r\nNoSection.txt\r\nTWICE.TXT\r\n";

class MainProductCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The flag is global and is set by the abandon test, so it is cleared before each test.
        AbortRequested = false;
        // Missing.txt is left out on purpose, so its entry is never extracted; Harvex.exe is
        // written though it is in neither file list.
        for (const wchar_t* name : {L"Harvex.exe", L"New.txt", L"Replace.sql", L"Kept.abs", L"KeptAbsent.abs", L"WorkData1.abs",
                                    L"ReadOnlyTarget.ini", L"Renamed1.ini", L"Locked.dll", L"BadName.txt",
                                    L"Twice.txt", L"NoSection.txt", L"Escape.txt", L"Stream.txt"})
            fScratch.WriteFile(std::wstring(L"product\\") + name, "new " + WideToUtf8(name));
        fInstallFolder = fScratch.Path() + L"TVX\\";
    }

    // Reads a file by its path relative to the install folder.
    std::string Installed(const std::wstring& aRelative) { return ReadBytes(fInstallFolder + aRelative); }
    // Places a pre-existing file under the install folder and returns its full path, so attributes
    // can then be set on it.
    std::wstring Old(const std::wstring& aRelative, const std::string& aBytes)
    {
        return fScratch.WriteFile(L"TVX\\" + aRelative, aBytes);
    }

    TPayloadFiles Payload(const std::string& aFileList)
    {
        // Builds the four payload files keyed by name: the product archive, the real extractor,
        // the manifest and the given file list.
        return {{L"HARVEX.1049", MakeProductArchive(fScratch.Path() + L"product\\")},
                {L"UNRAR.1049", FileBytes(UNRAR_EXE)},
                {L"VERINFO.1049", Manifest},
                {L"RESINFO.1049", aFileList}};
    }

    test_support::ScratchFolder fScratch;
    std::wstring fInstallFolder;
};

TEST_F(MainProductCopyTest, EveryEntryEndsAsTheManifestSays)
{
    // StagePayload unpacks the store into the install folder's staging area; the snapshots below
    // leave out its tmp folder.
    TPackedInstaller installer(fScratch, Payload(GoodFileList));
    ASSERT_TRUE(StagePayload(installer.Store(), fInstallFolder));

    // The folder is written in lower case to show that the manifest's "harvex\" resolves to the
    // same folder as "Harvex\".
    Old(L"harvex\\Updates\\Replace.sql", "old");
    const std::wstring kept = Old(L"Data\\NSIUser\\Kept.abs", "the user's own data");
    // The write time is kept to prove later that Kept.abs was not rewritten, not merely given the
    // same content.
    const FILETIME keptTime = WriteTime(kept);
    Old(L"Harvex\\Renamed.ini", "old, renamed onto");

    TRecordingWizard wizard(fInstallFolder);
    const TMainProductResult result = InstallMainProduct(wizard, installer.Store());
    // The message names the first failed entry only when there is one.
    EXPECT_TRUE(result.Succeeded()) << WideToUtf8(result.Failed.empty() ? L"" : result.Failed[0].Name);

    struct Expected {
        const wchar_t* file;
        std::string content;
    } installed[] = {
        {L"Harvex\\New.txt", "new New.txt"},
        {L"Harvex\\Updates\\Replace.sql", "new Replace.sql"},    // "harvex\" and "Harvex\" are one folder
        {L"Data\\NSIUser\\Kept.abs", "the user's own data"},     // kept, not touched
        {L"Data\\NSIUser\\KeptAbsent.abs", "new KeptAbsent.abs"},
        {L"Data\\WorkData510\\WorkData.abs", "new WorkData1.abs"},
        {L"Harvex\\Renamed.ini", "new Renamed1.ini"},
        {L"Harvex\\Help\\Twice.txt", "new Twice.txt"},           // listed twice: copied, not moved away
        {L"NoSection.txt", "new NoSection.txt"},                 // no section: install folder, own name
    };
    for (const Expected& e : installed) EXPECT_EQ(Installed(e.file), e.content) << WideToUtf8(e.file);
    // An unchanged write time shows that the kept file was never opened for writing.
    EXPECT_TRUE(SameTime(WriteTime(kept), keptTime));
    // A renamed entry leaves no file under its archive name.
    EXPECT_FALSE(FileExists(fInstallFolder + L"Data\\WorkData510\\WorkData1.abs"));
    EXPECT_FALSE(FileExists(fInstallFolder + L"Harvex\\Renamed1.ini"));

    // One product folder, whatever letter case the manifest used.
    int productFolders = 0;
    // Entries whose names match "harvex" ignoring case are counted; exactly one means the
    // lower-case InstallPath did not create a second folder.
    for (const TFolderEntry& entry : ListFolderEntries(fInstallFolder + L"*"))
        productFolders += CompareStringOrdinal(entry.Name.c_str(), -1, L"harvex", -1, TRUE) == CSTR_EQUAL;
    EXPECT_EQ(productFolders, 1);

    // The staging folder keeps neither the archive, unpacked files, the backup nor the journal.
    EXPECT_FALSE(FileExists(StagingFolder + L"Harvex.rar"));
    // The unpacked folder stays but is empty.
    EXPECT_TRUE(FolderExists(StagingFolder + L"Harvex"));
    EXPECT_TRUE(ListFolderEntries(StagingFolder + L"Harvex\\*").empty());
    EXPECT_FALSE(FolderExists(StagingFolder + L"Backup"));
    EXPECT_FALSE(FileExists(StagingFolder + L"rollback.journal"));

    // The Progress page: the wait text, the extraction's bytes, then one position per entry, the
    // gauge hidden at the end.
    EXPECT_EQ(wizard.StatusTexts, std::vector<std::wstring>{L"Пожалуйста подождите, идет установка \"Сорвента\""});
    // The extraction gauge runs to Steps; the copy gauge's maximum is the entry count minus one.
    // The list has 9 entries, so positions run from 0 to 8.
    EXPECT_EQ(wizard.GaugeMaxima, (std::vector<int>{TExtractionGauge::Steps, 8}));
    // The first status line carries the full destination path of the first entry.
    EXPECT_EQ(wizard.StatusLines.front(), L"Копирую файл: " + fInstallFolder + L"Harvex\\New.txt");
    // An empty status line at the end clears the text.
    EXPECT_EQ(wizard.StatusLines.back(), L"");
    EXPECT_FALSE(wizard.GaugeVisible);
}

// Entries before the first failure are installed and must be undone. The snapshot covers the whole
// scratch folder, so it also shows that Escape.txt wrote nothing outside the install folder:
// TVX\Harvex\..\..\Outside resolves to the scratch folder's Outside.
TEST_F(MainProductCopyTest, AnyFailedEntryPutsTheInstallFolderBackExactlyAndNamesEachFailure)
{
    TPackedInstaller installer(fScratch, Payload(FailingFileList));
    ASSERT_TRUE(StagePayload(installer.Store(), fInstallFolder));

    // Replaced before the first failure: comes back with its attributes and time.
    const std::wstring replaced = Old(L"harvex\\Updates\\Replace.sql", "old");
    // These attributes must come back along with the old content.
    SetFileAttributesW(replaced.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
    Old(L"Data\\NSIUser\\Kept.abs", "the user's own data");
    const std::wstring readOnly = Old(L"Harvex\\ReadOnlyTarget.ini", "old read-only");
    // The entry has ReadOnly=0, but its target carries the read-only attribute, so it cannot be
    // deleted and is reported as cfNotDeletable.
    SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY);
    const std::wstring renamedOld = Old(L"Harvex\\Renamed.ini", "old read-only, renamed onto");
    // A read-only file under the renamed name makes Renamed1.ini fail under its list name.
    SetFileAttributesW(renamedOld.c_str(), FILE_ATTRIBUTE_READONLY);
    // Twice.txt is listed twice and replaced, so the old help file must be restored too.
    Old(L"Harvex\\Help\\Twice.txt", "old help");
    const std::wstring locked = Old(L"Harvex\\Locked.dll", "old, in use");
    // The snapshot is taken before the holding process starts, so the file it creates is not part
    // of the comparison.
    const auto before = test_support::SnapshotFolder(fScratch.Path(), {L"TVX\\HARVEX\\TMP\\"});
    // A separate process holds Locked.dll open while the copy runs, so that target cannot be
    // deleted.
    TRunningProgram holder(BuildPath(STAND_IN_EXE), L"hold \"" + locked + L"\" \"" + fScratch.File(L"held") + L"\"",
                           fScratch.File(L"held"));

    TRecordingWizard wizard(fInstallFolder);
    const TMainProductResult result = InstallMainProduct(wizard, installer.Store());
    // The holder is ended and its file deleted before the second snapshot, so neither appears as a
    // difference.
    holder.End();
    DeleteFileW(fScratch.File(L"held").c_str());

    const auto after = test_support::SnapshotFolder(fScratch.Path(), {L"TVX\\HARVEX\\TMP\\"});
    EXPECT_TRUE(after == before) << test_support::DescribeDifferences(before, after);

    std::map<std::wstring, TCopyFailure> failed;
    // Keyed by name, a name that failed twice would collapse into one entry; the size check below
    // catches that.
    for (const TFailedEntry& entry : result.Failed) failed[entry.Name] = entry.Reason;
    const std::map<std::wstring, TCopyFailure> expected = {
        {L"ReadOnlyTarget.ini", TCopyFailure::cfNotDeletable},
        {L"Renamed1.ini", TCopyFailure::cfNotDeletable},
        {L"Locked.dll", TCopyFailure::cfNotDeletable},
        {L"BadName.txt", TCopyFailure::cfRename},
        {L"Missing.txt", TCopyFailure::cfNotExtracted},
        {L"Escape.txt", TCopyFailure::cfUnsafePath},
        {L"Stream.txt", TCopyFailure::cfUnsafePath},
        {L"..\\Up.txt", TCopyFailure::cfUnsafePath},
    };
    EXPECT_EQ(failed, expected);
    EXPECT_EQ(result.Failed.size(), expected.size()) << "an entry failed twice";

    EXPECT_FALSE(FolderExists(StagingFolder + L"Backup"));
    EXPECT_FALSE(FileExists(StagingFolder + L"rollback.journal"));
    EXPECT_TRUE(ListFolderEntries(StagingFolder + L"Harvex\\*").empty());
}

TEST_F(MainProductCopyTest, FailedExtractionCopiesNothingAndNamesTheExitCode)
{
    TPackedInstaller installer(fScratch, Payload(GoodFileList));
    ASSERT_TRUE(StagePayload(installer.Store(), fInstallFolder));
    Old(L"harvex\\Updates\\Replace.sql", "old");
    // Only the install folder is compared here, leaving out the staging tmp folder where the
    // failing extractor writes.
    const auto before = test_support::SnapshotFolder(fInstallFolder, {L"HARVEX\\TMP\\"});
    // The extractor now ends with an error after writing part of the files.
    ReleaseStagedExtractor();  // as the staging does before it writes the extractor again
    // The real extractor is replaced with STAND_IN_EXE for this test.
    fScratch.WriteFile(L"TVX\\Harvex\\tmp\\unrar.exe", FileBytes(STAND_IN_EXE));
    // The variable is inherited by the extractor process that InstallMainProduct starts, and it is
    // cleared straight after so later tests run the program normally.
    SetEnvironmentVariableW(L"STAND_IN_EXTRACTOR", L"fail");
    TRecordingWizard wizard(fInstallFolder);
    const TMainProductResult result = InstallMainProduct(wizard, installer.Store());
    SetEnvironmentVariableW(L"STAND_IN_EXTRACTOR", nullptr);

    // A failed extraction gives a single failure, naming the archive path and carrying the
    // program's exit code.
    ASSERT_EQ(result.Failed.size(), 1u);
    EXPECT_EQ(result.Failed[0].Reason, TCopyFailure::cfExtraction);
    EXPECT_EQ(result.Failed[0].ErrorCode, 7u);
    EXPECT_EQ(result.Failed[0].Name, StagingFolder + L"Harvex.rar");
    const auto after = test_support::SnapshotFolder(fInstallFolder, {L"HARVEX\\TMP\\"});
    EXPECT_TRUE(after == before) << test_support::DescribeDifferences(before, after);
    // The files the program wrote before failing are removed from the unpacked folder.
    EXPECT_TRUE(ListFolderEntries(StagingFolder + L"Harvex\\*").empty()) << "the partial extraction stayed";
}

TEST_F(MainProductCopyTest, EmptyFileListInstallsNothingAndIsAFailure)
{
    TPackedInstaller installer(fScratch, Payload(""));
    ASSERT_TRUE(StagePayload(installer.Store(), fInstallFolder));
    TRecordingWizard wizard(fInstallFolder);
    const TMainProductResult result = InstallMainProduct(wizard, installer.Store());

    ASSERT_EQ(result.Failed.size(), 1u);
    EXPECT_EQ(result.Failed[0].Reason, TCopyFailure::cfEmptyList);
    // With no entries, the entry count minus one would be -1. No maximum is set at all, not even
    // for the extraction.
    EXPECT_TRUE(wizard.GaugeMaxima.empty()) << "a gauge maximum below its minimum was set";
    EXPECT_FALSE(FileExists(fInstallFolder + L"Harvex\\New.txt"));
    EXPECT_FALSE(FileExists(StagingFolder + L"Harvex.rar"));
}

// The manifest has no FSize rows: the gauge counts against the bytes the archive's
// headers say it yields. The extractor writes slow.bin in four pieces; against the
// small compressed archive's own size the first piece would fill the gauge at once.
TEST_F(MainProductCopyTest, WithoutSizeRowsTheGaugeCountsTheArchivesUnpackedBytes)
{
    // A run of one repeated byte compresses well, so the archive ends up much smaller than the
    // file.
    const std::string slow(4 * 4096, 'x');
    fScratch.WriteFile(L"product\\slow.bin", slow);
    const TPayloadFiles payload = Payload("slow.bin\r\n");
    const std::string& archive = payload.at(L"HARVEX.1049");
    ASSERT_LT(archive.size(), 4096u) << "the archiver no longer compresses: the case shows nothing";
    // The archive is written apart from the installer so that its headers' unpacked size can be
    // read with the payload password.
    fScratch.WriteFile(L"slow.rar", archive);
    const std::optional<uint64_t> unpacked = ArchiveUnpackedBytes(fScratch.Path() + L"slow.rar", Product::PayloadPassword);
    ASSERT_TRUE(unpacked.has_value());

    TPackedInstaller installer(fScratch, payload);
    ASSERT_TRUE(StagePayload(installer.Store(), fInstallFolder));
    ReleaseStagedExtractor();  // as the staging does before it writes the extractor again
    // Swaps in STAND_IN_EXE, which writes slow.bin in four 4096-byte pieces while the behaviour
    // object below is alive.
    fScratch.WriteFile(L"TVX\\Harvex\\tmp\\unrar.exe", FileBytes(STAND_IN_EXE));
    TRecordingWizard wizard(fInstallFolder);
    bool succeeded = false;
    {
        // The block confines the behaviour to the installation, so it has ended before the checks.
        const TStandInBehaviour pieces(L"slow");
        succeeded = InstallMainProduct(wizard, installer.Store()).Succeeded();
    }
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(Installed(L"slow.bin"), slow);

    // Every look at the folder sees whole pieces, so each position shown is one of theirs.
    std::set<int> piecePositions{0};
    for (uint64_t piece = 1; piece <= 4; ++piece)
        piecePositions.insert(GaugeSteps(piece * 4096, *unpacked, TExtractionGauge::Steps));
    const std::vector<int>& shown = wizard.GaugePositions;
    for (int position : shown)
        EXPECT_EQ(piecePositions.count(position), 1u) << position << " in " << testing::PrintToString(shown);
    // At least one position part-way shows the gauge moved before the extraction finished.
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](int p) { return p > 0 && p < TExtractionGauge::Steps; }))
        << testing::PrintToString(shown);
    // A std::set is ordered, so rbegin gives the position for all four pieces, which is the
    // highest the gauge should reach.
    EXPECT_EQ(*std::max_element(shown.begin(), shown.end()), *piecePositions.rbegin()) << "the gauge ended short";
}

TEST_F(MainProductCopyTest, ListOfOneEntryInstallsIt)
{
    TPackedInstaller installer(fScratch, Payload("WorkData1.abs\r\n"));
    ASSERT_TRUE(StagePayload(installer.Store(), fInstallFolder));
    TRecordingWizard wizard(fInstallFolder);
    EXPECT_TRUE(InstallMainProduct(wizard, installer.Store()).Succeeded());
    // One entry gives a copy-gauge maximum of 1 - 1 = 0.
    EXPECT_EQ(wizard.GaugeMaxima, (std::vector<int>{TExtractionGauge::Steps, 0}));
    EXPECT_EQ(Installed(L"Data\\WorkData510\\WorkData.abs"), "new WorkData1.abs");
}

// A product of some seventy entries, most into folders that the copy makes
// (planned and journalled a few dozen at a time), with each kind of entry
// there: files listed twice, two entries onto one installed name (the second
// replaces the first, the same batch), a kept file the copy itself placed, a
// renamed file in a fresh folder, and a file replaced in an existing folder.
class FreshFoldersCopyTest : public MainProductCopyTest {
protected:
    // Name is the archive and list name. An empty FName marks a row that appears only in the file
    // list, with no manifest section and no product file.
    struct TRow {
        std::wstring Name, InstallPath, FName;
        bool ReadOnly = false;
    };

    void SetUp() override
    {
        MainProductCopyTest::SetUp();
        // "fresh\" differs from "Fresh\" only in letter case, so every fourth bulk file goes to a
        // folder that another row's case already names.
        const wchar_t* const folders[] = {L"Fresh\\", L"Fresh\\Deep\\Deeper\\", L"Harvex\\Help\\", L"fresh\\"};
        fRows.push_back(TRow{L"Harvex.exe", L"Harvex\\", L"Harvex.exe"});  // the staging's trial extraction needs it
        for (int i = 0; i < 60; ++i) {
            wchar_t name[16];
            // %02d pads to two digits, so i = 7 gives "Bulk07.bin".
            swprintf(name, 16, L"Bulk%02d.bin", i);
            fRows.push_back(TRow{name, folders[i % 4], name});
            // The five special rows follow Bulk29, so they sit in the middle of the list: 1 + 30
            // rows come before them and 67 rows are listed in all.
            if (i == 29) {
                fRows.push_back(TRow{L"Dup1.txt", L"Fresh\\", L"Dup.txt"});
                // Both rows install to the same file under different case; the later row, Dup2,
                // must win.
                fRows.push_back(TRow{L"Dup2.txt", L"FRESH\\", L"dup.txt"});
                fRows.push_back(TRow{L"KeepA.txt", L"Fresh\\Deep\\", L"Keep.txt"});
                // KeepA places Keep.txt and KeepB, marked ReadOnly, then finds it present and
                // keeps it.
                fRows.push_back(TRow{L"KeepB.txt", L"fresh\\deep\\", L"Keep.txt", true});
                fRows.push_back(TRow{L"Moved.ini", L"Brand\\New\\", L"Renamed.ini"});
            }
        }
        fRows.push_back(TRow{L"Bulk05.bin", L"", L""});  // again, far from the first: its own section holds
        std::string manifest = "[VersionData]\r\nVersion=5.10\r\nBuild=158\r\n";
        for (const TRow& row : fRows) {
            // Rows without FName write neither a product file nor a section.
            if (row.FName.empty()) continue;
            fScratch.WriteFile(L"fresh-product\\" + row.Name, "new " + WideToUtf8(row.Name));
            manifest += "[" + WideToUtf8(row.Name) + "]\r\nInstallPath=" + WideToUtf8(row.InstallPath) +
                        "\r\nFName=" + WideToUtf8(row.FName) + "\r\nReadOnly=" + (row.ReadOnly ? "1" : "0") + "\r\n";
        }
        std::string list;
        // The list takes every row, the repeated Bulk05 included, so it has 67 lines.
        for (const TRow& row : fRows) list += WideToUtf8(row.Name) + "\r\n";
        fPayload = {{L"HARVEX.1049", MakeProductArchive(fScratch.Path() + L"fresh-product\\")},
                    {L"UNRAR.1049", FileBytes(UNRAR_EXE)},
                    {L"VERINFO.1049", manifest},
                    {L"RESINFO.1049", list}};
    }

    std::vector<TRow> fRows;
    TPayloadFiles fPayload;
};

TEST_F(FreshFoldersCopyTest, EveryEntryEndsAsTheManifestSays)
{
    TPackedInstaller installer(fScratch, fPayload);
    ASSERT_TRUE(StagePayload(installer.Store(), fInstallFolder));
    // Bulk02 goes to Harvex\Help\, so it is replaced in a folder that already exists.
    Old(L"Harvex\\Help\\Bulk02.bin", "old");
    // Logging goes to a file for this installation; setting an empty path afterwards stops it.
    InstallLog().UseFile(fScratch.Path() + L"copy.log");
    TRecordingWizard wizard(fInstallFolder);
    const TMainProductResult result = InstallMainProduct(wizard, installer.Store());
    InstallLog().UseFile(L"");
    // The message, and so front(), is evaluated only when the assertion fails, which is when
    // Failed has an entry.
    ASSERT_TRUE(result.Succeeded()) << WideToUtf8(result.Failed.front().Name);

    for (const TRow& row : fRows) {
        // The repeated Bulk05 row, with its empty FName, is skipped; its file is checked through
        // the first row.
        if (row.Name.compare(0, 4, L"Bulk") != 0 || row.FName.empty()) continue;
        EXPECT_EQ(Installed(row.InstallPath + row.Name), "new " + WideToUtf8(row.Name)) << WideToUtf8(row.Name);
    }
    EXPECT_EQ(Installed(L"Fresh\\Dup.txt"), "new Dup2.txt");
    EXPECT_EQ(Installed(L"Fresh\\Deep\\Keep.txt"), "new KeepA.txt");
    EXPECT_EQ(Installed(L"Brand\\New\\Renamed.ini"), "new Moved.ini");
    for (const wchar_t* gone : {L"Fresh\\Dup1.txt", L"Fresh\\Dup2.txt", L"Fresh\\Deep\\KeepA.txt",
                                L"Fresh\\Deep\\KeepB.txt", L"Brand\\New\\Moved.ini"})
        EXPECT_FALSE(FileExists(fInstallFolder + gone)) << WideToUtf8(gone);
    // Each position once, in order; one log line per entry, written while the file stayed open.
    std::vector<int> positions(fRows.size());
    // Expected copy positions run from 0 to 66, one per listed row.
    for (size_t i = 0; i < positions.size(); ++i) positions[i] = static_cast<int>(i);
    const std::vector<int>& shown = wizard.GaugePositions;
    // The positions shown also include the extraction gauge's positions and a final 0.
    ASSERT_GT(shown.size(), positions.size());
    // The 67 copy positions must end right before the final reset to 0.
    EXPECT_TRUE(std::equal(positions.begin(), positions.end(), shown.end() - 1 - positions.size()))
        << testing::PrintToString(shown);  // the last one returns the gauge to 0
    const std::string log = ReadBytes(fScratch.Path() + L"copy.log");
    size_t copied = 0, kept = 0;  // of this installation (the log begins with the process's earlier lines)
    // Lines naming a destination in this install folder belong to this installation.
    const std::string into = " -> " + WideToUtf8(fInstallFolder);
    for (size_t at = 0; (at = log.find(into, at)) != std::string::npos; ++at) {
        const size_t line = log.rfind('\n', at);
        // Takes the text from the line's start up to the arrow, where the action word is.
        const std::string start = log.substr(line == std::string::npos ? 0 : line + 1, at - line);
        copied += start.find("Copied ") != std::string::npos;
        kept += start.find("Kept KeepB.txt") != std::string::npos;
    }
    // 67 rows less KeepB, which is logged as kept, gives 66 copies; the repeated Bulk05 is copied
    // again.
    EXPECT_EQ(copied, fRows.size() - 1);
    EXPECT_EQ(kept, 1u);
    // Reopening the log for each line would add further byte-order marks, so the last one found
    // must be at offset 0.
    EXPECT_EQ(log.rfind("\xEF\xBB\xBF", std::string::npos), 0u) << "one byte-order mark, at the start";
}

// The user abandons the copy in its second batch: the install folder is as it was.
TEST_F(FreshFoldersCopyTest, AnAbandonedCopyPutsTheInstallFolderBack)
{
    // Each entry writes one status line, so raising the abort on the 40th line stops the copy at
    // the entry with index 39.
    class TAbandoningWizard : public TRecordingWizard {
    public:
        using TRecordingWizard::TRecordingWizard;
        void SetStatusLine(const std::wstring& aText) override
        {
            TRecordingWizard::SetStatusLine(aText);
            if (StatusLines.size() == 40) AbortRequested = true;
        }
    };
    TPackedInstaller installer(fScratch, fPayload);
    ASSERT_TRUE(StagePayload(installer.Store(), fInstallFolder));
    const std::wstring replaced = Old(L"Harvex\\Help\\Bulk02.bin", "old");
    // The hidden attribute must come back when the folder is restored.
    SetFileAttributesW(replaced.c_str(), FILE_ATTRIBUTE_HIDDEN);
    // The whole scratch folder is compared except the staging tmp folder, so folders the copy
    // created must be gone as well.
    const auto before = test_support::SnapshotFolder(fScratch.Path(), {L"TVX\\HARVEX\\TMP\\"});

    TAbandoningWizard wizard(fInstallFolder);
    const TMainProductResult result = InstallMainProduct(wizard, installer.Store());
    // The flag is global, so it is cleared at once, before the checks.
    AbortRequested = false;

    ASSERT_EQ(result.Failed.size(), 1u);
    EXPECT_EQ(result.Failed[0].Reason, TCopyFailure::cfAbandoned);
    // The failure names the entry during which the abort was raised.
    EXPECT_EQ(result.Failed[0].Name, fRows[39].Name);
    const auto after = test_support::SnapshotFolder(fScratch.Path(), {L"TVX\\HARVEX\\TMP\\"});
    EXPECT_TRUE(after == before) << test_support::DescribeDifferences(before, after);
    EXPECT_FALSE(FolderExists(StagingFolder + L"Backup"));
    EXPECT_FALSE(FileExists(StagingFolder + L"rollback.journal"));
}

}  // namespace
