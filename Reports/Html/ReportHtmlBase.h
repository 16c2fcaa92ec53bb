#pragma once
// CReportHtmlBase: what the HTML output of every report shares: the HTML
// settings read once per run, the style sheets collected while the page is
// built, the pages still to be written, the page frame (document, head,
// caption table, extra text, footer, staff link table, employee caption,
// no-data note, data table), file names of additional pages and images, and
// the writing of the pages in the configured code page.
//
// Safety: every text from data or settings that becomes page text is
// escaped; links and image sources made from file names are percent-encoded
// (and escaped by the element writer); a style sheet from settings cannot
// end the style element. Every file is written to a temporary file beside
// its target and renamed when complete, so a failed write keeps the older
// file.

#include "HtmlElements.h"
#include "ReportBase.h"
#include "ReportOutputBase.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qmt_data {
class IEmployee;
}
namespace ftk {
class CAtomicFileWriter;
}

namespace qmt_reports {

using HtmlCaptionLines = std::vector<std::pair<std::u16string, std::u16string>>;

// Where the text of a page goes as it is made: a string, or a page file.
using HtmlText = std::function<void(std::u16string_view)>;
// What writes a page's text (or a part of it) to where it goes.
using HtmlWriter = std::function<void(const HtmlText&)>;
// The text a writer writes, made whole.
std::u16string CollectHtml(const HtmlWriter& write);

// The pages of a report with a page of its own for each employee when asked
// for: the writers of each kind of page.
struct EmployeePageWriters
{
    HtmlWriter allEmployees; // the page of every employee
    HtmlWriter index;        // the index of the employees' pages
    std::function<void(const HtmlText&, qmt_data::IEmployee*)> employee;
    HtmlWriter total;
};

class CReportHtmlBase : public CReportOutputBase
{
public:
    CReportHtmlBase(qmt_settings::ISettings* settings, qmt_app_api::IResourceModule* resources,
                    const ReportResourceIds* ids);
    explicit CReportHtmlBase(CReportsApp& app);
    ~CReportHtmlBase() override = default;

    // Builds and writes the report's HTML; returns a report result code.
    virtual int Run() = 0;

    std::u16string FormatDocument(const std::u16string& title, const std::u16string& body);
    // What stands before and after the body of a document.
    std::u16string FormatDocumentStart(const std::u16string& title);
    static constexpr const char16_t* kDocumentEnd = u"</body>\n</html>\n";
    std::u16string FormatHead(const std::u16string& title);
    // Caption lines are (label, value) pairs of plain text; row classes map
    // a line's index to a class. Empty without lines.
    std::u16string FormatCaptionTable(const HtmlCaptionLines& lines, const std::map<int, std::u16string>& rowClasses = {});
    std::u16string FormatExtraText(const std::u16string& text) const;
    std::u16string FormatFooter() const;
    // The staff link table with its heading; empty for fewer than two.
    std::u16string FormatStaffCaption(const std::vector<qmt_data::IEmployee*>& employees, bool sameFile,
                                      bool summaryRow);
    std::u16string FormatEmployeeCaption(const std::u16string& name, const std::u16string& personnelNumber,
                                         int anchorIndex) const;
    // "#id<index>" in the same file, else the name of the index-th additional page.
    std::u16string MakeEmployeeLink(int index, bool sameFile) const;
    std::u16string MakeIndexedFileName(int index, bool withFolder) const;
    std::u16string MakeImageFileName(const std::u16string& htmlPath, const std::u16string& suffix) const;
    // The no-data note with the text of a string id, or with a text.
    std::u16string FormatNoDataDiv(int stringId) const;
    std::u16string FormatNoDataText(const std::u16string& text) const;
    void FillDataTable(htk::CHtmlTable& table, const std::vector<std::u16string>& titles,
                       const std::vector<std::vector<std::u16string>>& rows, const std::vector<int>& alignments);
    htk::CHtmlTableRow* AddSpanningRow(htk::CHtmlTablePart& part) const;

    // Throws CReportsException 6 when no HTML path is set; runs call it
    // before anything is drawn.
    void CheckOutputPath() const;
    // Writes a report's pages, each as it is made: without individual pages,
    // or with fewer than two employees, the one employee's page or the page
    // of all as the main page; else the index as the main page, a page for
    // each employee (numbered from 1) and, with totalPage, the totals' page
    // numbered after them. Each page collects its own style sheets.
    void WriteEmployeePages(const std::u16string& title, const std::vector<qmt_data::IEmployee*>& employees,
                            bool individualPages, bool totalPage, const EmployeePageWriters& pages);
    // Notes an image that could not be saved: WriteFiles still writes every
    // page, then reports "output file not written".
    void NoteImageNotWritten() { m_imageNotWritten = true; }
    // Writes every page; throws CReportsException 6 without an HTML path, 3
    // for a page the code page cannot hold, 5 when a file (or a noted image,
    // or a page written as it was made) could not be written, after writing
    // every file that can be.
    void WriteFiles();
    // A page's text in the configured code page; throws CReportsException 3
    // for a text that gives no bytes.
    std::string EncodePage(std::u16string_view text) const;
    // Notes a page written as it was made that could not be written.
    void NotePageNotWritten() { m_pageNotWritten = true; }

    std::u16string LoadHtmlString(int index) const;

