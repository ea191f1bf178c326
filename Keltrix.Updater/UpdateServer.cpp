#include "Keltrix.Updater/UpdateServer.h"

#include "Keltrix.Updater/UpdaterUtils.h"
#include "Keltrix.Vcl.Utils/OtherUtils.h"

std::wstring UpdateServer::Address()
{
    std::wstring address =
        OtherUtils::RegGetString(HKEY_CURRENT_USER, UpdaterUtils::kProductKeyPath, kAddressValueName, false);
    while (!address.empty() && (address.back() == L'/' || address.back() == L' ')) address.pop_back();
    return address.empty() ? std::wstring(kDefaultAddress) : address;
}
