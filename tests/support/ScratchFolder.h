#pragma once
// A fresh folder under the temporary folder for one test, removed with
// everything in it (also read-only files) when the object goes.
#include <filesystem>
#include <string>

namespace test_support {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Root() const { return fRoot; }
    // The folder as the program's folder texts are: with a trailing separator.
    std::wstring Path() const;
    std::wstring File(const std::wstring& aRelativePath) const { return Path() + aRelativePath; }
    // Writes aBytes as they are (no code page conversion), creating missing folders.
    std::wstring WriteFile(const std::wstring& aRelativePath, const std::string& aBytes) const;

private:
    std::filesystem::path fRoot;
};

}  // namespace test_support
