#pragma once
#include <string>

// The 7-Zip console program's parameters for unpacking the entries of aArchive
// that match aMask, with their folders, into aDestination, answering yes to
// every question: x -p<password> -r -y "<archive>" -o"<destination>" "<mask>".
std::wstring SevenZipParameters(const std::wstring& aArchive, const std::wstring& aMask,
                                const std::wstring& aDestination, const std::wstring& aPassword);
