#include "Workbook.h"

#include <CentralDirectoryFileHeader.h>
#include <Clock.h>
#include <Compression.h>
#include <DayNumber.h>
#include <EndOfCentralDirectoryRecord.h>
#include <FileToolkit.h>
#include <LocalFileHeader.h>
#include <Unicode.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <stdexcept>
#include <zlib.h>

namespace qmt_excel {

namespace {

constexpr const char* kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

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

constexpr const char* kPackageRelationshipsPart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
    "\t<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/>\n"
    "</Relationships>\n";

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
std::string GeneralText(double value, int digits)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    return std::string(buffer, result.ptr);
}

void AppendEscape(std::string& out, char16_t c)
{
    static const char digits[] = "0123456789ABCDEF";
    out += "_x";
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

// The text cut to what one cell holds, never inside a surrogate pair.
std::u16string_view CutToCell(std::u16string_view text)
{
    if (text.size() <= kMaxCellTextLength)
        return text;
    std::size_t length = kMaxCellTextLength;
    if (text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF)
        --length;
    return text.substr(0, length);
}

// The MS-DOS date and time of the current UTC moment.
void GetDosDateTime(std::uint16_t& date, std::uint16_t& time)
{
    const std::time_t now = qmt_clock::Now();
    std::tm utc{};
    if (gmtime_r(&now, &utc) == nullptr || utc.tm_year < 80) {
        date = (1 << 5) | 1; // 1980-01-01
        time = 0;
        return;
    }
    date = static_cast<std::uint16_t>(((utc.tm_year - 80) << 9) | ((utc.tm_mon + 1) << 5) | utc.tm_mday);
    time = static_cast<std::uint16_t>((utc.tm_hour << 11) | (utc.tm_min << 5) | (utc.tm_sec / 2));
}

// Appends one compressed entry at `offset` of the archive and fills its
// central header; the offset of the next entry.
std::uint32_t WriteZipEntry(std::string& archive, const char* name, const std::string& data,
                            ztk::CCentralDirectoryFileHeader& central, std::uint32_t offset)
{
    std::uint16_t date = 0;
    std::uint16_t time = 0;
    GetDosDateTime(date, time);
    const std::vector<std::uint8_t> compressed = ztk::CompressData(data.data(), data.size());
    if (compressed.empty())
        throw std::runtime_error(std::string("The workbook part ") + name + " could not be compressed.");
    const std::uint32_t crc = static_cast<std::uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));

    ztk::CLocalFileHeader local;
    local.lastModificationTime = time;
    local.lastModificationDate = date;
    local.crc32 = crc;
    local.compressedSize = static_cast<std::uint32_t>(compressed.size());
    local.uncompressedSize = static_cast<std::uint32_t>(data.size());
    local.fileName.assign(name, name + std::char_traits<char>::length(name));
    const std::vector<std::uint8_t> header = local.ToBytes();
    archive.append(reinterpret_cast<const char*>(header.data()), header.size());
    archive.append(reinterpret_cast<const char*>(compressed.data()), compressed.size());

    central.lastModificationTime = time;
    central.lastModificationDate = date;
    central.crc32 = crc;
    central.compressedSize = local.compressedSize;
    central.uncompressedSize = local.uncompressedSize;
    central.fileName = local.fileName;
    central.localHeaderOffset = offset;

    const std::uint64_t next = std::uint64_t(offset) + header.size() + compressed.size();
    if (next > 0xFFFFFFFFull)
        throw std::runtime_error("The workbook is too large for a zip archive.");
    return static_cast<std::uint32_t>(next);
}

} // namespace

std::string CCellInteger::GetValueText() const
{
    return IntText(m_value);
}

std::string CCellDouble::GetValueText() const
{
    if (!std::isfinite(m_value))
        return {};
    const int digits = m_precision > 0 ? std::min(m_precision, 17) : (m_precision == 0 ? 1 : 6);
    return GeneralText(m_value, digits);
}

std::string CCellString::GetValueText() const
{
    return IntText(m_index);
}

std::string CCellDate::GetValueText() const
{
    return IntText(m_serial);
}

std::string CCellTime::GetValueText() const
{
    const std::int64_t seconds = (std::int64_t(m_minutes) * 60 + m_seconds) % 86400;
    return GeneralText(double(seconds < 0 ? seconds + 86400 : seconds) / 86400.0, 17);
}

