#pragma once
// CReportPrintBase: turns one report run into pages of the host's print
// document. It owns what every printed report shares: the print settings,
// page margins, the fonts, pens and brush of the layout, the page frame
// (where the body of a page begins and ends), the header and footer with
// their placeholders, and the extra text (at the bottom of every page or
// after the contents). It also gives the contents the caption table, the
// data, list and statistics table styles, a table filler and a message line.
// A report supplies its contents and a few texts through the virtual
// operations.
//
// Units: tenths of a millimetre, page coordinates of the print document (x to
// the right from the printable area's left edge, y down from its top).

#include "ReportOutputBase.h"
#include "ReportPrintSettings.h"

#include <qmt_print_lib.h>

#include <string>
#include <utility>
#include <vector>

namespace qmt_data {
class IEmployee;
}
namespace qmt_rest_api {
class IRestAPI;
}

namespace qmt_reports {

class CReportBase;

// What the placeholders {u}, {sn} and {sid} show: the logged-in user and the
// open schedule of the REST client, when there are.
struct PrintSession
{
    bool hasUser = false;
    int userId = 0;
    std::u16string userEmail;
    std::u16string userName;
    bool hasSchedule = false;
    int scheduleId = 0;
    std::u16string scheduleName;

    // Read from the REST client; empty for null.
    static PrintSession FromRestApi(qmt_rest_api::IRestAPI* rest);
};

using CaptionItems = std::vector<std::pair<std::u16string, std::u16string>>;

// The indexes of the fonts, pens and brush of one run; -1 until created.
struct PrintResources
{
    int normalFont = -1;
    int boldFont = -1;
    int defaultPen = -1;
    int thickPen = -1;
    int messageFont = -1;
    int headerFont = -1;
    int headerTopPen = -1;
    int headerBottomPen = -1;
    int footerFont = -1;
    int footerTopPen = -1;
    int footerBottomPen = -1;
    int extraTextFont = -1;
    int extraTextPen = -1;
    int extraTextBrush = -1;
    int dataTableCellPen = -1;
    int dataTableThickPen = -1;
    int dataTableHeaderBottomPen = -1;
    int dataTableHeaderFont = -1;
    int dataTableBodyFont = -1;
    int dataTableBodyBoldFont = -1;
    int listTableCellPen = -1;
    int listTableHeaderBottomPen = -1;
    int listTableHeaderFont = -1;
    int listTableBodyFont = -1;
    int listTableBodyBoldFont = -1;
    int listTableSubheadingFont = -1;
    int listTableAmountFont = -1;
    int captionFont = -1;
    int captionBoldFont = -1;
};

class CReportPrintBase : public CReportOutputBase
{
public:
    // The settings store, resources and string tables as for the output
    // base; the session fills the user and schedule placeholders.
    CReportPrintBase(qmt_settings::ISettings* settings, qmt_app_api::IResourceModule* resources,
                     const ReportResourceIds* ids, PrintSession session);
    explicit CReportPrintBase(CReportsApp& app);
    ~CReportPrintBase() override = default;

    // Composes the whole document: margins, resources, the first page, the
    // contents, the extra text after them, and header, footer and the extra
    // text on every page. Returns 0, the code of a CReportsException raised
    // while composing, or 3 for any other exception (pages composed so far
    // stay). The device contexts are handed to the document and taken back
    // in every case.
    //
    // A report that composes a page at a time (ComposesPageAtATime) finishes
    // each page as its contents move on to the next (FinishPages): the
    // page's caption, header, footer and extra text go on, and a writing
    // document writes and frees it. A header or footer that shows the page
    // count then needs a first composition that counts the pages.
    int Print(qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc, qmt_draw::IDeviceContext* attributeDc);
    // Whether the contents finish their pages as they go (FinishPages); the
    // base's: no, every page is finished at the end.
    virtual bool ComposesPageAtATime() const;
    // Whether a header or footer field shown shows the page count ({P}).
    bool BandsShowPageCount() const;
    // Finishes the pages before the index not yet finished: the caption of
    // the pages that BeginPageCaptions gives one, then (once the page count
    // is known, or when no band shows it) header, footer and the extra text
    // on every page; then releases the pages finished. Compose finishes
    // every page at the end.
    void FinishPages(qmt_print_lib::IReport& document, int before);
    // The caption table on every page from firstPage on as it is finished
    // (the continuation form after the first), until EndPageCaptions, which
    // captions the pages up to the last page so far: AddCaptionTables for
    // contents that finish their pages as they go.
    void BeginPageCaptions(int firstPage, qmt_data::IEmployee* const* employee = nullptr);
    void EndPageCaptions(qmt_print_lib::IReport& document);

