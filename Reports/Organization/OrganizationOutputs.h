#pragma once
// The outputs the organisation reports share: a list of master data as one
// data table under the title (and a caption when the report has one), the
// message in place of an empty table, and the extra text after the rows.

#include <DataInputItemLists.h>
#include <ReportBase.h>
#include <ReportExportBase.h>
#include <ReportHtmlBase.h>

#include <algorithm>

#include <functional>
#include <string>
#include <vector>

namespace qmt_print_lib {
class IReport;
class ITable;
} // namespace qmt_print_lib
namespace qmt_reports {
class CReportPrintBase;
}
namespace qmt_draw {
class IDeviceContext;
}
namespace htk {
class CHtmlTable;
}

namespace qmt_reports {

// The plug-in's application object behind an output call (code 3 when the
// host hands in another).
CReportsApp& OrganizationReportsApp(qmt_app_api::CPluginApp& app);

// An output call of the host: the report's output object built for the call
// and run.
template <class PrintOutput>
int RunPrintOutput(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                   qmt_draw::IDeviceContext* attributeDc)
{
    PrintOutput print(OrganizationReportsApp(app));
    return print.Print(document, dc, attributeDc);
}
template <class Output> int RunFileOutput(qmt_app_api::CPluginApp& app)
{
    Output output(OrganizationReportsApp(app));
    return output.Run();
}

// The items of a master-data collection (without the hidden ones when
// asked) by position, then name ignoring case in the locale of
// "LocaleName", then id.
template <class Item, class Collection>
std::vector<Item*> CollectOrderedItems(Collection* collection, bool excludeHidden)
{
    std::vector<Item*> result;
    if (collection == nullptr)
        return result;
    std::vector<Item*> items(static_cast<std::size_t>(std::max(collection->GetCount(), 0)));
    items.resize(static_cast<std::size_t>(std::max(collection->GetItems(items.data()), 0)));
    std::erase_if(items, [excludeHidden](Item* item) { return item == nullptr || (excludeHidden && item->IsHidden()); });
    qmt_plan::DisplayList<Item> list;
    qmt_plan::MakeDisplayList(list, items, u"%1");
    qmt_plan::SortDisplayList(list);
    for (const auto& [item, text] : list)
        result.push_back(item);
    return result;
}

// A page of one section an item: the title as level-1 heading (when there
// is one), from two items on an index table of the class (a head cell with
// the index title, a row an item's name linking to its section), the
// sections or the no-data message without items, the extra text when shown
// and the footer when on; written to the HTML path. The sections carry the
// element ids of SectionAnchor.
int WriteSectionsPage(CReportHtmlBase& html, const CReportBase& data, std::u16string_view indexClass,
                      const std::u16string& indexTitle, const std::vector<std::u16string>& names,
                      const std::u16string& sections, int noDataStringId);
// The element id of the section of the item at the index: "id" and its
// number from 1.
std::u16string SectionAnchor(std::size_t index);

// One table an item, one below the other from the top of the contents, the
// spacing (percent of the bold font's height) between them; a table that
// does not fit below the one before starts on a new page. makeTable builds
// the table of the item at the index to start at the given y. Answers the y
// below the last table.
int PlaceStackedTables(CReportPrintBase& print, qmt_print_lib::IReport& document, int spacingPercent,
                       std::size_t count, const std::function<qmt_print_lib::ITable*(std::size_t, int)>& makeTable);

// The rows a list report shows in print and HTML.
struct ListTable
{
    std::vector<std::u16string> titles;
    std::vector<std::vector<std::u16string>> rows;
    std::vector<int> alignments; // 0 left, 1 centre, 2 right, one a column
};

// Sees the filled data table of a page before it is written.
using DecorateHtmlTable = std::function<void(htk::CHtmlTable&)>;

// The page body: the title as level-1 heading (when there is one), the
// caption table (when it has lines), the data table or the no-data message,
// the extra text when shown and the footer when on.
std::u16string FormatListPageBody(CReportHtmlBase& html, const CReportBase& data, const HtmlCaptionLines& caption,
                                  const ListTable& table, int noDataStringId, const DecorateHtmlTable& decorate = {});
// The page body around a data table the report fills itself, as above; the
// no-data message for a null table.
std::u16string FormatTablePageBody(CReportHtmlBase& html, const CReportBase& data, const HtmlCaptionLines& caption,
                                   const htk::CHtmlTable* table, int noDataStringId);
// Writes the page of that body to the HTML path; the result code.
int WriteTablePage(CReportHtmlBase& html, const CReportBase& data, const htk::CHtmlTable* table, int noDataStringId);
// Writes the page of the body to the HTML path; the result code.
int WriteListPage(CReportHtmlBase& html, const CReportBase& data, const HtmlCaptionLines& caption,
                  const ListTable& table, int noDataStringId, const DecorateHtmlTable& decorate = {});

// The print table: false with the message id when there is no row, else the
// header and body rows, the alignments and word wrap on the given columns.
bool FillListPrintTable(qmt_print_lib::ITable& table, const ListTable& list, const std::vector<int>& wrapColumns,
                        int noDataStringId, int& messageId);

// The extra text of an export: when shown, exported and not empty, two new
// rows, the second holding it.
void WriteExportExtraText(CReportExportBase& exporter, const CReportBase& data);

} // namespace qmt_reports