std::string GetColumnName(std::int32_t column)
{
    std::string name;
    for (std::int64_t n = column; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    return name;
}

std::int32_t GetDateSerial(std::int32_t day, std::int32_t month, std::int32_t year)
{
    const std::int64_t serial = std::int64_t(DateToDayNumber(static_cast<std::uint32_t>(month),
                                                             static_cast<std::uint32_t>(day),
                                                             static_cast<std::uint32_t>(year))) -
                                2415020;
    return static_cast<std::int32_t>(serial > 59 ? serial + 1 : serial);
}

std::u16string MakeValidSheetName(std::u16string_view name)
{
    std::u16string valid(name);
    for (char16_t& c : valid) {
        if (c < 0x20 || c == 0x7F || std::u16string_view(u"[]:*?/\\").find(c) != std::u16string_view::npos)
            c = u'_';
    }
    if (valid.size() > kMaxSheetNameLength) {
        std::size_t length = kMaxSheetNameLength;
        if (valid[length - 1] >= 0xD800 && valid[length - 1] <= 0xDBFF)
            --length;
        valid.resize(length);
    }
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
        const bool literalEscape = c == u'_' && StartsEscapeSequence(text, i);
        const bool pairedHigh = c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                                text[i + 1] <= 0xDFFF;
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
    flush(text.size());
}

CXmlMemoryWriter::CXmlMemoryWriter(bool standalone)
{
    m_out = standalone ? "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
}

void CXmlMemoryWriter::CloseStartTag()
{
    if (m_startTagOpen) {
        m_out.push_back('>');
        m_startTagOpen = false;
    }
}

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
    while (!m_open.empty())
        EndElement();
    m_out.push_back('\n');
    return std::move(m_out);
}

CWorkbook::CWorkbook()
{
    m_properties["sheet-name"] = u"Sheet1";
    const std::int32_t formats[4][2] = {{0, -1}, {2, 1}, {14, 1}, {20, 1}};
    for (const auto& format : formats) {
        auto style = std::make_unique<CStyle>();
        style->numberFormatId = format[0];
        style->applyNumberFormat = format[1];
        m_styles.push_back(std::move(style));
    }
}

CWorkbook::~CWorkbook() = default;

void CWorkbook::AddCell(std::unique_ptr<CCellBase> cell)
{
    if (!cell)
        return;
    if (cell->m_row < 1 || cell->m_row > kMaxRow || cell->m_column < 1 || cell->m_column > kMaxColumn)
        throw std::out_of_range("A cell lies outside the worksheet.");
    m_maxColumn = std::max(m_maxColumn, cell->m_column);
    const auto before = [](const std::unique_ptr<CCellBase>& a, const CCellBase& b) {
        return a->m_row != b.m_row ? a->m_row < b.m_row : a->m_column < b.m_column;
    };
    if (m_cells.empty() || before(m_cells.back(), *cell)) {
        m_cells.push_back(std::move(cell));
        return;
    }
    const auto at = std::lower_bound(m_cells.begin(), m_cells.end(), *cell, before);
    if (at != m_cells.end() && (*at)->m_row == cell->m_row && (*at)->m_column == cell->m_column)
        *at = std::move(cell);
    else
        m_cells.insert(at, std::move(cell));
}

void CWorkbook::AddString(std::int32_t row, std::int32_t column, std::u16string_view text)
{
    const std::u16string_view cut = CutToCell(text);
    if (cut.size() < text.size() && m_log) {
        m_log(u"xlsx: the text of cell " + [&] {
            const std::string reference = GetColumnName(column) + IntText(row);
            return std::u16string(reference.begin(), reference.end());
        }() + u" was cut to 32767 characters");
    }
    std::u16string key(cut);
    auto found = m_sharedStringIndex.find(key);
    std::int32_t index = 0;
    if (found != m_sharedStringIndex.end()) {
        index = found->second;
    } else {
        index = static_cast<std::int32_t>(m_sharedStrings.size());
        m_sharedStrings.push_back(key);
        m_sharedStringIndex.emplace(std::move(key), index);
    }
    AddCell(std::make_unique<CCellString>(row, column, index));
}

void CWorkbook::AddDate(std::int32_t row, std::int32_t column, std::int32_t day, std::int32_t month,
                        std::int32_t year)
{
    if (year >= 1900) {
        AddCell(std::make_unique<CCellDate>(row, column, GetDateSerial(day, month, year)));
        return;
    }
    const std::string text = IntText(year) + "-" + IntText(month) + "-" + IntText(day);
    AddString(row, column, std::u16string(text.begin(), text.end()));
}

const CCellBase* CWorkbook::FindCell(std::int32_t row, std::int32_t column) const
{
    const auto at = std::lower_bound(m_cells.begin(), m_cells.end(), std::make_pair(row, column),
                                     [](const std::unique_ptr<CCellBase>& a, const std::pair<int, int>& b) {
                                         return a->m_row != b.first ? a->m_row < b.first : a->m_column < b.second;
                                     });
    return at != m_cells.end() && (*at)->m_row == row && (*at)->m_column == column ? at->get() : nullptr;
}

