#include "cli/RarCommand.h"

#include <optional>
#include <set>

#include "cli/ExitCode.h"
#include "format/ArchiveWriter.h"
#include "format/WildcardMask.h"
#include "os/File.h"
#include "os/FileSystem.h"
#include "os/PathText.h"
#include "streams/RarError.h"

namespace rar {
namespace {

WriterOptions defaultWriterOptions() {
    WriterOptions o;
    o.method = 3;
    return o;
}

struct Options {
    WriterOptions writer = defaultWriterOptions();
    bool recurse = false;
    bool excludeBaseFolder = false;  // -ep1
    std::string archive;
    std::vector<std::string> inputs;
};

struct Item {
    std::string source;  // UTF-8 path
    std::string name;    // name inside the archive, '/'-separated
    bool directory;
};

// The components of a path, in order, without empty ones.
std::vector<std::string> components(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !os::isSeparator(path[i])) continue;
        if (i > start) parts.emplace_back(path.substr(start, i - start));
        start = i + 1;
    }
    return parts;
}

std::string joinedWithSlashes(const std::vector<std::string>& parts) {
    std::string joined;
    for (const auto& part : parts) joined += (joined.empty() ? "" : "/") + part;
    return joined;
}

// The name an input path gets in the archive: without -ep1 the path as given less
// any drive, root and "." or ".." parts; with -ep1 relative to its base folder (a
// path that starts with its base), with "." and ".." parts resolved as far as they go.
std::string archiveName(const std::string& path, const std::string& base, bool excludeBase) {
    std::vector<std::string> kept;
    if (excludeBase) {
        std::string_view rest = std::string_view(path).substr(base.size());
        for (auto& part : components(rest)) {
            if (part == ".") continue;
            if (part == ".." && !kept.empty() && kept.back() != "..")
                kept.pop_back();
            else
                kept.push_back(std::move(part));
        }
    } else {
        for (auto& part : components(os::relativePart(path)))
            if (part != "." && part != "..") kept.push_back(std::move(part));
    }
    return joinedWithSlashes(kept);
}

class Collector {
public:
    Collector(const Options& o, TextOutput& err, const std::vector<std::string>& excluded) : options_(o), err_(err) {
        for (const auto& path : excluded)
            if (auto id = os::fileIdentity(path)) excluded_.push_back(*id);
    }

    bool add(const std::string& input) {
        std::string path = input;
        std::string last(os::fileNamePart(path));
        bool wildcard = last.find_first_of("*?") != std::string::npos;
        if (!input.empty() && os::isSeparator(input.back())) path = os::parentPart(path);
        if (wildcard) {
            std::string folder(os::parentPart(path));
            if (folder.empty()) folder = ".";
            addFolderContents(folder, folder, last, options_.recurse);
            return true;
        }
        auto info = os::fileInfo(path);
        if (!info) {
            err_ << "rar: cannot find " << input << "\n";
            return false;
        }
        std::string base(os::parentPart(path));
        if (info->directory) {
            addItem(path, base, true);
            addFolderContents(path, base, "*", true);
        } else {
            addItem(path, base, false);
        }
        return true;
    }

    std::vector<Item> items;

private:
    void addItem(const std::string& path, const std::string& base, bool directory) {
        if (!excluded_.empty()) {  // never the archive being written
            auto id = os::fileIdentity(path);
            for (const auto& x : excluded_)
                if (id && *id == x) return;
        }
        std::string name = archiveName(path, base, options_.excludeBaseFolder);
        if (name.empty() || !seen_.insert(name).second) return;
        items.push_back({path, name, directory});
    }

    void addFolderContents(const std::string& folder, const std::string& base, const std::string& mask,
                           bool recurse) {
        for (const auto& entry : os::listFolder(folder)) {
            std::string p = os::joinPath(folder, entry.name);
            if (entry.directory) {
                if (!recurse) continue;
                addItem(p, base, true);
                addFolderContents(p, base, mask, true);
            } else if (matchesMask(mask, entry.name)) {
                addItem(p, base, false);
            }
        }
    }

    const Options& options_;
    TextOutput& err_;
    std::vector<os::FileIdentity> excluded_;
    std::set<std::string> seen_;
};

