#include "engine/InstallLog.h"

#include "engine/LogText.h"
#include "engine/PathText.h"
#include "engine/ProcessState.h"
#include "engine/ProductFacts.h"
#include "engine/TextCase.h"
#include "platform/DriveProbe.h"
#include "platform/FileSystem.h"
#include "platform/Files.h"
#include "platform/LocalClock.h"
#include "platform/TickCount.h"

#include <cwchar>

namespace {

const wchar_t* const kLogName = Product::InstallLogFile;

bool EndsWithIgnoringCase(const std::wstring& aText, const std::wstring& aTail)
{
    return aText.size() >= aTail.size() &&
           EqualIgnoringCase(std::wstring_view(aText).substr(aText.size() - aTail.size()), aTail);
}

// Appends; a new or empty file starts with the byte-order mark. Errors are swallowed.
void AppendQuietly(const std::wstring& aFile, const std::string& aBytes)
{
    try {
        if (!FileExists(aFile)) {
            const std::string bytes = Utf8ByteOrderMark + aBytes;
            WriteWholeFile(aFile, bytes.data(), bytes.size());
            return;
        }
        AppendToFile(aFile, aBytes);
    } catch (...) {
        // A log never stops the run.
    }
}

std::wstring NowText()
{
    const TLocalTime now = LocalTimeNow();
    return IsoLocalTime(now.Year, now.Month, now.Day, now.Hour, now.Minute, now.Second, now.Millisecond);
}

}  // namespace

void TInstallLog::UseFile(const std::wstring& aFile)
{
    std::lock_guard<std::mutex> lock(fLock);
    fFixedFile = aFile;
    fFollowStaging = false;
}

void TInstallLog::FollowStagingFolder()
{
    std::lock_guard<std::mutex> lock(fLock);
    fFixedFile.clear();
    fFollowStaging = true;
}

std::wstring TInstallLog::TargetFile() const
{
    if (!fFixedFile.empty()) return fFixedFile;
    if (!fFollowStaging) return {};
    // The staging folder under the install folder is "Harvex\tmp\": the log lives in "Harvex\".
    const std::wstring staging = StagingFolder.empty() ? WithTrailingBackslash(GetTempFolder()) : StagingFolder;
    const std::wstring subfolder = Product::StagingSubfolder;
    if (EndsWithIgnoringCase(staging, subfolder))
        return staging.substr(0, staging.size() - subfolder.size()) + Product::FolderName + kLogName;
    return staging + kLogName;
}

void TInstallLog::Write(const std::wstring& aEvent)
{
    const std::string line = LogLine(NowText(), aEvent);
    std::lock_guard<std::mutex> lock(fLock);
    fRunLines += line;
    const std::wstring target = TargetFile();
    if (target.empty()) return;
    if (target != fCurrentFile) {
        // A new place: the run's lines so far go there first.
        fHeld.Close();
        fCurrentFile = target;
        CreateFolderTree(FolderOf(target));
        AppendQuietly(target, fRunLines);
        return;
    }
    if (fHolds > 0 && (fHeld.IsOpen() || fHeld.Open(target) == 0)) {
        if (fHeld.Append(line) != 0) fHeld.Close();  // given up, as any line that cannot be written
        return;
    }
    AppendQuietly(target, line);
}

void TInstallLog::Hold()
{
    std::lock_guard<std::mutex> lock(fLock);
    ++fHolds;
}

void TInstallLog::Release()
{
    std::lock_guard<std::mutex> lock(fLock);
    if (--fHolds == 0) fHeld.Close();
}

std::wstring TInstallLog::Path() const
{
    std::lock_guard<std::mutex> lock(fLock);
    return fCurrentFile;
}

TInstallLog& InstallLog()
{
    static TInstallLog log;
    return log;
}

TStepTimer::TStepTimer() : fStart(TickCountMs()) {}

std::wstring TStepTimer::Elapsed() const
{
    const uint32_t ms = TickCountMs() - fStart;
    wchar_t text[32] = {};
    std::swprintf(text, 32, L"%u.%03u s", ms / 1000, ms % 1000);
    return text;
}
