#include "ReaderFuzzBody.h"

#include "format/ArchiveReader.h"
#include "streams/CheckedSink.h"
#include "streams/RarError.h"
#include "format/SafePath.h"
#include "format/WildcardMask.h"

void fuzzReaderOnce(const std::uint8_t* data, std::size_t size) {
    // A short password keeps key derivation out of most runs' time; the corpus
    // holds encrypted archives made with it.
    static rar::KeyCache keys;
    try {
        rar::MemorySource source(data, size);
        rar::ArchiveReader reader(source, "pw", &keys);
        rar::ArchiveEntry entry;
        int entries = 0;
        while (reader.nextEntry(entry) && ++entries < 10000) {
            std::string reason;
            (void)rar::safeRelativePath(entry.name, reason);
            (void)rar::entrySelected("*.*", entry.name, true);
            rar::DiscardingSink sink;
            try {
                reader.extract(entry, sink);
            } catch (const rar::RarError&) {
            }
        }
    } catch (const rar::RarError&) {
    }
}
