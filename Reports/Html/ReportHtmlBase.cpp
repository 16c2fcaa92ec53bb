/*
 * Supplies what the HTML reports share: settings, document head, captions, footer, file names,
 * encoding and the writing of pages. A report passes callbacks to WriteEmployeePages, which opens
 * a CHtmlPageWriter per page; the text gathers there and goes out through EncodePage to a file
 * that Finish commits. Methods that make tables can note a style sheet in m_usedStyleSheets, and
 * FormatHead collects these, so content has to be made before the head. Files that can't be
 * written are remembered and raised at the end by WriteFiles, while other failures end the run at
 * once.
 */
#include "ReportHtmlBase.h"

#include "ReportEntry.h"

#include <DayNumber.h>
#include <FileToolkit.h>
#include <InsertTemplate.h>
#include <NumberText.h>
#include <StringToolkit.h>
#include <Unicode.h>
#include <qmt_data_employees.h>
#include <qmt_settings.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace qmt_reports {

// The ids here are those that FormatExtraText and FormatFooter put on their divs; renaming one
// side drops the style.
const char16_t* const CReportHtmlBase::kBaseStyleSheet =
    u"#extratext{ margin-top: 1em; border: medium double #808080; padding:5px; }\n#footer{ margin-top: 1em; "
    u"border-top: 1px solid #808080; font-size: small; }";
// `td + td` matches a cell that follows another, so the values are bold and the labels aren't. A
// row class of "unhighlighted", given through rowClasses, takes that back.
const char16_t* const CReportHtmlBase::kCaptionStyleSheet =
    u"table.caption {border-collapse: collapse; margin-bottom: 1em; }\ntable.caption td + td {font-weight: bold; "
    u"padding-left: 1ch; }\ntable.caption tr.unhighlighted td {font-weight: normal;}";
const char16_t* const CReportHtmlBase::kDataStyleSheet =
    u"table.data { border-collapse: collapse; }\ntable.data th, table.data td{ border: 1px solid black; padding: "
    u"5px; vertical-align: top;}\ntable.data tr:last-child th {border-bottom: 2px solid #000000;}";
// Pairs with the classes set by the list tables: subheading and amount rows, rules and indented
// cells. In a head of several rows, `tr:last-child th` draws the line under the last one.
const char16_t* const CReportHtmlBase::kListStyleSheet =
    u"table.list{ border-collapse: collapse; margin-bottom: 1em; }\ntable.list th, table.list td{ padding-top: "
    u"5px; padding-left: 10px; padding-right: 10px; vertical-align: top;}\ntable.list th.indented, table.list "
    u"td.indented {padding-left: 5ch;}\ntable.list tr:last-child th {border-bottom: 2px solid #000000;}\ntable.list "
    u"tbody tr:hover {background-color: #cccccc;}\ntable.list tbody tr.subheading td {font-weight: bold; "
    u"padding-top: 2em; border-bottom: 1px solid #000000;}\ntable.list tr.amount td {font-weight: bold; "
    u"text-align: right;}\nhr.amount {height: 0; border: 0; border-top: 1px solid #000000;}\nhr.indented "
    u"{margin-left: 5ch;}\ndiv.total-amount {font-weight: bold; margin-bottom: 1em;}";
const char16_t* const CReportHtmlBase::kStatisticsStyleSheet =
    u"table.statistics{ border-collapse: collapse; margin-bottom: 1em; }\ntable.statistics th, table.statistics "
    u"td{ padding-top: 5px; padding-left: 10px; padding-right: 10px; vertical-align: top; border: 1px "
    u"solid;}\ntable.statistics tr:last-child th {border-bottom: 2px solid #000000;}\ntable.statistics "
    u"tr.total-amount td {font-weight: bold;}\ntable.statistics td.amount {font-weight: bold; text-align: "
    u"right;}\ntable.statistics td.period {text-align: center; background-color: #eeeeee;}\ntable.statistics "
    u"td.total-period {font-weight: bold;}\ntable.statistics tbody tr:hover {background-color: "
    u"#cccccc;}\ndiv.total-amount {font-weight: bold; margin-bottom: 1em;}";
const char16_t* const CReportHtmlBase::kStaffStyleSheet =
    u"table.staff{ border-collapse: collapse; margin-bottom: 2em; }\ntable.staff th, table.staff td{ border: 1px "
    u"solid black; padding: 5px; }";

