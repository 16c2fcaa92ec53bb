/*
 * Prints a report into an IReport document and supplies the parts that reports share: captions,
 * headers, footers, extra text and table styles. Print attaches the device contexts, applies the
 * margins, has CreateResources make the fonts and pens and fix the bounds of the body, and then
 * runs Compose once, or twice where the pages must be counted first. Compose calls PrintContents
 * for the report's own content and closes with FinishPages. Two counters, m_captionedPages and
 * m_bandedPages, record how far the pages have been decorated, so repeated calls go on where the
 * last one stopped. The sizes, pens and fonts used while composing come from CreateResources, so
 * it has to run before any drawing or measuring.
 */
#include "ReportPrintBase.h"

#include "ReportBase.h"
#include "ReportEntry.h"

#include <DayNumber.h>
#include <InsertTemplate.h>
#include <NumberText.h>
#include <StringFormatter.h>
#include <qmt_rest_api.h>

#include <algorithm>
#include <exception>

namespace qmt_reports {

using namespace qmt_print_lib;

namespace {

// Carriage returns removed, each line feed one blank: header, footer and
// caption texts stand on one line.
std::u16string OneLine(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        if (c == u'\r')
            continue;
        out += c == u'\n' ? u' ' : c;
    }
    return out;
}

// Takes ratio as a percentage and drops the fraction: 33 at 50 gives 16. The product is formed as
// long long, so a large value does not overflow before the division.
int Ratio(int value, int ratio)
{
    return static_cast<int>(static_cast<long long>(value) * ratio / 100);
}

void SetPadding(ITableCellStyle& style, const FourInts& p)
{
    style.SetInnerMargins(p.left, p.top, p.right, p.bottom);
}

// A colour only where it is set: -2 leaves the inherited value in force.
void SetColours(ITableCellStyle& style, COLORREF text, COLORREF background)
{
    style.SetTextColor(text);
    style.SetBackgroundColor(background);
}

// GetRows writes into an array the caller provides, so the vector is sized from GetRowCount first.
// An empty part skips the call, because data() of an empty vector may be null.
std::vector<ITableRow*> PartRows(ITablePart& part)
{
    std::vector<ITableRow*> rows(static_cast<std::size_t>(part.GetRowCount()));
    if (!rows.empty())
        part.GetRows(rows.data());
    return rows;
}

// Keeps the order of the input. The row pointers are only passed on, not owned here.
std::vector<ITableRow*> RowsWithTag(const std::vector<ITableRow*>& rows, const char16_t* tag)
{
    std::vector<ITableRow*> tagged;
    for (ITableRow* row : rows)
        if (row->HasTag(tag))
            tagged.push_back(row);
    return tagged;
}

// The cells of the rows that carry the tag, row by row.
std::vector<ITableCell*> CellsWithTag(const std::vector<ITableRow*>& rows, const char16_t* tag)
{
    std::vector<ITableCell*> cells;
    for (ITableRow* row : rows)
        for (int i = 0; i < row->GetCellCount(); ++i)
            if (ITableCell* cell = row->GetCell(i); cell->HasTag(tag))
                cells.push_back(cell);
    return cells;
}

// Gives the device contexts back to the document however composing ends.
class CAttachedContexts
{
public:
    // If BeginDC throws, the object was never fully constructed, its destructor does not run and
    // EndDC is not called.
    CAttachedContexts(IReport& document, qmt_draw::IDeviceContext* dc, qmt_draw::IDeviceContext* attributeDc)
        : m_document(document)
    {
        m_document.BeginDC(dc, attributeDc);
    }
    ~CAttachedContexts() { m_document.EndDC(); }
    // A copy would call EndDC a second time for one BeginDC.
    CAttachedContexts(const CAttachedContexts&) = delete;
    CAttachedContexts& operator=(const CAttachedContexts&) = delete;

private:
    IReport& m_document;
};

} // namespace

// Reads the login and the open schedule once, so that ExpandPlaceholders can work from plain
// values later. Without an API the session comes back as constructed. The schedule is read whether
// or not a user is logged in.
PrintSession PrintSession::FromRestApi(qmt_rest_api::IRestAPI* rest)
{
    PrintSession session;
    if (rest == nullptr)
        return session;
    if (rest->IsLoggedIn())
        if (qmt_rest_api::IApiUser* user = rest->GetUser()) {
            session.hasUser = true;
            session.userId = user->GetID();
            // GetEmail and GetName may return null, which must not reach the string assignment, so
            // null becomes an empty text.
            session.userEmail = user->GetEmail() ? user->GetEmail() : u"";
            session.userName = user->GetName() ? user->GetName() : u"";
        }
    if (qmt_rest_api::IApiSchedule* schedule = rest->GetOpenSchedule()) {
        session.hasSchedule = true;
        session.scheduleId = schedule->GetID();
        session.scheduleName = schedule->GetName() ? schedule->GetName() : u"";
    }
    return session;
}

// Takes a ready session, so this way of construction needs no REST API.
CReportPrintBase::CReportPrintBase(qmt_settings::ISettings* settings, qmt_app_api::IResourceModule* resources,
                                   const ReportResourceIds* ids, PrintSession session)
    : CReportOutputBase(settings, resources, ids), m_session(std::move(session))
{
    m_print.Load(settings);
}

// GetRestAPI is itself tested before it is called, as an API may not provide it. If the API or the
// function is absent, FromRestApi receives null and returns an empty session.
CReportPrintBase::CReportPrintBase(CReportsApp& app)
    : CReportOutputBase(app),
      m_session(PrintSession::FromRestApi(app.GetApi() && app.GetApi()->GetRestAPI ? app.GetApi()->GetRestAPI()
                                                                                    : nullptr))
{
    m_print.Load(GetOutputSettings());
}

// This version adds no items, so AddTable finds the list empty and returns no caption. AddTable
// looks at the list and ignores the returned count.
int CReportPrintBase::GetCaptionItems(CaptionItems& items, bool, qmt_data::IEmployee* const*)
{
    return static_cast<int>(items.size());
}

