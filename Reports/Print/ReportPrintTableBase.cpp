/*
 * Prints a caption and one data table that may run over several pages. The table is created with
 * two tops, one for the page it starts on and one for later pages, so both caption heights have to
 * be known first. A derived class fills it or names a message to print in its place. The
 * continuation captions come last, when the finished table has settled the number of pages.
 */
#include "ReportPrintTableBase.h"

#include <MasterDataHelpers.h>
#include <qmt_settings.h>

namespace qmt_reports {

using namespace qmt_print_lib;

void CReportPrintTableBase::LoadRelativeColumnWidths(const char* key)
{
    qmt_settings::ISettings* settings = GetOutputSettings();
    if (settings == nullptr)
        return;
    const char16_t* text = settings->GetSetting(key, true)->GetString(u"");
    m_relativeColumnWidths = ApplyWidthOverrides(m_relativeColumnWidths, text ? text : u"");
}

int CReportPrintTableBase::PrintContents(IReport& document)
{
    IPage* page = document.GetLastPage();
    const int pageIndex = page->GetIndex();
    int firstTop = GetBodyTop();
    int laterTop = GetBodyTop();
    ITable* caption = AddTable(document, false);
    if (caption) {
        page->AddTable(caption);
        // The first top adds only the bottom margin, as the caption's end already lies below its
        // top margin; the later top is built from a bare height and needs both.
        const int margins = PrintSettings().captionMargin.top + PrintSettings().captionMargin.bottom;
        // The first page's table follows the caption it has; later pages
        // carry the continuation caption, which may be shorter or taller.
        firstTop = caption->GetEndY() + PrintSettings().captionMargin.bottom;
        laterTop = GetBodyTop() + margins + MeasureCaptionHeight(document, true);
    }

    ITable* table = document.CreateTable(0, laterTop, GetContentBottom(), firstTop);
    ApplyTableStyle(*table);
    SetColumnWidthsByWeights(*table, m_relativeColumnWidths, GetPrintableWidth());
    int messageId = 0;
    if (!FillTable(*table, messageId)) {
        // The unfilled table goes first, then the message takes its place at the same top.
        table->Remove();
        if (messageId > 0)
            return AddResourceTextRow(document, document.GetPageCount() - 1, firstTop, messageId);
        return firstTop;
    }
    page->AddTable(table);
    const int y = table->GetEndY();
    if (caption)
        for (int later = pageIndex + 1; later < document.GetPageCount(); ++later)
            if (ITable* continued = AddTable(document, true))
                document.GetPage(later)->AddTable(continued);
    return y;
}

} // namespace qmt_reports
