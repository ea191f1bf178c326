#include "Keltrix.Vcl.Utils/FileIOUtils.h"

#include "platform/Automation.h"
#include "platform/MessageDialog.h"
#include "platform/TextTrim.h"

namespace {
const wchar_t kExcelProgId[] = L"Excel.Application";
constexpr int32_t kSingleWorksheetTemplate = -4167;
const wchar_t kTextFormat[] = L"@";

void ShowWarning(const std::wstring& aText)
{
    ShowMessageDialog(aText, TMsgDlgType::mtWarning, {{TMsgDlgBtn::mbOK, StandardButtonCaption(TMsgDlgBtn::mbOK)}});
}

// The cell text as the sheet gets it: trimmed, without CR LF and LF CR pairs.
std::wstring SheetText(const std::wstring& aCell)
{
    std::wstring text = Trimmed(aCell, TBlanks::SpacesAndControls);
    for (const wchar_t* pair : {L"\r\n", L"\n\r"}) {
        for (size_t at = text.find(pair); at != std::wstring::npos; at = text.find(pair, at)) text.erase(at, 2);
    }
    return text;
}

// Lets Excel end without asking, whatever happened before.
class TExcelSession {
public:
    explicit TExcelSession(TAutomationObject aExcel) : fExcel(std::move(aExcel)) {}
    ~TExcelSession()
    {
        try {
            fExcel.Put(L"DisplayAlerts", false);
        } catch (const EOleException&) {
        }
        try {
            fExcel.Call(L"Quit");
        } catch (const EOleException&) {
        }
    }
    TExcelSession(const TExcelSession&) = delete;
    TExcelSession& operator=(const TExcelSession&) = delete;
    const TAutomationObject& Excel() const { return fExcel; }

private:
    TAutomationObject fExcel;
};
}

bool FileIOUtils::StringGridSaveAsExcelFile(const TStringGrid& aStringGrid, const std::wstring& aFileName)
{
    if (!IsOLEObjectInstalled(kExcelProgId)) {
        ShowWarning(L"Не установлен MS Excel");
        return false;
    }
    TComApartment apartment;
    TExcelSession session(TAutomationObject::Create(kExcelProgId));
    const TAutomationObject& excel = session.Excel();
    excel.Put(L"Visible", false);
    excel.Get(L"Workbooks").Call(L"Add", {kSingleWorksheetTemplate});
    const TAutomationObject workbook = excel.Get(L"Workbooks").Get(L"Item", {1});
    const TAutomationObject sheet = workbook.Get(L"Worksheets").Get(L"Item", {1});
    sheet.Put(L"Name", L"My Sheet Name");
    for (int32_t col = 0; col < aStringGrid.ColCount(); ++col) {
        const TAutomationObject column = sheet.Get(L"Columns", {col + 1});
        column.Put(L"NumberFormat", kTextFormat);
        for (int32_t row = 0; row < aStringGrid.RowCount(); ++row) {
            sheet.Put(L"Cells", SheetText(aStringGrid.Cell(col, row)), {row + 1, col + 1});
            sheet.Get(L"Cells", {row + 1, col + 1}).Put(L"NumberFormat", kTextFormat);
        }
        column.Get(L"EntireColumn").Call(L"AutoFit");
    }
    try {
        workbook.Call(L"SaveAs", {aFileName});
        return true;
    } catch (const EOleException& error) {
        ShowWarning(error.Message());
        return false;
    }
}