// AddTable calls this as its last step, with all rows, styles and widths in place.
// MeasureCaptionHeight goes through AddTable too, so changes made here are part of the measured
// height.
void CReportPrintBase::OnCaptionTable(ITable&)
{
}

// Called once per Print, with the contexts already attached but before margins are set and
// resources are created.
void CReportPrintBase::OnBeginPrinting(qmt_draw::IDeviceContext*)
{
}

// Returns 0 on success and otherwise a result code; exceptions raised inside the try block end
// here and do not reach the caller.
int CReportPrintBase::Print(IReport* document, qmt_draw::IDeviceContext* dc, qmt_draw::IDeviceContext* attributeDc)
{
    if (document == nullptr)
        return qmt_app_api::ReportResultUnexpectedFailure;
    try {
        // Lives until the end of the try block, so the contexts stay attached through both
        // compositions and are given back before a catch handler runs.
        CAttachedContexts attached(*document, dc, attributeDc);
        OnBeginPrinting(document->GetDC());
        if (!m_print.minimalMargins)
            document->SetMargins(m_print.margins.left, m_print.margins.top, m_print.margins.right,
                                 m_print.margins.bottom);
        // Read only after SetMargins, since the margins decide how much of the page is printable.
        // CreateResources derives the body's bounds and the width of the extra text from these two
        // values.
        m_printableWidth = document->GetPrintableWidth();
        m_printableHeight = document->GetPrintableHeight();
        CreateResources(*document);
        // Negative stands for a page count not yet known. FinishPages then holds back headers and
        // footers that would show it.
        m_pageCount = -1;
        // Written a page at a time, a page's header or footer that shows the
        // page count needs it before the first page goes: a first
        // composition counts the pages (their columns fitted once for both).
        const bool countFirst = document->WritesPages() && ComposesPageAtATime() && BandsShowPageCount();
        if (countFirst) {
            // The two arguments are the pass and the number of passes: this is pass 0 of 2, and
            // the real composition below becomes pass 1 of 2.
            const CReportOutputPass counting(0, 2);
            // With this set, FinishPages moves m_bandedPages forward without drawing headers and
            // footers.
            m_counting = true;
            document->SetCounting(true);
            Compose(*document);
            // With the count known, the second composition can draw the headers and footers as
            // soon as its pages are finished.
            m_pageCount = document->GetPageCount();
            document->SetCounting(false);
            m_counting = false;
        }
        // Pages composed all at once are drawn only after the composition,
        // which takes about as long again: the composition fills the first
        // half of the progress, the drawing of the pages the second.
        const bool drawnAfter = document->WritesPages() && !ComposesPageAtATime();
        // Gives (1, 2) after a counting pass, (0, 2) when the pages are drawn afterwards and (0,
        // 1) otherwise. The first two cases exclude each other, since one needs
        // ComposesPageAtATime to be true and the other false.
        const CReportOutputPass printing(countFirst ? 1 : 0, countFirst || drawnAfter ? 2 : 1);
        Compose(*document);
    } catch (const CReportsException& e) {
        // This handler has to stand before the general one, or the specific code would be lost.
        return e.GetCode();
    } catch (...) {
        return qmt_app_api::ReportResultUnexpectedFailure;
    }
    return 0;
}

// Makes one complete composition from the first page to the last. It must be able to run twice on
// the same object, because Print may use the first run only to count pages.
void CReportPrintBase::Compose(IReport& document)
{
    // Progress left over from a counting pass would make the second pass treat its pages as
    // already captioned and decorated.
    m_captions = {};
    m_captionedPages = 0;
    m_bandedPages = 0;
    document.AddPage();
    // The returned y is taken as the place on the last page where the contents end, and the extra
    // text follows from there.
    int y = PrintContents(document);
    if (m_extraTextHeight > 0 && !m_extraTextOnEachPage && !m_extraTextPlaced) {
        // A block that does not fit moves to a new page: with y at 1800, a height of 300 and the
        // body ending at 2000, it would reach 2100. At the top of an empty body it stays even if
        // it is too tall, as another page would offer no more room and leave a blank one behind.
        if (y != m_bodyTop && y + m_extraTextHeight > m_bodyBottom) {
            document.AddPage();
            y = m_bodyTop;
        }
        DrawExtraText(document, document.GetPageCount() - 1, m_extraText, y, m_extraTextHeight, false);
    }
    // Set after the extra text, which may have added a page, and before FinishPages, which may
    // print the number. A count from the first composition is kept.
    if (m_pageCount < 0)
        m_pageCount = document.GetPageCount();
    FinishPages(document, document.GetPageCount());
}

// This answer means all pages are composed at once, so Print makes no counting pass and, if the
// document writes pages, reserves the second half of the progress for drawing them.
bool CReportPrintBase::ComposesPageAtATime() const
{
    return false;
}

// Searches the unexpanded field texts, using the same GetHeaderFooterFieldText as the drawing, so
// a placeholder in a loaded string counts as well as one in the user's text. Bands that are not
// shown are ignored.
bool CReportPrintBase::BandsShowPageCount() const
{
    for (const PrintBandSettings* band : {&m_print.header, &m_print.footer})
        if (band->show)
            for (const PrintField& field : band->fields)
                if (field.type != 0 &&
                    GetHeaderFooterFieldText(field.type, field.userText).find(u"{P}") != std::u16string::npos)
                    return true;
    return false;
}

// Starts a run of captioned pages. A null pointer means the run belongs to no employee section; a
// pointer to a null employee still is a section. Pages that CaptionPages passes before this call
// are counted as done and get no caption later, so call it before finishing the pages of the run.
void CReportPrintBase::BeginPageCaptions(int firstPage, qmt_data::IEmployee* const* employee)
{
    m_captions.active = true;
    m_captions.firstPage = firstPage;
    m_captions.section = employee != nullptr;
    // The employee pointer itself is stored, so the caller's variable need not outlive this call.
    m_captions.employee = employee != nullptr ? *employee : nullptr;
}

