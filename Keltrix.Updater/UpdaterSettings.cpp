// Proxy settings and the version folders of the updates folder.
#include "Keltrix.Updater/UpdaterUtils.h"

#include "Keltrix.Vcl.Utils/FileIOUtils.h"
#include "Keltrix.Vcl.Utils/IniFileUtils.h"
#include "Keltrix.Vcl.Utils/IntText.h"
#include "Keltrix.Vcl.Utils/MathUtils.h"
#include "Keltrix.Vcl.Utils/SecurityUtils.h"
#include "platform/TextTrim.h"

#include <algorithm>
#include <exception>

TProxySettings UpdaterUtils::GetProxySettings(const std::wstring& ASettingsFilePath)
{
    if (!IniFileUtils::IniFileBoolReader(ASettingsFilePath, L"PSettings", L"PAccess", false)) return {};
    const std::wstring host =
        L"http://" + IniFileUtils::IniFileStringReader(ASettingsFilePath, L"ProxySettings", L"Server", L"127.0.0.1");
    const std::wstring port = IniFileUtils::IniFileStringReader(ASettingsFilePath, L"ProxySettings", L"Port", L"80");
    std::wstring userName, password;
    if (IniFileUtils::IniFileBoolReader(ASettingsFilePath, L"PSettings", L"Auth", false)) {
        // Stored scrambled, so that the file does not show them at a glance.
        userName = IniFileUtils::IniFileStringReader(ASettingsFilePath, L"PSettings", L"P1", L"");
        password = IniFileUtils::IniFileStringReader(ASettingsFilePath, L"PSettings", L"P2", L"");
        if (!userName.empty()) userName = SecurityUtils::SimpleStringDecrypting(userName, false);
        if (!password.empty()) password = SecurityUtils::SimpleStringDecrypting(password, false);
    }
    if (host.empty() || port.empty()) return {};
    TProxySettings proxy;
    proxy.Host = host;
    proxy.Port = DecimalToInt(port);
    proxy.UserName = userName;
    proxy.Password = password;
    return proxy;
}

std::optional<std::vector<std::wstring>> UpdaterUtils::GetVersionFoldersList(const std::wstring& aUpdatesPath)
{
    try {
        std::vector<std::wstring> result;
        for (const std::wstring& entry : FileIOUtils::GetDirectoriesNameList(aUpdatesPath)) {
            const std::wstring name = entry.substr(std::min(entry.size(), aUpdatesPath.size()));
            std::wstring digits = name;
            digits.erase(std::remove(digits.begin(), digits.end(), L'.'), digits.end());
            if (MathUtils::IsNumber(digits)) result.push_back(Trimmed(name, TBlanks::SpacesAndTabs));
        }
        return result;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
