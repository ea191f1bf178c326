#include "cli/UnrarCommand.h"

#include <cstdlib>

#include "cli/ExitCode.h"
#include "cli/Extractor.h"

namespace rar {
namespace {

bool isDigits(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// -ri<priority>[:<sleep ms>], priority 0..15.
bool validPrioritySwitch(const std::string& value) {
    std::string priority = value.substr(0, value.find(':'));
    if (!isDigits(priority) || priority.size() > 2 || std::atoi(priority.c_str()) > 15) return false;
    return value.find(':') == std::string::npos || isDigits(value.substr(value.find(':') + 1));
}

struct Parsed {
    std::string command;
    ExtractOptions options;
    std::vector<std::string> positional;
};

bool parse(const std::vector<std::string>& args, Parsed& p, std::string& error) {
    if (args.empty()) {
        error = "no command given";
        return false;
    }
    p.command = args[0];
    if (p.command != "x" && p.command != "X") {
        error = "unknown command '" + p.command + "' (only x is supported)";
        return false;
    }
    bool switchesEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (switchesEnded || a.size() < 2 || a[0] != '-') {
            p.positional.push_back(a);
            continue;
        }
        if (a == "--") {
            switchesEnded = true;
        } else if (a == "-o+" || a == "-y") {
            if (a == "-o+") p.options.overwrite = true;
        } else if (a == "-o-") {
            p.options.overwrite = false;
        } else if (a == "-p-") {
            p.options.password.clear();
        } else if (a.rfind("-p", 0) == 0) {
            p.options.password = a.substr(2);
        } else if (a == "-r") {
            p.options.recurse = true;
        } else if (a.rfind("-ri", 0) == 0 && validPrioritySwitch(a.substr(3))) {
            // Accepted; the extractor runs at the priority its parent gave it.
        } else if (a == "-s" || a == "-inul" || a == "-idq") {
            // -s is an archiving switch that callers pass along with extraction.
        } else {
            error = "unknown switch " + a;
            return false;
        }
    }
    if (p.positional.empty()) {
        error = "no archive given";
        return false;
    }
    p.options.archive = p.positional[0];
    std::vector<std::string> rest(p.positional.begin() + 1, p.positional.end());
    std::string destination;
    if (rest.size() >= 2 || (rest.size() == 1 && (rest[0].back() == '\\' || rest[0].back() == '/'))) {
        destination = rest.back();
        rest.pop_back();
    }
    if (!rest.empty()) p.options.masks = rest;
    p.options.destination = destination.empty() ? std::string(".") : destination;
    return true;
}

int exitCodeFor(ErrorKind kind) {
    switch (kind) {
    case ErrorKind::Io:
        return kExitOpenError;
    case ErrorKind::MissingPassword:
    case ErrorKind::WrongPassword:
        return kExitBadPassword;
    case ErrorKind::Damaged:
    case ErrorKind::Truncated:
    case ErrorKind::DataCrc:
        return kExitCrcError;
    default:
        return kExitFatal;
    }
}

int exitCodeFor(EntryProblem::Kind kind) {
    switch (kind) {
    case EntryProblem::Kind::UnsafeName:
        return kExitWarning;
    case EntryProblem::Kind::Unsupported:
        return kExitFatal;
    case EntryProblem::Kind::WrongPassword:
        return kExitBadPassword;
    case EntryProblem::Kind::Crc:
    case EntryProblem::Kind::Damaged:
        return kExitCrcError;
    case EntryProblem::Kind::Create:
        return kExitCreateError;
    case EntryProblem::Kind::Write:
        return kExitWriteError;
    }
    return kExitFatal;
}

// When several things go wrong the most telling one decides the exit code.
int severity(int code) {
    switch (code) {
    case kExitBadPassword: return 8;
    case kExitCrcError: return 7;
    case kExitFatal: return 6;
    case kExitOpenError: return 5;
    case kExitCreateError: return 4;
    case kExitWriteError: return 3;
    case kExitWarning: return 2;
    case kExitNoFiles: return 1;
    default: return 0;
    }
}

}  // namespace

int runUnrar(const std::vector<std::string>& args, TextOutput& out, TextOutput& err) {
    Parsed p;
    std::string error;
    if (!parse(args, p, error)) {
        err << "unrar: " << error << "\n"
            << "usage: unrar x [-o+|-o-] [-p<password>] [-r] [-y] <archive> [<mask>...] [<destination>]\n";
        return kExitUserError;
    }
    const std::string archiveName = p.positional[0];
    ExtractSummary summary =
        extractArchive(p.options, [&](const std::string& name) { out << "Extracting  " << name << "\n"; });

    int code = kExitSuccess;
    auto raise = [&](int c) {
        if (severity(c) > severity(code)) code = c;
    };
    for (const auto& problem : summary.problems) {
        err << "unrar: " << archiveName << ": " << problem.name << ": " << problem.message << "\n";
        raise(exitCodeFor(problem.kind));
    }
    if (summary.archiveFailed) {
        err << "unrar: " << archiveName << ": " << summary.archiveMessage << "\n";
        raise(exitCodeFor(summary.archiveError));
    }
    // Every selected entry is accounted for: written, kept by -o-, or reported above.
    std::size_t accounted = summary.extracted + summary.keptExisting + summary.problems.size();
    if (code == kExitSuccess && accounted < summary.selected) {
        err << "unrar: " << archiveName << ": " << (summary.selected - accounted)
            << " selected entries were not extracted\n";
        raise(kExitFatal);
    }
    if (code == kExitSuccess && summary.selected == 0) {
        err << "unrar: " << archiveName << ": no files to extract\n";
        raise(kExitNoFiles);
    }
    if (code == kExitSuccess) out << "All OK\n";
    return code;
}

}  // namespace rar
