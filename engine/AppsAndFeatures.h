#pragma once
#include <string>
#include <utility>
#include <vector>

// The product's entry in "Apps & Features" (the machine's Uninstall key, which
// the installer opens with the administrator rights it runs with).

using TRegistryValues = std::vector<std::pair<std::wstring, std::wstring>>;

// Writes the entry for the product installed in aInstallFolder (ending with a
// backslash) at version aFullVersion, replacing an earlier one; returns the
// values written, as text. Raises ERegistryException when the key cannot be written.
TRegistryValues RegisterUninstallEntry(const std::wstring& aInstallFolder, const std::wstring& aFullVersion);

// Removes the entry; 0 when it is gone (or was never there), else the platform's error.
uint32_t RemoveUninstallEntry();