// The remaining pages get their captions while the run is still active; with the two steps
// swapped, CaptionPages would pass over them.
void CReportPrintBase::EndPageCaptions(IReport& document)
{
    CaptionPages(document, document.GetPageCount());
    m_captions.active = false;
}

// Handles the pages from m_captionedPages up to but not including before. With firstPage 2,
// m_captionedPages 1 and before 4, page 1 is passed over, page 2 gets the opening caption and page
// 3 the continuation, and the counter ends at 4.
void CReportPrintBase::CaptionPages(IReport& document, int before)
{
    for (; m_captionedPages < before; ++m_captionedPages) {
        const int page = m_captionedPages;
        if (!m_captions.active || page < m_captions.firstPage)
            continue;
        // AddTable wants the address of an employee pointer, with null meaning no section, so the
        // stored pointer is put in a local whose address is valid for the call.
        qmt_data::IEmployee* const employee = m_captions.employee;
        if (ITable* caption =
                AddTable(document, page != m_captions.firstPage, m_captions.section ? &employee : nullptr))
            document.GetPage(page)->AddTable(caption);
    }
}

// Declares the pages with an index below before as complete, so their contents must not change
// afterwards. It may be called repeatedly with growing values, as each page is captioned and
// decorated only once per composition.
void CReportPrintBase::FinishPages(IReport& document, int before)
{
    // Each page finished is a step the planner can cancel the print at.
    StepReportOutput(before, 0);
    CaptionPages(document, before);
    // The header and footer once the page count is known, or when they do
    // not show it; until then (a document that keeps its pages) at the end.
    // Counting, they would go unwritten.
    if (m_counting)
        m_bandedPages = std::max(m_bandedPages, before);
    else if (m_pageCount >= 0 || !BandsShowPageCount())
        for (; m_bandedPages < before; ++m_bandedPages) {
            const int page = m_bandedPages;
            if (m_print.header.show)
                DrawHeaderFooter(document, page, true);
            if (m_print.footer.show)
                DrawHeaderFooter(document, page, false);
            // The extra text for every page is drawn together with the bands, so it waits with
            // them when the page count is still unknown.
            if (m_extraTextHeight > 0 && m_extraTextOnEachPage)
                DrawExtraText(document, page, m_extraText, m_extraTextTop, m_extraTextHeight, true);
        }
    // Only pages that have passed both steps may go: with 5 captioned and 3 decorated, 3 are
    // released. While the bands wait for the page count, m_bandedPages stays where it is and holds
    // the pages back.
    document.ReleasePages(std::min(m_captionedPages, m_bandedPages));
}

int CReportPrintBase::AddFontAtRatio(IReport& document, int ratio, bool bold, bool italic) const
{
    // AddPointFont gets ten times the font size, as in CreateResources, and the cast drops the
    // fraction: size 9 at a ratio of 85 gives 76 instead of 76.5.
    const int height = static_cast<int>(m_print.fontSize * ratio * 10 / 100);
    return document.AddPointFont(m_print.fontName.c_str(), height, bold ? qmt_draw::FW_BOLD : 400, italic, false,
                                 false);
}

// CreateResources measures with these margins and DrawExtraText draws with them. Both must ask for
// the same placement, or the reserved height would not match the drawn block.
FourInts CReportPrintBase::ExtraTextMargins(bool onEachPage) const
{
    return onEachPage ? m_print.extraTextOnEachPageMargin : m_print.extraTextAppendixMargin;
}

FourInts CReportPrintBase::ExtraTextPadding() const
{
    return m_print.extraTextBorder ? m_print.extraTextBorderPadding : m_print.extraTextPadding;
}

