// The grid export driven through a stand-in automation server registered under
// "Excel.Application" in the test prefix; the server writes each action it is
// asked for to a file, which the tests compare with the expected sequence.
#include "DialogWatcher.h"
#include "ExcelStandIn.h"
#include "Keltrix.Vcl.Utils/FileIOUtils.h"
#include "Keltrix.Vcl.Utils/TextConv.h"
#include "ScratchFolder.h"
#include "WinTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

namespace fs = std::filesystem;
using test_support::ScratchRegistryKey;

std::wstring StandInPath()
{
    std::wstring path;
    for (const char* c = EXCEL_STANDIN_DLL; *c != '\0'; ++c) path += static_cast<wchar_t>(*c == '/' ? '\\' : *c);
    if (!path.empty() && path[0] == L'\\') path = L"Z:" + path;  // a build path seen from Wine
    return path;
}

std::vector<std::wstring> ReadLines(const std::wstring& aPath)
{
    std::ifstream in(fs::path(aPath), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::wstring> lines;
    size_t start = 0;
    for (size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(Utf8ToWide(bytes.substr(start, end - start)));
    return lines;
}

// "Excel.Application" unregistered for the test, registered by Register(); the
// keys go when the test ends.
class ExcelExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetEnvironmentVariableW(EXCEL_STANDIN_LOG_VARIABLE, fLog.c_str());
    }
    void TearDown() override { SetEnvironmentVariableW(EXCEL_STANDIN_LOG_VARIABLE, nullptr); }

    void Register()
    {
        fProgIdClass.SetText(L"", EXCEL_STANDIN_CLSID_TEXT);
        fServer.SetText(L"", StandInPath());
        fServer.SetText(L"ThreadingModel", L"Apartment");
    }

    std::vector<std::wstring> Actions() const { return ReadLines(fLog); }

    test_support::ScratchFolder fFolder;
    const std::wstring fLog = fFolder.File(L"actions.log");
    ScratchRegistryKey fProgId{HKEY_CLASSES_ROOT, L"Excel.Application"};
    ScratchRegistryKey fClass{HKEY_CLASSES_ROOT, L"CLSID\\" EXCEL_STANDIN_CLSID_TEXT};
    ScratchRegistryKey fProgIdClass{HKEY_CLASSES_ROOT, L"Excel.Application\\CLSID"};
    ScratchRegistryKey fServer{HKEY_CLASSES_ROOT, L"CLSID\\" EXCEL_STANDIN_CLSID_TEXT L"\\InprocServer32"};
};

TStringGrid Grid(const std::vector<std::vector<std::wstring>>& aColumns)
{
    TStringGrid grid(static_cast<int>(aColumns.size()), aColumns.empty() ? 0 : static_cast<int>(aColumns[0].size()));
    for (size_t c = 0; c < aColumns.size(); ++c)
        for (size_t r = 0; r < aColumns[c].size(); ++r) grid.SetCell(static_cast<int>(c), static_cast<int>(r), aColumns[c][r]);
    return grid;
}

std::vector<std::wstring> Opening()
{
    return {L"Application.Visible := False", L"Workbooks.Add(-4167)", L"Worksheet.Name := \"My Sheet Name\""};
}

std::vector<std::wstring> Closing(const std::wstring& aFile)
{
    return {L"Workbook.SaveAs(\"" + aFile + L"\")", L"Application.DisplayAlerts := False", L"Application.Quit()"};
}

std::vector<std::wstring> Joined(std::vector<std::wstring> a, const std::vector<std::wstring>& b,
                                 const std::vector<std::wstring>& c)
{
    a.insert(a.end(), b.begin(), b.end());
    a.insert(a.end(), c.begin(), c.end());
    return a;
}

