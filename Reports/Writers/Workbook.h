#pragma once
// qmt_excel: the small SpreadsheetML writer of the xlsx export. One workbook
// with one worksheet, a shared-string table and four fixed cell formats,
// written as the seven-part zip package that spreadsheet programs accept
// (ECMA-376 transitional). Cells are collected in memory; Save builds the
// whole package and replaces the target file in one step.
//
// What reaches the XML is always well-formed: characters that XML 1.0
// forbids are written as the spreadsheet escape _xHHHH_ (a text that holds
// such an escape literally gets its underscore escaped, so it reads back
// unchanged), unpaired surrogates are dropped, texts with leading or
// trailing blanks are marked xml:space="preserve", texts longer than a cell
// holds are cut (with a note in the log), non-finite numbers become empty
// cells and the sheet name is made valid before it is written.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qmt_excel {

// The most characters (UTF-16 code units) one cell holds.
inline constexpr std::size_t kMaxCellTextLength = 32767;
// The most characters of a sheet name.
inline constexpr std::size_t kMaxSheetNameLength = 31;
// The largest row and column numbers of a worksheet.
inline constexpr std::int32_t kMaxRow = 1048576;
inline constexpr std::int32_t kMaxColumn = 16384;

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

class CStyle
{
public:
    std::int32_t numberFormatId = 0;
    std::int32_t applyNumberFormat = -1; // negative: the attribute is left out
    std::u16string formatCode;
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
    virtual std::string GetValueText() const = 0;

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
    std::string GetValueText() const override;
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
    std::string GetValueText() const override;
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
    std::string GetValueText() const override;
    std::int32_t m_index;
};

class CCellDate final : public CCellBase
{
public:
    CCellDate(std::int32_t row, std::int32_t column, std::int32_t serial)
        : CCellBase(row, column, StyleDate, CellKindDate), m_serial(serial)
    {
    }
    std::string GetValueText() const override;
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
    std::string GetValueText() const override;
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

class CWorkbook
{
public:
    using LogFunction = std::function<void(const std::u16string&)>;

    // The sheet name "Sheet1" and the four fixed formats; no strings, no cells.
    CWorkbook();
    ~CWorkbook();
    CWorkbook(const CWorkbook&) = delete;
    CWorkbook& operator=(const CWorkbook&) = delete;

    // Inserts the cell; one already at its row and column is replaced.
    void AddCell(std::unique_ptr<CCellBase> cell);
    // A string cell; equal texts share one entry of the string table. Texts
    // longer than a cell holds are cut (noted in the log).
    void AddString(std::int32_t row, std::int32_t column, std::u16string_view text);
    // A date cell from 1900 on; an earlier year gives the text
    // "year-month-day" without leading zeros.
    void AddDate(std::int32_t row, std::int32_t column, std::int32_t day, std::int32_t month, std::int32_t year);

    // The name of the only worksheet; made valid when it is written.
    void SetSheetName(std::u16string_view name) { m_properties["sheet-name"] = std::u16string(name); }
    const std::u16string& GetSheetName() const { return m_properties.at("sheet-name"); }
    // Where notes about cut texts go; none: they are dropped.
    void SetLog(LogFunction log) { m_log = std::move(log); }

    // The highest column number of any cell; 0 without cells.
    std::int32_t GetMaxColumn() const { return m_maxColumn; }
    std::size_t GetCellCount() const { return m_cells.size(); }
    const std::vector<std::u16string>& GetSharedStrings() const { return m_sharedStrings; }
    const std::vector<std::unique_ptr<CStyle>>& GetStyles() const { return m_styles; }
    // The cell at (row, column); null when there is none.
    const CCellBase* FindCell(std::int32_t row, std::int32_t column) const;

    // The package's bytes: seven entries in their fixed order.
    std::string BuildPackage() const;
    // Writes the package to a temporary file beside the path and renames it
    // over the path; any failure raises an exception and leaves an existing
    // file as it was.
    void Save(const std::u16string& path) const;

    // The generated parts.
    std::string BuildStylesPart() const;
    std::string BuildWorkbookPart() const;
    std::string BuildSharedStringsPart() const;
    std::string BuildSheetPart() const;

private:
    std::map<std::string, std::u16string> m_properties;
    std::vector<std::unique_ptr<CStyle>> m_styles;
    std::vector<std::u16string> m_sharedStrings;
    std::unordered_map<std::u16string, std::int32_t> m_sharedStringIndex;
    // Sorted by row, then column; cells arrive in that order, so the common
    // insert is an append.
    std::vector<std::unique_ptr<CCellBase>> m_cells;
    std::int32_t m_maxColumn = 0;
    LogFunction m_log;
};

} // namespace qmt_excel
