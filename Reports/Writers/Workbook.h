#pragma once
// qmt_excel: the small SpreadsheetML writer of the xlsx export. One workbook
// with one worksheet, a shared-string table and four fixed cell formats,
// written as the seven-part zip package that spreadsheet programs accept
// (ECMA-376 transitional). Cells come in the order of the sheet, row by row;
// each is written to the sheet's zip entry as it comes, deflated a batch of
// rows at a time (ztk::CZipWriter), so that a sheet of any length holds no
// more than a batch in memory. The shared-string table is bounded: a text
// that finds no room in it is written in its cell (an inline string). The
// package goes to a temporary file beside the target and replaces it when
// the workbook is saved: a failure keeps an older file.
//
// What reaches the XML is always well-formed: characters that XML 1.0
// forbids are written as the spreadsheet escape _xHHHH_ (a text that holds
// such an escape literally gets its underscore escaped, so it reads back
// unchanged), unpaired surrogates are dropped, texts with leading or
// trailing blanks are marked xml:space="preserve", texts longer than a cell
// holds are cut (with a note in the log), non-finite numbers become empty
// cells and the sheet name is made valid before it is written.

#include "RowBatch.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ztk {
class CZipWriter;
}

namespace qmt_excel {

// The most characters (UTF-16 code units) one cell holds.
inline constexpr std::size_t kMaxCellTextLength = 32767;
// The most characters of a sheet name.
inline constexpr std::size_t kMaxSheetNameLength = 31;
// The largest row and column numbers of a worksheet.
inline constexpr std::int32_t kMaxRow = 1048576;
inline constexpr std::int32_t kMaxColumn = 16384;
// The shared-string table holds at most this many texts of together at most
// this many characters (some 20 MB); a text beyond is written in its cell.
// The names, periods, shifts and column titles of a report repeat, and all
// of them find room.
inline constexpr std::size_t kMaxSharedStrings = 100000;
inline constexpr std::size_t kMaxSharedStringUnits = std::size_t(4) << 20;

// Cell kinds.
enum CellKind : std::int32_t
{
    CellKindInteger = 0,
    CellKindNumber = 1,
    CellKindString = 2,
    CellKindDate = 3,
    CellKindTime = 4,
};

// Style indexes of the four fixed cell formats.
enum StyleIndex : std::int32_t
{
    StyleNone = -1,
    StyleGeneral = 0,
    StyleNumber = 1, // built-in 2: two decimals
    StyleDate = 2,   // built-in 14: short date
    StyleTime = 3,   // built-in 20: hours and minutes
};

class CCellBase
{
public:
    CCellBase(std::int32_t row, std::int32_t column, std::int32_t style, std::int32_t kind)
        : m_row(row), m_column(column), m_style(style), m_kind(kind)
    {
    }
    virtual ~CCellBase() = default;
    // The text of the cell's value element; empty: the cell has no value.
    std::string GetValueText() const;
    // Appends that text.
    virtual void AppendValueText(std::string& out) const = 0;

    std::int32_t m_row;
    std::int32_t m_column;
    std::int32_t m_style;
    std::int32_t m_kind;
};

class CCellInteger final : public CCellBase
{
public:
    CCellInteger(std::int32_t row, std::int32_t column, std::int32_t value)
        : CCellBase(row, column, StyleNone, CellKindInteger), m_value(value)
    {
    }
    void AppendValueText(std::string& out) const override;
    std::int32_t m_value;
};

// A number in the general notation with `precision` significant digits (1
// for 0, 6 for a negative precision). Infinite and NaN values have no
// value: the cell stays empty.
class CCellDouble final : public CCellBase
{
public:
    CCellDouble(std::int32_t row, std::int32_t column, double value, std::int32_t precision)
        : CCellBase(row, column, StyleNumber, CellKindNumber), m_value(value), m_precision(precision)
    {
    }
    void AppendValueText(std::string& out) const override;
    double m_value;
    std::int32_t m_precision;
};

class CCellString final : public CCellBase
{
public:
    CCellString(std::int32_t row, std::int32_t column, std::int32_t index)
        : CCellBase(row, column, StyleNone, CellKindString), m_index(index)
    {
    }
    void AppendValueText(std::string& out) const override;
    std::int32_t m_index;
};

class CCellDate final : public CCellBase
{
public:
    CCellDate(std::int32_t row, std::int32_t column, std::int32_t serial)
        : CCellBase(row, column, StyleDate, CellKindDate), m_serial(serial)
    {
    }
    void AppendValueText(std::string& out) const override;
    std::int32_t m_serial;
};

// A time of day as the fraction of a day (17 significant digits).
class CCellTime final : public CCellBase
{
public:
    CCellTime(std::int32_t row, std::int32_t column, std::int32_t minutes, std::int32_t seconds)
        : CCellBase(row, column, StyleTime, CellKindTime), m_minutes(minutes), m_seconds(seconds)
    {
    }
    void AppendValueText(std::string& out) const override;
    std::int32_t m_minutes;
    std::int32_t m_seconds;
};

// The column letters of a column number (1 A, 26 Z, 27 AA, 16384 XFD); empty
// for a number below 1.
std::string GetColumnName(std::int32_t column);
// The spreadsheet serial of a date from 1900 on (1900-01-01 is 1; from
// 1900-03-01 on one more, as the spreadsheet date system counts a
// 29 February 1900).
std::int32_t GetDateSerial(std::int32_t day, std::int32_t month, std::int32_t year);
// A valid sheet name: the characters []:*?/\ and controls replaced by "_",
// an apostrophe at either end likewise, cut to 31 characters (never inside a
// surrogate pair); "Sheet1" when nothing is left.
std::u16string MakeValidSheetName(std::u16string_view name);
// The UTF-8 text of element content: markup escaped, characters XML forbids
// as _xHHHH_, a literal _xHHHH_ protected, unpaired surrogates dropped.
void AppendXmlText(std::string& out, std::u16string_view text);

// Builds one XML part in memory: elements opened and closed in order,
// attributes of the element just opened, escaped texts. Finish closes every
// element still open and hands the document over.
class CXmlMemoryWriter
{
public:
    // Starts the document with its declaration (standalone="yes" when asked).
    explicit CXmlMemoryWriter(bool standalone = true);

