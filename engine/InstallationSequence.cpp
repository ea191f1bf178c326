/*
 * Runs the installation chosen in the wizard and builds the texts the user sees when it fails or
 * ends with remarks. RunInstallation installs the product first, through InstallMainProduct, when
 * it is chosen. Any failed entry ends the run: its reasons are folded into the outcome flags, and
 * a message built by DescribeFailedEntries and InstallationFailureText is shown. After a
 * successful product step, the side files and the installed version are written before the
 * companions start, and a version that cannot be recorded also ends the run. Companion problems
 * and unwritten shortcuts become remarks on the Finish page. AbortRequested is checked after the
 * product and after the companions.
 */
#include "engine/InstallationSequence.h"

#include "Keltrix.Updater/UpdaterUtils.h"
#include "Keltrix.Updater/Version.h"
#include "engine/AppsAndFeatures.h"
#include "engine/CommandLine.h"
#include "engine/Companions.h"
#include "engine/DesktopShortcuts.h"
#include "engine/InstallEngine.h"
#include "engine/InstallLog.h"
#include "engine/MainProductCopy.h"
#include "engine/PayloadStore.h"
#include "engine/StagedExtractor.h"
#include "engine/ProcessState.h"
#include "engine/ProductFacts.h"
#include "platform/Files.h"
#include "platform/RegistryTree.h"
#include "platform/TextConv.h"
#include "platform/WinError.h"

#include <algorithm>
#include <optional>