    // The report's contents; returns the y below the last thing placed on
    // the last page.
    virtual int PrintContents(qmt_print_lib::IReport& document) = 0;
    // The value of {title}.
    virtual std::u16string GetTitle() = 0;
    // The extra text; sets onEachPage when it goes at the bottom of every page.
    virtual std::u16string GetExtraText(bool& onEachPage) = 0;
    // Appends the caption's (key, value) pairs; continuation: for a page
    // after the first; employee: null, or the employee of a section (itself
    // null for a total section). Returns the number of pairs in the list.
    virtual int GetCaptionItems(CaptionItems& items, bool continuation, qmt_data::IEmployee* const* employee);
    // Sees every caption table after it is built.
    virtual void OnCaptionTable(qmt_print_lib::ITable& table);
    // Sees the document's device context before the page frame is computed.
    virtual void OnBeginPrinting(qmt_draw::IDeviceContext* dc);

    // The caption table, not yet on a page; null without caption items.
    qmt_print_lib::ITable* AddTable(qmt_print_lib::IReport& document, bool continuation,
                                    qmt_data::IEmployee* const* employee = nullptr);
    // The height a caption would take, measured and released; 0 without one.
    int MeasureCaptionHeight(qmt_print_lib::IReport& document, bool continuation,
                             qmt_data::IEmployee* const* employee = nullptr);
    // The tops of the contents below the caption of the first and of later
    // pages (each page's caption is measured, its margins counted).
    std::pair<int, int> CaptionContentTops(qmt_print_lib::IReport& document,
                                           qmt_data::IEmployee* const* employee = nullptr);
    // The caption table on every page from firstPage on (the continuation
    // form after the first).
    void AddCaptionTables(qmt_print_lib::IReport& document, int firstPage,
                          qmt_data::IEmployee* const* employee = nullptr);
    void ApplyTableStyle(qmt_print_lib::ITable& table);
    // After all rows exist: looks rows and cells up by their tags.
    void ApplyListTableStyle(qmt_print_lib::ITable& table);
    void ApplyStatisticsTableStyle(qmt_print_lib::ITable& table);
    // The same for a table whose rows come a batch at a time: the table's
    // own styles and those of the rows given (the header's when the table is
    // made, then each batch's).
    void ApplyListTableStyle(qmt_print_lib::ITable& table,
                             const std::vector<qmt_print_lib::ITableRow*>& rows);
    void ApplyStatisticsRowStyle(const std::vector<qmt_print_lib::ITableRow*>& rows);
    // Places the text of a string id on the page at y; returns the y below it.
    int AddResourceTextRow(qmt_print_lib::IReport& document, int pageIndex, int y, int stringId);
    // The same for a text at hand.
    int AddTextRow(qmt_print_lib::IReport& document, int pageIndex, int y, const std::u16string& text);
    // The continuation template (print text 5) with the text as its insert.
    std::u16string FormatPrintEmployeeCaption(std::u16string_view text) const;

