/*
 * Lists the host's shift types with their working times as a printed table, an HTML page or an
 * export. The shared base constructor reads the settings, collects and sorts the types and, except
 * for the export, groups the days whose parts and hours match. Print and HTML both draw from
 * Blocks(), which turns those groups into formatted text, one table row for each part of a group.
 * The export goes straight to the shift types and writes a row for each part of each day. Colour
 * and category columns are optional in print and HTML, so header, widths and body there must
 * follow the same two switches.
 */
#include "OrganizationShiftTypes.h"

#include <DataInputItemLists.h>
#include <HtmlElements.h>
#include <MasterDataHelpers.h>
#include <ReportsApp.h>
#include <Time.h>
#include <qmt_data.h>
#include <qmt_data_shift_types.h>
#include <qmt_print_lib.h>
#include <qmt_settings.h>

#include <algorithm>
#include <cstdio>

namespace qmt_reports {

namespace {

// Handed to the report base as the prefix of this report's settings. MarkSettingKeys spells its
// keys out in full, so a change here has to be repeated there.
constexpr const char* kPrefix = "ReportOrganizationShiftTypes";
constexpr int kTitleString = 52401;
constexpr int kNoDataString = 50901;
constexpr int kIdTitle = 51000;
constexpr int kNameTitle = 52420;
constexpr int kShortNameTitle = 52421;
constexpr int kDayTitle = 52422;
constexpr int kHoursTitle = 52423;
constexpr int kStartTitle = 52424;
constexpr int kEndTitle = 52425;
constexpr int kCategoryTitle = 52426;
constexpr int kDaysTitle = 52427;
constexpr int kTimeTitle = 52428; // over start and end in print
constexpr int kSurchargesTitle = 52429;
// The order is that of Block::colors and of the export's colour cells; a change of order has to be
// made in all three places.
constexpr int kColorTitles[] = {52430, 52431, 52432}; // text, bar, background
constexpr int kBoldTitle = 52433;
constexpr int kWeekdayNames = 1000;      // 1000 Monday to 1006 Sunday, 1007 the holiday
constexpr int kShortWeekdayNames = 1020; // 1020 Mo to 1026 Su, 1027 the holiday
// Weekdays are 0 (Monday) to 6 (Sunday) and the holiday follows as 7, so a day index can be added
// directly to the first string id of either name list.
constexpr int kHoliday = 7;
constexpr int kDays = 8;
// Upper bound for the parts of a day; ShiftTypePartCount clamps to it, so the loops over parts ask
// for indexes 0 to 2 at most.
constexpr int kMaxParts = 3;
constexpr int kMinutesADay = 24 * 60;

// Building a std::u16string from a null pointer is undefined, so a null name becomes an empty text
// here.
const char16_t* Text(const char16_t* text)
{
    return text ? text : u"";
}

std::u16string Digits(std::int32_t value)
{
    // std::to_string yields only ASCII digits and perhaps a minus sign, so widening char by char
    // is a correct conversion to UTF-16.
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// "#RRGGBB" of a 0x00BBGGRR colour.
std::u16string ColorText(std::uint32_t color)
{
    // Seven characters and the terminating zero; the returned string takes the seven only.
    // 0x00FF8000 has red 00, green 80 and blue FF and gives "#0080FF". The top byte is ignored.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", color & 0xFFu, (color >> 8) & 0xFFu, (color >> 16) & 0xFFu);
    return std::u16string(text, text + 7);
}

// Brings any count of minutes into one day, 0 to 1439, so that an end past midnight shows as a
// clock time.
qmt_date_time::TTime TimeOfDay(std::int32_t minutes)
{
    qmt_date_time::TTime time;
    time.empty = false;
    // The remainder of a negative number is negative in C++, hence the added day and the second
    // remainder: 1800 gives 360 (06:00), -60 gives 1380 (23:00), and 1440 gives 0.
    time.minutes = ((minutes % kMinutesADay) + kMinutesADay) % kMinutesADay;
    return time;
}

// Two days match when they have equally many parts, the same hours and the same start and end in
// each part. The values are compared exactly as stored, so 0 and 1440 minutes count as different
// although both are shown as midnight.
bool SameDefinition(qmt_data::IShiftType& shiftType, int day, int other)
{
    const int parts = ShiftTypePartCount(shiftType, day);
    // Equal part counts are established first, so the loop below can use one count for both days.
    if (ShiftTypePartCount(shiftType, other) != parts ||
        shiftType.GetActualHours(other) != shiftType.GetActualHours(day))
        return false;
    for (int part = 0; part < parts; ++part)
        if (shiftType.GetStartAt(other, part) != shiftType.GetStartAt(day, part) ||
            shiftType.GetEndAt(other, part) != shiftType.GetEndAt(day, part))
            return false;
    return true;
}

} // namespace

// Appends to "out" without clearing it and returns how many shift types were added, not the size
// of "out". A null collection adds nothing.
std::size_t CollectShiftTypes(qmt_data::IShiftTypes* shiftTypes, std::vector<qmt_data::IShiftType*>& out,
                              bool excludeHidden)
{
    if (shiftTypes == nullptr)
        return 0;
    // The count sizes the buffer and the number GetItems returns then cuts it to what was filled.
    // Negative results are taken as 0, since a cast to size_t would turn them into a huge size.
    std::vector<qmt_data::IShiftType*> items(static_cast<std::size_t>(std::max(shiftTypes->GetCount(), 0)));
    items.resize(static_cast<std::size_t>(std::max(shiftTypes->GetItems(items.data()), 0)));
    // Null entries go in both branches, because the callers dereference every pointer they get.
    // The null test stands before IsHidden() for the same reason.
    if (excludeHidden)
        std::erase_if(items, [](qmt_data::IShiftType* item) { return item == nullptr || item->IsHidden(); });
    else
        std::erase(items, nullptr);
    // The display text serves for sorting only; the loop below takes the items in sorted order and
    // drops the text.
    qmt_plan::DisplayList<qmt_data::IShiftType> list;
    qmt_plan::MakeDisplayList(list, items, u"%1");
    qmt_plan::SortDisplayList(list);
    for (const auto& [item, text] : list)
        out.push_back(item);
    return list.size();
}

// The one source for the number of parts: grouping, row counts, blocks and export all use it, so
// they agree on the rows even if the data reports a negative count or more than three.
int ShiftTypePartCount(qmt_data::IShiftType& shiftType, int day)
{
    return std::clamp(shiftType.GetPartCount(day), 0, kMaxParts);
}

// Splits the days that have parts into groups of equal definition; days without parts are in no
// group, and a shift type without any gives an empty result. With Monday to Friday alike and
// Saturday different, the result is {0,1,2,3,4} and {5}.
std::vector<std::vector<int>> BuildShiftTypeDayGroups(qmt_data::IShiftType& shiftType, int firstWeekday)
{
    std::vector<int> candidates;
    for (int day = 0; day < kDays; ++day)
        if (ShiftTypePartCount(shiftType, day) > 0)
            candidates.push_back(day);
    std::vector<std::vector<int>> groups;
    while (!candidates.empty()) {
        // The first remaining day opens a group and stands for it in the comparisons. Each pass
        // takes at least this day out of the candidates, so the loop ends.
        const int first = candidates.front();
        candidates.erase(candidates.begin());
        std::vector<int> group{first};
        // The predicate also collects: a matching day is added to the group and, by returning
        // true, removed from the candidates, so each day lands in exactly one group. The group is
        // captured by reference, since the algorithm may copy the predicate.
        std::erase_if(candidates, [&](int day) {
            if (!SameDefinition(shiftType, first, day))
                return false;
            group.push_back(day);
            return true;
        });
        groups.push_back(std::move(group));
    }
    // Brings the first weekday into 0 to 6, even from a negative value; DayOrder does the same, so
    // groups and day columns start on the same day.
    const int start = ((firstWeekday % 7) + 7) % 7;
    // A group is placed by its earliest day in the displayed week. If the week starts on Sunday
    // (6), Sunday gets (6 - 6 + 7) % 7 = 0 and Monday (0 - 6 + 7) % 7 = 1. The holiday keeps 7 and
    // so comes after all weekdays, whatever the start.
    const auto key = [start](const std::vector<int>& group) {
        int smallest = kDays;
        for (int day : group)
            smallest = std::min(smallest, day == kHoliday ? kHoliday : (day - start + 7) % 7);
        return smallest;
    };
    // No day is in two groups, so no two keys are equal and the order is definite although
    // std::sort is not stable.
    std::sort(groups.begin(), groups.end(),
              [&](const std::vector<int>& a, const std::vector<int>& b) { return key(a) < key(b); });
    return groups;
}

// Prepares everything the three outputs share. The hidden setting has to be read before the types
// are collected, and the types have to be there before the category test and the grouping.
CReportOrganizationShiftTypesBase::CReportOrganizationShiftTypesBase(qmt_app_api::ReportOutputKind kind,
                                                                     const ReportHost& host)
    : CReportBase(kPrefix, kind, host)
{
    SetTitle(LoadResourceString(kTitleString));
    LoadSettings();
    m_colors = ReadBool("Colors", false);
    m_excludeHidden = ReadBool("ExcludeHidden", true);
    if (qmt_data::IData* data = GetHostData(); data != nullptr)
        CollectShiftTypes(data->GetShiftTypes(), m_shiftTypes, m_excludeHidden);
    // The category column appears in print and HTML only if a listed shift type has a category
    // above 0; hidden types that were left out do not count.
    m_anyCategory = std::any_of(m_shiftTypes.begin(), m_shiftTypes.end(),
                                [](qmt_data::IShiftType* shiftType) { return shiftType->GetCategory() > 0; });
    // The export works day by day and needs no groups. GetDayGroups therefore returns null for it
    // and Blocks() would be empty.
    if (kind == qmt_app_api::ReportOutputExport)
        return;
    for (qmt_data::IShiftType* shiftType : m_shiftTypes) {
        std::vector<std::vector<int>> groups = BuildShiftTypeDayGroups(*shiftType, GetFirstDayOfWeek());
        // A shift type without parts on any day gets no entry in the maps; it stays in the list
        // but Blocks() skips it.
        if (groups.empty())
            continue;
        // Each group takes as many rows as its days have parts, and any day of the group can
        // supply that number. Monday to Friday with two parts and Saturday with one make 2 + 1 = 3
        // rows.
        int rows = 0;
        for (const std::vector<int>& group : groups)
            rows += ShiftTypePartCount(*shiftType, group.front());
        m_rowCounts[shiftType] = rows;
        m_dayGroups[shiftType] = std::move(groups);
    }
}

// Null when the shift type has no groups. The pointer leads into the map held by this object, so
// it must not outlive the report.
const std::vector<std::vector<int>>*
CReportOrganizationShiftTypesBase::GetDayGroups(qmt_data::IShiftType* shiftType) const
{
    const auto found = m_dayGroups.find(shiftType);
    return found == m_dayGroups.end() ? nullptr : &found->second;
}

int CReportOrganizationShiftTypesBase::GetRowCount(qmt_data::IShiftType* shiftType) const
{
    const auto found = m_rowCounts.find(shiftType);
    return found == m_rowCounts.end() ? 0 : found->second;
}

// The day index shown in each of the eight columns, the holiday always last. With Sunday (6) as
// first day this is 6, 0, 1, 2, 3, 4, 5, 7.
std::array<int, 8> CReportOrganizationShiftTypesBase::DayOrder() const
{
    std::array<int, 8> days{};
    const int start = ((GetFirstDayOfWeek() % 7) + 7) % 7;
    for (int i = 0; i < 7; ++i)
        days[static_cast<std::size_t>(i)] = (start + i) % 7;
    days[7] = kHoliday;
    return days;
}

std::u16string CReportOrganizationShiftTypesBase::FormatTimeOfDay(std::int32_t minutes) const
{
    return TimeOfDay(minutes).Format(GetTimeFormat().c_str());
}

// One block for each shift type with day groups, in list order, with all texts already formatted,
// so that print and HTML differ only in layout. rowCount equals the parts of all its groups
// together, which the HTML row spans rely on.
std::vector<CReportOrganizationShiftTypesBase::Block> CReportOrganizationShiftTypesBase::Blocks() const
{
    const std::array<int, 8> order = DayOrder();
    std::vector<Block> blocks;
    for (qmt_data::IShiftType* shiftType : m_shiftTypes) {
        const std::vector<std::vector<int>>* groups = GetDayGroups(shiftType);
        if (groups == nullptr)
            continue;
        Block block;
        block.name = Text(shiftType->GetName());
        block.shortName = Text(shiftType->GetShortName());
        block.colors = {shiftType->GetColorText(), shiftType->GetColorBar(), shiftType->GetColorBk()};
        block.category = shiftType->GetCategory() >= 1 ? Digits(shiftType->GetCategory()) : std::u16string();
        block.rowCount = GetRowCount(shiftType);
        for (const std::vector<int>& days : *groups) {
            Group group;
            // Every group has all eight day texts; a column whose day is not in the group stays
            // empty, which keeps the columns in line.
            for (std::size_t column = 0; column < order.size(); ++column)
                if (std::find(days.begin(), days.end(), order[column]) != days.end())
                    group.days[column] = LoadResourceString(kWeekdayNames + order[column]);
            // All days of a group share hours and times, so its first day supplies them for the
            // whole group.
            const int first = days.front();
            group.hours = GetNumberFormatter().Format(shiftType->GetActualHours(first));
            for (int part = 0; part < ShiftTypePartCount(*shiftType, first); ++part)
                group.parts.emplace_back(FormatTimeOfDay(shiftType->GetStartAt(first, part)),
                                         FormatTimeOfDay(shiftType->GetEndAt(first, part)));
            block.groups.push_back(std::move(group));
        }
        blocks.push_back(std::move(block));
    }
    return blocks;
}

// Writes one row for each part of each day, without merging equal days: five days with two parts
// each give ten rows, and a day without parts gives none. The cells must follow the order of the
// header cells, including the optional id and colour columns.
int CReportOrganizationShiftTypesExport::Run()
{
    return RunExport([this] {
        if (m_exportHeaderRow) {
            NewRow();
            if (m_exportDatabaseId)
                AddResourceCell(kIdTitle);
            for (int id : {kNameTitle, kShortNameTitle, kDayTitle, kStartTitle, kEndTitle, kSurchargesTitle})
                AddResourceCell(id);
            if (GetColors()) {
                for (int id : kColorTitles)
                    AddResourceCell(id);
                AddResourceCell(kBoldTitle);
            }
            // Unlike in print and HTML, the category column is always there, even if no shift type
            // has a category.
            AddResourceCell(kCategoryTitle);
        }
        const std::array<int, 8> order = DayOrder();
        for (qmt_data::IShiftType* shiftType : GetShiftTypes()) {
            for (int day : order) {
                for (int part = 0; part < ShiftTypePartCount(*shiftType, day); ++part) {
                    NewRow();
                    if (m_exportDatabaseId)
                        AddIntegerCell(shiftType->GetID());
                    AddCell(Text(shiftType->GetName()));
                    AddCell(Text(shiftType->GetShortName()));
                    AddResourceCell(kShortWeekdayNames + day);
                    AddTimeCell(TimeOfDay(shiftType->GetStartAt(day, part)));
                    AddTimeCell(TimeOfDay(shiftType->GetEndAt(day, part)));
                    // The column tells whether surcharges apply, while the data holds the
                    // opposite, hence the swapped 0 and 1.
                    AddIntegerCell(shiftType->GetNoSurcharge() ? 0 : 1);
                    if (GetColors()) {
                        AddCell(ColorText(shiftType->GetColorText()));
                        AddCell(ColorText(shiftType->GetColorBar()));
                        AddCell(ColorText(shiftType->GetColorBk()));
                        AddIntegerCell(shiftType->GetBoldText() ? 1 : 0);
                    }
                    // A category of 0 still gets an empty cell, so that every row has the same
                    // number of cells.
                    if (shiftType->GetCategory() != 0)
                        AddIntegerCell(shiftType->GetCategory());
                    else
                        AddCell(u"");
                }
            }
        }
        WriteExportExtraText(*this, *this);
    });
}

// Cells that cover several rows are added once, in the first row they cover, with a row span; the
// rows below must leave them out or their cells would shift to the right. For groups of two parts
// and one part, the name spans 3 rows and the first group's day cells span 2.
void CReportOrganizationShiftTypesHtml::FillShiftTypeTable(htk::CHtmlTable& table)
{
    // These alignment numbers belong to the HTML cells; the print table uses 1 and 2 for the same
    // alignments, so the constants cannot be shared.
    constexpr int kCentre = 2;
    constexpr int kRight = 3;
    std::vector<std::u16string> titles;
    for (int id : {kNameTitle, kShortNameTitle, kDaysTitle, kHoursTitle, kStartTitle, kEndTitle})
        titles.push_back(LoadResourceString(id));
    if (GetColors())
        for (int id : kColorTitles)
            titles.push_back(LoadResourceString(id));
    if (HasCategories())
        titles.push_back(LoadResourceString(kCategoryTitle));
    FillDataTable(table, titles, {}, {});
    // The third title, after name and short name, heads all eight day columns. A title put in
    // before it would move the span to the wrong cell.
    std::next(table.head.Rows().front().Cells().begin(), 2)->colspan = kDays;
    for (const Block& block : Blocks()) {
        bool firstOfType = true;
        for (const Group& group : block.groups) {
            const int parts = static_cast<int>(group.parts.size());
            for (int part = 0; part < parts; ++part) {
                htk::CHtmlTableRow* row = table.body.AddRow();
                if (firstOfType) {
                    row->AddCell(htk::EscapeMultilineText(block.name))->rowspan = block.rowCount;
                    row->AddCell(htk::EscapeMultilineText(block.shortName))->rowspan = block.rowCount;
                }
                if (part == 0) {
                    for (const std::u16string& day : group.days) {
                        htk::CHtmlTableCell* cell = row->AddCell(htk::EscapeMultilineText(day));
                        cell->rowspan = parts;
                        if (!day.empty())
                            cell->SetTextAlign(kCentre);
                    }
                    htk::CHtmlTableCell* hours = row->AddCell(htk::EscapeMultilineText(group.hours));
                    hours->rowspan = parts;
                    hours->SetTextAlign(kRight);
                }
                const auto& [start, end] = group.parts[static_cast<std::size_t>(part)];
                row->AddCell(htk::EscapeMultilineText(start))->SetTextAlign(kRight);
                row->AddCell(htk::EscapeMultilineText(end))->SetTextAlign(kRight);
                // The colour and category cells end the row but span the whole block, so they too
                // belong only to its first row, after the times of the first part.
                if (firstOfType) {
                    if (GetColors()) {
                        for (std::uint32_t color : block.colors) {
                            // Each cell shows the same sample text, drawn in one of the shift
                            // type's three colours.
                            htk::CHtmlTableCell* cell = row->AddCell(htk::EscapeMultilineText(GetColorBar()));
                            cell->rowspan = block.rowCount;
                            cell->SetTextAlign(kCentre);
                            cell->SetColor(color);
                        }
                    }
                    if (HasCategories()) {
                        htk::CHtmlTableCell* cell = row->AddCell(htk::EscapeMultilineText(block.category));
                        cell->rowspan = block.rowCount;
                        cell->SetTextAlign(kRight);
                    }
                }
                firstOfType = false;
            }
        }
    }
}

int CReportOrganizationShiftTypesHtml::Run()
{
    m_reportStyleSheet = ReadString("HtmlCSS", u"");
    // Without shift types the page is written with a null table and the id of the message.
    if (GetShiftTypes().empty())
        return WriteTablePage(*this, *this, nullptr, kNoDataString);
    htk::CHtmlTable table;
    FillShiftTypeTable(table);
    return WriteTablePage(*this, *this, &table, kNoDataString);
}

CReportOrganizationShiftTypesPrint::CReportOrganizationShiftTypesPrint(CReportsApp& app)
    : CReportOrganizationShiftTypesBase(qmt_app_api::ReportOutputPrint, ReportHost::FromApp(app)),
      CReportPrintTableBase(app)
{
    // The widths depend on the colour and category switches, which are known only once the base
    // constructor has run.
    LoadColumnWidths();
}

CReportOrganizationShiftTypesPrint::CReportOrganizationShiftTypesPrint(const ReportHost& host,
                                                                       qmt_app_api::IResourceModule* resources,
                                                                       const ReportResourceIds* ids,
                                                                       PrintSession session)
    : CReportOrganizationShiftTypesBase(qmt_app_api::ReportOutputPrint, host),
      CReportPrintTableBase(host.settings, resources, ids, std::move(session))
{
    LoadColumnWidths();
}

void CReportOrganizationShiftTypesPrint::LoadColumnWidths()
{
    // Thirteen columns: name, short name, eight days, hours, start and end. Colours add three and
    // the category one, in the order in which FillTable adds its cells, so both must change
    // together.
    std::vector<int> widths{14, 4, 2, 2, 2, 2, 2, 2, 2, 2, 4, 5, 5};
    if (GetColors())
        widths.insert(widths.end(), {3, 3, 3});
    if (HasCategories())
        widths.push_back(3);
    m_relativeColumnWidths = ApplyWidthOverrides(widths, ReadString("PrintDataTableRelativeColumnWidth", u""));
}

std::u16string CReportOrganizationShiftTypesPrint::GetExtraText(bool& onEachPage)
{
    return GetPrintExtraText(*this, onEachPage);
}

// Returns false with the message to show when there is no shift type. The printed rows have no row
// spans: every row gets all its cells, and those that would repeat a value are left empty.
bool CReportOrganizationShiftTypesPrint::FillTable(qmt_print_lib::ITable& table, int& messageId)
{
    if (GetShiftTypes().empty()) {
        messageId = kNoDataString;
        return false;
    }
    constexpr int kCentre = 1;
    constexpr int kRight = 2;
    const int thinPen = Resources().dataTableCellPen;
    const int thickPen = Resources().dataTableThickPen;
    table.GetStyle()->SetBorderPen(qmt_print_lib::SideTop, -1);
    table.GetStyle()->SetBorderPen(qmt_print_lib::SideBottom, -1);

    // Two header rows: the time over start and end, then the column titles.
    qmt_print_lib::ITableRow* top = table.GetHeader()->AddRow(-1);
    // The spans must add up to the columns of the title row: 1 + 1 + 8 + 1 + 2 = 13, then three
    // for the colours and one for the category when shown.
    top->AddCell(u"", -1);
    top->AddCell(u"", -1);
    top->AddCell(u"", -1)->SetColumnSpan(kDays);
    top->AddCell(u"", -1);
    qmt_print_lib::ITableCell* time = top->AddCell(LoadResourceString(kTimeTitle).c_str(), -1);
    time->SetColumnSpan(2);
    time->GetStyle()->SetHorizontalAlignment(kCentre);
    if (GetColors())
        top->AddCell(u"", -1)->SetColumnSpan(3);
    if (HasCategories())
        top->AddCell(u"", -1);

    qmt_print_lib::ITableRow* titles = table.GetHeader()->AddRow(-1);
    titles->AddCell(LoadResourceString(kNameTitle).c_str(), -1);
    titles->AddCell(LoadResourceString(kShortNameTitle).c_str(), -1);
    qmt_print_lib::ITableCell* days = titles->AddCell(LoadResourceString(kDaysTitle).c_str(), -1);
    days->SetColumnSpan(kDays);
    days->GetStyle()->SetHorizontalAlignment(kCentre);
    for (int id : {kHoursTitle, kStartTitle, kEndTitle})
        titles->AddCell(LoadResourceString(id).c_str(), -1)->GetStyle()->SetHorizontalAlignment(kRight);
    if (GetColors())
        for (int id : kColorTitles)
            titles->AddCell(LoadResourceString(id).c_str(), -1)->GetStyle()->SetHorizontalAlignment(kCentre);
    if (HasCategories())
        titles->AddCell(LoadResourceString(kCategoryTitle).c_str(), -1)->GetStyle()->SetHorizontalAlignment(kRight);

    // An alignment below 0 leaves the cell's style as it is.
    const auto addCell = [](qmt_print_lib::ITableRow* row, const std::u16string& text, int alignment) {
        qmt_print_lib::ITableCell* cell = row->AddCell(text.c_str(), -1);
        if (alignment >= 0)
            cell->GetStyle()->SetHorizontalAlignment(alignment);
        return cell;
    };
    for (const Block& block : Blocks()) {
        // Only rows after the first use this text, so a block of one row needs none. The helper is
        // given the shift type's name here, not that of an employee.
        const std::u16string continued = block.rowCount > 1 ? FormatPrintEmployeeCaption(block.name) : std::u16string();
        bool firstOfType = true;
        qmt_print_lib::ITableRow* row = nullptr;
        for (const Group& group : block.groups) {
            const std::size_t parts = group.parts.size();
            for (std::size_t part = 0; part < parts; ++part) {
                row = table.GetBody()->AddRow(-1);
                if (firstOfType) {
                    addCell(row, block.name, -1)->GetStyle()->SetWordWrap(1);
                    addCell(row, block.shortName, -1);
                } else {
                    qmt_print_lib::ITableCell* name = addCell(row, u"", -1);
                    if (!continued.empty())
                        name->SetContinuedText(continued.c_str());
                    addCell(row, u"", -1);
                }
                // Groups hold only days with at least one part, so each group has exactly one last
                // row. Day and hours cells get their bottom line only there, which makes the parts
                // of a group read as one cell; start and end are underlined in every row.
                const bool lastOfGroup = part + 1 == parts;
                for (const std::u16string& day : group.days) {
                    qmt_print_lib::ITableCell* cell = addCell(row, part == 0 ? day : std::u16string(),
                                                              part == 0 && !day.empty() ? kCentre : -1);
                    if (lastOfGroup)
                        cell->GetStyle()->SetBorderPen(qmt_print_lib::SideBottom, thinPen);
                }
                qmt_print_lib::ITableCell* hours = addCell(row, part == 0 ? group.hours : std::u16string(), kRight);
                if (lastOfGroup)
                    hours->GetStyle()->SetBorderPen(qmt_print_lib::SideBottom, thinPen);
                addCell(row, group.parts[part].first, kRight)->GetStyle()->SetBorderPen(qmt_print_lib::SideBottom,
                                                                                         thinPen);
                addCell(row, group.parts[part].second, kRight)->GetStyle()->SetBorderPen(qmt_print_lib::SideBottom,
                                                                                          thinPen);
                if (GetColors()) {
                    for (std::uint32_t color : block.colors) {
                        qmt_print_lib::ITableCell* cell =
                            addCell(row, firstOfType ? GetColorBar() : std::u16string(), kCentre);
                        if (firstOfType) {
                            cell->GetStyle()->SetEllipsis(-1);
                            cell->GetStyle()->SetTextColor(color);
                        }
                    }
                }
                if (HasCategories())
                    addCell(row, firstOfType ? block.category : std::u16string(), kRight);
                firstOfType = false;
            }
        }
        // After the loops this is the last row of the block, where the thick line separates it
        // from the next shift type.
        if (row != nullptr)
            row->SetBorder(qmt_print_lib::SideBottom, thickPen);
    }
    table.SetBorder(qmt_print_lib::SideTop, thickPen);
    table.SetBorder(qmt_print_lib::SideBottom, thickPen);
    return true;
}

// The page's controls stand in this template.
constexpr int kPageTemplateId = 30893;
// The build stops if the template id here and the one in the report table drift apart.
static_assert(kPageTemplateId == CReportOrganizationShiftTypesEntry::Row.pageTemplateId);

CReportOrganizationShiftTypesDlg::CReportOrganizationShiftTypesDlg(qmt_app_api::CPluginApp& app)
    : COrganizationColorsPage(app, CReportOrganizationShiftTypesEntry::Row, kTitleString)
{
}

// Names the settings to be saved for this report: the colour switch read in the base constructor
// and the printer orientation.
void CReportOrganizationShiftTypesEntry::MarkSettingKeys(qmt_settings::ISettings& settings)
{
    settings.MarkKeyToSave("ReportOrganizationShiftTypesColors");
    settings.MarkKeyToSave("ReportOrganizationShiftTypesPrinterOrientation");
}

// The print class is chosen by the template argument; the document and both device contexts are
// passed on unchanged.
int CReportOrganizationShiftTypesEntry::Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document,
                                              qmt_draw::IDeviceContext* dc, qmt_draw::IDeviceContext* attributeDc)
{
    return RunPrintOutput<CReportOrganizationShiftTypesPrint>(app, document, dc, attributeDc);
}

// HTML and export share the same runner and differ only in the report class handed to it.
int CReportOrganizationShiftTypesEntry::CreateHtml(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportOrganizationShiftTypesHtml>(app);
}

int CReportOrganizationShiftTypesEntry::Export(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportOrganizationShiftTypesExport>(app);
}

} // namespace qmt_reports
