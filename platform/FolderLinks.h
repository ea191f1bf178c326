#pragma once
// Folders that someone else may have prepared beforehand: a link (a junction
// or a symbolic link) found where a folder belongs is never followed.
#include <cstdint>
#include <string>

// True when aPath is a link (a reparse point), whatever it points at.
bool IsLink(const std::wstring& aPath);

// Makes aPath a real folder of its own: creates it and missing parents; a link
// found there is removed (the link itself, never what it points at) and a
// folder made in its place. 0 on success, else the platform's error:
// ERROR_DIRECTORY when a file holds the name, ERROR_REPARSE_ATTRIBUTE_CONFLICT
// when the link cannot be removed without following it.
uint32_t MakeRealFolder(const std::wstring& aPath);

// Removes the folder aPath when it is empty and no link. 0 or the platform's error.
uint32_t RemoveEmptyFolder(const std::wstring& aPath);

// Deletes the file aPath, also when it carries the read-only attribute. 0 or the platform's error.
uint32_t DeleteFileEvenReadOnly(const std::wstring& aPath);

// True when the file aPath carries the read-only attribute.
bool IsReadOnlyFile(const std::wstring& aPath);