// Besides fonts and pens this fixes m_bodyTop, m_bodyBottom and the height and position of the
// extra text. The order inside matters: a font must exist before its height is taken, and the
// extra text needs the final bounds of the body.
void CReportPrintBase::CreateResources(IReport& document)
{
    const ReportPrintSettings& s = m_print;
    const char16_t* face = s.fontName.c_str();
    PrintResources& r = m_resources;
    const int baseHeight = static_cast<int>(s.fontSize * 10);
    r.normalFont = document.AddPointFont(face, baseHeight, 400, false, false, false);
    r.boldFont = document.AddPointFont(face, baseHeight, qmt_draw::FW_BOLD, false, false, false);
    r.defaultPen = document.AddPen(qmt_draw::PS_SOLID, s.defaultLineWidth, PenColour(s.defaultLineColour));
    r.thickPen = document.AddPen(qmt_draw::PS_SOLID, s.defaultThickLineWidth, PenColour(s.defaultLineColour));
    r.messageFont = AddFontAtRatio(document, s.messageFontSizeRatio, s.messageBold, s.messageItalic);

    m_bodyTop = 0;
    if (s.header.show) {
        r.headerFont = document.AddPointFont(face, static_cast<int>(s.header.fontSize) * 10,
                                             s.header.bold ? qmt_draw::FW_BOLD : 400, s.header.italic, false, false);
        // Room for the band and its gap to the contents: lines of 2 and 2, a margin of 20 and a
        // font height of 40 put the body at 64. DrawHeaderFooter works back from this sum, so a
        // change here must be made there too.
        m_bodyTop = s.header.topLineWidth + s.header.margin + s.header.bottomLineWidth +
                    document.GetFontHeight(r.headerFont);
        // No pen is made for a line of width 0. DrawHeaderFooter draws a line only where the pen's
        // id is not negative.
        if (s.header.topLineWidth > 0)
            r.headerTopPen = document.AddPen(qmt_draw::PS_SOLID, s.header.topLineWidth, PenColour(s.header.lineColour));
        if (s.header.bottomLineWidth > 0)
            r.headerBottomPen =
                document.AddPen(qmt_draw::PS_SOLID, s.header.bottomLineWidth, PenColour(s.header.lineColour));
    }
    m_bodyBottom = m_printableHeight;
    if (s.footer.show) {
        r.footerFont = document.AddPointFont(face, static_cast<int>(s.footer.fontSize) * 10,
                                             s.footer.bold ? qmt_draw::FW_BOLD : 400, s.footer.italic, false, false);
        // The footer mirrors the header: its margin lies above the band, between the body and the
        // footer's top line.
        m_bodyBottom = m_printableHeight - (s.footer.topLineWidth + s.footer.margin + s.footer.bottomLineWidth +
                                            document.GetFontHeight(r.footerFont));
        if (s.footer.topLineWidth > 0)
            r.footerTopPen = document.AddPen(qmt_draw::PS_SOLID, s.footer.topLineWidth, PenColour(s.footer.lineColour));
        if (s.footer.bottomLineWidth > 0)
            r.footerBottomPen =
                document.AddPen(qmt_draw::PS_SOLID, s.footer.bottomLineWidth, PenColour(s.footer.lineColour));
    }

    // Cleared first because the next call receives the flag by reference and may set it.
    m_extraTextOnEachPage = false;
    m_extraText = GetExtraText(m_extraTextOnEachPage);
    m_extraTextHeight = 0;
    if (!m_extraText.empty()) {
        r.extraTextFont = AddFontAtRatio(document, s.extraTextFontSizeRatio, s.extraTextBold, s.extraTextItalic);
        if (s.extraTextBorder)
            r.extraTextPen =
                document.AddPen(qmt_draw::PS_SOLID, s.extraTextBorderWidth, PenColour(s.extraTextBorderColour));
        if (FillsBackground(s.extraTextBackgroundColour))
            r.extraTextBrush = document.AddBrush(s.extraTextBackgroundColour, -1);
        const FourInts m = ExtraTextMargins(m_extraTextOnEachPage);
        const FourInts p = ExtraTextPadding();
        // A temporary box, used only to find the height of the wrapped text. Its width must equal
        // the one in DrawExtraText: 1900 printable with margins of 10 and padding of 5 on both
        // sides leaves 1870.
        ITextBox* box = document.CreateTextBox(m_extraText.c_str(), 0, 0,
                                               m_printableWidth - p.right - m.right - p.left - m.left, -1,
                                               r.extraTextFont, s.extraTextColour);
        box->SetWordWrap(true);
        box->SetEllipsis(true);
        const int measured = box->GetTextHeight();
        box->Remove();
        // The stored height includes margins and padding, and DrawExtraText takes the margins off
        // again.
        m_extraTextHeight = p.bottom + p.top + m.bottom + m.top + measured;
        // A block on every page never takes more than half of the body, so
        // every page keeps room for the contents (a longer text is cut).
        if (m_extraTextOnEachPage)
            m_extraTextHeight = std::min(m_extraTextHeight, std::max(0, (m_bodyBottom - m_bodyTop) / 2));
    }
    // For a block on every page this is where the contents have to stop: a body ending at 2000 and
    // a block of 300 give 1700. In the other cases it equals the end of the body.
    m_extraTextTop = m_extraTextOnEachPage ? m_bodyBottom - m_extraTextHeight : m_bodyBottom;

    r.dataTableCellPen =
        document.AddPen(qmt_draw::PS_SOLID, s.dataTableCellBorderWidth, PenColour(s.dataTableBorderColour));
    r.dataTableThickPen =
        document.AddPen(qmt_draw::PS_SOLID, s.dataTableCellThickBorderWidth, PenColour(s.dataTableBorderColour));
    r.dataTableHeaderBottomPen =
        document.AddPen(qmt_draw::PS_SOLID, s.dataTableHeaderBottomBorderWidth, PenColour(s.dataTableBorderColour));
    r.dataTableHeaderFont = AddFontAtRatio(document, s.dataTableHeaderFontSizeRatio, s.dataTableHeaderBold, false);
    r.dataTableBodyFont = AddFontAtRatio(document, s.dataTableBodyFontSizeRatio, s.dataTableBodyBold, false);
    // Same size as the normal body font, so making a cell bold does not change its text height
    // setting.
    r.dataTableBodyBoldFont = AddFontAtRatio(document, s.dataTableBodyFontSizeRatio, true, false);
    r.listTableCellPen =
        document.AddPen(qmt_draw::PS_SOLID, s.listTableCellBorderWidth, PenColour(s.listTableBorderColour));
    r.listTableHeaderBottomPen =
        document.AddPen(qmt_draw::PS_SOLID, s.listTableHeaderBottomBorderWidth, PenColour(s.listTableBorderColour));
    r.listTableHeaderFont = AddFontAtRatio(document, s.listTableHeaderFontSizeRatio, s.listTableHeaderBold, false);
    r.listTableBodyFont = AddFontAtRatio(document, s.listTableBodyFontSizeRatio, false, false);
    r.listTableBodyBoldFont = AddFontAtRatio(document, s.listTableBodyFontSizeRatio, true, false);
    r.listTableSubheadingFont =
        AddFontAtRatio(document, s.listTableSubheadingFontSizeRatio, s.listTableSubheadingBold, false);
    r.listTableAmountFont = AddFontAtRatio(document, s.listTableAmountFontSizeRatio, s.listTableAmountBold, false);
    r.captionFont = AddFontAtRatio(document, s.captionFontSizeRatio, false, false);
    r.captionBoldFont = AddFontAtRatio(document, s.captionFontSizeRatio, true, false);
}

