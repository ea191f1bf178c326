#include "support/ArchiveContents.h"

#include "streams/ByteSource.h"
#include "streams/DataSink.h"

namespace rartest {

std::vector<ExtractedEntry> extractAll(const std::vector<std::uint8_t>& archive, const std::string& password,
                                       rar::KeyCache* keys) {
    rar::MemorySource source(archive);
    rar::ArchiveReader reader(source, password, keys);
    std::vector<ExtractedEntry> out;
    rar::ArchiveEntry entry;
    while (reader.nextEntry(entry)) {
        rar::VectorSink sink;
        reader.extract(entry, sink);
        out.push_back({entry, sink.bytes});
    }
    return out;
}

std::vector<std::vector<std::uint8_t>> extractedContents(const std::vector<std::uint8_t>& archive,
                                                         const std::string& password) {
    std::vector<std::vector<std::uint8_t>> contents;
    for (ExtractedEntry& extracted : extractAll(archive, password)) contents.push_back(std::move(extracted.data));
    return contents;
}

}  // namespace rartest
