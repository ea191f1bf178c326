#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The bytes an extraction of the RAR archive file aArchiveFile yields: the sum of
// its files' unpacked sizes as its headers give them, opened with aPassword where
// the headers are encrypted. Only the headers are read, from the file: walking the
// payload where it lies mapped in the installer's image would bring the pages
// around every header into the working set (tens of MiB for a large archive of
// many files). Nothing when the headers cannot be read: a format or cipher the
// project's reader does not know (the maker may carry archives of a newer format
// for an extractor of its own), a wrong password, a damaged or missing archive.
std::optional<uint64_t> ArchiveUnpackedBytes(const std::wstring& aArchiveFile, const std::wstring& aPassword);