// Draws one band on one page; header selects between the two sets of settings, pens and positions.
// The bounds of the body must already be fixed by CreateResources.
void CReportPrintBase::DrawHeaderFooter(IReport& document, int pageIndex, bool header)
{
    IPage* page = document.GetPage(pageIndex);
    if (page == nullptr)
        return;
    const PrintBandSettings& band = header ? m_print.header : m_print.footer;
    const int font = header ? m_resources.headerFont : m_resources.footerFont;
    const int topPen = header ? m_resources.headerTopPen : m_resources.footerTopPen;
    const int bottomPen = header ? m_resources.headerBottomPen : m_resources.footerBottomPen;
    // The margin is the gap between band and body, so it is taken out of the block here. With the
    // body at 64 and a margin of 20 the header block ends at 44, and lines of 2 leave a text
    // height of 40, just the font height.
    const int blockTop = header ? 0 : m_bodyBottom + band.margin;
    const int blockBottom = header ? m_bodyTop - band.margin : m_printableHeight;
    const int textTop = blockTop + band.topLineWidth;
    const int textHeight = blockBottom - band.bottomLineWidth - textTop;
    const int w = m_printableWidth;

    const bool hasLeft = band.fields[0].type != 0;
    const bool hasCentre = band.fields[1].type != 0;
    const bool hasRight = band.fields[2].type != 0;
    struct Extent
    {
        int from;
        int to;
        int alignment;
    };
    // Fields share the width according to which of them are present. With a width of 900, a single
    // field gets all of it, left and right together get 450 each, and as soon as the centre has a
    // neighbour the fields keep to thirds of 300, even if one side is empty.
    const Extent extents[3] = {
        {0, !hasCentre && !hasRight ? w : (hasCentre ? w / 3 : w / 2), 0},
        {!hasLeft && !hasRight ? 0 : w / 3, !hasLeft && !hasRight ? w : (2 * w) / 3, static_cast<int>(qmt_draw::DT_CENTER)},
        {!hasLeft && !hasCentre ? 0 : (hasCentre ? (2 * w) / 3 : w / 2), w, static_cast<int>(qmt_draw::DT_RIGHT)},
    };
    const std::u16string title = GetTitle();
    // The fallback is reached only when the bands do not show the page count, since FinishPages
    // otherwise waits until it is known.
    const int pageCount = m_pageCount >= 0 ? m_pageCount : document.GetPageCount();
    for (int i = 0; i < 3; ++i) {
        const PrintField& field = band.fields[i];
        if (field.type == 0)
            continue;
        const std::u16string text =
            ExpandPlaceholders(GetHeaderFooterFieldText(field.type, field.userText), title, pageIndex, pageCount);
        const int width = extents[i].to - extents[i].from;
        ITextBox* box = document.CreateTextBox(text.c_str(), extents[i].from, textTop, width, textHeight, font,
                                               band.textColour);
        box->SetWordWrap(false);
        box->SetEllipsis(true);
        // A text wider than its box starts at its left edge and ends in the ellipsis.
        box->SetHorizontalAlignment(document.GetTextWidth(font, text.c_str()) > width ? 0 : extents[i].alignment);
        page->Add(box);
    }
    if (topPen >= 0)
        page->Add(document.CreateLine(0, blockTop, w, blockTop, topPen));
    if (bottomPen >= 0)
        page->Add(document.CreateLine(0, blockBottom, w, blockBottom, bottomPen));
}

// Types 2 to 6 map to the print strings 0 to 4, so type 4 loads string 2. Type 1 yields a
// placeholder that ExpandPlaceholders fills in later, and other types fall back to the user's own
// text.
std::u16string CReportPrintBase::GetHeaderFooterFieldText(int type, const std::u16string& userText) const
{
    if (type == 0)
        return {};
    if (type == 1)
        return u"{title}";
    if (type >= 2 && type <= 6)
        return LoadPrintString(type - 2);
    return userText;
}

// The page index counts from 0 and is shown from 1: "{p}/{P}" with index 2 and a count of 7
// becomes "3/7". Placeholders without a value, such as the user when nobody is logged in, become
// empty.
std::u16string CReportPrintBase::ExpandPlaceholders(const std::u16string& text, const std::u16string& title,
                                                    int pageIndex, int pageCount) const
{
    if (text.empty())
        return {};
    std::u16string user;
    // The user's display name is built only if the text asks for it.
    if (text.find(u"{u}") != std::u16string::npos && m_session.hasUser) {
        const stk::CStringFormatter::Parameters fields{{u"id", stk::FormatInteger(m_session.userId)},
                                                       {u"email", m_session.userEmail},
                                                       {u"name", m_session.userName}};
        try {
            stk::CStringFormatter formatter;
            formatter.SetFormat(m_print.userDisplayNameFormat, u"%{name}");
            user = formatter.Apply(fields);
        } catch (const std::exception&) {
            // A display format that cannot be applied must not stop the print, so the plain name
            // takes its place.
            user = m_session.userName;
        }
    }
    // Matching is case-sensitive, which keeps {p} and {P} apart. Since each placeholder ends in
    // its closing brace, none is the beginning of another and the order of the list does not
    // matter.
    const std::pair<std::u16string_view, std::u16string> values[] = {
        {u"{p}", stk::FormatInteger(pageIndex + 1)},
        {u"{P}", stk::FormatInteger(pageCount)},
        {u"{d}", FormatDate(GetToday(), GetDateFormat().c_str())},
        {u"{t}", GetNow().Format(GetTimeFormat().c_str())},
        {u"{u}", user},
        {u"{sn}", m_session.hasSchedule ? m_session.scheduleName : std::u16string()},
        {u"{sid}", m_session.hasSchedule ? stk::FormatInteger(m_session.scheduleId) : std::u16string()},
        {u"{title}", title},
    };
    // One pass from left to right: an inserted value (a title holding
    // "{p}") is never expanded again.
    const std::u16string source = OneLine(text);
    std::u16string out;
    std::size_t at = 0;
    while (at < source.size()) {
        bool replaced = false;
        if (source[at] == u'{')
            for (const auto& [placeholder, value] : values)
                if (source.compare(at, placeholder.size(), placeholder) == 0) {
                    out += value;
                    at += placeholder.size();
                    replaced = true;
                    break;
                }
        if (!replaced)
            out += source[at++];
    }
    return out;
}

