// How the RAR tools split and join paths: the archiver's stored names and the
// extractor's targets depend on it, with the system's separators, drives and servers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/PathText.h"

namespace {

struct PathCase {
    std::string path, parent, fileName, relative;
};

// Checks each case's parent, file-name and relative parts; SCOPED_TRACE names the path in any
// failure so every table of cases can share this loop.
void expectParts(const std::vector<PathCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(rar::os::parentPart(c.path), c.parent);
        EXPECT_EQ(rar::os::fileNamePart(c.path), c.fileName);
        EXPECT_EQ(rar::os::relativePart(c.path), c.relative);
    }
}

// A trailing separator gives an empty file name and a parent without it; a lone "/" is its own
// parent with an empty relative part; doubled separators collapse in the parent but stay in the
// relative part.
TEST(PathText, PartsOfPortablePaths) {
    expectParts({
        {"", "", "", ""},
        {"file.txt", "", "file.txt", "file.txt"},
        {"dir/file.txt", "dir", "file.txt", "dir/file.txt"},
        {"dir//file.txt", "dir", "file.txt", "dir//file.txt"},
        {"dir/", "dir", "", "dir/"},
        {"dir/*.dll", "dir", "*.dll", "dir/*.dll"},
        {"/file", "/", "file", "file"},
        {"/", "/", "", ""},
        {"/a/b/", "/a/b", "", "a/b/"},
        {"./Папка/Файл.txt", "./Папка", "Файл.txt", "./Папка/Файл.txt"},
    });
}

// joinPath adds the native separator only when the first part is nonempty and does not already end
// in one: "" with "a" gives "a", and "dest/" with "a" gives "dest/a".
TEST(PathText, JoinAddsOneSeparatorWhereNeeded) {
    const char sep = rar::os::kNativeSeparator;
    EXPECT_EQ(rar::os::joinPath("", "a"), "a");
    EXPECT_EQ(rar::os::joinPath(".", "a"), std::string(".") + sep + "a");
    EXPECT_EQ(rar::os::joinPath("dest/", "a"), "dest/a");
    EXPECT_EQ(rar::os::joinPath("dest", "Файл.txt"), std::string("dest") + sep + "Файл.txt");
}

#ifdef _WIN32
TEST(PathText, WindowsDrivesServersAndBackslashes) {
    expectParts({
        {"C:\\dest\\file", "C:\\dest", "file", "dest\\file"},
        {"C:\\dest\\", "C:\\dest", "", "dest\\"},
        {"C:\\file", "C:\\", "file", "file"},
        {"C:file", "C:", "file", "file"},
        {"C:*.txt", "C:", "*.txt", "*.txt"},
        {"C:\\", "C:\\", "", ""},
        {"\\\\server\\share\\file", "\\\\server\\share", "file", "share\\file"},
        {"dir\\sub/file", "dir\\sub", "file", "dir\\sub/file"},
    });
    // A bare drive takes no separator, matching the parts above where "C:file" has parent "C:".
    EXPECT_EQ(rar::os::joinPath("C:", "a"), "C:a");
    EXPECT_EQ(rar::os::joinPath("C:\\dest\\", "a"), "C:\\dest\\a");
}
#else
// Outside Windows, backslash and colon are ordinary name characters, so these paths are one file
// name with no parent.
TEST(PathText, BackslashIsANameCharacterOutsideWindows) {
    expectParts({{"dir\\name", "", "dir\\name", "dir\\name"}, {"C:file", "", "C:file", "C:file"}});
}
#endif

}  // namespace
