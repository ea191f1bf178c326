#pragma once
#include <string>

// Unpacks the entries of aArchive that match aMask, with their folders, into
// aDestination (created when missing; its parent must exist) with the 7-Zip
// console program "7z.exe" of aProgramFolder (which ends with a backslash) and
// aPassword. The program runs hidden on a worker thread while the calling
// thread runs its window messages. Makes the archive's folder the current folder.
//
// True only when the program ran and its result is there: for a single file
// (a mask without wildcards) that file exists under aDestination and is not
// empty, for a wildcard mask the program ended with exit code 0. An earlier copy
// of the single file is deleted first; when it cannot be, the result is false.
bool ExtractWith7Zip(const std::wstring& aProgramFolder, const std::wstring& aArchive, const std::wstring& aMask,
                     const std::wstring& aDestination, const std::wstring& aPassword);