    void StartElement(std::string_view name);
    // An attribute of the element just started; raises std::logic_error when
    // its start tag is already closed.
    void Attribute(std::string_view name, std::string_view value);
    // The same with a text value, escaped as element content is.
    void Attribute(std::string_view name, std::u16string_view value);
    void Text(std::u16string_view text);
    void EndElement();
    // The document with every open element closed.
    std::string Finish();

private:
    void CloseStartTag();

    std::string m_out;
    std::vector<std::string> m_open;
    bool m_startTagOpen = false;
};

struct WorkbookOptions
{
    // The name of the only worksheet; made valid when it is written.
    std::u16string sheetName = u"Sheet1";
    std::size_t maxSharedStrings = kMaxSharedStrings;
    std::size_t maxSharedStringUnits = kMaxSharedStringUnits;
};

class CWorkbook
{
public:
    using LogFunction = std::function<void(const std::u16string&)>;

    using Options = WorkbookOptions;

    // A workbook without a file: its cells are checked and dropped.
    CWorkbook();
    // The workbook of the file at `path`, begun in a temporary file beside
    // it; a file that cannot be begun fails Save.
    explicit CWorkbook(std::u16string_view path, Options options = {});
    ~CWorkbook();
    CWorkbook(const CWorkbook&) = delete;
    CWorkbook& operator=(const CWorkbook&) = delete;

    // Writes the cell. Cells come in the order of the sheet: a later row, or
    // a later column of the row; a cell at or before the place of the one
    // before it raises std::logic_error, a cell outside the sheet
    // std::out_of_range.
    void AddCell(const CCellBase& cell);
    // A string cell: equal texts share one entry of the string table while
    // it has room, others are written in their cell. Texts longer than a
    // cell holds are cut (noted in the log).
    void AddString(std::int32_t row, std::int32_t column, std::u16string_view text);
    // A date cell from 1900 on; an earlier year gives the text
    // "year-month-day" without leading zeros.
    void AddDate(std::int32_t row, std::int32_t column, std::int32_t day, std::int32_t month, std::int32_t year);

    // Where notes about cut texts go; none: they are dropped.
    void SetLog(LogFunction log) { m_log = std::move(log); }

    // The highest column number of any cell; 0 without cells.
    std::int32_t GetMaxColumn() const { return m_maxColumn; }
    std::size_t GetCellCount() const { return m_cellCount; }
    // The texts of the shared-string table, in the order of their indexes.
    const std::deque<std::u16string>& GetSharedStrings() const { return m_sharedStrings; }
    // The most rows held at once before they were written.
    std::size_t GetPeakRowsHeld() const { return m_batch.GetPeakRows(); }

    // Ends the sheet, writes the shared-string table and the package's
    // directory and replaces the file at the workbook's path with it. Any
    // failure on the way raises an exception and leaves an existing file as
    // it was.
    void Save();

    // The generated parts besides the sheet.
    static std::string BuildStylesPart();
    static std::string BuildWorkbookPart(std::u16string_view sheetName);
    std::string BuildSharedStringsPart() const;

private:
    void WriteBatch(std::string_view bytes);
    // Raises for a place outside the sheet or not after the last cell's.
    void CheckPlace(std::int32_t row, std::int32_t column) const;
    // Opens the cell's row (ending the one before) and writes the start of
    // its element up to its type.
    void StartCell(std::int32_t row, std::int32_t column);
    // The index of the text in the shared-string table, taken in when there
    // is room; -1 when there is none.
    std::int32_t SharedStringIndex(std::u16string_view text);

    Options m_options;
    std::unique_ptr<ztk::CZipWriter> m_package;
    qmt_writers::CRowBatch m_batch;
    std::deque<std::u16string> m_sharedStrings;
    std::unordered_map<std::u16string_view, std::int32_t> m_sharedStringIndex;
    std::size_t m_sharedStringUnits = 0;
    std::int32_t m_row = 0; // of the last cell written
    std::int32_t m_column = 0;
    std::string m_columnName;     // the letters of the column
    std::int32_t m_nameColumn = 0; // m_columnName names
    std::int32_t m_maxColumn = 0;
    std::size_t m_cellCount = 0;
    LogFunction m_log;
};

} // namespace qmt_excel