namespace {

// User text for one failed entry. The reasons that come from a failed platform call add
// SystemErrorMessage only when ErrorCode is nonzero.
std::wstring FailureReason(const TFailedEntry& aEntry)
{
    // Used by the file-operation reasons, so an entry with ErrorCode 0 shows the bare phrase.
    const auto withSystemText = [&](const wchar_t* aWhat) {
        return aEntry.ErrorCode == 0 ? std::wstring(aWhat)
                                     : std::wstring(aWhat) + L": " + SystemErrorMessage(aEntry.ErrorCode);
    };
    switch (aEntry.Reason) {
    case TCopyFailure::cfEmptyList:
        return L"список файлов установки пуст, ничего не установлено";
    case TCopyFailure::cfNotExtracted:
        return L"файл не извлечён из архива (его мог удалить антивирус)";
    case TCopyFailure::cfNotDeletable:
        return withSystemText(L"установленный файл не удалось заменить");
    case TCopyFailure::cfCopy:
        return withSystemText(L"не удалось скопировать");
    case TCopyFailure::cfRename:
        return withSystemText(L"не удалось переименовать");
    case TCopyFailure::cfUnsafePath:
        return L"строка манифеста отклонена, путь ведёт за пределы папки установки: " + aEntry.Detail;
    case TCopyFailure::cfExtraction:
        // The exit code is shown only when Detail is empty. A Detail, such as the one set when the
        // extractor could not start, replaces it.
        return aEntry.Detail.empty() ? L"распаковка архива завершилась с кодом " + std::to_wstring(aEntry.ErrorCode)
                                     : L"распаковка архива не выполнена: " + aEntry.Detail;
    case TCopyFailure::cfAbandoned:
        return L"установка прервана пользователем";
    case TCopyFailure::cfNotRestored:
        return L"не удалось вернуть прежний файл";
    }
    // Reached only for a Reason value that none of the cases names.
    return L"";
}

// The payload files the installed product reads beside its executable. The
// manifest there tells the product and its updater which version is installed,
// so it is written only with the product's own files.
void WriteProductSideFiles(const TPayloadStore& aStore, const std::wstring& aProductFolder)
{
    aStore.ExtractResourceToFile(Product::PayloadManifest, aProductFolder + Product::ManifestFile);
    aStore.ExtractResourceToFile(Product::PayloadArchiver, aProductFolder + Product::ArchiverFile);
    aStore.ExtractResourceToFile(Product::PayloadExtractor, aProductFolder + Product::ExtractorFile);
}

void RemoveStagedFiles()
{
    DeleteFileAt(StagingFolder + Product::ManifestFile);
    DeleteFileAt(StagingFolder + Product::FileListFile);
    ReleaseStagedExtractor();
    DeleteFileAt(StagingFolder + Product::ExtractorFile);
}

// The offered version becomes the installed one, in the folder the user chose,
// with a clean update state. The platform's error text, or nothing when written.
std::optional<std::wstring> RecordInstalledVersion(TVersion& aVersions, const std::wstring& aInstallFolder)
{
    // Any std::exception from these calls becomes its message, converted from UTF-8. Calls made
    // before the throw stay done; nothing here undoes them.
    try {
        aVersions.SetInstallPath(aInstallFolder);
        aVersions.SetActualVersionInfoIntoReg();
        // The last-worked version is written only when DiffVersion reports a difference.
        if (aVersions.DiffVersion()) aVersions.SetLastWorkedVersionInfoIntoReg();
        UpdaterUtils::ResetUpdateStateAfterInstallation();
        return std::nullopt;
    } catch (const std::exception& error) {
        return Utf8ToWide(error.what());
    }
}

// aMore is taken by value, so a function's returned vector can be passed in directly.
void Append(std::vector<std::wstring>& aAll, std::vector<std::wstring> aMore)
{
    aAll.insert(aAll.end(), aMore.begin(), aMore.end());
}

// One step of the sequence in the log: its start, and its end with the time it took.
class TLoggedStep {
public:
    // fTimer is a member, so it starts with the object. The "done" line comes when the enclosing
    // scope ends, which is why RunInstallation braces its steps.
    explicit TLoggedStep(std::wstring aName) : fName(std::move(aName)) { LogEvent(L"Step: " + fName); }
    // Not copyable, so each step logs one start and one end.
    TLoggedStep(const TLoggedStep&) = delete;
    TLoggedStep& operator=(const TLoggedStep&) = delete;
    ~TLoggedStep() { LogEvent(L"Step done: " + fName + L" (" + fTimer.Elapsed() + L")"); }

private:
    std::wstring fName;
    TStepTimer fTimer;
};

void LogInstallationStart(TWizardForEngine& aWizard, const std::wstring& aInstallFolder)
{
    // Component order: product, E-Imzo, remote-assistance tool.
    TComponentChoice chosen{aWizard.ProductChosen(), aWizard.EImzoChosen(), aWizard.RemoteAssistantChosen()};
    LogEvent(L"Installation of version " + aWizard.Versions().FullActualVersion() + L" into " + aInstallFolder +
             L", components " + ComponentListText(chosen));
}

// Only sets flags and never clears them. Several reasons can set several flags: failures
// {cfNotExtracted, cfNotRestored} set both ExtractionFailed and FilesFailed.
void ClassifyFailures(const std::vector<TFailedEntry>& aFailed, TInstallationOutcome& aOutcome)
{
    for (const TFailedEntry& failure : aFailed) {
        switch (failure.Reason) {
        case TCopyFailure::cfNotExtracted:
        case TCopyFailure::cfExtraction:
            aOutcome.ExtractionFailed = true;
            break;
        case TCopyFailure::cfAbandoned:
            aOutcome.Abandoned = true;
            break;
        default:
            aOutcome.FilesFailed = true;
            break;
        }
    }
}

// Taken by value and returned, so the flags set before the abort are kept.
TInstallationOutcome Abandoned(TInstallationOutcome aOutcome)
{
    LogEvent(L"Outcome: abandoned by the user");
    aOutcome.Abandoned = true;
    return aOutcome;
}

// A companion's problems are files that did not come out of its archive.
std::vector<std::wstring> LoggedProblems(std::vector<std::wstring> aProblems, TInstallationOutcome& aOutcome)
{
    // Every problem counts as an extraction failure. The list is returned unchanged so the caller
    // can add it to the remarks.
    for (const std::wstring& problem : aProblems) {
        LogEvent(L"Failed: " + problem);
        aOutcome.ExtractionFailed = true;
    }
    return aProblems;
}

void LogRegistryValues(const std::wstring& aRoot, const std::wstring& aKey, const TRegistryValues& aValues)
{
    // One log line per value, as root + key, the value name, and its text in quotes.
    for (const auto& [name, text] : aValues) LogEvent(L"Registry " + aRoot + aKey + L" " + name + L" = \"" + text + L"\"");
}

// The uninstaller goes into the product folder and the product into "Apps & Features".
// An entry that cannot be written is logged; the product is installed all the same.
void RegisterForAppsAndFeatures(const TPayloadStore& aStore, const std::wstring& aInstallFolder,
                                const std::wstring& aFullVersion)
{
    // Without an uninstaller in the payload, nothing is placed and nothing is registered.
    if (!aStore.Find(Product::PayloadUninstaller)) {
        LogEvent(L"The payload carries no uninstaller: no \"Apps & Features\" entry");
        return;
    }
    // A failure to extract or to register is only logged and not rethrown, so the installation
    // carries on.
    try {
        aStore.ExtractResourceToFile(Product::PayloadUninstaller,
                                     aInstallFolder + Product::FolderName + Product::UninstallerExe);
        LogRegistryValues(L"HKEY_LOCAL_MACHINE\\", Product::UninstallKey,
                          RegisterUninstallEntry(aInstallFolder, aFullVersion));
    } catch (const std::exception& error) {
        LogEvent(L"\"Apps & Features\" entry not written: " + Utf8ToWide(error.what()));
    }
}

}  // namespace

