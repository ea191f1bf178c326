#include "cli/SevenZipCommand.h"

#include <cctype>
#include <new>

#include "cli/Extractor.h"
#include "os/FileSystem.h"

namespace rar {
namespace {
std::string lowerAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = char(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

struct Request {
    ExtractOptions options;
    std::string archiveText;
};

// The 7-Zip console program reports command line errors in this two-line form.
struct CommandLineError {
    std::string what, detail;
};

bool parse(const std::vector<std::string>& args, Request& r, CommandLineError& error) {
    if (args.empty()) {
        error = {"Cannot find command", ""};
        return false;
    }
    if (lowerAscii(args[0]) != "x") {
        error = {"Unsupported command:", args[0]};
        return false;
    }
    r.options.recurse = false;
    r.options.overwrite = true;
    std::vector<std::string> names;
    bool switchesEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (switchesEnded || a.size() < 2 || a[0] != '-') {
            names.push_back(a);
            continue;
        }
        const std::string lower = lowerAscii(a);
        if (lower == "--") {
            switchesEnded = true;
        } else if (lower[1] == 'p') {
            r.options.password = a.substr(2);
        } else if (lower[1] == 'o') {
            if (a.size() == 2) {
                error = {"Empty file path", a};
                return false;
            }
            r.options.destination = a.substr(2);
        } else if (lower == "-r") {
            r.options.recurse = true;
        } else if (lower == "-r-") {
            r.options.recurse = false;
        } else if (lower == "-y" || lower == "-aoa") {
            r.options.overwrite = true;
        } else if (lower == "-aos") {
            r.options.overwrite = false;
        } else if (lower == "-bd" || lower == "-bso0" || lower == "-bsp0") {
            // Progress and output switches: this program prints little anyway.
        } else {
            error = {"Unknown switch:", a};
            return false;
        }
    }
    if (names.empty()) {
        error = {"Cannot find archive name", ""};
        return false;
    }
    r.archiveText = names[0];
    r.options.archive = names[0];
    names.erase(names.begin());
    if (names.empty()) {
        // No mask: the whole archive with its folders.
        r.options.masks = {"*"};
        r.options.recurse = true;
    } else {
        r.options.masks = names;
    }
    if (r.options.destination.empty()) r.options.destination = ".";
    return true;
}

// The wording 7-Zip uses for the same failures, so that people reading a log of the
// update client recognise them.
const char* entryMessage(EntryProblem::Kind kind) {
    switch (kind) {
    case EntryProblem::Kind::UnsafeName: return "Dangerous path was ignored";
    case EntryProblem::Kind::Unsupported: return "Unsupported Method";
    case EntryProblem::Kind::WrongPassword: return "Wrong password";
    case EntryProblem::Kind::Crc: return "CRC Failed";
    case EntryProblem::Kind::Damaged: return "Data Error";
    case EntryProblem::Kind::Create: return "Can not open output file";
    case EntryProblem::Kind::Write: return "Write error";
    }
    return "Error";
}

const char* archiveMessage(ErrorKind kind) {
    switch (kind) {
    case ErrorKind::MissingPassword:
    case ErrorKind::WrongPassword: return "Can not open encrypted archive. Wrong password?";
    case ErrorKind::Truncated: return "Unexpected end of archive";
    case ErrorKind::NotRarArchive:
    case ErrorKind::UnsupportedFormat: return "Can not open the file as archive";
    default: return "Data Error";
    }
}

struct UserStop {};

int extract(const Request& r, TextOutput& out, TextOutput& err, const std::atomic<bool>& stop) {
    auto archive = os::fileInfo(r.options.archive);
    if (!archive || archive->directory) {
        out << "\nScanning the drive for archives:\n";
        err << "ERROR: The system cannot find the file specified.\n" << r.archiveText << "\n";
        return kSevenZipFatal;
    }
    out << "\nExtracting archive: " << r.archiveText << "\n";
    // Stopping between files leaves no partial file behind (the extractor removes the
    // temporary file of an unfinished one).
    ExtractSummary summary = extractArchive(r.options, [&](const std::string& name) {
        if (stop) throw UserStop{};
        out << "- " << name << "\n";
    });

    std::size_t errors = 0, warnings = 0;
    for (const auto& problem : summary.problems) {
        bool warning = problem.kind == EntryProblem::Kind::UnsafeName;
        (warning ? warnings : errors) += 1;
        err << (warning ? "WARNING: " : "ERROR: ") << entryMessage(problem.kind) << " : " << problem.name << "\n";
    }
    if (summary.archiveFailed) {
        err << "ERROR: " << r.archiveText << "\n"
            << archiveMessage(summary.archiveError) << " (" << summary.archiveMessage << ")\n";
        out << "\nArchives with Errors: 1\n";
        return kSevenZipFatal;
    }
    // Every selected entry is written, kept by -aos or reported; anything else is an error.
    std::size_t accounted = summary.extracted + summary.keptExisting + summary.problems.size();
    if (accounted < summary.selected) {
        err << "ERROR: " << (summary.selected - accounted) << " selected items were not extracted\n";
        errors += summary.selected - accounted;
    }
    if (errors > 0) {
        out << "\nSub items Errors: " << errors << "\n\nArchives with Errors: 1\n";
        return kSevenZipFatal;
    }
    if (warnings > 0) {
        out << "\nWarnings: " << warnings << "\n";
        return kSevenZipWarning;
    }
    // 7-Zip ends a run in which no entry matched with success too; a caller that asked
    // for one file checks for it on disk.
    if (summary.selected == 0) out << "No files to process\n";
    out << "Everything is Ok\n";
    return kSevenZipOk;
}

}  // namespace

int runSevenZip(const std::vector<std::string>& args, TextOutput& out, TextOutput& err) {
    static const std::atomic<bool> never{false};
    return runSevenZip(args, out, err, never);
}

int runSevenZip(const std::vector<std::string>& args, TextOutput& out, TextOutput& err,
                const std::atomic<bool>& stop) {
    Request request;
    CommandLineError error;
    if (!parse(args, request, error)) {
        err << "\nCommand Line Error:\n" << error.what << "\n";
        if (!error.detail.empty()) err << error.detail << "\n";
        err << "usage: 7z x [-p<password>] [-r] [-y] [-o<destination>] <archive> [<mask>...]\n";
        return kSevenZipCommandLine;
    }
    try {
        return extract(request, out, err, stop);
    } catch (const UserStop&) {
        err << "\nBreak signaled\n";
        return kSevenZipUserStop;
    } catch (const std::bad_alloc&) {
        err << "ERROR: Can't allocate required memory!\n";
        return kSevenZipMemory;
    }
}

bool answersAsSevenZip(std::string_view programPath) {
    std::size_t slash = programPath.find_last_of("/\\");
    std::string name = lowerAscii(slash == std::string_view::npos ? programPath : programPath.substr(slash + 1));
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0) name.resize(name.size() - 4);
    return name == "7z";
}

}  // namespace rar