namespace {

std::filesystem::path ToPath(const std::u16string& text)
{
    return std::filesystem::path(qmt_unicode_lib::WideToUtf8(text, false));
}

std::u16string FromPath(const std::filesystem::path& path)
{
    return qmt_unicode_lib::Utf8ToWide(path.string());
}

const char16_t* Text(const char16_t* text)
{
    return text ? text : u"";
}

} // namespace

bool IsFileNamePart(std::u16string_view text)
{
    // The length of 4 is given so that the final NUL counts as a character to look for. "a.b"
    // passes, "a..b" and "a/b" don't; an empty text passes.
    return text.find_first_of(std::u16string_view(u"/\\:\0", 4)) == std::u16string_view::npos &&
           text.find(u"..") == std::u16string_view::npos;
}

std::u16string ReadFileNamePart(qmt_settings::ISettings* settings, const char* key, const std::u16string& fallback)
{
    if (settings == nullptr)
        return fallback;
    const char16_t* text = settings->GetSetting(key, true)->GetString(fallback.c_str());
    // The result is used in building a path, so a separator or ".." in the setting leads to the
    // fallback instead of moving the file to another folder.
    if (text == nullptr || !IsFileNamePart(text))
        return fallback;
    return text;
}

std::u16string SanitizeStyleSheet(std::u16string_view css)
{
    std::u16string out;
    out.reserve(css.size());
    for (std::size_t i = 0; i < css.size(); ++i) {
        out += css[i];
        // The backslash between the two characters keeps the text from closing the style element
        // early, and within a CSS string the escaped slash still reads as a slash. A `<` at the
        // very end is copied as it is.
        if (css[i] == u'<' && i + 1 < css.size() && css[i + 1] == u'/')
            out += u'\\';
    }
    return out;
}

CReportHtmlBase::CReportHtmlBase(qmt_settings::ISettings* settings, qmt_app_api::IResourceModule* resources,
                                 const ReportResourceIds* ids)
    : CReportOutputBase(settings, resources, ids)
{
    if (ids)
        m_htmlIds = ids->htmlStrings;
    // m_htmlIds comes first, because LoadSettings starts by loading the footer format through it.
    LoadSettings();
}

CReportHtmlBase::CReportHtmlBase(CReportsApp& app) : CReportOutputBase(app)
{
    m_htmlIds = app.GetResourceIds().htmlStrings;
    LoadSettings();
}

std::u16string CReportHtmlBase::LoadHtmlString(int index) const
{
    return LoadResourceString(m_htmlIds[index]);
}

void CReportHtmlBase::LoadSettings()
{
    // The resource string is the footer format's default; it is loaded before the return below so
    // that it also holds without settings.
    m_footerFormat = LoadHtmlString(0);
    qmt_settings::ISettings* settings = GetOutputSettings();
    if (settings == nullptr)
        return;
    auto text = [&](const char* key, std::u16string& value) {
        // The current value is passed as the fallback, so the members' initial values serve as
        // defaults; a null text becomes empty.
        value = Text(settings->GetSetting(key, true)->GetString(value.c_str()));
    };
    auto number = [&](const char* key, int& value) { value = settings->GetSetting(key, true)->GetInt(value); };
    auto flag = [&](const char* key, bool& value) { value = settings->GetSetting(key, true)->GetBool(value); };
    text("ReportsHtmlPath", m_htmlPath);
    text("ReportsHtmlDoctype", m_doctype);
    number("ReportsHtmlMetaCodepage", m_codePage);
    text("ReportsHtmlMetaCharset", m_charset);
    text("ReportsHtmlMetaCSS", m_baseCss);
    text("ReportsHtmlMetaExCSS", m_extraCss);
    text("ReportsHtmlMetaCssLink", m_cssLink);
    flag("ReportsHtmlMetaViewport", m_viewport);
    text("ReportsHtmlMetaEmptyTitleReplacement", m_emptyTitleReplacement);
    text("ReportsHtmlMetaEx", m_extraHeadLines);
    flag("ReportsHtmlFooter", m_footer);
    text("ReportsHtmlFormatFooterText", m_footerFormat);
    text("ReportsHtmlCaptionTableCSS", m_captionTableCss);
    text("ReportsHtmlDataTableCSS", m_dataTableCss);
    text("ReportsHtmlListTableCSS", m_listTableCss);
    text("ReportsHtmlStatisticsTableCSS", m_statisticsTableCss);
    text("ReportsHtmlEmployeeLinkTableCSS", m_staffTableCss);
    m_imageFileExtension = ReadFileNamePart(settings, "ReportsHtmlImageFileExtension", m_imageFileExtension);
    number("ReportPlanHtmlLegendImageMaxSize", m_legendImageMaxSize);
    text("ReportPlanHtmlLegendItemImageNotAvailableText", m_legendItemNotAvailableText);
    flag("ReportsHtmlPretty", m_pretty);
    flag("ReportsHtmlShowExtraText", m_showExtraText);
    flag("ReportsHtmlListReportsShowActiveFilterInCaption", m_listReportsShowActiveFilter);
}