// blockHeight is the full height including margins, as computed in CreateResources. A missing page
// or an empty text draws nothing.
void CReportPrintBase::DrawExtraText(IReport& document, int pageIndex, const std::u16string& text, int y,
                                     int blockHeight, bool onEachPage)
{
    IPage* page = document.GetPage(pageIndex);
    if (page == nullptr || text.empty())
        return;
    const FourInts m = ExtraTextMargins(onEachPage);
    const FourInts p = ExtraTextPadding();
    const int left = m.left;
    const int right = m_printableWidth - m.right;
    int top = y;
    // With y at 1000, a height of 200 and margins of 10 and 20, the frame runs from 1010 to 1180.
    // At the top of the body the upper margin is dropped and the frame moves up by it, keeping its
    // height of 170.
    int bottom = y + blockHeight - m.top - m.bottom;
    if (y != m_bodyTop) {
        top += m.top;
        bottom += m.top;
    }
    if (m_resources.extraTextPen >= 0 || m_resources.extraTextBrush >= 0)
        page->Add(document.CreateRectangle(left, top, right - left, bottom - top, m_resources.extraTextPen,
                                           m_resources.extraTextBrush));
    ITextBox* box = document.CreateTextBox(text.c_str(), left + p.left, top + p.top,
                                           (right - p.right) - (left + p.left), -1, m_resources.extraTextFont,
                                           m_print.extraTextColour);
    // Wrapping is set before the height is asked for below, because it decides how many lines the
    // text takes.
    box->SetWordWrap(m_print.extraTextWrap);
    box->SetEllipsis(m_print.extraTextEllipsis);
    // A block cut to its bound keeps its text inside it.
    if (box->GetTextHeight() > bottom - top - p.top - p.bottom)
        box->SetHeight(std::max(0, bottom - top - p.top - p.bottom));
    page->Add(box);
}

// --- caption, table styles, message line --------------------------------

ITable* CReportPrintBase::AddTable(IReport& document, bool continuation, qmt_data::IEmployee* const* employee)
{
    CaptionItems items;
    GetCaptionItems(items, continuation, employee);
    if (items.empty())
        return nullptr;
    const ReportPrintSettings& s = m_print;
    const int top = m_bodyTop + s.captionMargin.top;
    ITable* table = document.CreateTable(s.captionMargin.left, top, m_printableHeight, top);
    table->SetColumnCount(2);
    const int keyFont = s.captionKeyBold ? m_resources.captionBoldFont : m_resources.captionFont;
    const int valueFont = s.captionValueBold ? m_resources.captionBoldFont : m_resources.captionFont;
    auto styleValue = [&](ITableCellStyle& style) {
        style.SetFont(valueFont);
        style.SetTextColor(s.captionValueTextColour);
        style.SetHorizontalAlignment(0);
        SetPadding(style, s.captionValuePadding);
        style.SetWordWrap(1);
        style.SetEllipsis(-1);
    };
    for (const auto& [key, value] : items) {
        ITableRow* row = table->GetBody()->AddRow(-1);
        ITableCellStyle& keyStyle = *row->AddCell(OneLine(key).c_str(), -1)->GetStyle();
        keyStyle.SetFont(keyFont);
        keyStyle.SetTextColor(s.captionKeyTextColour);
        keyStyle.SetHorizontalAlignment(0);
        SetPadding(keyStyle, s.captionKeyPadding);
        keyStyle.SetWordWrap(-1);
        keyStyle.SetEllipsis(-1);
        styleValue(*row->AddCell(OneLine(value).c_str(), -1)->GetStyle());
    }
    // The columns take their natural widths within the space between the caption's margins;
    // margins wider than the page give 0 rather than a negative width.
    table->SetNaturalColumnWidths(std::max(0, m_printableWidth - s.captionMargin.right - s.captionMargin.left), 0);
    // An empty key in the first item marks a title: its row is replaced by a single cell across
    // both columns. This happens after the widths are set, so they are worked out from rows of two
    // cells. An empty key further down stays an ordinary row.
    if (items.front().first.empty()) {
        // Fetched before the new row takes index 0; afterwards the index would lead to the wrong
        // row.
        ITableRow* old = table->GetBody()->GetRow(0);
        ITableRow* title = table->GetBody()->AddRow(0);
        ITableCell* cell = title->AddCell(OneLine(items.front().second).c_str(), -1);
        cell->SetColumnSpan(2);
        styleValue(*cell->GetStyle());
        // The title takes the left padding of the keys instead of the values, so it lines up with
        // the keys below it.
        cell->GetStyle()->SetInnerMargin(SideLeft, s.captionKeyPadding.left);
        old->Remove();
    }
    OnCaptionTable(*table);
    return table;
}

// Builds the real caption and removes it again, so the height agrees with what AddTable produces
// later. No caption gives 0.
int CReportPrintBase::MeasureCaptionHeight(IReport& document, bool continuation, qmt_data::IEmployee* const* employee)
{
    ITable* table = AddTable(document, continuation, employee);
    if (table == nullptr)
        return 0;
    const int height = table->GetHeight();
    table->Remove();
    return height;
}

// Settings for the whole table come first, then header and body set their own colours and fonts,
// and the header's lower edge gets its own pen in place of the common cell pen.
void CReportPrintBase::ApplyTableStyle(ITable& table)
{
    const ReportPrintSettings& s = m_print;
    ITableCellStyle& style = *table.GetStyle();
    SetPadding(style, s.dataTableCellPadding);
    style.SetBorderPens(m_resources.dataTableCellPen);
    style.SetWordWrap(s.dataTableWrapText ? 1 : -1);
    ITablePart& header = *table.GetHeader();
    SetColours(*header.GetStyle(), s.dataTableHeaderTextColour, s.dataTableHeaderBackgroundColour);
    header.GetStyle()->SetFont(m_resources.dataTableHeaderFont);
    header.SetBorder(SideBottom, m_resources.dataTableHeaderBottomPen);
    ITablePart& body = *table.GetBody();
    SetColours(*body.GetStyle(), s.dataTableBodyTextColour, s.dataTableBodyBackgroundColour);
    body.GetStyle()->SetFont(m_resources.dataTableBodyFont);
}

