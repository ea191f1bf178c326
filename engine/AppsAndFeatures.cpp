#include "engine/AppsAndFeatures.h"

#include "engine/InstalledFiles.h"
#include "engine/ProductFacts.h"
#include "platform/PumpedWork.h"
#include "platform/RegistryKey.h"
#include "platform/RegistryTree.h"

TRegistryValues RegisterUninstallEntry(const std::wstring& aInstallFolder, const std::wstring& aFullVersion)
{
    const std::wstring productFolder = aInstallFolder + Product::FolderName;
    const std::wstring uninstaller = L"\"" + productFolder + Product::UninstallerExe + L"\"";
    const TRegistryValues texts = {
        {L"DisplayName", Product::DisplayName},
        {L"DisplayVersion", aFullVersion},
        {L"Publisher", Product::Publisher},
        {L"InstallLocation", productFolder},
        {L"DisplayIcon", productFolder + Product::ExeName},
        {L"UninstallString", uninstaller},
        {L"QuietUninstallString", uninstaller + L" /S"},
    };
    // A look at every installed file: a tenth of a second for a product of some
    // hundred files under Wine, longer than the window may go unanswered. Only the
    // installation's steps come here, with every button of the window disabled.
    uint32_t sizeKiB = 0;
    RunPumpingMessages([&] { sizeKiB = InstalledSizeKiB(aInstallFolder); });
    const std::vector<std::pair<std::wstring, DWORD>> numbers = {
        {L"EstimatedSize", sizeKiB},
        // The installer itself updates and repairs; the entry offers only removal.
        {L"NoModify", 1},
        {L"NoRepair", 1},
    };

    LONG error = 0;
    std::optional<RegistryKey> key = RegistryKey::Open(HKEY_LOCAL_MACHINE, Product::UninstallKey, true, &error);
    if (!key) throw ERegistryException(L"Cannot create the key HKEY_LOCAL_MACHINE\\" + std::wstring(Product::UninstallKey),
                                       static_cast<uint32_t>(error));
    TRegistryValues written;
    for (const auto& [name, text] : texts) {
        key->WriteString(name, text);
        written.emplace_back(name, text);
    }
    for (const auto& [name, number] : numbers) {
        key->WriteDword(name, number);
        written.emplace_back(name, std::to_wstring(number));
    }
    return written;
}

uint32_t RemoveUninstallEntry()
{
    return DeleteRegistryTree(HKEY_LOCAL_MACHINE, Product::UninstallKey);
}