// Target is preferred, then Name. When both are empty, the line holds only the reason. For
// example, an entry with Name "a.dll" and no Target gives "a.dll — " followed by the reason.
std::vector<std::wstring> DescribeFailedEntries(const std::vector<TFailedEntry>& aFailed)
{
    std::vector<std::wstring> lines;
    for (const TFailedEntry& entry : aFailed) {
        const std::wstring& file = entry.Target.empty() ? entry.Name : entry.Target;
        lines.push_back(file.empty() ? FailureReason(entry) : file + L" — " + FailureReason(entry));
    }
    return lines;
}

// Lines are joined by a single CR. With 25 problems and aShownLines 20, the first 20 are listed,
// then "... и ещё 5". An aShownLines of 0 leaves only that count line.
std::wstring InstallationFailureText(const std::vector<std::wstring>& aProblems, bool aRestored, size_t aShownLines)
{
    std::wstring text = L"Установка не завершена. Не установлено:\r";
    for (size_t i = 0; i < aProblems.size() && i < aShownLines; ++i) text += L"\r" + aProblems[i];
    if (aProblems.size() > aShownLines)
        text += L"\r... и ещё " + std::to_wstring(aProblems.size() - aShownLines);
    // The closing sentence depends on aRestored, which the caller derives from the absence of
    // cfNotRestored entries.
    text += aRestored ? L"\r\rПрежние файлы программы возвращены на место. " : L"\r\rНе все прежние файлы удалось вернуть. ";
    text += L"Версия программы не записана как установленная. Закройте программы, которые могут "
            L"использовать эти файлы, и запустите установку снова.";
    return text;
}

std::wstring InstallationRemarksText(const std::vector<std::wstring>& aRemarks)
{
    std::wstring text = L"Программа установлена с замечаниями:";
    // Remarks are joined by CR LF, unlike the failure text.
    for (const std::wstring& remark : aRemarks) text += L"\r\n" + remark;
    return text;
}

