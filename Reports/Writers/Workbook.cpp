/*
 * Writes a spreadsheet package with one worksheet while its cells arrive. The CWorkbook
 * constructor stores the fixed parts and opens the sheet's entry; AddCell, AddString and AddDate
 * append cell markup to m_batch, which WriteBatch passes on to that entry. Texts are gathered in a
 * shared table on the way, so Save can write the table only after the sheet is closed. Cells must
 * come in rising order of row and column, and one out of place raises at once, whereas a failure
 * to write waits for Save.
 */
#include "Workbook.h"

#include <Clock.h>
#include <DayNumber.h>
#include <Unicode.h>
#include <ZipWriter.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace qmt_excel {

namespace {

constexpr const char* kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Has to agree with the entries the constructor and Save add: a new part needs its type here and,
// as a rule, a relationship as well.
constexpr const char* kContentTypesPart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
    "\t<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
    "\t<Default Extension=\"xml\" ContentType=\"application/xml\"/>\n"
    "\t<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>\n"
    "\t<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>\n"
    "\t<Override PartName=\"/xl/sharedStrings.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>\n"
    "\t<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>\n"
    "</Types>\n";

// The way into the package: a reader finds the workbook part through this relationship.
constexpr const char* kPackageRelationshipsPart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
    "\t<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/>\n"
    "</Relationships>\n";

// The targets are relative to xl/. BuildWorkbookPart names the sheet's relationship by the id
// rId1, so the two must change together.
constexpr const char* kWorkbookRelationshipsPart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
    "\t<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>\n"
    "\t<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/>\n"
    "\t<Relationship Id=\"rId3\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
    "Target=\"sharedStrings.xml\"/>\n"
    "</Relationships>\n";

void AppendInt(std::string& out, std::int64_t value)
{
    // The longest 64-bit value has 19 digits and a sign, so the conversion cannot run out of room
    // and its error code is not looked at.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

std::string IntText(std::int64_t value)
{
    std::string text;
    AppendInt(text, value);
    return text;
}

// The general notation with `digits` significant digits, independent of the
// locale.
void AppendGeneral(std::string& out, double value, int digits)
{
    // Callers ask for 17 digits at most, which with sign, point, leading zeros and exponent stay
    // well below 64 characters.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    out.append(buffer, result.ptr);
}

void AppendEscape(std::string& out, char16_t c)
{
    static const char digits[] = "0123456789ABCDEF";
    out += "_x";
    // Four hex digits, the highest first: a carriage return becomes _x000D_.
    for (int shift = 12; shift >= 0; shift -= 4)
        out.push_back(digits[(c >> shift) & 0xF]);
    out.push_back('_');
}

bool IsHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// "_xHHHH_" starts at `i`: a reader would take it for an escape.
bool StartsEscapeSequence(std::u16string_view text, std::size_t i)
{
    // The length test comes first and keeps the reads at i + 1 and i + 6 inside the text. The
    // caller has already seen the underscore at `i`.
    if (i + 7 > text.size() || text[i + 1] != u'x' || text[i + 6] != u'_')
        return false;
    for (std::size_t k = i + 2; k < i + 6; ++k) {
        if (!IsHexDigit(text[k]))
            return false;
    }
    return true;
}

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// The <t> element of a text, its blanks at either end kept.
void AppendTextElement(std::string& out, std::u16string_view text)
{
    out += "<t";
    if (!text.empty() && (IsBlank(text.front()) || IsBlank(text.back())))
        out += " xml:space=\"preserve\"";
    out.push_back('>');
    AppendXmlText(out, text);
    out += "</t>";
}

// The text cut to what one cell holds, never inside a surrogate pair.
std::u16string_view CutToCell(std::u16string_view text)
{
    if (text.size() <= kMaxCellTextLength)
        return text;
    std::size_t length = kMaxCellTextLength;
    // The last unit kept is the first half of a pair whose second half falls beyond the limit, so
    // both are left out.
    if (text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF)
        --length;
    return text.substr(0, length);
}

// The four fixed cell formats: the number format's id and whether the
// format applies it (negative: the attribute is left out), in the order of
// StyleIndex.
constexpr std::int32_t kCellFormats[4][2] = {{0, -1}, {2, 1}, {14, 1}, {20, 1}};

// Heads the sheet and the string table, which are put together as plain strings; CXmlMemoryWriter
// writes a declaration of its own.
constexpr const char* kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

} // namespace

std::string CCellBase::GetValueText() const
{
    std::string text;
    AppendValueText(text);
    return text;
}

void CCellInteger::AppendValueText(std::string& out) const
{
    AppendInt(out, m_value);
}

void CCellDouble::AppendValueText(std::string& out) const
{
    // A cell cannot hold NaN or infinity as a number. Nothing is appended, and AddCell then writes
    // a cell without a value.
    if (!std::isfinite(m_value))
        return;
    // A positive precision is held to 17 digits, 0 counts as 1 and a negative one means 6. So
    // 1234.5678 gives 1234.57 with a precision of 6 but 1e+03 with 0.
    AppendGeneral(out, m_value, m_precision > 0 ? std::min(m_precision, 17) : (m_precision == 0 ? 1 : 6));
}

void CCellString::AppendValueText(std::string& out) const
{
    // The cell holds the text's position in the shared table, not the text; AddCell marks it with
    // t="s".
    AppendInt(out, m_index);
}

void CCellDate::AppendValueText(std::string& out) const
{
    AppendInt(out, m_serial);
}

void CCellTime::AppendValueText(std::string& out) const
{
    // Times wrap into one day, and the result is a fraction from 0 up to but not including 1: 360
    // minutes give 0.25, 1440 give 0, and -60 count as 23:00. The product is made in 64 bits so
    // that large minutes do not overflow.
    const std::int64_t seconds = (std::int64_t(m_minutes) * 60 + m_seconds) % 86400;
    AppendGeneral(out, double(seconds < 0 ? seconds + 86400 : seconds) / 86400.0, 17);
}

std::string GetColumnName(std::int32_t column)
{
    std::string name;
    // Letters stand for 1 to 26 with no zero, hence the n - 1. For 28 the remainder of 27 gives B,
    // then 27 / 26 leaves 1, which gives A: "AB". A column below 1 gives an empty name.
    for (std::int64_t n = column; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    return name;
}

std::int32_t GetDateSerial(std::int32_t day, std::int32_t month, std::int32_t year)
{
    // DateToDayNumber takes the month before the day, unlike this function.
    const std::int64_t serial = std::int64_t(DateToDayNumber(static_cast<std::uint32_t>(month),
                                                             static_cast<std::uint32_t>(day),
                                                             static_cast<std::uint32_t>(year))) -
                                2415020;
    // The 1900 date system counts a 29 February 1900 that never existed as serial 60. Day counts
    // above 59 therefore move up by one: 59 stays 59, 60 becomes 61, and 60 itself is never given.
    return static_cast<std::int32_t>(serial > 59 ? serial + 1 : serial);
}

std::u16string MakeValidSheetName(std::u16string_view name)
{
    std::u16string valid(name);
    for (char16_t& c : valid) {
        // Characters are replaced rather than removed, so "Q1/Q2" becomes "Q1_Q2".
        if (c < 0x20 || c == 0x7F || std::u16string_view(u"[]:*?/\\").find(c) != std::u16string_view::npos)
            c = u'_';
    }
    if (valid.size() > kMaxSheetNameLength) {
        std::size_t length = kMaxSheetNameLength;
        if (valid[length - 1] >= 0xD800 && valid[length - 1] <= 0xDBFF)
            --length;
        valid.resize(length);
    }
    // A sheet name may not begin or end with an apostrophe. This comes after the cut, which can
    // leave one at the end.
    if (!valid.empty() && valid.front() == u'\'')
        valid.front() = u'_';
    if (!valid.empty() && valid.back() == u'\'')
        valid.back() = u'_';
    return valid.empty() ? std::u16string(u"Sheet1") : valid;
}

void AppendXmlText(std::string& out, std::u16string_view text)
{
    // Runs of characters that need nothing go through the foundation's
    // UTF-8 conversion whole; the others are handled one by one.
    std::size_t run = 0;
    // Writes the pending run, from `run` up to `end`. For "a<b" the loop writes "a" and the
    // entity, moves `run` past the "<", and the flush after the loop writes "b".
    const auto flush = [&](std::size_t end) {
        if (end > run)
            out += qmt_unicode_lib::WideToUtf8(text.substr(run, end - run), false);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const char* entity = nullptr;
        switch (c) {
        case u'<': entity = "&lt;"; break;
        case u'>': entity = "&gt;"; break;
        case u'&': entity = "&amp;"; break;
        case u'"': entity = "&quot;"; break;
        default: break;
        }
        const bool forbidden = (c < 0x20 && c != u'\t' && c != u'\n') || c == 0xFFFE || c == 0xFFFF;
        // Text that happens to read _x0041_ is written as _x005F_x0041_, so a reader gives back
        // the original and not "A".
        const bool literalEscape = c == u'_' && StartsEscapeSequence(text, i);
        const bool pairedHigh = c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                                text[i + 1] <= 0xDFFF;
        // The low half of a valid pair is skipped together with its high half, so a low surrogate
        // met here stands alone.
        const bool unpaired = c >= 0xD800 && c <= 0xDFFF && !pairedHigh;
        if (pairedHigh) {
            ++i; // the pair stays in the run
            continue;
        }
        if (entity == nullptr && !forbidden && !literalEscape && !unpaired)
            continue;
        flush(i);
        run = i + 1;
        if (entity != nullptr)
            out += entity;
        else if (forbidden || literalEscape)
            // Forbidden in XML 1.0 (a carriage return would be read back as a
            // line feed), or an underscore that would start an escape.
            AppendEscape(out, c);
        // an unpaired surrogate is no character at all: dropped
    }
    // Without this the text after the last special character would be lost.
    flush(text.size());
}

CXmlMemoryWriter::CXmlMemoryWriter(bool standalone)
{
    m_out = standalone ? "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
}

void CXmlMemoryWriter::CloseStartTag()
{
    // The ">" is held back until content follows: attributes can still be added, and an element
    // that stays empty can end in "/>".
    if (m_startTagOpen) {
        m_out.push_back('>');
        m_startTagOpen = false;
    }
}

// Leaves the tag open for Attribute. The name is written as it is, so it must be a valid XML name.
void CXmlMemoryWriter::StartElement(std::string_view name)
{
    CloseStartTag();
    m_out.push_back('<');
    m_out.append(name);
    m_open.emplace_back(name);
    m_startTagOpen = true;
}

void CXmlMemoryWriter::Attribute(std::string_view name, std::string_view value)
{
    // Once Text, EndElement or a child element has closed the tag, an attribute would land in the
    // content.
    if (!m_startTagOpen)
        throw std::logic_error("An XML attribute was written outside a start tag.");
    m_out.push_back(' ');
    m_out.append(name);
    m_out += "=\"";
    for (const char c : value) {
        switch (c) {
        case '<': m_out += "&lt;"; break;
        case '&': m_out += "&amp;"; break;
        case '"': m_out += "&quot;"; break;
        default: m_out.push_back(c);
        }
    }
    m_out.push_back('"');
}

void CXmlMemoryWriter::Attribute(std::string_view name, std::u16string_view value)
{
    // The other overload checks the state and writes the attribute with an empty value. Its
    // closing quote is then taken off, the escaped text added and the quote put back.
    Attribute(name, std::string_view());
    m_out.pop_back();
    AppendXmlText(m_out, value);
    m_out.push_back('"');
}

void CXmlMemoryWriter::Text(std::u16string_view text)
{
    CloseStartTag();
    AppendXmlText(m_out, text);
}

void CXmlMemoryWriter::EndElement()
{
    if (m_open.empty())
        throw std::logic_error("An XML element was closed that is not open.");
    // The flag is still set only if neither text nor a child came after the start tag.
    if (m_startTagOpen) {
        m_out += "/>";
        m_startTagOpen = false;
    } else {
        m_out += "</";
        m_out += m_open.back();
        m_out.push_back('>');
    }
    m_open.pop_back();
}

std::string CXmlMemoryWriter::Finish()
{
    // Closes what is still open, innermost first. BuildStylesPart and BuildWorkbookPart rely on
    // this for their outer elements.
    while (!m_open.empty())
        EndElement();
    m_out.push_back('\n');
    // The text is moved out, so the writer is used up after this call.
    return std::move(m_out);
}

// Without a package cells are still checked, counted and formatted, but WriteBatch drops them and
// Save makes no file.
CWorkbook::CWorkbook() = default;

CWorkbook::CWorkbook(std::u16string_view path, Options options) : m_options(std::move(options))
{
    // A file that cannot be made does not stop the caller: cells are taken as usual, the batch
    // drops their bytes, and Save raises the failure.
    try {
        m_package = std::make_unique<ztk::CZipWriter>(path, qmt_clock::Now());
        m_package->AddEntry("[Content_Types].xml", kContentTypesPart);
        m_package->AddEntry("_rels/.rels", kPackageRelationshipsPart);
        m_package->AddEntry("xl/_rels/workbook.xml.rels", kWorkbookRelationshipsPart);
        m_package->AddEntry("xl/styles.xml", BuildStylesPart());
        m_package->AddEntry("xl/workbook.xml", BuildWorkbookPart(m_options.sheetName));
        // The sheet before the string table, as spreadsheet programs write
        // them: its cells are what fills the table.
        m_package->BeginEntry("xl/worksheets/sheet1.xml");
    } catch (...) {
        m_batch.Fail(std::current_exception());
    }
    // The head waits in the batch with the first rows. After a failure above it is dropped along
    // with them.
    std::string& out = m_batch.Bytes();
    out = kXmlDeclaration;
    out += "<worksheet xmlns=\"";
    out += kMainNamespace;
    out += "\" xmlns:r=\"";
    out += kRelationshipsNamespace;
    out += "\"><sheetData>";
}

CWorkbook::~CWorkbook() = default;

void CWorkbook::WriteBatch(std::string_view bytes)
{
    if (m_package)
        m_package->WriteEntry(bytes);
}

void CWorkbook::CheckPlace(std::int32_t row, std::int32_t column) const
{
    if (row < 1 || row > kMaxRow || column < 1 || column > kMaxColumn)
        throw std::out_of_range("A cell lies outside the worksheet.");
    // The same place twice is refused too. After B3, cells C3 and A4 may follow, but B3 and A3 may
    // not; gaps are fine. m_row is 0 before the first cell, so any valid place can start the
    // sheet.
    if (row < m_row || (row == m_row && column <= m_column))
        throw std::logic_error("A cell came after a later one: cells come row by row, column by column.");
}

// Leaves the <c> tag open after its reference, so that the caller can add the type and style and
// must close it.
void CWorkbook::StartCell(std::int32_t row, std::int32_t column)
{
    CheckPlace(row, column);
    std::string& out = m_batch.Bytes();
    // A row is closed only when a cell of another row comes. EndRow runs before the new row's tag
    // is added, so a batch that is full by rows ends between two rows.
    if (row != m_row) {
        if (m_row != 0) {
            out += "</row>";
            m_batch.EndRow([this](std::string_view bytes) { WriteBatch(bytes); });
        }
        m_row = row;
        m_column = 0;
        out += "<row r=\"";
        AppendInt(out, row);
        out += "\">";
    }
    // Saves a division loop for each cell of a filled row. The name is kept across rows, so a row
    // that begins elsewhere goes through GetColumnName.
    if (column == m_nameColumn + 1 && m_nameColumn > 0) {
        // The next column: its name counts on from the last one's.
        for (std::size_t i = m_columnName.size(); i-- > 0;) {
            // Counts like an odometer from the last letter: AZ turns its Z into A and its A into
            // B, giving BA.
            if (m_columnName[i] != 'Z') {
                ++m_columnName[i];
                break;
            }
            m_columnName[i] = 'A';
            // Every letter was a Z, so the name grows by one: ZZ becomes AAA.
            if (i == 0)
                m_columnName.insert(m_columnName.begin(), 'A');
        }
    } else if (column != m_nameColumn) {
        m_columnName = GetColumnName(column);
    }
    m_nameColumn = column;
    m_column = column;
    m_maxColumn = std::max(m_maxColumn, column);
    ++m_cellCount;
    out += "<c r=\"";
    out += m_columnName;
    AppendInt(out, row);
    out.push_back('"');
}

void CWorkbook::AddCell(const CCellBase& cell)
{
    StartCell(cell.m_row, cell.m_column);
    std::string& out = m_batch.Bytes();
    if (cell.m_kind == CellKindString)
        out += " t=\"s\"";
    if (cell.m_style >= 0) {
        out += " s=\"";
        AppendInt(out, cell.m_style);
        out.push_back('"');
    }
    // If the value turns out empty, the text is cut back to here and the element closed as <c
    // .../>. No flush may come between the two offsets, since it would empty the string they point
    // into.
    const std::size_t end = out.size();
    out += "><v>";
    const std::size_t value = out.size();
    cell.AppendValueText(out);
    if (out.size() == value) {
        out.resize(end);
        out += "/>";
    } else {
        out += "</v></c>";
    }
    // A wide row can pass the size limit long before it ends. Writing between cells keeps the
    // batch bounded.
    m_batch.FlushIfLarge([this](std::string_view bytes) { WriteBatch(bytes); });
}

std::int32_t CWorkbook::SharedStringIndex(std::u16string_view text)
{
    // Looked up before the limits are tested, so a full table still serves the texts it already
    // has.
    const auto found = m_sharedStringIndex.find(text);
    if (found != m_sharedStringIndex.end())
        return found->second;
    // The subtraction cannot wrap below zero because the units used are held to the limit first.
    // With a limit of 100 and 90 used, a text of 10 is taken and one of 11 refused. The -1 makes
    // AddString write the text into the cell itself.
    if (m_sharedStrings.size() >= m_options.maxSharedStrings ||
        text.size() > m_options.maxSharedStringUnits - std::min(m_sharedStringUnits, m_options.maxSharedStringUnits))
        return -1;
    // The size before the insertion is the new text's position, which BuildSharedStringsPart keeps
    // by writing the table in order.
    const auto index = static_cast<std::int32_t>(m_sharedStrings.size());
    // A deque keeps its texts in place: the index's keys look into them.
    m_sharedStringIndex.emplace(m_sharedStrings.emplace_back(text), index);
    m_sharedStringUnits += text.size();
    return index;
}

void CWorkbook::AddString(std::int32_t row, std::int32_t column, std::u16string_view text)
{
    const std::u16string_view cut = CutToCell(text);
    // The loss is logged but is no error: the cut text is written.
    if (cut.size() < text.size() && m_log) {
        m_log(u"xlsx: the text of cell " + [&] {
            const std::string reference = GetColumnName(column) + IntText(row);
            return std::u16string(reference.begin(), reference.end());
        }() + u" was cut to 32767 characters");
    }
    // The place is checked before the text is taken into the table.
    CheckPlace(row, column);
    const std::int32_t index = SharedStringIndex(cut);
    if (index >= 0) {
        AddCell(CCellString(row, column, index));
        return;
    }
    // The table has no room for this text, so it goes inline. The file grows, but the memory held
    // for texts stays within the limits.
    StartCell(row, column);
    std::string& out = m_batch.Bytes();
    out += " t=\"inlineStr\"><is>";
    AppendTextElement(out, cut);
    out += "</is></c>";
    m_batch.FlushIfLarge([this](std::string_view bytes) { WriteBatch(bytes); });
}

void CWorkbook::AddDate(std::int32_t row, std::int32_t column, std::int32_t day, std::int32_t month,
                        std::int32_t year)
{
    // Serials start in 1900. Earlier dates are written as text without padding, so 5 March 1850
    // becomes 1850-3-5.
    if (year >= 1900) {
        AddCell(CCellDate(row, column, GetDateSerial(day, month, year)));
        return;
    }
    const std::string text = IntText(year) + "-" + IntText(month) + "-" + IntText(day);
    AddString(row, column, std::u16string(text.begin(), text.end()));
}

std::string CWorkbook::BuildStylesPart()
{
    CXmlMemoryWriter xml;
    xml.StartElement("styleSheet");
    xml.Attribute("xmlns", kMainNamespace);
    // An element with attributes and no content, which EndElement closes as "/>".
    const auto empty = [&](const char* name, std::initializer_list<std::pair<const char*, const char*>> attributes) {
        xml.StartElement(name);
        for (const auto& [key, value] : attributes)
            xml.Attribute(key, value);
        xml.EndElement();
    };
    // The schema fixes the order of these sections, and the counts must match the elements
    // written.
    xml.StartElement("fonts");
    xml.Attribute("count", "1");
    xml.StartElement("font");
    empty("sz", {{"val", "11"}});
    empty("color", {{"theme", "1"}});
    empty("name", {{"val", "Calibri"}});
    empty("family", {{"val", "2"}});
    empty("scheme", {{"val", "minor"}});
    xml.EndElement();
    xml.EndElement();
    xml.StartElement("fills");
    xml.Attribute("count", "2");
    for (const char* pattern : {"none", "gray125"}) {
        xml.StartElement("fill");
        empty("patternFill", {{"patternType", pattern}});
        xml.EndElement();
    }
    xml.EndElement();
    xml.StartElement("borders");
    xml.Attribute("count", "1");
    xml.StartElement("border");
    for (const char* side : {"left", "right", "top", "bottom", "diagonal"})
        empty(side, {});
    xml.EndElement();
    xml.EndElement();
    xml.StartElement("cellStyleXfs");
    xml.Attribute("count", "1");
    empty("xf", {{"numFmtId", "0"}, {"fontId", "0"}, {"fillId", "0"}, {"borderId", "0"}});
    xml.EndElement();
    // A cell's s attribute is a position in this list, so moving an entry of kCellFormats changes
    // the look of the cells that use it.
    xml.StartElement("cellXfs");
    xml.Attribute("count", IntText(static_cast<std::int64_t>(std::size(kCellFormats))));
    for (const auto& [numberFormatId, applyNumberFormat] : kCellFormats) {
        xml.StartElement("xf");
        xml.Attribute("numFmtId", IntText(numberFormatId));
        xml.Attribute("fontId", "0");
        xml.Attribute("fillId", "0");
        xml.Attribute("borderId", "0");
        xml.Attribute("xfId", "0");
        if (applyNumberFormat >= 0)
            xml.Attribute("applyNumberFormat", IntText(applyNumberFormat));
        xml.EndElement();
    }
    xml.EndElement();
    xml.StartElement("cellStyles");
    xml.Attribute("count", "1");
    empty("cellStyle", {{"name", "Standard"}, {"xfId", "0"}, {"builtinId", "0"}});
    xml.EndElement();
    empty("dxfs", {{"count", "0"}});
    empty("tableStyles",
          {{"count", "0"}, {"defaultTableStyle", "TableStyleMedium9"}, {"defaultPivotStyle", "PivotStyleLight16"}});
    return xml.Finish();
}

std::string CWorkbook::BuildWorkbookPart(std::u16string_view sheetName)
{
    CXmlMemoryWriter xml;
    xml.StartElement("workbook");
    xml.Attribute("xmlns", kMainNamespace);
    xml.Attribute("xmlns:r", kRelationshipsNamespace);
    xml.StartElement("sheets");
    xml.StartElement("sheet");
    // The name is made valid here, so a caller may pass any text, even an empty one.
    xml.Attribute("name", MakeValidSheetName(sheetName));
    xml.Attribute("sheetId", "1");
    xml.Attribute("r:id", "rId1");
    return xml.Finish();
}

std::string CWorkbook::BuildSharedStringsPart() const
{
    std::string out = kXmlDeclaration;
    out += "<sst xmlns=\"";
    out += kMainNamespace;
    out += "\" count=\"";
    AppendInt(out, static_cast<std::int64_t>(m_sharedStrings.size()));
    out += "\" uniqueCount=\"";
    AppendInt(out, static_cast<std::int64_t>(m_sharedStrings.size()));
    out.push_back('"');
    // Even an empty table is written, because the content types and the workbook relationships
    // name the part.
    if (m_sharedStrings.empty()) {
        out += "/>\n";
        return out;
    }
    out.push_back('>');
    // The position of each <si> is the index the cells refer to, so the order must stay that of
    // insertion.
    for (const std::u16string& text : m_sharedStrings) {
        out += "<si>";
        AppendTextElement(out, text);
        out += "</si>";
    }
    out += "</sst>\n";
    return out;
}

void CWorkbook::Save()
{
    std::string& out = m_batch.Bytes();
    // StartCell closes a row only when another begins, so the last one is closed here. A sheet
    // without cells has none to close.
    if (m_row != 0)
        out += "</row>";
    out += "</sheetData></worksheet>\n";
    m_batch.Flush([this](std::string_view bytes) { WriteBatch(bytes); });
    // Raised before the package is touched again, so an incomplete one is never finished.
    m_batch.RethrowFailure();
    if (!m_package)
        return;
    // The sheet's entry must end before another is added. The string table can follow only now,
    // when no more cells can add to it.
    m_package->EndEntry();
    m_package->AddEntry("xl/sharedStrings.xml", BuildSharedStringsPart());
    m_package->Finish();
}

} // namespace qmt_excel
