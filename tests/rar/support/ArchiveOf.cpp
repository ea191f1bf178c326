#include "support/ArchiveOf.h"

#include <cstring>

#include "format/ArchiveWriter.h"
#include "streams/ByteSource.h"
#include "streams/DataSink.h"

namespace rartest {

std::vector<std::uint8_t> archiveOf(const std::vector<NamedBytes>& files, int method, bool solid,
                                    const std::string& password, bool encryptHeaders) {
    rar::MemoryOutput out;
    rar::WriterOptions options;
    options.method = method;
    options.solid = solid;
    options.password = password;
    options.encryptHeaders = encryptHeaders;
    options.randomBytes = [](std::uint8_t* d, std::size_t n) { std::memset(d, 7, n); };
    rar::ArchiveWriter writer(out, options);
    for (const auto& f : files) {
        rar::MemorySource in(f.data);
        writer.addFile(f.name, in, f.data.size(), 1700000000);
    }
    writer.finish();
    return out.bytes;
}

}  // namespace rartest