TInstallationOutcome RunInstallation(TWizardForEngine& aWizard, const TPayloadStore& aStore)
{
    // Cleared first, so an abort left over from an earlier run cannot stop this one.
    AbortRequested = false;
    TInstallationOutcome outcome;
    const std::wstring installFolder = aWizard.InstallFolder();
    const std::wstring productFolder = installFolder + Product::FolderName;
    LogInstallationStart(aWizard, installFolder);
    if (aWizard.ProductChosen()) {
        TMainProductResult product;
        {
            // The braces end the step, so its "done" line is logged before the outcome.
            const TLoggedStep step(L"Product");
            product = InstallMainProduct(aWizard, aStore);
        }
        if (!product.Succeeded()) {
            // The install folder is as it was; the staged files stay for another attempt.
            const bool restored = std::none_of(product.Failed.begin(), product.Failed.end(), [](const TFailedEntry& e) {
                return e.Reason == TCopyFailure::cfNotRestored;
            });
            // The flags come from the product's failures only. The function returns before any
            // companion runs.
            ClassifyFailures(product.Failed, outcome);
            LogEvent(std::wstring(L"Outcome: not completed, ") + std::to_wstring(product.Failed.size()) +
                     L" file(s) not installed; " +
                     (restored ? L"the install folder was put back as it was" : L"not every earlier file was put back") +
                     L"; the installed version is not recorded");
            // Uses the default limit of 20 shown lines.
            aWizard.ShowInstallationFailed(InstallationFailureText(DescribeFailedEntries(product.Failed), restored));
            return outcome;
        }
        // The product's own files are in place: their version is recorded now,
        // whatever the companions and the shortcuts do afterwards.
        WriteProductSideFiles(aStore, productFolder);
        // The files stay in place when recording fails; only NotRecorded marks the result. The
        // staged files are not removed on this path.
        if (auto error = RecordInstalledVersion(aWizard.Versions(), installFolder)) {
            LogEvent(L"Outcome: the version could not be recorded: " + *error);
            outcome.NotRecorded = true;
            aWizard.ShowInstallationFailed(L"Файлы программы установлены, но версию не удалось записать в реестр:\r" +
                                           *error + L"\r\rЗапустите установку снова.");
            return outcome;
        }
        // Logs what now sits under the product's HKEY_CURRENT_USER key, read back after recording.
        LogRegistryValues(L"HKEY_CURRENT_USER\\", UpdaterUtils::kProductKeyPath,
                          RegistryValuesAsText(HKEY_CURRENT_USER, UpdaterUtils::kProductKeyPath));
        RegisterForAppsAndFeatures(aStore, installFolder, aWizard.Versions().FullActualVersion());
    }
    // An abort during the product step stops the run before any companion is begun. The staged
    // files are kept on this return too.
    if (AbortRequested) return Abandoned(outcome);
    std::vector<std::wstring> remarks;
    if (aWizard.EImzoChosen()) {
        const TLoggedStep step(L"E-Imzo");
        Append(remarks, LoggedProblems(InstallEImzo(aWizard, aStore), outcome));
    }
    // Once the user has abandoned the installation no further component is begun.
    if (aWizard.RemoteAssistantChosen() && !AbortRequested) {
        const TLoggedStep step(L"Remote-assistance tool");
        Append(remarks, LoggedProblems(InstallRemoteAssistant(aWizard, aStore), outcome));
    }
    if (AbortRequested) return Abandoned(outcome);

    {
        const TLoggedStep step(L"Desktop shortcuts");
        // ReplaceDesktopShortcuts returns the links it could not write. Each becomes a log line, a
        // remark and a FilesFailed flag.
        for (const std::wstring& link : ReplaceDesktopShortcuts(installFolder, ReadDesktopFolders())) {
            LogEvent(L"Shortcut not written: " + link);
            remarks.push_back(L"ярлык " + link + L" не записан");
            outcome.FilesFailed = true;
        }
    }
    if (!aWizard.ProductChosen()) {
        // The RAR tools serve every component; the manifest belongs to the product's files.
        aStore.ExtractResourceToFile(Product::PayloadArchiver, productFolder + Product::ArchiverFile);
        aStore.ExtractResourceToFile(Product::PayloadExtractor, productFolder + Product::ExtractorFile);
    }
    // Reached only when the run was not ended early. Every early return leaves the staged files
    // for another attempt.
    RemoveStagedFiles();
    // Any remark, whether from a companion or a shortcut, clears Completed. Without the product
    // chosen, Completed can be true although no version was recorded.
    outcome.Completed = remarks.empty();
    LogEvent(outcome.Completed ? L"Outcome: completed, version " + aWizard.Versions().FullActualVersion() + L" installed"
                               : L"Outcome: installed with " + std::to_wstring(remarks.size()) + L" remark(s)");
    if (remarks.empty())
        aWizard.ShowFinishPage();
    else
        aWizard.ShowFinishPageWithRemarks(InstallationRemarksText(remarks));
    return outcome;
}
