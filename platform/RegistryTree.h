#pragma once
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

// Whole registry keys: what a key holds as text, and its removal.

// The values of the key aPath under aRoot in the platform's order, each as
// text: strings as stored, numbers in decimal. Empty when the key cannot be opened.
std::vector<std::pair<std::wstring, std::wstring>> RegistryValuesAsText(HKEY aRoot, const std::wstring& aPath);

// Deletes the key aPath under aRoot with its subkeys and values. 0 when it is
// gone (also when it was not there), else the platform's error code.
uint32_t DeleteRegistryTree(HKEY aRoot, const std::wstring& aPath);

// Deletes the key aPath when it has neither subkeys nor values.
void DeleteRegistryKeyIfEmpty(HKEY aRoot, const std::wstring& aPath);
