#include "cli/Extractor.h"

#include "cli/ExtractorOutput.h"
#include "format/ArchiveReader.h"
#include "format/DosTime.h"
#include "format/SafePath.h"
#include "format/WildcardMask.h"
#include "os/FileSystem.h"
#include "os/PathText.h"

namespace rar {
namespace {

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

class EntryExtractor {
public:
    EntryExtractor(const ExtractOptions& options, ArchiveReader& reader, ExtractSummary& summary)
        : options_(options), reader_(reader), summary_(summary) {}

    void run(const ArchiveEntry& entry, const std::vector<std::string>& parts,
             const std::function<void(const std::string&)>& progress) {
        std::string folder = options_.destination;  // the folder the entry goes into
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) folder = os::joinPath(folder, parts[i]);
        const std::string target = os::joinPath(folder, parts.back());
        if (entry.directory) {
            if (!os::makeFolders(target)) return fail(EntryProblem::Kind::Create, entry, "cannot create folder");
            ++summary_.extracted;
            return;
        }
        try {
            reader_.checkSupported(entry);
        } catch (const RarError& e) {
            return fail(problemKind(e.kind()), entry, e.what());
        }
        if (!options_.overwrite && os::fileInfo(target)) {
            ++summary_.keptExisting;
            return;
        }
        if (progress) progress(entry.name);
        // Most entries share their folder with the one before: one question to the file
        // system per folder, not per file.
        if (folder != lastFolder_) {
            os::makeFolders(folder);
            lastFolder_ = folder;
        }
        ExtractedFile file(target);
        if (!file.isOpen()) return fail(EntryProblem::Kind::Create, entry, "cannot create file");
        try {
            reader_.extract(entry, file);
        } catch (const RarError& e) {
            if (e.kind() == ErrorKind::Truncated || e.kind() == ErrorKind::Io) throw;
            return fail(problemKind(e.kind()), entry, e.what());
        } catch (const WriteFailure&) {
            return fail(EntryProblem::Kind::Write, entry, "write error");
        }
        switch (file.finish(timeTFromDosTime(entry.dosTime))) {
        case ExtractedFile::Finish::Done:
            break;
        case ExtractedFile::Finish::WriteFailed:
            return fail(EntryProblem::Kind::Write, entry, "write error");
        case ExtractedFile::Finish::NotPlaced:
            return fail(EntryProblem::Kind::Create, entry, "cannot create file");
        }
        ++summary_.extracted;
    }

private:
    void fail(EntryProblem::Kind kind, const ArchiveEntry& entry, const std::string& message) {
        summary_.problems.push_back({kind, entry.name, message});
    }

    const ExtractOptions& options_;
    ArchiveReader& reader_;
    ExtractSummary& summary_;
    std::string lastFolder_;  // made or found for the file before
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
