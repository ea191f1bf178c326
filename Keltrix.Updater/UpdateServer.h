#pragma once
// Where the update server is and how its tree is laid out.
#include <string>

namespace UpdateServer {

// The production and test trees; version folders ("1.25") sit directly below them.
inline constexpr const wchar_t* kRootPath = L"/down/harv/prog/updt/Result/Download/Harvex/Update/";
inline constexpr const wchar_t* kTestRootPath = L"/down/harv/prog/updt/Result/Download/Harvex/Update_test/";
// The product key's text value that names the server as scheme, host and optional
// port ("https://updates.example.com:8443"); without it the maker's server is used.
inline constexpr const wchar_t* kAddressValueName = L"UpdateServer";
inline constexpr const wchar_t* kDefaultAddress = L"https://update.harvex.uz";

// The configured address without a trailing slash.
std::wstring Address();

}  // namespace UpdateServer
