#pragma once
#include <string>

// aPath with a backslash appended unless it ends with one; the empty text gives "\".
std::wstring AddSlash(const std::wstring& aPath);

// The parent folder of aPath, with a trailing backslash: C:\A\B\ and C:\A\B
// both give C:\A\; a text of three characters or fewer (a drive root) stays as
// it is, with a backslash added. A longer text without a backslash before its
// last character has no parent to name and comes back unchanged.
std::wstring GoUp(const std::wstring& aPath);

// The folder part of a path: the text up to and including its last backslash
// (or slash); empty when there is none.
std::wstring FolderOf(const std::wstring& aPath);

// The name part of a path: the text after its last backslash (or slash).
std::wstring NameOf(const std::wstring& aPath);

// True when the text holds a wildcard ("*" or "?").
bool HasWildcard(const std::wstring& aMask);
