// SaveMemoToFile on a real multi-line edit control and real files.
#include "Keltrix.Vcl.Utils/OtherUtils.h"
#include "FileBytes.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

namespace fs = std::filesystem;

// A hidden multi-line edit control holding aText.
class Memo {
public:
    explicit Memo(const std::wstring& aText)
        : fWindow(CreateWindowExW(0, L"EDIT", aText.c_str(), WS_POPUP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                                  0, 0, 200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr))
    {
    }
    ~Memo() { DestroyWindow(fWindow); }
    Memo(const Memo&) = delete;
    Memo& operator=(const Memo&) = delete;
    HWND Handle() const { return fWindow; }

private:
    HWND fWindow;
};

std::string Utf16Le(const std::u16string& aText)
{
    std::string bytes;
    for (const char16_t unit : aText) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

std::string Utf16Be(const std::u16string& aText)
{
    std::string bytes;
    for (const char16_t unit : aText) {
        bytes += static_cast<char>(unit >> 8);
        bytes += static_cast<char>(unit & 0xFF);
    }
    return bytes;
}

const std::string kUtf8Mark = "\xEF\xBB\xBF";

struct MemoCase {
    const char* name;
    std::optional<std::string> existing;  // nothing: no file
    std::wstring memo;
    std::string expected;
};

TEST(SaveMemoToFile, AppendsTheControlsLinesInTheFilesEncoding)
{
    const std::vector<MemoCase> cases = {
        {"new file", std::nullopt, L"C", "C\r\n"},
        {"lines appended", "A\r\nB\r\n", L"C", "A\r\nB\r\nC\r\n"},
        {"file without final break", "A\r\nB", L"C", "A\r\nB\r\nC\r\n"},
        {"lone LF and CR end lines too", "A\nB\rX\r\n", L"C", "A\r\nB\r\nX\r\nC\r\n"},
        {"several lines in the control", "A\r\n", L"C\r\nD\r\n\r\nE", "A\r\nC\r\nD\r\n\r\nE\r\n"},
        {"empty control", "A", L"", "A\r\n"},
        {"empty control, new file", std::nullopt, L"", ""},
        {"empty lines kept", "\r\n\r\n", L"C", "\r\n\r\nC\r\n"},
        {"UTF-8 mark kept", kUtf8Mark + "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\r\n", L"Мир",
         kUtf8Mark + "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\r\n\xD0\x9C\xD0\xB8\xD1\x80\r\n"},
        {"UTF-16LE mark kept", "\xFF\xFE" + Utf16Le(u"Привет\r\n"), L"Мир", "\xFF\xFE" + Utf16Le(u"Привет\r\nМир\r\n")},
        {"UTF-16BE mark kept", "\xFE\xFF" + Utf16Be(u"Привет"), L"Мир", "\xFE\xFF" + Utf16Be(u"Привет\r\nМир\r\n")},
        // The ANSI code page cannot hold a snowman: UTF-8 with its mark instead of a question mark.
        {"new file with a character the ANSI code page lacks", std::nullopt, L"\u2603", kUtf8Mark + "\xE2\x98\x83\r\n"},
        {"ANSI file gets a character it lacks", "A\r\n", L"\u2603 B", kUtf8Mark + "A\r\n\xE2\x98\x83 B\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::ScratchFolder folder;
        const std::wstring file = folder.File(L"Заметки.txt");
        if (c.existing) folder.WriteFile(L"Заметки.txt", *c.existing);
        Memo memo(c.memo);
        EXPECT_TRUE(OtherUtils::SaveMemoToFile(memo.Handle(), file));
        EXPECT_EQ(test_support::ReadFileBytes(file), c.expected);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.Root()), fs::directory_iterator()), 1) << "a file left beside it";
    }
}

TEST(SaveMemoToFile, ReplacedFileKeepsItsAttributes)
{
    test_support::ScratchFolder folder;
    const std::wstring file = folder.WriteFile(L"a.txt", "A\r\n");
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    Memo memo(L"C");
    EXPECT_TRUE(OtherUtils::SaveMemoToFile(memo.Handle(), file));
    EXPECT_EQ(test_support::ReadFileBytes(file), "A\r\nC\r\n");
    EXPECT_EQ(GetFileAttributesW(file.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE),
              static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
}

TEST(SaveMemoToFile, FailureLeavesTheFileAsItWas)
{
    Memo memo(L"C");
    {
        SCOPED_TRACE("folder missing");
        test_support::ScratchFolder folder;
        EXPECT_FALSE(OtherUtils::SaveMemoToFile(memo.Handle(), folder.File(L"нет\\a.txt")));
        EXPECT_FALSE(fs::exists(folder.Root() / L"нет"));
    }
    {
        SCOPED_TRACE("read-only file");
        test_support::ScratchFolder folder;
        const std::wstring file = folder.WriteFile(L"a.txt", "A\r\n");
        ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
        EXPECT_FALSE(OtherUtils::SaveMemoToFile(memo.Handle(), file));
        EXPECT_EQ(test_support::ReadFileBytes(file), "A\r\n");
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.Root()), fs::directory_iterator()), 1);
    }
    {
        SCOPED_TRACE("file held open without sharing by another program");
        test_support::ScratchFolder folder;
        const std::wstring file = folder.WriteFile(L"a.txt", "A\r\n");
        HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(OtherUtils::SaveMemoToFile(memo.Handle(), file));
        CloseHandle(held);
        EXPECT_EQ(test_support::ReadFileBytes(file), "A\r\n");
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.Root()), fs::directory_iterator()), 1);
    }
    {
        SCOPED_TRACE("a folder in the file's place");
        test_support::ScratchFolder folder;
        fs::create_directory(folder.Root() / L"a.txt");
        EXPECT_FALSE(OtherUtils::SaveMemoToFile(memo.Handle(), folder.File(L"a.txt")));
        EXPECT_TRUE(fs::is_directory(folder.Root() / L"a.txt"));
    }
}

}  // namespace