std::u16string CReportHtmlBase::FormatDocument(const std::u16string& title, const std::u16string& body)
{
    // `body` must be finished by now: the head takes its style sheets from what was noted while
    // the body was made.
    return FormatDocumentStart(title) + body + kDocumentEnd;
}

std::u16string CReportHtmlBase::FormatDocumentStart(const std::u16string& title)
{
    return m_doctype + u"\n<html>\n" + FormatHead(title) + u"\n<body>\n";
}

std::u16string CReportHtmlBase::FormatHead(const std::u16string& title)
{
    std::u16string out = u"<head>\n";
    // The charset named here and m_codePage, which EncodePage follows, are separate settings; they
    // have to agree or the browser decodes the page wrongly.
    out += u"<meta http-equiv=\"content-type\" content=\"text/html; charset=" + htk::EscapeText(m_charset) + u"\">\n";
    out += u"<title>" + htk::EscapeText(title.empty() ? m_emptyTitleReplacement : title) + u"</title>\n";
    if (m_viewport)
        out += u"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n";
    if (!m_cssLink.empty())
        out += u"<link rel=\"stylesheet\" type=\"text/css\" href=\"" + htk::EscapeText(m_cssLink) + u"\">\n";
    std::u16string style = m_baseCss;
    if (!m_extraCss.empty())
        style += u"\n" + m_extraCss;
    // The set drops repeats and sorts the sheets, so ten tables of one kind add their rules once.
    // The order of use doesn't matter, which lets Finish compare two heads, but a sheet can't rely
    // on following another.
    std::set<std::u16string> sheets(m_usedStyleSheets.begin(), m_usedStyleSheets.end());
    if (!m_reportStyleSheet.empty())
        sheets.insert(m_reportStyleSheet);
    for (const std::u16string& sheet : sheets)
        if (!sheet.empty())
            style += u"\n" + sheet;
    out += u"<style>\n" + SanitizeStyleSheet(style) + u"\n</style>\n";
    if (!m_extraHeadLines.empty()) {
        std::vector<std::u16string> lines;
        // U+E000, a private-use character, separates the lines. They are written unescaped, as
        // markup, sorted and with repeats dropped, so their order in the setting is lost.
        stk::SplitString(lines, m_extraHeadLines, u'\xE000');
        const std::set<std::u16string> sorted(lines.begin(), lines.end());
        for (const std::u16string& line : sorted)
            out += line + u"\n";
    }
    out += u"</head>";
    return out;
}

std::u16string CReportHtmlBase::FormatCaptionTable(const HtmlCaptionLines& lines,
                                                   const std::map<int, std::u16string>& rowClasses)
{
    if (lines.empty())
        return {};
    m_usedStyleSheets.push_back(m_captionTableCss);
    htk::CHtmlTable table;
    table.AddClass(u"caption");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        htk::CHtmlTableRow* row = table.body.AddRow();
        if (const auto found = rowClasses.find(static_cast<int>(i)); found != rowClasses.end())
            row->AddClass(found->second);
        row->AddCell(htk::EscapeMultilineText(lines[i].first));
        row->AddCell(htk::EscapeMultilineText(lines[i].second));
    }
    return table.ToString(m_pretty);
}

std::u16string CReportHtmlBase::FormatExtraText(const std::u16string& text) const
{
    if (!m_showExtraText || text.empty())
        return {};
    return u"<div id = \"extratext\">\n" + htk::EscapeMultilineText(text) + u"\n</div>\n";
}

std::u16string CReportHtmlBase::FormatFooter() const
{
    // The inserts are today's date and the time, in that order. Escaping comes after the
    // expansion, so markup in the format is shown as text.
    const std::optional<std::u16string> text = qmt_toolkit::ExpandMessageTemplate(
        m_footerFormat, {FormatDate(GetToday(), GetDateFormat().c_str()), GetNow().Format(GetTimeFormat().c_str())});
    // A footer format that names inserts nobody supplies ends the run.
    if (!text)
        throw CReportsException(qmt_app_api::ReportResultUnexpectedFailure);
    return u"<div id = \"footer\">\n" + htk::EscapeMultilineText(*text) + u"\n</div>\n";
}

