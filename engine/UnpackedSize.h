#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The bytes an extraction of the RAR archive aArchive (aSize bytes in memory)
// yields: the sum of its files' unpacked sizes as its headers give them, opened
// with aPassword where the headers are encrypted. Nothing when the headers cannot
// be read: a format or cipher the project's reader does not know (the maker may
// carry archives of a newer format for an extractor of its own), a wrong password,
// a damaged archive.
std::optional<uint64_t> ArchiveUnpackedBytes(const void* aArchive, size_t aSize, const std::wstring& aPassword);
