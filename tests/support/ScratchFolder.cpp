#include "ScratchFolder.h"

#include "FileBytes.h"

#include <random>

namespace test_support {

ScratchFolder::ScratchFolder()
{
    // Several test programs run at once: a random name keeps their folders apart.
    std::random_device random;
    fRoot = std::filesystem::temp_directory_path() /
            ("harvex-test-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(fRoot);
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    for (auto& entry : std::filesystem::recursive_directory_iterator(fRoot, ignored))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(fRoot, ignored);
}

std::wstring ScratchFolder::Path() const
{
    return fRoot.wstring() + static_cast<wchar_t>(std::filesystem::path::preferred_separator);
}

std::wstring ScratchFolder::WriteFile(const std::wstring& aRelativePath, const std::string& aBytes) const
{
    const std::filesystem::path file(File(aRelativePath));
    std::filesystem::create_directories(file.parent_path());
    WriteFileBytes(file, aBytes);
    return file.wstring();
}

}  // namespace test_support