std::u16string CReportHtmlBase::FormatStaffCaption(const std::vector<qmt_data::IEmployee*>& employees, bool sameFile,
                                                   bool summaryRow)
{
    if (employees.size() < 2)
        return {};
    htk::CHtmlHeading heading(2);
    heading.text = htk::EscapeMultilineText(LoadHtmlString(4));
    std::u16string out = heading.ToString(m_pretty) + u"\n";
    m_usedStyleSheets.push_back(m_staffTableCss);
    htk::CHtmlTable table;
    table.AddClass(u"staff");
    htk::CHtmlTableRow* head = table.head.AddRow();
    for (int index : {1, 2, 3})
        head->AddCell(htk::EscapeMultilineText(LoadHtmlString(index)));
    int n = 1;
    for (qmt_data::IEmployee* employee : employees) {
        htk::CHtmlTableRow* row = table.body.AddRow();
        htk::CHtmlTableCell* name = row->AddCell(htk::EscapeMultilineText(Text(employee->GetLastname())));
        row->AddCell(htk::EscapeMultilineText(Text(employee->GetFirstname())));
        row->AddCell(htk::EscapeMultilineText(Text(employee->GetPersonnelNumber())));
        // Numbered from 1 in list order, the same as WriteEmployeePages names its files. The
        // summary link takes the next number: with 5 employees the links run from 1 to 5 and the
        // summary gets 6.
        name->SetLink(MakeEmployeeLink(n++, sameFile));
    }
    if (summaryRow) {
        htk::CHtmlTableCell* cell = table.body.AddRow()->AddCell(htk::EscapeMultilineText(LoadCaptionString(10)));
        cell->colspan = 3;
        cell->SetLink(MakeEmployeeLink(static_cast<int>(employees.size()) + 1, sameFile));
    }
    out += table.ToString(m_pretty) + u"\n";
    return out;
}

std::u16string CReportHtmlBase::FormatEmployeeCaption(const std::u16string& name,
                                                      const std::u16string& personnelNumber, int anchorIndex) const
{
    htk::CHtmlTable table;
    table.AddClass(u"employee-caption");
    // A negative index leaves the id out. Index 3 gives "id3", the target of the "#id3" that
    // MakeEmployeeLink returns for the same file.
    if (anchorIndex >= 0)
        table.SetId(u"id" + stk::FormatInteger(anchorIndex));
    htk::CHtmlTableRow* first = table.body.AddRow();
    first->AddCell(htk::EscapeMultilineText(LoadCaptionString(4)) + u":");
    first->AddCell(htk::EscapeMultilineText(name))->SetBold();
    htk::CHtmlTableRow* second = table.body.AddRow();
    second->AddCell(htk::EscapeMultilineText(LoadCaptionString(5)) + u":");
    second->AddCell(htk::EscapeMultilineText(personnelNumber));
    return table.ToString(m_pretty);
}

std::u16string CReportHtmlBase::MakeEmployeeLink(int index, bool sameFile) const
{
    if (sameFile)
        return u"#id" + stk::FormatInteger(index);
    return htk::EncodeUrlPath(MakeIndexedFileName(index, false));
}

std::u16string CReportHtmlBase::MakeIndexedFileName(int index, bool withFolder) const
{
    // With a path of "out/list.html", index 3 gives "list-3.html", or "out/list-3.html" with the
    // folder. The extension brings its own dot, so a path without one gives "list-3".
    const std::filesystem::path path = ToPath(m_htmlPath);
    const std::u16string name =
        FromPath(path.stem()) + u"-" + stk::FormatInteger(index) + FromPath(path.extension());
    if (!withFolder)
        return name;
    return FromPath(path.parent_path() / ToPath(name));
}

std::u16string CReportHtmlBase::MakeImageFileName(const std::u16string& htmlPath, const std::u16string& suffix) const
{
    const std::filesystem::path path = ToPath(htmlPath);
    // The dot is added here, so the extension setting has none: "out/plan.html", suffix "-a" and
    // "png" give "out/plan-a.png".
    return FromPath(path.parent_path() / ToPath(FromPath(path.stem()) + suffix + u"." + m_imageFileExtension));
}