// Whether a file name has an extension: a dot that does not start it ("." and ".." have none).
bool hasExtension(std::string_view name) {
    if (name == "." || name == "..") return false;
    std::size_t dot = name.rfind('.');
    return dot != std::string_view::npos && dot > 0;
}

bool parse(const std::vector<std::string>& args, Options& o, std::string& error) {
    if (args.empty() || (args[0] != "a" && args[0] != "A")) {
        error = args.empty() ? "no command given" : "unknown command '" + args[0] + "' (only a is supported)";
        return false;
    }
    std::vector<std::string> positional;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.size() < 2 || a[0] != '-') {
            positional.push_back(a);
        } else if (a.rfind("-hp", 0) == 0) {
            o.writer.password = a.substr(3);
            o.writer.encryptHeaders = true;
        } else if (a.rfind("-p", 0) == 0 && a != "-p-") {
            o.writer.password = a.substr(2);
        } else if (a == "-r") {
            o.recurse = true;
        } else if (a == "-ep1") {
            o.excludeBaseFolder = true;
        } else if (a.size() == 3 && a[1] == 'm' && a[2] >= '0' && a[2] <= '5') {
            o.writer.method = a[2] - '0';
        } else if (a == "-s") {
            o.writer.solid = true;
        } else if (a == "-s-") {
            o.writer.solid = false;
        } else if (a == "-y" || a == "-p-" || a == "-inul" || a == "-idq") {
            // Accepted; nothing to do.
        } else {
            error = "unknown switch " + a;
            return false;
        }
    }
    if (o.writer.encryptHeaders && o.writer.password.empty()) {
        error = "-hp needs a password";
        return false;
    }
    if (positional.size() < 2) {
        error = "an archive name and at least one file are needed";
        return false;
    }
    o.archive = positional[0];
    if (!hasExtension(os::fileNamePart(o.archive))) o.archive += ".rar";
    o.inputs.assign(positional.begin() + 1, positional.end());
    return true;
}

std::time_t modificationTime(const std::string& path) {
    auto info = os::fileInfo(path);
    return info ? info->modified : std::time(nullptr);
}

// A path for messages, with '/' between folders as the archive's names have them.
std::string shownPath(std::string path) {
    for (char& c : path)
        if (os::isSeparator(c)) c = '/';
    return path;
}

}  // namespace

int runRar(const std::vector<std::string>& args, TextOutput& out, TextOutput& err) {
    Options o;
    std::string error;
    if (!parse(args, o, error)) {
        err << "rar: " << error << "\n"
            << "usage: rar a [-m0..-m5] [-s] [-hp<password>|-p<password>] [-r] [-ep1] <archive> <files>...\n";
        return kExitUserError;
    }
    // Written under a temporary name so a failed run leaves no half archive behind.
    const std::string& target = o.archive;
    const std::string temp = target + ".rar-partial";
    Collector collector(o, err, {target, temp});
    bool allFound = true;
    for (const auto& input : o.inputs) allFound = collector.add(input) && allFound;
    if (!allFound) return kExitOpenError;
    if (collector.items.empty()) {
        err << "rar: no files to add\n";
        return kExitNoFiles;
    }
    try {
        {
            FileOutput file(temp);
            if (!file.isOpen()) {
                err << "rar: cannot create " << o.archive << "\n";
                return kExitCreateError;
            }
            ArchiveWriter writer(file, o.writer);
            for (const auto& item : collector.items) {
                out << "Adding  " << item.name << "\n";
                if (item.directory) {
                    writer.addDirectory(item.name, modificationTime(item.source));
                    continue;
                }
                os::File input = os::File::openForReading(item.source);
                std::uint64_t size = 0;
                if (!input.isOpen() || !input.size(size))
                    throw RarError(ErrorKind::Io, "cannot open " + shownPath(item.source));
                FileSource in(std::move(input));
                writer.addFile(item.name, in, size, modificationTime(item.source));
            }
            writer.finish();
            file.close();
        }
        if (!os::renameReplacing(temp, target)) {
            err << "rar: cannot create " << o.archive << "\n";
            return kExitCreateError;
        }
    } catch (const std::exception& e) {
        os::removeFile(temp);
        err << "rar: " << e.what() << "\n";
        return kExitWriteError;
    }
    out << "Done\n";
    return kExitSuccess;
}

}  // namespace rar
