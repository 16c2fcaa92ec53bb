/*
 * Runs the option pages of the three schedule-item lists, moving their choices between settings,
 * members and controls. Loading reads the settings into members and then fills the controls with
 * UpdateDataAll(false); saving calls UpdateDataAll(true) first and then writes the members.
 * ScheduleItemsRange carries the dates, hide-empty and individual pages for all three pages, under
 * the key names the lists' shared data class reads. Each OnInitDialog lets its base set up the
 * dialog before it embeds the print options and adds the date range buttons.
 */
#include "ScheduleItemsPages.h"

#include "ScheduleItemsSurchargeTimes.h"

#include <ControlHelpers.h>
#include <NameCuts.h>
#include <ControlWrappers.h>
#include <NumericEdits.h>
#include <QListWidget>
#include <QtText.h>
#include <ReportBase.h>
#include <ReportPageDates.h>
#include <ReportSelection.h>
#include <SmallDialogs.h>
#include <StatisticsReportKit.h>
#include <qmt_data_surcharges.h>
#include <qmt_settings.h>

#include <algorithm>
#include <initializer_list>

namespace qmt_reports {

namespace {

constexpr int kNotesTitle = 54601;
constexpr int kItemsTitle = 54901;
constexpr int kSurchargeTitle = 54701;
constexpr int kNoSurchargeTypes = 54730;
constexpr int kNoSurchargeTypeTicked = 54731;

// The page template of the report; its date edits and spin buttons are
// classes of their own, known before a page is built from it.
int PageTemplate(std::u16string_view identifier)
{
    // Runs while the arguments of the page's base constructor are evaluated, so before that
    // constructor starts. It is repeated for each page made.
    qmt_controls::RegisterControlClasses();
    return kReportTable.at(ReportRowIndex(identifier)).pageTemplateId;
}

// Gives the fallback when there are no settings, when the key has no setting, or when the stored
// value does not count as a date.
DayNumber ReadSettingDay(qmt_settings::ISettings* settings, const std::string& key, DayNumber fallback)
{
    if (settings == nullptr)
        return fallback;
    qmt_settings::ISetting* setting = settings->GetSetting(key.c_str(), true);
    if (setting == nullptr)
        return fallback;
    const int day = setting->GetDate(-1);
    // Values up to 1, the -1 default among them, count as no date: 1 gives the fallback, 2 is
    // taken as the day.
    return day > 1 ? static_cast<DayNumber>(day) : fallback;
}

void SaveFlags(qmt_settings::ISettings& settings, const std::string& prefix,
               std::initializer_list<std::pair<const char*, bool>> flags)
{
    // The joined key is a temporary that lives until the call ends, long enough for the pointer
    // from c_str().
    for (const auto& [name, value] : flags)
        settings.SetBool((prefix + name).c_str(), value);
}

void LoadFlags(qmt_settings::ISettings* settings, const std::string& prefix,
               std::initializer_list<std::pair<const char*, bool*>> flags)
{
    // The present value is handed over as the fallback, so the defaults set in the members hold
    // for keys that were never stored.
    for (const auto& [name, value] : flags)
        *value = ReadSettingFlag(settings, prefix + name, *value);
}

} // namespace

// Starts with the current month, which Load then uses as the fallback for dates not stored.
ScheduleItemsRange::ScheduleItemsRange()
{
    CReportBase::GetCurrentMonthRange(start, end);
}

void ScheduleItemsRange::Load(qmt_settings::ISettings* settings, const std::string& prefix)
{
    // The two dates are read independently and not compared. A reversed pair is kept as it is, and
    // the report treats it as an empty range.
    start = ReadSettingDay(settings, prefix + "StartDate", start);
    end = ReadSettingDay(settings, prefix + "EndDate", end);
    LoadFlags(settings, prefix, {{"HideEmpty", &hideEmpty}, {"IndividualPages", &individualPages}});
}

// Writes the same four keys that Load reads; a key changed in one has to change in the other and
// in the report's data class.
void ScheduleItemsRange::Save(qmt_settings::ISettings& settings, const std::string& prefix) const
{
    settings.SetDate((prefix + "StartDate").c_str(), static_cast<int>(start));
    settings.SetDate((prefix + "EndDate").c_str(), static_cast<int>(end));
    SaveFlags(settings, prefix, {{"HideEmpty", hideEmpty}, {"IndividualPages", individualPages}});
}

// The exchange object decides the direction, so these lines serve both filling the controls and
// reading them back.
void ScheduleItemsRange::Exchange(CDataExchange& dx)
{
    DDX_DayNumber(dx, IDC_ITEMS_START_DATE, start);
    DDX_DayNumber(dx, IDC_ITEMS_END_DATE, end);
    DDX_Check(dx, IDC_ITEMS_HIDE_EMPTY, hideEmpty);
    DDX_Check(dx, IDC_ITEMS_INDIVIDUAL_PAGES, individualPages);
}

// Hides the options for an export and shows them again otherwise. Hiding leaves the check marks
// alone, so both switches are still exchanged and saved.
void ShowScheduleItemsOptions(CDialog& page, bool exporting)
{
    for (const int id : {IDC_ITEMS_OPTIONS_LABEL, IDC_ITEMS_HIDE_EMPTY, IDC_ITEMS_INDIVIDUAL_PAGES})
        if (QWidget* control = page.GetDlgItem(id))
            control->setVisible(!exporting);
}

// The notes list.

CReportScheduleItemsNotesDlg::CReportScheduleItemsNotesDlg(qmt_app_api::CPluginApp& app)
    : CReportsChildBaseDlg(PageTemplate(u"VM6ReportScheduleItemsNotes"), app,
                           ReportRowOf(u"VM6ReportScheduleItemsNotes").settingsPrefix, kNotesTitle)
{
}

bool CReportScheduleItemsNotesDlg::OnInitDialog()
{
    const bool result = CReportsChildBaseDlg::OnInitDialog();
    // Created here and not in the constructor, which is why loading and saving test the pointer
    // first.
    m_orientation = new CReportPrinterOrientationDlg(ReportRowOf(u"VM6ReportScheduleItemsNotes").orientation);
    EmbedPrintOptions(m_orientation);
    InitDateRangeButtons(*this);
    return result;
}

void CReportScheduleItemsNotesDlg::DoDataExchange(CDataExchange& dx)
{
    CReportsChildBaseDlg::DoDataExchange(dx);
    m_range.Exchange(dx);
}

void CReportScheduleItemsNotesDlg::LoadSettings()
{
    // There is no early return as in SaveSettings: without settings the dates keep their present
    // values and the controls are still filled.
    m_range.Load(Settings(), Prefix());
    if (m_orientation)
        m_orientation->Load(Settings(), PrinterOrientationKey(ReportRowOf(u"VM6ReportScheduleItemsNotes")));
    // Has to follow the reads, or the controls would show the members' earlier values.
    UpdateDataAll(false);
    UpdateControls();
}

void CReportScheduleItemsNotesDlg::SaveSettings()
{
    // Leaves before anything is read from the controls, as the settings are dereferenced below.
    if (Settings() == nullptr)
        return;
    // Brings the user's latest input into the members; without it the save would write the state
    // of the last exchange.
    UpdateDataAll(true);
    m_range.Save(*Settings(), Prefix());
    if (m_orientation)
        m_orientation->Save(Settings(), PrinterOrientationKey(ReportRowOf(u"VM6ReportScheduleItemsNotes")));
}

void CReportScheduleItemsNotesDlg::UpdateControls()
{
    CReportsChildBaseDlg::UpdateControls();
    // The output kind is asked anew on each call, so a change of it shows once UpdateControls
    // runs.
    ShowScheduleItemsOptions(*this, QueryOutputKind() == qmt_app_api::ReportOutputExport);
}

// The schedule items list.

CReportScheduleItemsScheduleItemsDlg::CReportScheduleItemsScheduleItemsDlg(qmt_app_api::CPluginApp& app)
    : CReportsFilterChildBaseDlg(PageTemplate(u"VM6ReportScheduleItemsScheduleItems"), app,
                                 ReportRowOf(u"VM6ReportScheduleItemsScheduleItems").settingsPrefix, kItemsTitle)
{
}

bool CReportScheduleItemsScheduleItemsDlg::OnInitDialog()
{
    const bool result = CReportsFilterChildBaseDlg::OnInitDialog();
    m_orientation =
        new CReportPrinterOrientationDlg(ReportRowOf(u"VM6ReportScheduleItemsScheduleItems").orientation);
    EmbedPrintOptions(m_orientation);
    InitDateRangeButtons(*this);
    return result;
}

void CReportScheduleItemsScheduleItemsDlg::DoDataExchange(CDataExchange& dx)
{
    CReportsFilterChildBaseDlg::DoDataExchange(dx);
    m_range.Exchange(dx);
    DDX_Check(dx, IDC_ITEMS_COLUMN_TIME, m_columnTimeOfDay);
    DDX_Check(dx, IDC_ITEMS_COLUMN_ACTUAL_HOURS, m_columnActualHours);
    DDX_Check(dx, IDC_ITEMS_COLUMN_MODIFICATION, m_columnModification);
    DDX_Check(dx, IDC_ITEMS_COLUMN_WORKPLACE, m_columnWorkplace);
    DDX_Check(dx, IDC_ITEMS_COLUMN_NOTE, m_columnNote);
    DDX_Check(dx, IDC_ITEMS_AMOUNT_PER_EMPLOYEE, m_amountPerEmployee);
    DDX_Check(dx, IDC_ITEMS_AMOUNT_TOTAL, m_amountTotal);
}

void CReportScheduleItemsScheduleItemsDlg::LoadSettings()
{
    m_range.Load(Settings(), Prefix());
    // The names have to match those in SaveSettings; a flag missing from either list would not
    // survive closing and reopening the page.
    LoadFlags(Settings(), Prefix(),
              {{"ColumnTimeOfDay", &m_columnTimeOfDay},
               {"ColumnActualHours", &m_columnActualHours},
               {"ColumnModification", &m_columnModification},
               {"ColumnWorkplace", &m_columnWorkplace},
               {"ColumnNote", &m_columnNote},
               {"AmountPerEmployee", &m_amountPerEmployee},
               {"AmountTotal", &m_amountTotal}});
    m_filterChoice = ReadSettingInt(Settings(), Key("FilterSelection"), 0);
    // Choice 3 is the only one that needs a saved filter, so the filter is looked up just for it,
    // with both the ID key and the name key.
    if (m_filterChoice == 3) {
        m_savedFilterId = qmt_reports::GetSavedFilterId(Settings(), Key("SavedFilterID").c_str(), Key("SavedFilterName").c_str(),
                                           -1, m_savedFilters);
        // An ID below 1, such as the -1 passed as default, means no usable filter. The choice then
        // drops to 0, so that choice 3 is not shown without its filter.
        if (m_savedFilterId < 1)
            m_filterChoice = 0;
    }
    if (m_orientation)
        m_orientation->Load(Settings(), PrinterOrientationKey(ReportRowOf(u"VM6ReportScheduleItemsScheduleItems")));
    UpdateDataAll(false);
    UpdateControls();
}

void CReportScheduleItemsScheduleItemsDlg::SaveSettings()
{
    if (Settings() == nullptr)
        return;
    UpdateDataAll(true);
    m_range.Save(*Settings(), Prefix());
    SaveFlags(*Settings(), Prefix(),
              {{"ColumnTimeOfDay", m_columnTimeOfDay},
               {"ColumnActualHours", m_columnActualHours},
               {"ColumnModification", m_columnModification},
               {"ColumnWorkplace", m_columnWorkplace},
               {"ColumnNote", m_columnNote},
               {"AmountPerEmployee", m_amountPerEmployee},
               {"AmountTotal", m_amountTotal}});
    Settings()->SetInt(Key("FilterSelection").c_str(), m_filterChoice);
    // For the other choices the stored filter ID is left as it was; loading ignores it unless the
    // choice is 3.
    if (m_filterChoice == 3) {
        Settings()->SetInt(Key("SavedFilterID").c_str(), m_savedFilterId);
        // From here on the ID alone names the filter; a name left behind could contradict it at
        // the next load.
        Settings()->Remove(Key("SavedFilterName").c_str());
    }
    if (m_orientation)
        m_orientation->Save(Settings(), PrinterOrientationKey(ReportRowOf(u"VM6ReportScheduleItemsScheduleItems")));
}

void CReportScheduleItemsScheduleItemsDlg::UpdateControls()
{
    CReportsFilterChildBaseDlg::UpdateControls();
    // Only the shared options follow the output kind here; this call does not touch the column and
    // amount checks.
    ShowScheduleItemsOptions(*this, QueryOutputKind() == qmt_app_api::ReportOutputExport);
}

// The surcharge times list.

CReportScheduleItemsSurchargeTimesDlg::CReportScheduleItemsSurchargeTimesDlg(qmt_app_api::CPluginApp& app)
    : CReportsChildBaseDlg(PageTemplate(u"VM6ReportScheduleItemsSurchargeTimes"), app,
                           ReportRowOf(u"VM6ReportScheduleItemsSurchargeTimes").settingsPrefix, kSurchargeTitle)
{
}

// Can give null, so callers test the result before using it.
QListWidget* CReportScheduleItemsSurchargeTimesDlg::List() const
{
    return Control<QListWidget>(IDC_ITEMS_SURCHARGE_TYPES);
}

bool CReportScheduleItemsSurchargeTimesDlg::OnInitDialog()
{
    const bool result = CReportsChildBaseDlg::OnInitDialog();
    m_orientation =
        new CReportPrinterOrientationDlg(ReportRowOf(u"VM6ReportScheduleItemsSurchargeTimes").orientation);
    EmbedPrintOptions(m_orientation);
    InitDateRangeButtons(*this);
    if (QListWidget* list = List()) {
        qmt_controls::TellNamesApart(*list);
        for (const auto& [name, id] : CollectTypeLines()) {
            // Passing the list as parent appends the item and makes the list its owner.
            auto* item = new QListWidgetItem(qmt_platform::ToQString(name), list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Every type starts ticked; LoadSettings then sets the marks from the stored
            // selection.
            item->setCheckState(Qt::Checked);
            // Keeps m_typeIds in step with the rows: the ID of row i is m_typeIds[i]. Loading and
            // saving look IDs up by row, so sorting, inserting or removing rows alone would tie
            // marks to the wrong types.
            m_typeIds.push_back(id);
        }
        if (list->count() > 0)
            list->setCurrentRow(0);
    }
    return result;
}

// Pairs each surcharge type's name with its ID, in the order CollectSurchargeTypes gives. A type
// with a null name keeps its line, so it can still be ticked.
std::vector<std::pair<std::u16string, std::int32_t>> CReportScheduleItemsSurchargeTimesDlg::CollectTypeLines()
{
    std::vector<std::pair<std::u16string, std::int32_t>> lines;
    for (qmt_data::ISurchargeType* type : CollectSurchargeTypes(ReportHost::FromApp(App()).data)) {
        const char16_t* name = type->GetName();
        lines.emplace_back(name ? name : u"", type->GetID());
    }
    return lines;
}

void CReportScheduleItemsSurchargeTimesDlg::DoDataExchange(CDataExchange& dx)
{
    CReportsChildBaseDlg::DoDataExchange(dx);
    m_range.Exchange(dx);
    DDX_Check(dx, IDC_ITEMS_IGNORE_HOLIDAY_TIME, m_ignoreHolidayTimeOfDay);
    DDX_Check(dx, IDC_ITEMS_AMOUNT_PER_EMPLOYEE, m_amountPerEmployee);
    DDX_Check(dx, IDC_ITEMS_AMOUNT_TOTAL, m_amountTotal);
}

void CReportScheduleItemsSurchargeTimesDlg::LoadSettings()
{
    m_range.Load(Settings(), Prefix());
    LoadFlags(Settings(), Prefix(),
              {{"IgnoreHolidayTimeOfDay", &m_ignoreHolidayTimeOfDay},
               {"AmountPerEmployee", &m_amountPerEmployee},
               {"AmountTotal", &m_amountTotal}});
    // Holds the IDs of the ticked types. IDs that no longer have a row are ignored, and they drop
    // out of the setting at the next save.
    const std::vector<std::int32_t> selection =
        ParseIntegerList(ReadSettingText(Settings(), Key("SurchargeTypeSelection"), u""));
    if (QListWidget* list = List())
        for (int i = 0; i < list->count(); ++i) {
            const std::int32_t id = m_typeIds[static_cast<std::size_t>(i)];
            // With types 3, 5 and 7, a selection of 3 and 7 leaves 5 unticked, while an empty
            // selection ticks all three.
            const bool ticked =
                selection.empty() || std::find(selection.begin(), selection.end(), id) != selection.end();
            list->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        }
    if (m_orientation)
        m_orientation->Load(Settings(), PrinterOrientationKey(ReportRowOf(u"VM6ReportScheduleItemsSurchargeTimes")));
    UpdateDataAll(false);
    UpdateControls();
}

void CReportScheduleItemsSurchargeTimesDlg::SaveSettings()
{
    if (Settings() == nullptr)
        return;
    UpdateDataAll(true);
    m_range.Save(*Settings(), Prefix());
    SaveFlags(*Settings(), Prefix(),
              {{"IgnoreHolidayTimeOfDay", m_ignoreHolidayTimeOfDay},
               {"AmountPerEmployee", m_amountPerEmployee},
               {"AmountTotal", m_amountTotal}});
    std::u16string ticked;
    // Stays true until an unticked row turns up, so a list without rows also counts as every type
    // ticked.
    bool all = true;
    if (QListWidget* list = List())
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->checkState() != Qt::Checked) {
                all = false;
                continue;
            }
            // The comma goes in only once there is an ID before it: with 3 and 7 ticked and 5 not,
            // the text becomes "3,7" and all is false.
            ticked += (ticked.empty() ? u"" : u",") +
                      qmt_platform::FromQString(QString::number(m_typeIds[static_cast<std::size_t>(i)]));
        }
    // Every type ticked: no selection, so types added later take part too.
    if (all)
        Settings()->Remove(Key("SurchargeTypeSelection").c_str());
    else
        Settings()->SetString(Key("SurchargeTypeSelection").c_str(), ticked.c_str());
    if (m_orientation)
        m_orientation->Save(Settings(), PrinterOrientationKey(ReportRowOf(u"VM6ReportScheduleItemsSurchargeTimes")));
}

// Accepts the page as soon as one type is ticked and otherwise warns and refuses. This matters
// because LoadSettings takes an empty selection for every type, so "none" cannot be stored as a
// choice. Neither argument is used.
bool CReportScheduleItemsSurchargeTimesDlg::IsSelectionValid(int, int)
{
    QListWidget* list = List();
    int messageId = kNoSurchargeTypes;
    if (list != nullptr && list->count() > 0) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                return true;
        // Reached only when the list has rows but no tick; a missing or empty list keeps the
        // message that there are no types.
        messageId = kNoSurchargeTypeTicked;
    }
    MessageBox(messageId, qmt_platform::MessageIcon::Warning);
    // Puts the user back at the list, where the missing tick has to be set.
    if (list != nullptr)
        list->setFocus();
    return false;
}

void CReportScheduleItemsSurchargeTimesDlg::UpdateControls()
{
    CReportsChildBaseDlg::UpdateControls();
    // The type list and the amount checks are not touched here, whichever output is chosen.
    ShowScheduleItemsOptions(*this, QueryOutputKind() == qmt_app_api::ReportOutputExport);
}

} // namespace qmt_reports