TEST_F(ExcelExportTest, SendsTheGridAsTextCellsAndSavesTheWorkbook)
{
    Register();
    struct Case {
        const char* name;
        std::vector<std::vector<std::wstring>> columns;  // columns of rows
        std::vector<std::wstring> cellActions;           // between the sheet name and SaveAs
        std::vector<std::wstring> savedCells;            // what the saved workbook holds
    };
    const std::vector<Case> cases = {
        {"empty grid", {}, {}, {}},
        {"one cell", {{L"42"}},
         {L"Columns(1).NumberFormat := \"@\"", L"Worksheet.Cells(1,1) := \"42\"", L"Cells(1,1).NumberFormat := \"@\"",
          L"Columns(1).EntireColumn.AutoFit()"},
         {L"1,1=42"}},
        {"trimmed texts without CR LF and LF CR pairs, column by column",
         {{L"\t Имя \r\n", L"a\r\nb", L"x\ny"}, {L"1\n\r2\r\n3", L"007", L""}},
         {L"Columns(1).NumberFormat := \"@\"",
          L"Worksheet.Cells(1,1) := \"Имя\"", L"Cells(1,1).NumberFormat := \"@\"",
          L"Worksheet.Cells(2,1) := \"ab\"", L"Cells(2,1).NumberFormat := \"@\"",
          L"Worksheet.Cells(3,1) := \"x\\ny\"", L"Cells(3,1).NumberFormat := \"@\"",
          L"Columns(1).EntireColumn.AutoFit()",
          L"Columns(2).NumberFormat := \"@\"",
          L"Worksheet.Cells(1,2) := \"123\"", L"Cells(1,2).NumberFormat := \"@\"",
          L"Worksheet.Cells(2,2) := \"007\"", L"Cells(2,2).NumberFormat := \"@\"",
          L"Worksheet.Cells(3,2) := \"\"", L"Cells(3,2).NumberFormat := \"@\"",
          L"Columns(2).EntireColumn.AutoFit()"},
         {L"1,1=Имя", L"1,2=123", L"2,1=ab", L"2,2=007", L"3,1=x", L"y", L"3,2="}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileW(fLog.c_str());
        const std::wstring file = fFolder.File(L"Отчёт.xlsx");
        DeleteFileW(file.c_str());
        EXPECT_TRUE(FileIOUtils::StringGridSaveAsExcelFile(Grid(c.columns), file));
        EXPECT_EQ(Actions(), Joined(Opening(), c.cellActions, Closing(file)));
        EXPECT_EQ(ReadLines(file), c.savedCells);
    }
}

TEST_F(ExcelExportTest, FailedSaveShowsTheServersMessageAndQuitsExcel)
{
    Register();
    const std::wstring file = fFolder.File(L"нет такой папки\\Отчёт.xlsx");
    TDialogWatcher watcher(0);
    EXPECT_FALSE(FileIOUtils::StringGridSaveAsExcelFile(Grid({{L"a"}}), file));
    const TSeenDialog& seen = watcher.Seen();
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.caption, L"Warning");
    EXPECT_EQ(seen.texts, std::vector<std::wstring>{L"Microsoft Excel cannot access the file '" + file + L"'."});
    EXPECT_EQ(seen.buttons, std::vector<std::wstring>{L"OK"});
    const std::vector<std::wstring> actions = Actions();
    ASSERT_GE(actions.size(), 3u);
    EXPECT_EQ(std::vector<std::wstring>(actions.end() - 3, actions.end()), Closing(file));
}

TEST_F(ExcelExportTest, WithoutExcelWarnsAndDoesNothing)
{
    TDialogWatcher watcher(0);
    EXPECT_FALSE(FileIOUtils::StringGridSaveAsExcelFile(Grid({{L"a"}}), fFolder.File(L"Отчёт.xlsx")));
    const TSeenDialog& seen = watcher.Seen();
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.caption, L"Warning");
    EXPECT_EQ(seen.texts, std::vector<std::wstring>{L"Не установлен MS Excel"});
    EXPECT_EQ(seen.buttons, std::vector<std::wstring>{L"OK"});
    EXPECT_FALSE(fs::exists(fs::path(fLog)));
    EXPECT_FALSE(fs::exists(fs::path(fFolder.File(L"Отчёт.xlsx"))));
}

}  // namespace