    const std::u16string& GetHtmlPath() const { return m_htmlPath; }
    bool IsPretty() const { return m_pretty; }
    bool GetShowExtraTextFlag() const { return m_showExtraText; }
    bool GetFooterFlag() const { return m_footer; }
    bool GetShowActiveFilter() const { return m_listReportsShowActiveFilter; }
    const std::u16string& GetListTableStyleSheet() const { return m_listTableCss; }
    // Replaces the extra style text of the pages (a report's own setting
    // over "ReportsHtmlMetaExCSS").
    void SetReportStyleSheet(std::u16string css) { m_extraCss = std::move(css); }
    const std::u16string& GetStatisticsTableStyleSheet() const { return m_statisticsTableCss; }
    const std::u16string& GetImageFileExtension() const { return m_imageFileExtension; }
    int GetLegendImageMaxSize() const { return m_legendImageMaxSize; }
    const std::u16string& GetLegendItemImageNotAvailableText() const { return m_legendItemNotAvailableText; }

    // Appended while the page is built; written into the head once each.
    std::vector<std::u16string> m_usedStyleSheets;
    // Full path -> page text: the pages still to be written.
    std::map<std::u16string, std::u16string> m_outputFiles;
    // The style sheet of a report kind, set by an intermediate base.
    std::u16string m_reportStyleSheet;

    static const char16_t* const kBaseStyleSheet;
    static const char16_t* const kCaptionStyleSheet;
    static const char16_t* const kDataStyleSheet;
    static const char16_t* const kListStyleSheet;
    static const char16_t* const kStatisticsStyleSheet;
    static const char16_t* const kStaffStyleSheet;

private:
    void LoadSettings();

    mutable qmt_app_api::CResourceIdTable m_htmlIds;
    std::u16string m_htmlPath;
    std::u16string m_doctype = u"<!DOCTYPE html>";
    int m_codePage = 65001;
    std::u16string m_charset = u"UTF-8";
    std::u16string m_baseCss = kBaseStyleSheet;
    std::u16string m_extraCss;
    std::u16string m_cssLink;
    bool m_viewport = true;
    std::u16string m_emptyTitleReplacement = u".";
    std::u16string m_extraHeadLines;
    bool m_footer = true;
    std::u16string m_footerFormat;
    std::u16string m_captionTableCss = kCaptionStyleSheet;
    std::u16string m_dataTableCss = kDataStyleSheet;
    std::u16string m_listTableCss = kListStyleSheet;
    std::u16string m_statisticsTableCss = kStatisticsStyleSheet;
    std::u16string m_staffTableCss = kStaffStyleSheet;
    std::u16string m_imageFileExtension = u"png";
    int m_legendImageMaxSize = 4000000;
    std::u16string m_legendItemNotAvailableText = u"N/A";
    bool m_pretty = false;
    bool m_showExtraText = true;
    bool m_listReportsShowActiveFilter = true;
    bool m_imageNotWritten = false;
    bool m_pageNotWritten = false;
};

// A page written to its file as it is made, so that a page of any length
// holds a bounded part of its text: the text goes to a temporary file beside
// the target in the configured code page, a part at a time, after the
// document's start with its head, written when the first part goes; the
// page's style sheets must be known by then (the table outputs add theirs
// before their rows: a later one fails the run with code 3). Finish ends the
// document and replaces the target. A page that is short at Finish is
// written whole; a page that cannot be written leaves the target as it was
// and is reported by WriteFiles (code 5).
class CHtmlPageWriter
{
public:
    CHtmlPageWriter(CReportHtmlBase& html, std::u16string path, std::u16string title);
    ~CHtmlPageWriter();
    CHtmlPageWriter(const CHtmlPageWriter&) = delete;
    CHtmlPageWriter& operator=(const CHtmlPageWriter&) = delete;

    void Write(std::u16string_view text);
    HtmlText Text()
    {
        return [this](std::u16string_view text) { Write(text); };
    }
    void Finish();

    // The most text held before a part goes to the file.
    static constexpr std::size_t kPartSize = std::size_t(1) << 16;
    // The text held, not yet written.
    std::size_t HeldText() const { return m_text.size(); }

private:
    void WriteBytes(std::u16string_view text);

    CReportHtmlBase& m_html;
    std::u16string m_path;
    std::u16string m_title;
    std::u16string m_text; // not yet written
    std::u16string m_head; // the document's start, once written
    std::unique_ptr<ftk::CAtomicFileWriter> m_file;
    bool m_failed = false;
};

// The text with every "</" written "<\/", so it cannot end the style element
// it stands in (inside CSS the escape means the same character).
std::u16string SanitizeStyleSheet(std::u16string_view css);

// Whether a text may stand in a file name beside the HTML page (an image
// suffix or extension): it names no folder, so it holds no "/", "\", ":",
// ".." nor a null character.
bool IsFileNamePart(std::u16string_view text);
// The setting's text when it is such a part, else the fallback. Settings
// travel with a schedule: a stored suffix must not move images elsewhere.
std::u16string ReadFileNamePart(qmt_settings::ISettings* settings, const char* key,
                                const std::u16string& fallback);

// The HTML output of a report that needs nothing of its own to be built:
// the report's data class `Data` (built from the output kind and the host)
// made for HTML, with the page writer over it. The report writes its page
// in Run.
template <class Data> class TReportHtmlOf : public Data, public CReportHtmlBase
{
public:
    explicit TReportHtmlOf(CReportsApp& app)
        : Data(qmt_app_api::ReportOutputHtml, ReportHost::FromApp(app)), CReportHtmlBase(app)
    {
    }
    // Without the plug-in: the host's services, resources and tables given.
    TReportHtmlOf(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                  const ReportResourceIds* ids)
        : Data(qmt_app_api::ReportOutputHtml, host), CReportHtmlBase(host.settings, resources, ids)
    {
    }
};

} // namespace qmt_reports
