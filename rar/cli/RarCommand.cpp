#include "cli/RarCommand.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

#include "format/ArchiveWriter.h"
#include "cli/ExitCode.h"
#include "format/FileTimes.h"
#include "streams/RarError.h"
#include "format/WildcardMask.h"

namespace rar {
namespace fs = std::filesystem;
namespace {

fs::path pathFromUtf8(const std::string& s) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(s.data()), s.size()));
}

std::string utf8FromPath(const fs::path& p) {
    std::u8string s = p.generic_u8string();
    return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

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
    fs::path source;
    std::string name;  // name inside the archive, '/'-separated
    bool directory;
};

// The name an input path gets in the archive: without -ep1 the path as given less
// any drive, root and leading "." or ".." parts; with -ep1 relative to its base folder.
std::string archiveName(const fs::path& path, const fs::path& base, bool excludeBase) {
    fs::path rel;
    if (excludeBase) {
        rel = path.lexically_relative(base);
    } else {
        for (const auto& part : path.relative_path()) {
            if (part == "." || part == ".." || part.empty()) continue;
            rel /= part;
        }
    }
    std::string name = utf8FromPath(rel.lexically_normal());
    while (!name.empty() && name.back() == '/') name.pop_back();
    return name == "." ? std::string() : name;
}

class Collector {
public:
    Collector(const Options& o, std::ostream& err, std::vector<fs::path> excluded)
        : options_(o), err_(err), excluded_(std::move(excluded)) {}

    bool add(const std::string& input) {
        fs::path path = pathFromUtf8(input);
        std::string last = utf8FromPath(path.filename());
        bool wildcard = last.find_first_of("*?") != std::string::npos;
        if (input.back() == '/' || input.back() == '\\') path = path.parent_path();
        std::error_code ec;
        if (wildcard) {
            fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
            addFolderContents(folder, folder, last, options_.recurse);
            return true;
        }
        if (!fs::exists(path, ec)) {
            err_ << "rar: cannot find " << input << "\n";
            return false;
        }
        fs::path base = path.parent_path();
        if (fs::is_directory(path, ec)) {
            addItem(path, base, true);
            addFolderContents(path, base, "*", true);
        } else {
            addItem(path, base, false);
        }
        return true;
    }

    std::vector<Item> items;

private:
    void addItem(const fs::path& path, const fs::path& base, bool directory) {
        std::error_code ec;
        for (const auto& x : excluded_)  // never the archive being written
            if (fs::equivalent(path, x, ec)) return;
        std::string name = archiveName(path, base, options_.excludeBaseFolder);
        if (name.empty() || !seen_.insert(name).second) return;
        items.push_back({path, name, directory});
    }

    void addFolderContents(const fs::path& folder, const fs::path& base, const std::string& mask, bool recurse) {
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path& p = it->path();
            bool isDir = it->is_directory(ec);
            if (isDir) {
                if (!recurse) continue;
                addItem(p, base, true);
                addFolderContents(p, base, mask, true);
            } else if (matchesMask(mask, utf8FromPath(p.filename()))) {
                addItem(p, base, false);
            }
        }
    }

    const Options& options_;
    std::ostream& err_;
    std::vector<fs::path> excluded_;
    std::set<std::string> seen_;
};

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
    if (pathFromUtf8(o.archive).extension().empty()) o.archive += ".rar";
    o.inputs.assign(positional.begin() + 1, positional.end());
    return true;
}

std::time_t modificationTime(const fs::path& p) {
    std::error_code ec;
    auto t = fs::last_write_time(p, ec);
    return ec ? std::time(nullptr) : timeTFromFileTime(t);
}

}  // namespace

int runRar(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options o;
    std::string error;
    if (!parse(args, o, error)) {
        err << "rar: " << error << "\n"
            << "usage: rar a [-m0..-m5] [-s] [-hp<password>|-p<password>] [-r] [-ep1] <archive> <files>...\n";
        return kExitUserError;
    }
    // Written under a temporary name so a failed run leaves no half archive behind.
    fs::path target = pathFromUtf8(o.archive);
    fs::path temp = target;
    temp += ".rar-partial";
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
            std::ofstream file(temp, std::ios::binary | std::ios::trunc);
            if (!file) {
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
                std::ifstream in(item.source, std::ios::binary);
                std::error_code ec;
                auto size = fs::file_size(item.source, ec);
                if (!in || ec) throw RarError(ErrorKind::Io, "cannot open " + utf8FromPath(item.source));
                writer.addFile(item.name, in, size, modificationTime(item.source));
            }
            writer.finish();
        }
        std::error_code ec;
        fs::rename(temp, target, ec);
        if (ec) {
            fs::remove(target, ec);
            fs::rename(temp, target, ec);
        }
        if (ec) {
            err << "rar: cannot create " << o.archive << "\n";
            return kExitCreateError;
        }
    } catch (const std::exception& e) {
        std::error_code ec;
        fs::remove(temp, ec);
        err << "rar: " << e.what() << "\n";
        return kExitWriteError;
    }
    out << "Done\n";
    return kExitSuccess;
}

}  // namespace rar
