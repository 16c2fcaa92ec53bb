/*
 * Reports the host's working time models as a printed document, an HTML page or an exported table.
 * The base constructor collects the models, and print and HTML both show each one as a two-column
 * table of the label and value pairs from DescribeWorkingTimeModel(). The basic type of a model
 * decides which figures appear there and what the day columns of the export hold. The export reads
 * the models directly and writes one row for each, with the same columns whatever the type.
 */
#include "OrganizationWorkingTimeModels.h"

#include <GroupDisplay.h>
#include <HtmlElements.h>
#include <ReportsApp.h>
#include <UserFormats.h>
#include <qmt_data.h>
#include <qmt_data_working_times.h>
#include <qmt_print_lib.h>
#include <qmt_settings.h>

#include <charconv>
#include <memory>

namespace qmt_reports {

namespace {

// MarkSettingKeys spells this text out again at the start of its key, so the two have to change
// together.
constexpr const char* kPrefix = "ReportOrganizationWorkingTimeModels";
constexpr int kTitleString = 52701;
constexpr int kNoDataString = 50901;
constexpr int kIdTitle = 51000;
constexpr int kNameLabel = 52720;
constexpr int kTypeLabel = 52721;
constexpr int kTypeNumberTitle = 52722;
constexpr int kAverageDailyHoursTitle = 52723;
constexpr int kTotalHoursLabel = 52724;
constexpr int kMonthlyHoursLabel = 52725;
constexpr int kWeeklyHoursLabel = 52726;
constexpr int kDailyHoursLabel = 52727;
constexpr int kWorkingDaysLabel = 52728;
constexpr int kWeekdayHoursLabel = 52729;
constexpr int kSubtractHolidaysTitle = 52730;
constexpr int kSubtractHolidaysLabel = 52731;
constexpr int kSubtracted = 52740;
constexpr int kNotSubtracted = 52741;
constexpr int kFirstTypeName = 52750; // 52750 to 52755: types 0 to 5
constexpr int kWeekdayNames = 1000;   // 1000 Monday to 1006 Sunday, 1007 holiday
constexpr int kShortDayNames = 1020;  // 1020 Mo to 1026 Su, 1027 holiday
// The day index after the seven weekdays. It is valid for IsWorkday and both ranges of day names,
// but GetDayHours is asked for weekdays only.
constexpr int kHoliday = 7;

// Type 0 counts as known: it has a name, though no hours. The check guards the sum of string id
// and type in FormatBasicType, so a type outside the range gives an empty name instead of an
// unrelated string.
bool IsKnownType(std::int32_t type)
{
    return type >= 0 && type <= qmt_data::BasicTypeTotal;
}

// Replaces a null name, from which no std::u16string can be built.
const char16_t* Text(const char16_t* text)
{
    return text ? text : u"";
}

} // namespace

std::vector<qmt_data::IWorkingTimeModel*> CollectWorkingTimeModels(qmt_data::IWorkingTimeModels* models,
                                                                   bool excludeHidden)
{
    return CollectOrderedItems<qmt_data::IWorkingTimeModel>(models, excludeHidden);
}

// Hidden models are left out unless the setting "ExcludeHidden" says otherwise. Without host data
// the list stays empty, which print and HTML answer with the no-data text.
CReportOrganizationWorkingTimeModelsBase::CReportOrganizationWorkingTimeModelsBase(
    qmt_app_api::ReportOutputKind kind, const ReportHost& host)
    : CReportBase(kPrefix, kind, host)
{
    SetTitle(LoadResourceString(kTitleString));
    LoadSettings();
    const bool excludeHidden = ReadBool("ExcludeHidden", true);
    if (qmt_data::IData* data = GetHostData(); data != nullptr)
        m_models = CollectWorkingTimeModels(data->GetWorkingTimeModels(), excludeHidden);
}

std::u16string CReportOrganizationWorkingTimeModelsBase::FormatBasicType(std::int32_t basicType) const
{
    return IsKnownType(basicType) ? LoadResourceString(kFirstTypeName + basicType) : std::u16string();
}

// The name is always the first entry: print and HTML set the first value in bold without looking
// at its label. The entries after the type depend on the basic type, so their number differs
// between models.
std::vector<std::pair<std::u16string, std::u16string>>
CReportOrganizationWorkingTimeModelsBase::DescribeWorkingTimeModel(qmt_data::IWorkingTimeModel& model) const
{
    const auto label = [this](int id) { return LoadResourceString(id) + u":"; };
    const auto hours = [this](double value) { return GetNumberFormatter().Format(value); };
    const std::int32_t type = model.GetBasicType();
    std::vector<std::pair<std::u16string, std::u16string>> entries;
    entries.emplace_back(label(kNameLabel), Text(model.GetName()));
    entries.emplace_back(label(kTypeLabel), FormatBasicType(type));
    // Type 0 defines no hours; an unknown type gives 0 for every figure and
    // has nothing to describe.
    if (type < qmt_data::BasicTypeDaily || type > qmt_data::BasicTypeTotal)
        return entries;
    // Indexed by the basic type, so the order must follow the type numbers. The 0 in front belongs
    // to type 0, which has already returned above; types 2 and 3 share the weekly label.
    static constexpr int kBasicLabels[] = {0, kDailyHoursLabel, kWeeklyHoursLabel, kWeeklyHoursLabel,
                                           kMonthlyHoursLabel, kTotalHoursLabel};
    entries.emplace_back(label(kBasicLabels[type]), hours(model.GetBasicHours()));
    // For the daily type the basic hours already are the daily hours, and the weekday type lists
    // its hours day by day below, so neither gets this entry.
    if (type != qmt_data::BasicTypeDaily && type != qmt_data::BasicTypeWeekdays)
        entries.emplace_back(label(kDailyHoursLabel), hours(model.GetDailyHours()));
    const std::array<int, 7> days = qmt_toolkit::WeekdayBoxOrder(GetFirstDayOfWeek());
    if (type == qmt_data::BasicTypeWeekdays) {
        // A heading with an empty value. The seven entries after it carry a tab before the day's
        // name and start with the user's first day of the week. This type ends here, without
        // working days or holiday.
        entries.emplace_back(label(kWeekdayHoursLabel), std::u16string());
        for (int day : days)
            entries.emplace_back(u"\t" + LoadResourceString(kShortDayNames + day) + u": ", hours(model.GetDayHours(day)));
        return entries;
    }
    std::u16string workingDays;
    // Puts the comma before every day but the first that is added, so skipped days leave no gap:
    // Monday and Wednesday give "Monday, Wednesday".
    const auto append = [&](int day) {
        if (!model.IsWorkday(day))
            return;
        if (!workingDays.empty())
            workingDays += u", ";
        workingDays += LoadResourceString(kWeekdayNames + day);
    };
    for (int day : days)
        append(day);
    // The holiday stands last whatever the first day of the week is. A model without any working
    // day still gets the entry below, with an empty value.
    append(kHoliday);
    entries.emplace_back(label(kWorkingDaysLabel), workingDays);
    // The daily and the total type get no entry about holidays here, whereas the export writes
    // that flag for every type.
    if (type == qmt_data::BasicTypeWeekly || type == qmt_data::BasicTypeMonthly)
        entries.emplace_back(label(kSubtractHolidaysLabel),
                             LoadResourceString(model.GetSubtractHolidays() ? kSubtracted : kNotSubtracted));
    return entries;
}

int CReportOrganizationWorkingTimeModelsExport::Run()
{
    return RunExport([this] {
        if (m_exportHeaderRow) {
            NewRow();
            if (m_exportDatabaseId)
                AddResourceCell(kIdTitle);
            for (int id : {kNameLabel, kTypeLabel, kTypeNumberTitle, kAverageDailyHoursTitle, kDailyHoursLabel})
                AddResourceCell(id);
            // Eight day columns in fixed order, Monday to Sunday and then the holiday, regardless
            // of the user's first day of the week.
            for (int day = 0; day <= kHoliday; ++day)
                AddResourceCell(kShortDayNames + day);
            AddResourceCell(kSubtractHolidaysTitle);
        }
        for (qmt_data::IWorkingTimeModel* model : GetModels()) {
            const std::int32_t type = model->GetBasicType();
            NewRow();
            if (m_exportDatabaseId)
                AddIntegerCell(model->GetID());
            AddCell(Text(model->GetName()));
            AddCell(FormatBasicType(type));
            // The number stands beside the name because the name is empty for an unknown type.
            AddIntegerCell(type);
            AddNumberCell(model->GetBasicHours());
            AddNumberCell(model->GetAverageDailyHours());
            for (int day = 0; day <= kHoliday; ++day) {
                // What a day cell means depends on the type: always 0 for type 0, the hours of
                // that day for the weekday type, and 1 or 0 for working day or not in all other
                // cases, an unknown type included. A reader of the table needs the type number to
                // tell 1 hour from a working day.
                if (type == 0)
                    AddIntegerCell(0);
                else if (type == qmt_data::BasicTypeWeekdays)
                    AddNumberCell(day == kHoliday ? 0.0 : model->GetDayHours(day));
                else
                    AddIntegerCell(model->IsWorkday(day) ? 1 : 0);
            }
            AddIntegerCell(model->GetSubtractHolidays() ? 1 : 0);
        }
        WriteExportExtraText(*this, *this);
    });
}

// Used when the setting "HtmlCSS" gives no style sheet of its own. The class names must match
// those that Run() gives the model tables and passes to WriteSectionsPage.
const char16_t* const CReportOrganizationWorkingTimeModelsHtml::kDefaultStyleSheet =
    u"table.working-time-models { border-collapse: collapse; margin-bottom: 2em; }\n"
    u"table.working-time-models th, table.working-time-models td{ border: 1px solid black; padding: 5px; }\n"
    u"table.working-time-model:not(:first-of-type) {margin-top: 2em; }\n"
    u"table.working-time-model td {vertical-align: top;}";

int CReportOrganizationWorkingTimeModelsHtml::Run()
{
    m_reportStyleSheet = ReadString("HtmlCSS", kDefaultStyleSheet);
    const std::vector<qmt_data::IWorkingTimeModel*>& models = GetModels();
    std::vector<std::u16string> names;
    std::u16string sections;
    for (std::size_t i = 0; i < models.size(); ++i) {
        // A name is added for every model, even an empty one, so that position i in the names and
        // the anchor made from i mean the same model.
        names.emplace_back(Text(models[i]->GetName()));
        htk::CHtmlTable table;
        table.AddClass(u"working-time-model");
        table.SetId(SectionAnchor(i));
        bool first = true;
        for (const auto& [label, value] : DescribeWorkingTimeModel(*models[i])) {
            htk::CHtmlTableRow* row = table.body.AddRow();
            row->AddCell(htk::EscapeMultilineText(label));
            htk::CHtmlTableCell* cell = row->AddCell(htk::EscapeMultilineText(value));
            // Only the first value, the model's name, is bold; it serves as the heading of its
            // table.
            if (first)
                cell->SetBold();
            first = false;
        }
        sections += table.ToString(IsPretty()) + u"\n";
    }
    return WriteSectionsPage(*this, *this, u"working-time-models", LoadResourceString(kNameLabel), names, sections,
                             kNoDataString);
}

// Lays a comma-separated list over the given padding. A piece that is empty or not a whole number
// keeps the value it would replace, and pieces beyond the last element are ignored. For example
// "4,,x,10" over 1, 2, 3, 4 gives 4, 2, 3, 10.
CReportOrganizationWorkingTimeModelsPrint::Padding ApplyCellPadding(CReportOrganizationWorkingTimeModelsPrint::Padding padding,
                                                                std::u16string_view text)
{
    std::size_t index = 0;
    while (!text.empty() && index < padding.size()) {
        const std::size_t comma = text.find(u',');
        // Without a comma the position is npos, and substr then takes all the remaining text as
        // the last piece.
        std::u16string_view piece = text.substr(0, comma);
        std::string narrow;
        for (char16_t c : piece)
            if (c != u' ')
                narrow.push_back(c < 128 ? static_cast<char>(c) : '?');
        int value = 0;
        const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
        // The number must reach to the end of the piece, so "5mm" is refused rather than read as
        // 5. A number too large for an int reports an error and is refused too; a negative one is
        // accepted.
        if (error == std::errc() && end == narrow.data() + narrow.size() && !narrow.empty())
            padding[index] = value;
        ++index;
        // Emptying the text ends the loop after the last piece; a comma at the very end does the
        // same.
        text = comma == std::u16string_view::npos ? std::u16string_view() : text.substr(comma + 1);
    }
    return padding;
}

CReportOrganizationWorkingTimeModelsPrint::CReportOrganizationWorkingTimeModelsPrint(CReportsApp& app)
    : CReportOrganizationWorkingTimeModelsBase(qmt_app_api::ReportOutputPrint, ReportHost::FromApp(app)),
      CReportPrintBase(app)
{
    LoadLayout();
}

CReportOrganizationWorkingTimeModelsPrint::CReportOrganizationWorkingTimeModelsPrint(
    const ReportHost& host, qmt_app_api::IResourceModule* resources, const ReportResourceIds* ids, PrintSession session)
    : CReportOrganizationWorkingTimeModelsBase(qmt_app_api::ReportOutputPrint, host),
      CReportPrintBase(host.settings, resources, ids, std::move(session))
{
    LoadLayout();
}

// The members hold their defaults when this runs, and the settings only replace what they validly
// name. It must therefore run after the report base is built and before PrintContents uses the
// values.
void CReportOrganizationWorkingTimeModelsPrint::LoadLayout()
{
    m_labelPadding = ApplyCellPadding(m_labelPadding, ReadString("PrintLabelCellPadding", u""));
    m_valuePadding = ApplyCellPadding(m_valuePadding, ReadString("PrintValueCellPadding", u""));
    // A negative spacing counts as none.
    m_tableSpacing = ReadInt("PrintTableSpacing", m_tableSpacing);
}

std::u16string CReportOrganizationWorkingTimeModelsPrint::GetExtraText(bool& onEachPage)
{
    return GetPrintExtraText(*this, onEachPage);
}

int CReportOrganizationWorkingTimeModelsPrint::PrintContents(qmt_print_lib::IReport& document)
{
    // With no models the message goes on the last page; pages count from 0, hence the page count
    // less 1.
    if (GetModels().empty())
        return AddResourceTextRow(document, document.GetPageCount() - 1, GetBodyTop(), kNoDataString);
    return PlaceStackedTables(*this, document, m_tableSpacing, GetModels().size(), [&](std::size_t index, int start) {
        qmt_print_lib::ITable* table = document.CreateTable(0, GetBodyTop(), GetContentBottom(), start);
        // Owns the table while it is being filled, so an exception on the way frees it. The
        // release at the end hands it over to the caller.
        std::unique_ptr<qmt_print_lib::ITable> pending(table);
        table->SetColumnCount(2);
        bool firstEntry = true;
        for (const auto& [label, value] : DescribeWorkingTimeModel(*GetModels()[index])) {
            qmt_print_lib::ITableRow* row = table->GetBody()->AddRow(-1);
            qmt_print_lib::ITableCell* labelCell = row->AddCell(label.c_str(), -1);
            labelCell->GetStyle()->SetFont(Resources().normalFont);
            // The 4 is the number of values read from the array, so the padding must hold at least
            // that many.
            labelCell->GetStyle()->SetInnerMargins(m_labelPadding.data(), 4);
            qmt_print_lib::ITableCell* valueCell = row->AddCell(value.c_str(), -1);
            valueCell->GetStyle()->SetFont(firstEntry ? Resources().boldFont : Resources().normalFont);
            valueCell->GetStyle()->SetWordWrap(1);
            valueCell->GetStyle()->SetInnerMargins(m_valuePadding.data(), 4);
            firstEntry = false;
        }
        // The labels as wide as the widest, the values the rest.
        table->SetNaturalColumnWidths(GetPrintableWidth(), 0);
        // The natural widths are measured once all rows are in. Capping the label column keeps the
        // value column from going negative: with 500 to print on, a label width of 120 leaves 380
        // and one of 600 is cut to 500 and leaves 0.
        const int labelWidth = std::min(table->GetColumnWidth(0), GetPrintableWidth());
        const int widths[] = {labelWidth, GetPrintableWidth() - labelWidth};
        table->SetColumnWidths(widths);
        return pending.release();
    });
}

// The page's controls stand in this template.
constexpr int kPageTemplateId = 30896;
// Stops the build when the report table and this page disagree about the template.
static_assert(kPageTemplateId == CReportOrganizationWorkingTimeModelsEntry::Row.pageTemplateId);

CReportOrganizationWorkingTimeModelsDlg::CReportOrganizationWorkingTimeModelsDlg(qmt_app_api::CPluginApp& app)
    : COrganizationPage(app, CReportOrganizationWorkingTimeModelsEntry::Row, kTitleString)
{
}

void CReportOrganizationWorkingTimeModelsEntry::MarkSettingKeys(qmt_settings::ISettings& settings)
{
    settings.MarkKeyToSave("ReportOrganizationWorkingTimeModelsPrinterOrientation");
}

// The three outputs differ only in the class given to the runner; each run goes through that
// class's constructor and so reads settings and models afresh.
int CReportOrganizationWorkingTimeModelsEntry::Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document,
                                                     qmt_draw::IDeviceContext* dc,
                                                     qmt_draw::IDeviceContext* attributeDc)
{
    return RunPrintOutput<CReportOrganizationWorkingTimeModelsPrint>(app, document, dc, attributeDc);
}

int CReportOrganizationWorkingTimeModelsEntry::CreateHtml(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportOrganizationWorkingTimeModelsHtml>(app);
}

int CReportOrganizationWorkingTimeModelsEntry::Export(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportOrganizationWorkingTimeModelsExport>(app);
}

} // namespace qmt_reports