std::string CWorkbook::BuildStylesPart() const
{
    CXmlMemoryWriter xml;
    xml.StartElement("styleSheet");
    xml.Attribute("xmlns", kMainNamespace);
    const auto empty = [&](const char* name, std::initializer_list<std::pair<const char*, const char*>> attributes) {
        xml.StartElement(name);
        for (const auto& [key, value] : attributes)
            xml.Attribute(key, value);
        xml.EndElement();
    };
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
    xml.StartElement("cellXfs");
    xml.Attribute("count", IntText(static_cast<std::int64_t>(m_styles.size())));
    for (const auto& style : m_styles) {
        xml.StartElement("xf");
        xml.Attribute("numFmtId", IntText(style->numberFormatId));
        xml.Attribute("fontId", "0");
        xml.Attribute("fillId", "0");
        xml.Attribute("borderId", "0");
        xml.Attribute("xfId", "0");
        if (style->applyNumberFormat >= 0)
            xml.Attribute("applyNumberFormat", IntText(style->applyNumberFormat));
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

std::string CWorkbook::BuildWorkbookPart() const
{
    CXmlMemoryWriter xml;
    xml.StartElement("workbook");
    xml.Attribute("xmlns", kMainNamespace);
    xml.Attribute("xmlns:r", kRelationshipsNamespace);
    xml.StartElement("sheets");
    xml.StartElement("sheet");
    xml.Attribute("name", MakeValidSheetName(GetSheetName()));
    xml.Attribute("sheetId", "1");
    xml.Attribute("r:id", "rId1");
    return xml.Finish();
}

std::string CWorkbook::BuildSharedStringsPart() const
{
    CXmlMemoryWriter xml;
    xml.StartElement("sst");
    xml.Attribute("xmlns", kMainNamespace);
    const std::string count = IntText(static_cast<std::int64_t>(m_sharedStrings.size()));
    xml.Attribute("count", count);
    xml.Attribute("uniqueCount", count);
    for (const std::u16string& text : m_sharedStrings) {
        xml.StartElement("si");
        xml.StartElement("t");
        if (!text.empty() && (IsBlank(text.front()) || IsBlank(text.back())))
            xml.Attribute("xml:space", "preserve");
        xml.Text(text);
        xml.EndElement();
        xml.EndElement();
    }
    return xml.Finish();
}

std::string CWorkbook::BuildSheetPart() const
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"";
    out += kMainNamespace;
    out += "\" xmlns:r=\"";
    out += kRelationshipsNamespace;
    out += "\"><sheetData>";
    out.reserve(out.size() + m_cells.size() * 32);
    std::int32_t row = 0;
    std::int32_t nameColumn = 0;
    std::string columnName;
    for (const auto& cell : m_cells) {
        if (cell->m_row != row) {
            if (row != 0)
                out += "</row>";
            row = cell->m_row;
            out += "<row r=\"";
            AppendInt(out, row);
            out += "\">";
        }
        if (cell->m_column != nameColumn) {
            nameColumn = cell->m_column;
            columnName = GetColumnName(nameColumn);
        }
        out += "<c r=\"";
        out += columnName;
        AppendInt(out, row);
        out.push_back('"');
        if (cell->m_kind == CellKindString)
            out += " t=\"s\"";
        if (cell->m_style >= 0) {
            out += " s=\"";
            AppendInt(out, cell->m_style);
            out.push_back('"');
        }
        const std::string value = cell->GetValueText();
        if (value.empty()) {
            out += "/>";
        } else {
            out += "><v>";
            out += value;
            out += "</v></c>";
        }
    }
    if (row != 0)
        out += "</row>";
    out += "</sheetData></worksheet>\n";
    return out;
}

std::string CWorkbook::BuildPackage() const
{
    const std::pair<const char*, std::string> parts[] = {
        {"[Content_Types].xml", kContentTypesPart},
        {"_rels/.rels", kPackageRelationshipsPart},
        {"xl/_rels/workbook.xml.rels", kWorkbookRelationshipsPart},
        {"xl/styles.xml", BuildStylesPart()},
        {"xl/workbook.xml", BuildWorkbookPart()},
        {"xl/sharedStrings.xml", BuildSharedStringsPart()},
        {"xl/worksheets/sheet1.xml", BuildSheetPart()},
    };
    std::string archive;
    std::vector<ztk::CCentralDirectoryFileHeader> centrals(std::size(parts));
    std::uint32_t offset = 0;
    for (std::size_t i = 0; i < std::size(parts); ++i)
        offset = WriteZipEntry(archive, parts[i].first, parts[i].second, centrals[i], offset);
    const std::size_t directoryStart = archive.size();
    for (const auto& central : centrals) {
        const std::vector<std::uint8_t> bytes = central.ToBytes();
        archive.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    ztk::CEndOfCentralDirectoryRecord end;
    end.centralDirectoryRecordsOnThisDisk = static_cast<std::uint16_t>(centrals.size());
    end.totalCentralDirectoryRecords = static_cast<std::uint16_t>(centrals.size());
    end.centralDirectorySize = static_cast<std::uint32_t>(archive.size() - directoryStart);
    end.centralDirectoryOffset = offset;
    const std::vector<std::uint8_t> bytes = end.ToBytes();
    archive.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return archive;
}

void CWorkbook::Save(const std::u16string& path) const
{
    ftk::WriteFileBytes(path, BuildPackage());
}

} // namespace qmt_excel
