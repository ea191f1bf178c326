#pragma once
// The automation server that the spreadsheet tests register under the
// programmatic id "Excel.Application": an in-process server whose objects
// (Application, Workbooks, Workbook, Worksheets, Worksheet, ranges of Columns
// and Cells) accept the members the export uses and write one line per action
// to the file named by the environment variable below. SaveAs writes the
// received cells as "row,column=text" lines (UTF-8) and fails, as Excel does,
// when the target's folder does not exist.
#define EXCEL_STANDIN_CLSID_TEXT L"{5C1E8F2A-7B3D-4E61-9A0C-2F4B6D8E1A37}"
#define EXCEL_STANDIN_LOG_VARIABLE L"EXCEL_STANDIN_LOG"
