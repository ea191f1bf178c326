#include "cli/Extractor.h"

#include <fstream>
#include <memory>
#include <system_error>

#include "format/ArchiveReader.h"
#include "format/DosTime.h"
#include "format/FileTimes.h"
#include "format/SafePath.h"
#include "format/WildcardMask.h"

namespace rar {
namespace fs = std::filesystem;
namespace {

fs::path pathFromUtf8(const std::string& s) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(s.data()), s.size()));
}

class FileSink : public DataSink {
public:
    explicit FileSink(const fs::path& path) : file_(path, std::ios::binary | std::ios::trunc) {}
    bool isOpen() const { return file_.is_open(); }
    void write(const std::uint8_t* data, std::size_t size) override {
        file_.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        if (!file_) throw std::ios_base::failure("write failed");
    }
    bool close() {
        file_.close();
        return !file_.fail();
    }

private:
    std::ofstream file_;
};

// Removes the temporary file unless the extraction of the entry was confirmed.
class TemporaryFile {
public:
    explicit TemporaryFile(fs::path path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        if (!kept_) {
            std::error_code ec;
            fs::remove(path_, ec);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const fs::path& path() const { return path_; }
    void keep() { kept_ = true; }

private:
    fs::path path_;
    bool kept_ = false;
};

EntryProblem::Kind problemKind(ErrorKind kind) {
    switch (kind) {
    case ErrorKind::UnsupportedMethod:
    case ErrorKind::UnsupportedEncryption:
    case ErrorKind::UnsupportedVolume:
    case ErrorKind::UnsupportedFormat:
        return EntryProblem::Kind::Unsupported;
    case ErrorKind::MissingPassword:
    case ErrorKind::WrongPassword:
        return EntryProblem::Kind::WrongPassword;
    case ErrorKind::DataCrc:
        return EntryProblem::Kind::Crc;
    default:
        return EntryProblem::Kind::Damaged;
    }
}

bool replaceFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return true;
    // Some platforms refuse to rename over an existing file.
    fs::remove(to, ec);
    fs::rename(from, to, ec);
    return !ec;
}

class EntryExtractor {
public:
    EntryExtractor(const ExtractOptions& options, ArchiveReader& reader, ExtractSummary& summary)
        : options_(options), reader_(reader), summary_(summary) {}

    void run(const ArchiveEntry& entry, const std::vector<std::string>& parts,
             const std::function<void(const std::string&)>& progress) {
        fs::path target = options_.destination;
        for (const auto& p : parts) target /= pathFromUtf8(p);
        std::error_code ec;
        if (entry.directory) {
            fs::create_directories(target, ec);
            if (ec && !fs::is_directory(target)) return fail(EntryProblem::Kind::Create, entry, "cannot create folder");
            ++summary_.extracted;
            return;
        }
        try {
            reader_.checkSupported(entry);
        } catch (const RarError& e) {
            return fail(problemKind(e.kind()), entry, e.what());
        }
        if (!options_.overwrite && fs::exists(target, ec)) {
            ++summary_.keptExisting;
            return;
        }
        if (progress) progress(entry.name);
        fs::create_directories(target.parent_path(), ec);
        fs::path tempPath = target;
        tempPath += ".rar-partial";
        TemporaryFile temp(tempPath);
        FileSink sink(temp.path());
        if (!sink.isOpen()) return fail(EntryProblem::Kind::Create, entry, "cannot create file");
        try {
            reader_.extract(entry, sink);
        } catch (const RarError& e) {
            sink.close();
            if (e.kind() == ErrorKind::Truncated || e.kind() == ErrorKind::Io) throw;
            return fail(problemKind(e.kind()), entry, e.what());
        } catch (const std::ios_base::failure&) {
            sink.close();
            return fail(EntryProblem::Kind::Write, entry, "write error");
        }
        if (!sink.close()) return fail(EntryProblem::Kind::Write, entry, "write error");
        std::time_t mtime = timeTFromDosTime(entry.dosTime);
        if (mtime != -1) fs::last_write_time(temp.path(), fileTimeFromTimeT(mtime), ec);
        if (!replaceFile(temp.path(), target)) return fail(EntryProblem::Kind::Create, entry, "cannot create file");
        temp.keep();
        ++summary_.extracted;
    }

private:
    void fail(EntryProblem::Kind kind, const ArchiveEntry& entry, const std::string& message) {
        summary_.problems.push_back({kind, entry.name, message});
    }

    const ExtractOptions& options_;
    ArchiveReader& reader_;
    ExtractSummary& summary_;
};

}  // namespace

ExtractSummary extractArchive(const ExtractOptions& options,
                              const std::function<void(const std::string&)>& progress) {
    ExtractSummary summary;
    try {
        FileSource source(options.archive);
        ArchiveReader reader(source, options.password);
        EntryExtractor extractor(options, reader, summary);
        ArchiveEntry entry;
        while (reader.nextEntry(entry)) {
            bool selected = false;
            for (const auto& mask : options.masks) selected = selected || entrySelected(mask, entry.name, options.recurse);
            if (!selected) continue;
            ++summary.selected;
            std::string reason;
            auto parts = safeRelativePath(entry.name, reason);
            if (!parts) {
                summary.problems.push_back({EntryProblem::Kind::UnsafeName, entry.name, "refused: " + reason});
                continue;
            }
            extractor.run(entry, *parts, progress);
        }
    } catch (const RarError& e) {
        summary.archiveFailed = true;
        summary.archiveError = e.kind();
        summary.archiveMessage = e.what();
    }
    return summary;
}

}  // namespace rar