// Styles the table with all its present rows, so the rows and their tags must be in place before
// the call.
void CReportPrintBase::ApplyListTableStyle(ITable& table)
{
    std::vector<ITableRow*> rows = PartRows(*table.GetHeader());
    const std::vector<ITableRow*> body = PartRows(*table.GetBody());
    rows.insert(rows.end(), body.begin(), body.end());
    ApplyListTableStyle(table, rows);
}

// Sets the styles of the table, header and body in any case, but treats tags only in the rows
// passed in. The tags "subheading", "amount" and "indented" choose the special formatting.
void CReportPrintBase::ApplyListTableStyle(ITable& table, const std::vector<ITableRow*>& rows)
{
    const ReportPrintSettings& s = m_print;
    IReport& document = *table.GetReport();
    SetPadding(*table.GetStyle(), s.listTableCellPadding);
    ITablePart& header = *table.GetHeader();
    SetColours(*header.GetStyle(), s.listTableHeaderTextColour, s.listTableHeaderBackgroundColour);
    header.GetStyle()->SetFont(m_resources.listTableHeaderFont);
    // A caption wider than its column breaks at its spaces rather than
    // ending in an ellipsis; the rows' texts are served first.
    header.GetStyle()->SetWordWrap(1);
    header.SetBorder(SideBottom, m_resources.listTableHeaderBottomPen);
    ITablePart& body = *table.GetBody();
    SetColours(*body.GetStyle(), s.listTableBodyTextColour, s.listTableBodyBackgroundColour);
    body.GetStyle()->SetFont(m_resources.listTableBodyFont);
    body.GetStyle()->SetWordWrap(1);

    // The padding grows with the font: a font height of 50 and a ratio of 40 give 20.
    const int subheadingPadding =
        Ratio(document.GetFontHeight(m_resources.listTableSubheadingFont), s.listTableSubheadingPaddingTopRatio);
    for (ITableRow* row : RowsWithTag(rows, u"subheading")) {
        // A subheading stays with the rows it announces.
        row->SetBreakAfter(row->GetRepeatSpan() == 0);
        ITableCellStyle& style = *row->GetStyle();
        style.SetFont(m_resources.listTableSubheadingFont);
        SetColours(style, s.listTableSubheadingTextColour, s.listTableSubheadingBackgroundColour);
        style.SetInnerMargin(SideTop, subheadingPadding);
        style.SetBorderPen(SideBottom, m_resources.listTableCellPen);
    }
    const int amountPadding =
        Ratio(document.GetFontHeight(m_resources.listTableAmountFont), s.listTableAmountPaddingTopRatio);
    // Runs after the subheadings, so a row that carries both tags ends up with the font, colours
    // and top padding of an amount.
    for (ITableRow* row : RowsWithTag(rows, u"amount")) {
        ITableCellStyle& style = *row->GetStyle();
        style.SetBorderPen(SideTop, m_resources.defaultPen);
        style.SetFont(m_resources.listTableAmountFont);
        SetColours(style, s.listTableAmountTextColour, s.listTableAmountBackgroundColour);
        style.SetInnerMargin(SideTop, amountPadding);
        style.SetHorizontalAlignment(static_cast<int>(qmt_draw::DT_RIGHT));
        // GetCell is tested for null because a tagged row may have no cells.
        if (ITableCell* first = row->GetCell(0); first && first->HasTag(u"indented"))
            first->GetStyle()->SetBorderInset(SideLeft, 0);
    }
    const int indentation =
        Ratio(document.GetFontHeight(m_resources.listTableBodyFont), s.listTableCellIndentationRatio);
    // Set on the single cell, so its neighbours in the row keep the table's normal left padding.
    for (ITableCell* cell : CellsWithTag(rows, u"indented"))
        cell->GetStyle()->SetInnerMargin(SideLeft, indentation);
}

// Builds on ApplyTableStyle and then overrides parts of it, so that call must stay first. In
// particular the wrap setting for data tables does not apply here: wrapping is turned off for the
// table and on again for the header alone.
void CReportPrintBase::ApplyStatisticsTableStyle(ITable& table)
{
    ApplyTableStyle(table);
    table.SetBorder(SideBottom, m_resources.dataTableCellPen);
    table.GetStyle()->SetWordWrap(-1);
    table.GetStyle()->SetEllipsis(-1);
    // A caption breaks at its spaces rather than being cut: the figures and
    // the captions' words keep their width (the table's font gets smaller
    // where they need it).
    table.GetHeader()->GetStyle()->SetWordWrap(1);
    std::vector<ITableRow*> rows = PartRows(*table.GetHeader());
    const std::vector<ITableRow*> body = PartRows(*table.GetBody());
    rows.insert(rows.end(), body.begin(), body.end());
    ApplyStatisticsRowStyle(rows);
}

// Changes single cells by tag, over whatever the table style gave them. A colour that is not set
// leaves the cell as it was. The amount tag is handled last, so its colours win in a cell that is
// also tagged as a period.
void CReportPrintBase::ApplyStatisticsRowStyle(const std::vector<ITableRow*>& rows)
{
    const ReportPrintSettings& s = m_print;
    for (ITableCell* cell : CellsWithTag(rows, u"period")) {
        if (s.statisticsPeriodTextColour != kColourNotSet)
            cell->GetStyle()->SetTextColor(s.statisticsPeriodTextColour);
        if (s.statisticsPeriodBackgroundColour != kColourNotSet)
            cell->GetStyle()->SetBackgroundColor(s.statisticsPeriodBackgroundColour);
        if (s.statisticsBoldPeriodText)
            cell->GetStyle()->SetFont(m_resources.dataTableBodyBoldFont);
    }
    if (s.statisticsBoldTotalPeriodText)
        for (ITableCell* cell : CellsWithTag(rows, u"total-period"))
            cell->GetStyle()->SetFont(m_resources.dataTableBodyBoldFont);
    for (ITableCell* cell : CellsWithTag(rows, u"amount")) {
        if (s.statisticsAmountTextColour != kColourNotSet)
            cell->GetStyle()->SetTextColor(s.statisticsAmountTextColour);
        if (s.statisticsAmountBackgroundColour != kColourNotSet)
            cell->GetStyle()->SetBackgroundColor(s.statisticsAmountBackgroundColour);
        if (s.statisticsBoldAmountText)
            cell->GetStyle()->SetFont(m_resources.dataTableBodyBoldFont);
    }
}

