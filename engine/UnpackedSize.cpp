#include "engine/UnpackedSize.h"

#include "format/ArchiveReader.h"
#include "platform/TextConv.h"

#include <exception>

std::optional<uint64_t> ArchiveUnpackedBytes(const std::wstring& aArchiveFile, const std::wstring& aPassword)
{
    try {
        rar::FileSource source(WideToUtf8(aArchiveFile));
        rar::ArchiveReader reader(source, WideToUtf8(aPassword));
        uint64_t total = 0;
        rar::ArchiveEntry entry;
        while (reader.nextEntry(entry))
            if (!entry.directory) total += entry.unpackedSize;
        return total;
    } catch (const std::exception&) {  // RarError (also a file that cannot be opened), or memory for a header the reader refuses
        return std::nullopt;
    }
}
