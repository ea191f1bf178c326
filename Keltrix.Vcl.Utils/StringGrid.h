#pragma once
#include <string>
#include <utility>
#include <vector>

// The texts of a grid of cells, addressed as (column, row) from 0, as a grid
// control shows them; fixed rows and columns are ordinary cells here.
class TStringGrid {
public:
    TStringGrid(int aColCount, int aRowCount)
        : fColCount(aColCount < 0 ? 0 : aColCount), fRowCount(aRowCount < 0 ? 0 : aRowCount),
          fCells(static_cast<size_t>(fColCount) * static_cast<size_t>(fRowCount))
    {
    }

    int ColCount() const { return fColCount; }
    int RowCount() const { return fRowCount; }
    // Cells outside the grid read as empty and are not stored.
    const std::wstring& Cell(int aCol, int aRow) const
    {
        static const std::wstring empty;
        return Inside(aCol, aRow) ? fCells[Index(aCol, aRow)] : empty;
    }
    void SetCell(int aCol, int aRow, std::wstring aText)
    {
        if (Inside(aCol, aRow)) fCells[Index(aCol, aRow)] = std::move(aText);
    }

private:
    bool Inside(int aCol, int aRow) const { return aCol >= 0 && aCol < fColCount && aRow >= 0 && aRow < fRowCount; }
    size_t Index(int aCol, int aRow) const { return static_cast<size_t>(aRow) * fColCount + aCol; }

    int fColCount;
    int fRowCount;
    std::vector<std::wstring> fCells;
};