// Returns where the contents may start below the caption, first for the opening page and then for
// continuation pages. A body top of 64, margins of 10 and 20 and caption heights of 120 and 60
// give 214 and 154. Without a caption the margins still count.
std::pair<int, int> CReportPrintBase::CaptionContentTops(IReport& document, qmt_data::IEmployee* const* employee)
{
    const FourInts& margin = m_print.captionMargin;
    const int around = GetBodyTop() + margin.top + margin.bottom;
    return {around + MeasureCaptionHeight(document, false, employee),
            around + MeasureCaptionHeight(document, true, employee)};
}

// Captions the pages that exist at the time of the call, so it belongs after the section's
// contents. It does not touch m_captionedPages; using it for pages that also lie in a
// BeginPageCaptions run would give them two captions.
void CReportPrintBase::AddCaptionTables(IReport& document, int firstPage, qmt_data::IEmployee* const* employee)
{
    for (int page = firstPage; page < document.GetPageCount(); ++page)
        if (ITable* caption = AddTable(document, page != firstPage, employee))
            document.GetPage(page)->AddTable(caption);
}

// Places the appendix after a section by the same rule as Compose and returns the y below it. If
// there is no text, or it stands on every page and is left to FinishPages, y comes back unchanged.
// m_extraTextPlaced is not set here, and while it is false Compose adds the text once more at the
// end.
int CReportPrintBase::PlaceExtraTextAfterSection(IReport& document, int y)
{
    const int height = GetExtraTextHeight();
    if (height <= 0 || IsExtraTextOnEachPage())
        return y;
    if (y != GetBodyTop() && y + height > GetBodyBottom()) {
        document.AddPage();
        y = GetBodyTop();
    }
    DrawExtraText(document, document.GetPageCount() - 1, GetExtraTextForPrint(), y, height, false);
    return y + height;
}

int CReportPrintBase::AddResourceTextRow(IReport& document, int pageIndex, int y, int stringId)
{
    return AddTextRow(document, pageIndex, y, LoadResourceString(stringId));
}

// Returns the y for whatever follows: 500 with margins of 10 and 5 and a font height of 40 gives
// 555. The position advances even if the page does not exist, and it allows for one line of text.
int CReportPrintBase::AddTextRow(IReport& document, int pageIndex, int y, const std::u16string& text)
{
    const FourInts& m = m_print.messageMargin;
    if (IPage* page = document.GetPage(pageIndex)) {
        page->Add(document.CreateTextLine(text.c_str(), m.left, y + m.top, m_resources.messageFont,
                                          m_print.messageTextColour));
    }
    return y + m.top + document.GetFontHeight(m_resources.messageFont) + m.bottom;
}

std::u16string CReportPrintBase::FormatPrintEmployeeCaption(std::u16string_view text) const
{
    // Print strings 0 to 4 serve the header and footer fields; string 5 is a template into which
    // the text is inserted.
    return qmt_toolkit::ExpandInsertTemplate(LoadPrintString(5), {std::u16string(text)});
}

// --- free helpers -------------------------------------------------------

std::u16string GetPrintExtraText(const CReportBase& data, bool& onEachPage)
{
    onEachPage = data.GetShowExtraTextOnEachPage();
    return data.GetShowExtraText() ? data.GetExtraText() : std::u16string();
}

// Appends one header row and then the body rows, without clearing what the table already holds.
// Alignments go by column index and apply to header and body alike; columns beyond the end of the
// list are left as they are.
void FillPrintTable(ITable& table, const std::vector<std::u16string>& titles,
                    const std::vector<std::vector<std::u16string>>& rows, const std::vector<int>& alignments)
{
    ITableRow* header = table.GetHeader()->AddRow(-1);
    for (const std::u16string& title : titles)
        header->AddCell(title.c_str(), -1);
    for (const auto& cells : rows) {
        ITableRow* row = table.GetBody()->AddRow(-1);
        for (const std::u16string& text : cells)
            row->AddCell(text.c_str(), -1);
    }
    for (std::size_t column = 0; column < alignments.size(); ++column) {
        table.GetHeader()->SetColumnHorizontalAlignment(static_cast<int>(column), alignments[column]);
        table.GetBody()->SetColumnHorizontalAlignment(static_cast<int>(column), alignments[column]);
    }
}

// Splits width in proportion to the weights so that the parts add up to it exactly. Weights of 1,
// 1 and 1 with a width of 100 give 33, 33 and 34. If the weights sum to 0, the last column gets
// everything.
std::vector<int> DistributeWidth(const std::vector<int>& weights, int width)
{
    std::vector<int> widths(weights.size(), 0);
    if (weights.empty())
        return widths;
    long long sum = 0;
    for (int weight : weights)
        sum += weight;
    int assigned = 0;
    for (std::size_t i = 0; i + 1 < weights.size(); ++i) {
        // The product is formed as long long because weight times width can exceed an int even
        // when the result fits.
        widths[i] = sum > 0 ? static_cast<int>(static_cast<long long>(weights[i]) * width / sum) : 0;
        assigned += widths[i];
    }
    // The last column takes what rounding down left over; computing it like the others could leave
    // a gap at the right edge.
    widths.back() = width - assigned;
    return widths;
}

void SetColumnWidthsByWeights(ITable& table, const std::vector<int>& weights, int width)
{
    // The column count is set first, so that it matches the number of widths handed over as a bare
    // array below. With no weights it becomes 0 and no widths are set.
    table.SetColumnCount(static_cast<int>(weights.size()));
    if (weights.empty())
        return;
    const std::vector<int> widths = DistributeWidth(weights, width);
    table.SetColumnWidths(widths.data());
}

} // namespace qmt_reports