std::u16string CReportHtmlBase::FormatNoDataDiv(int stringId) const
{
    return FormatNoDataText(LoadResourceString(stringId));
}

std::u16string CReportHtmlBase::FormatNoDataText(const std::u16string& text) const
{
    htk::CHtmlDiv div;
    div.AddClass(u"no-data");
    div.text = htk::EscapeMultilineText(text);
    return div.ToString(m_pretty);
}

void CReportHtmlBase::FillDataTable(htk::CHtmlTable& table, const std::vector<std::u16string>& titles,
                                    const std::vector<std::vector<std::u16string>>& rows,
                                    const std::vector<int>& alignments)
{
    table.AddClass(u"data");
    m_usedStyleSheets.push_back(m_dataTableCss);
    htk::CHtmlTableRow* head = table.head.AddRow();
    for (const std::u16string& title : titles)
        head->AddCell(htk::EscapeMultilineText(title));
    for (const auto& cells : rows) {
        htk::CHtmlTableRow* row = table.body.AddRow();
        for (const std::u16string& text : cells)
            row->AddCell(htk::EscapeMultilineText(text));
    }
    // 0 becomes 1 (left), 2 becomes 3 (right) and any other number 2 (centre). Columns beyond the
    // list aren't touched.
    for (std::size_t i = 0; i < alignments.size(); ++i)
        table.SetColumnTextAlign(static_cast<int>(i), alignments[i] == 0 ? 1 : alignments[i] == 2 ? 3 : 2);
}

htk::CHtmlTableRow* CReportHtmlBase::AddSpanningRow(htk::CHtmlTablePart& part) const
{
    // Counted before the new row is added, from the first row as the measure for the whole part.
    // Cells spanning 2 and 3 columns give a row spanning 5.
    int span = 0;
    if (!part.Rows().empty())
        for (const htk::CHtmlTableCell& cell : part.Rows().front().Cells())
            span += cell.colspan;
    htk::CHtmlTableRow* row = part.AddRow();
    row->AddCell()->colspan = span;
    return row;
}

void CReportHtmlBase::CheckOutputPath() const
{
    if (m_htmlPath.empty())
        throw CReportsException(qmt_app_api::ReportResultNoOutputPath);
}

std::string CReportHtmlBase::EncodePage(std::u16string_view page) const
{
    std::string bytes;
    // 65001 is UTF-8, 1200 UTF-16 with the low byte first and 1201 with the high byte first: the
    // euro sign, 0x20AC, becomes AC 20 or 20 AC. No byte order mark is added; as pages can arrive
    // in parts, one put in here would be repeated within the file.
    if (m_codePage == 65001) {
        bytes = qmt_unicode_lib::WideToUtf8(page, false);
    } else if (m_codePage == 1200 || m_codePage == 1201) {
        bytes.reserve(page.size() * 2);
        for (char16_t unit : page) {
            const char low = static_cast<char>(unit & 0xFF);
            const char high = static_cast<char>(unit >> 8);
            bytes += m_codePage == 1200 ? low : high;
            bytes += m_codePage == 1200 ? high : low;
        }
    } else {
        std::size_t count = 0;
        const std::unique_ptr<char[]> converted =
            WideToCodePage(page, static_cast<std::uint32_t>(m_codePage), count);
        if (converted)
            bytes.assign(converted.get(), count);
    }
    // Text that yields no bytes means the conversion failed; an empty page is no failure.
    if (bytes.empty() && !page.empty())
        throw CReportsException(qmt_app_api::ReportResultUnexpectedFailure);
    return bytes;
}

void CReportHtmlBase::WriteFiles()
{
    CheckOutputPath();
    bool failed = false;
    for (const auto& [path, page] : m_outputFiles) {
        // Encoded outside the try block, so a page that can't be encoded ends the run at once,
        // while a file that can't be written just counts as failed.
        const std::string bytes = EncodePage(page);
        try {
            ftk::WriteFileBytes(path, bytes);
        } catch (const ftk::CFileTkException&) {
            failed = true; // the other pages are still written
        }
    }
    // Thrown after the loop, with failures from earlier steps included, so one bad path doesn't
    // cost the other files.
    if (failed || m_imageNotWritten || m_pageNotWritten)
        throw CReportsException(qmt_app_api::ReportResultFileNotWritten);
}

