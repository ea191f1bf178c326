#include "engine/UnpackedSize.h"

#include "format/ArchiveReader.h"
#include "platform/TextConv.h"

#include <exception>

std::optional<uint64_t> ArchiveUnpackedBytes(const void* aArchive, size_t aSize, const std::wstring& aPassword)
{
    try {
        rar::MemorySource source(static_cast<const uint8_t*>(aArchive), aSize);
        rar::ArchiveReader reader(source, WideToUtf8(aPassword));
        uint64_t total = 0;
        rar::ArchiveEntry entry;
        while (reader.nextEntry(entry))
            if (!entry.directory) total += entry.unpackedSize;
        return total;
    } catch (const std::exception&) {  // RarError, or memory for a header the reader refuses
        return std::nullopt;
    }
}