    // The extra-text block at y; used by Print and by contents that place the
    // extra text themselves.
    void DrawExtraText(qmt_print_lib::IReport& document, int pageIndex, const std::u16string& text, int y,
                       int blockHeight, bool onEachPage);
    // The extra text after a section's contents ending at y (on a new page
    // when it does not fit below), unless it goes on every page; answers the
    // y below it.
    int PlaceExtraTextAfterSection(qmt_print_lib::IReport& document, int y);
    void DrawHeaderFooter(qmt_print_lib::IReport& document, int pageIndex, bool header);
    // The field text with {p} {P} {d} {t} {u} {sn} {sid} {title} replaced
    // (line breaks become blanks first); {P} is the page count the
    // composition counted, else the document's.
    std::u16string ExpandPlaceholders(const std::u16string& text, const std::u16string& title, int pageIndex,
                                      int pageCount) const;
    std::u16string GetHeaderFooterFieldText(int type, const std::u16string& userText) const;

    const ReportPrintSettings& PrintSettings() const { return m_print; }
    const PrintResources& Resources() const { return m_resources; }
    int GetPrintableWidth() const { return m_printableWidth; }
    int GetPrintableHeight() const { return m_printableHeight; }
    int GetBodyTop() const { return m_bodyTop; }
    int GetBodyBottom() const { return m_bodyBottom; }
    int GetExtraTextTop() const { return m_extraTextTop; }
    int GetExtraTextHeight() const { return m_extraTextHeight; }
    // The lower limit of the contents on every page.
    int GetContentBottom() const { return std::min(m_extraTextTop, m_bodyBottom); }
    bool IsExtraTextOnEachPage() const { return m_extraTextOnEachPage; }
    const std::u16string& GetExtraTextForPrint() const { return m_extraText; }

protected:
    ReportPrintSettings m_print;
    PrintResources m_resources;
    // Set by contents that place the extra text themselves.
    bool m_extraTextPlaced = false;

private:
    void CreateResources(qmt_print_lib::IReport& document);
    int AddFontAtRatio(qmt_print_lib::IReport& document, int ratio, bool bold, bool italic) const;
    FourInts ExtraTextMargins(bool onEachPage) const;
    FourInts ExtraTextPadding() const;
    void Compose(qmt_print_lib::IReport& document);
    void CaptionPages(qmt_print_lib::IReport& document, int before);

    // The pages that get a caption as they are finished.
    struct PageCaptions
    {
        bool active = false;
        int firstPage = 0;
        bool section = false;                    // an employee's (or the totals') section
        qmt_data::IEmployee* employee = nullptr; // null: the totals
    };
    PageCaptions m_captions;
    int m_captionedPages = 0; // pages before it have their caption, if any
    int m_bandedPages = 0;    // pages before it have header, footer and extra text
    int m_pageCount = -1;     // known once counted or composed
    bool m_counting = false;  // composing only to count the pages

    PrintSession m_session;
    int m_printableWidth = 0;
    int m_printableHeight = 0;
    int m_bodyTop = 0;
    int m_bodyBottom = 0;
    int m_extraTextTop = 0;
    int m_extraTextHeight = 0;
    std::u16string m_extraText;
    bool m_extraTextOnEachPage = false;
};

// The extra text of a print: the report's when it is shown, else none; tells
// whether it stands on every page.
std::u16string GetPrintExtraText(const CReportBase& data, bool& onEachPage);

// Fills a table: one header row of the titles, one body row per row, then
// each given alignment (0 left, 1 centre, 2 right) on its column.
void FillPrintTable(qmt_print_lib::ITable& table, const std::vector<std::u16string>& titles,
                    const std::vector<std::vector<std::u16string>>& rows, const std::vector<int>& alignments = {});

// Distributes the width over the weights: each column weight × width / sum
// truncated, the last column the remainder. A table of as many columns.
std::vector<int> DistributeWidth(const std::vector<int>& weights, int width);
void SetColumnWidthsByWeights(qmt_print_lib::ITable& table, const std::vector<int>& weights, int width);

} // namespace qmt_reports