void CReportHtmlBase::WriteEmployeePages(const std::u16string& title,
                                         const std::vector<qmt_data::IEmployee*>& employees,
                                         bool individualPages, bool totalPage,
                                         const EmployeePageWriters& pages)
{
    CheckOutputPath();
    const auto page = [&](const std::u16string& path, const HtmlWriter& write) {
        CHtmlPageWriter writer(*this, path, title);
        write(writer.Text());
        // Skipped when the callback throws; the file is then not committed.
        writer.Finish();
    };
    const std::size_t count = employees.size();
    // One employee gets his own page whether or not individual pages are on; an empty list leads
    // to the combined page. With individual pages, 5 employees and a total make 7 files: the
    // index, 1 to 5 for the employees and 6 for the total.
    if (!individualPages || count < 2) {
        if (count == 1)
            page(m_htmlPath, [&](const HtmlText& out) { pages.employee(out, employees.front()); });
        else
            page(m_htmlPath, pages.allEmployees);
        return;
    }
    page(m_htmlPath, pages.index);
    for (std::size_t i = 0; i < count; ++i) {
        StepReportOutput(static_cast<std::int64_t>(i), static_cast<std::int64_t>(count));
        // Otherwise the sheets of the page before would end up in this page's head as well.
        m_usedStyleSheets.clear();
        page(MakeIndexedFileName(static_cast<int>(i) + 1, true),
             [&](const HtmlText& out) { pages.employee(out, employees[i]); });
    }
    if (totalPage) {
        m_usedStyleSheets.clear();
        page(MakeIndexedFileName(static_cast<int>(count) + 1, true), pages.total);
    }
}

std::u16string CollectHtml(const HtmlWriter& write)
{
    std::u16string text;
    write([&text](std::u16string_view part) { text += part; });
    return text;
}

CHtmlPageWriter::CHtmlPageWriter(CReportHtmlBase& html, std::u16string path, std::u16string title)
    : m_html(html), m_path(std::move(path)), m_title(std::move(title))
{
}

CHtmlPageWriter::~CHtmlPageWriter() = default;

void CHtmlPageWriter::Write(std::u16string_view text)
{
    m_text += text;
    // Text waits until kPartSize units are reached, so a shorter page is still whole when Finish
    // makes its head.
    if (m_text.size() < kPartSize)
        return;
    // An empty m_head means nothing has been written. It is kept for the comparison in Finish;
    // from here on the set of style sheets must not change.
    if (m_head.empty()) {
        m_head = m_html.FormatDocumentStart(m_title);
        WriteBytes(m_head);
    }
    WriteBytes(m_text);
    m_text.clear();
}

void CHtmlPageWriter::WriteBytes(std::u16string_view text)
{
    // Each part of a long page is a step the planner can cancel it at.
    StepReportOutput(0, 0);
    // Encoded even after a failed write, so an encoding error still ends the run.
    const std::string bytes = m_html.EncodePage(text);
    if (m_failed)
        return;
    try {
        // Opened with the first bytes, not in the constructor: a page that fails before then
        // touches no file.
        if (!m_file)
            m_file = std::make_unique<ftk::CAtomicFileWriter>(m_path);
        m_file->Write(bytes.data(), bytes.size());
    } catch (const ftk::CFileTkException&) {
        // The older file stays; the other pages are still written.
        m_failed = true;
        m_file.reset();
        m_html.NotePageNotWritten();
    }
}

void CHtmlPageWriter::Finish()
{
    // A short page gets its head now, after the content, and so with whatever sheets were noted on
    // the way. For a long page the head is built again and compared; a sheet noted twice leaves it
    // unchanged, a new one doesn't.
    if (m_head.empty()) {
        m_text = m_html.FormatDocument(m_title, m_text);
    } else {
        // Written with the page's first part: a style sheet added since
        // would be missing from it.
        if (m_html.FormatDocumentStart(m_title) != m_head)
            throw CReportsException(qmt_app_api::ReportResultUnexpectedFailure);
        m_text += CReportHtmlBase::kDocumentEnd;
    }
    WriteBytes(m_text);
    m_text.clear();
    // The end of the document has gone through WriteBytes in either case, so past this check
    // m_file exists. Commit is what puts the new content in place of the older file.
    if (m_failed)
        return;
    try {
        m_file->Commit();
    } catch (const ftk::CFileTkException&) {
        m_failed = true;
        m_html.NotePageNotWritten();
    }
    m_file.reset();
}

} // namespace qmt_reports
