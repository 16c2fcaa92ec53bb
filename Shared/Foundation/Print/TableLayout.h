#pragma once
// Measuring a table, placing it across pages and drawing its pieces.
//
// Heights and widths are tenths of a millimetre, measured on a device context
// with the report's fonts. Without a context (before BeginDC) texts measure 0.

#include "Table.h"

#include <vector>

namespace qmt_print_lib {

// The piece of a table on one page.
class CPageTable final : public CPageObject
{
public:
    CPageTable(CTable& table, int top, int firstRow, int rowCount, std::vector<int> repeatedRows);
    ~CPageTable() override;
    void Draw(CDC& dc) override;

    CPage& Page() { return *m_page; }
    CTable& Table() { return m_table; }
    int Top() const { return m_top; }
    int FirstRow() const { return m_firstRow; }
    int RowCount() const { return m_rowCount; }
    const std::vector<int>& RepeatedRows() const { return m_repeatedRows; }

private:
    CTable& m_table;
    int m_top;                       // logical y of the piece's top edge
    int m_firstRow;                  // first body row on this page
    int m_rowCount;                  // body rows on this page
    std::vector<int> m_repeatedRows; // body rows repeated at the top of the body
};

// Width of the columns a cell covers, from the column where the cells before
// it end; spans reaching past the last column are cut at it.
int CellWidth(CTableCell& cell);
int CellHeight(CTableCell& cell, CDC* dc, bool continued, bool repeated);
int RowHeight(CTableRow& row, CDC* dc, bool continued, bool repeated);
int PartHeight(CTablePart& part, CDC* dc);
int PieceHeight(CPageTable& piece, CDC* dc);
int NaturalCellWidth(CTableCell& cell, CDC* dc);

// Widths from the widest cell of each column plus extra; with total > 0 the
// last column takes the rest up to total. Returns the table's width; 0 for
// a table without columns.
int NaturalColumnWidths(CTable& table, std::vector<int>& widths, int total, int extra);

// Cuts the table into pieces on the page and as many new pages after it as
// the rows need. False for a table without rows; true without effect for a
// table already placed.
bool PlaceTable(CTable& table, CPage& page);

} // namespace qmt_print_lib
