/*
 * Drives the settings pages of the statistics reports with one dialog class; each subclass
 * supplies its row, title, kind and the lines of its check list. OnInitDialog has to fill the list
 * before LoadSettings can set ticks on it, and m_lineIds runs parallel to the list's rows from
 * then on. DoDataExchange moves the other values between the controls and m_values, while the
 * ticks live in the list widget alone and are read out for a save or a check. m_loaded holds the
 * values as last loaded or saved, the base a save compares against.
 */
#include "StatisticsPages.h"

#include "StatisticsGeneral.h"
#include "StatisticsReportKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <ControlHelpers.h>
#include <NameCuts.h>
#include <QtText.h>
#include <ReportPageDates.h>
#include <ReportBase.h>
#include <ResourceLibrary.h>
#include <initializer_list>
#include <qmt_data_leave.h>
#include <qmt_data_shift_types.h>
#include <qmt_data_surcharges.h>
#include <qmt_settings.h>

namespace qmt_reports {

namespace {

constexpr int kItemLabelText = 55510;        // the absences page's label of its list
// Added to a unit of 1 to 4, so month (3) reads string 50972.
constexpr int kSubdivisionUnitNames = 50969; // + unit: day, week, month, year

// A null name becomes an empty text, because a string must not be built from a null pointer.
std::u16string Text(const char16_t* text)
{
    return text ? std::u16string(text) : std::u16string();
}

// Copies each name, so the lines do not depend on the items afterwards. Keeps the order of the
// items and expects no null among them.
template <typename Item> std::vector<CReportStatisticsPage::Line> LinesOf(const std::vector<Item*>& items)
{
    std::vector<CReportStatisticsPage::Line> lines;
    for (Item* item : items)
        lines.push_back({Text(item->GetName()), item->GetID()});
    return lines;
}

} // namespace

// The kind is kept by reference and must outlive the page; the subclasses pass global constants.
// The row is copied. m_loaded is built from m_values, which works because the class declares
// m_values first.
CReportStatisticsPage::CReportStatisticsPage(qmt_app_api::CPluginApp& app, const ReportTableRow& row,
                                             int titleStringId, const StatisticsPageKind& kind)
    : CReportsChildBaseDlg(qmt_controls::TemplateWithControls(row.pageTemplateId), app, row.settingsPrefix,
                           titleStringId),
      m_kind(kind),
      m_row(row), m_values(DefaultStatisticsPageValues(kind)), m_loaded(m_values)
{
}

qmt_data::IData* CReportStatisticsPage::Data() const
{
    return ReportHost::FromApp(App()).data;
}

// The kind decides which of the two check lists the page has. The callers test the result for null
// before using it.
QListWidget* CReportStatisticsPage::List() const
{
    return Control<QListWidget>(m_kind.singleDate ? IDC_STATISTICS_ENTITLED_LEAVE_TYPES
                                                  : IDC_STATISTICS_ITEMS);
}

// Entry i belongs to row i and so to m_lineIds[i]. Without a list the result is empty.
std::vector<bool> CReportStatisticsPage::Ticks() const
{
    std::vector<bool> ticks;
    if (QListWidget* list = List())
        for (int i = 0; i < list->count(); ++i)
            ticks.push_back(list->item(i)->checkState() == Qt::Checked);
    return ticks;
}

// Stops at the shorter of list and ticks, so rows without an entry keep their state.
void CReportStatisticsPage::SetTicks(const std::vector<bool>& ticks)
{
    if (QListWidget* list = List())
        for (int i = 0; i < list->count() && static_cast<std::size_t>(i) < ticks.size(); ++i)
            list->item(i)->setCheckState(ticks[static_cast<std::size_t>(i)] ? Qt::Checked : Qt::Unchecked);
}

bool CReportStatisticsPage::OnInitDialog()
{
    const bool result = CReportsChildBaseDlg::OnInitDialog();
    m_orientation = new CReportPrinterOrientationDlg(m_row.orientation);
    EmbedPrintOptions(m_orientation);
    InitDateRangeButtons(*this);
    InitDateEditButtons(*this, {{IDC_STATISTICS_DATE, IDC_STATISTICS_DATE_SPIN, IDC_STATISTICS_DATE_CALENDAR}});
    if (auto* label = Control<QLabel>(IDC_STATISTICS_ITEM_LABEL))
        label->setText(qmt_platform::LoadResString(kItemLabelText));
    if (QListWidget* list = List()) {
        qmt_controls::TellNamesApart(*list);
        // The general page's lines are ticked by its selection when it loads.
        const Qt::CheckState initial = m_kind.selectionIsExact ? Qt::Unchecked : Qt::Checked;
        // CollectLines is asked for here and not in the constructor, where a virtual call would
        // not yet reach the subclass.
        for (const Line& line : CollectLines()) {
            auto* item = new QListWidgetItem(qmt_platform::ToQString(line.caption), list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(initial);
            // Must stay in step with the item just added: ticks are matched to ids by position
            // alone.
            m_lineIds.push_back(line.id);
        }
        if (list->count() > 0)
            list->setCurrentRow(0);
    }
    if (auto* units = Control<QComboBox>(IDC_STATISTICS_SUBDIVISION_UNIT)) {
        const std::u16string setting =
            ReadSettingText(Settings(), "ReportsStatisticsDlgSubdivisionUnits", u"");
        // The unit travels as the entry's data, since its row depends on which units the setting
        // offers. DoDataExchange looks it up by that data.
        for (const int unit : StatisticsSubdivisionUnits(setting))
            units->addItem(qmt_platform::LoadResString(kSubdivisionUnitNames + unit), unit);
        // Preselects the second unit when there is one: with week and month offered, month.
        // LoadSettings replaces this if a stored unit is offered.
        units->setCurrentIndex(units->count() > 1 ? 1 : 0);
    }
    // Ticking or unticking the box has to enable or disable the unit list at once.
    OnCommand(IDC_STATISTICS_SUBDIVIDE, BN_CLICKED, [this] { UpdateControls(); });
    return result;
}

// Runs in both directions: from the controls to m_values when saving, the other way otherwise. It
// leaves m_values.selection alone, so that field keeps the selection as loaded even after the user
// changes ticks.
void CReportStatisticsPage::DoDataExchange(CDataExchange& dx)
{
    CReportsChildBaseDlg::DoDataExchange(dx);
    if (m_kind.singleDate) {
        // The single date goes into endDate; startDate stays untouched.
        ExchangeDate(dx, IDC_STATISTICS_DATE, m_values.endDate);
    } else {
        ExchangeDate(dx, IDC_STATISTICS_START_DATE, m_values.startDate);
        ExchangeDate(dx, IDC_STATISTICS_END_DATE, m_values.endDate);
    }
    DDX_Check(dx, IDC_STATISTICS_HIDE_ZERO_ROWS, m_values.hideZeroRows);
    DDX_Check(dx, IDC_STATISTICS_INDIVIDUAL_PAGES, m_values.individualPages);
    if (m_kind.amountPerEmployee)
        DDX_Check(dx, IDC_STATISTICS_AMOUNT_PER_EMPLOYEE, m_values.amountPerEmployee);
    DDX_Check(dx, IDC_STATISTICS_AMOUNT_TOTAL, m_values.amountTotal);
    if (m_kind.extraBox != 0)
        DDX_Check(dx, m_kind.extraBox, m_values.extraBox);
    if (!m_kind.subdivision)
        return;
    // The radio pair is exchanged as an index, 0 for stacked and 1 for side by side, so the bool
    // goes through an int and back.
    int layout = m_values.layoutSideBySide ? 1 : 0;
    DDX_Radio(dx, IDC_STATISTICS_LAYOUT_STACKED, layout);
    m_values.layoutSideBySide = layout == 1;
    auto* subdivide = Control<QCheckBox>(IDC_STATISTICS_SUBDIVIDE);
    auto* units = Control<QComboBox>(IDC_STATISTICS_SUBDIVISION_UNIT);
    if (subdivide == nullptr || units == nullptr)
        return;
    if (dx.IsSaving()) {
        // An unticked box or a list without a current entry stores 0, no subdivision. A ticked box
        // with month chosen stores 3.
        m_values.subdivision =
            subdivide->isChecked() && units->currentIndex() >= 0 ? units->currentData().toInt() : 0;
    } else {
        // The box follows the value even if its unit is not offered: a stored 4 with only week and
        // month in the list ticks the box and leaves the list where it stood.
        subdivide->setChecked(m_values.subdivision != 0);
        // A unit the list does not offer leaves the selection as it was.
        const int index = units->findData(m_values.subdivision);
        if (m_values.subdivision != 0 && index >= 0)
            units->setCurrentIndex(index);
    }
}

void CReportStatisticsPage::LoadSettings()
{
    // The current values go in as the fallback, so a key that is not stored leaves its value as it
    // was.
    m_values = LoadStatisticsPageValues(m_kind, Settings(), m_values);
    // Taken before the user can edit anything, so that SaveSettings can tell which values changed.
    m_loaded = m_values;
    // The current ticks are passed along with the selection, and the rules of the kind work out
    // the new ones.
    SetTicks(TicksFromSelection(m_kind, m_lineIds, Ticks(), m_values.selection));
    if (m_orientation)
        m_orientation->Load(Settings(), PrinterOrientationKey(m_row));
    UpdateDataAll(false);
    // Comes after the controls are filled, because it reads the subdivision box to enable the unit
    // list.
    UpdateControls();
}

void CReportStatisticsPage::SaveSettings()
{
    if (Settings() == nullptr)
        return;
    // Fetches the user's latest input first; without it the comparison with m_loaded would miss
    // edits still in the controls.
    UpdateData(true);
    SaveStatisticsPageValues(m_kind, *Settings(), m_loaded, m_values,
                             SelectionToStore(m_kind, m_lineIds, Ticks()));
    // What was just written becomes the new base, so a second save without edits finds no changed
    // values.
    m_loaded = m_values;
    if (m_orientation)
        m_orientation->Save(Settings(), PrinterOrientationKey(m_row));
}

// Ignores both counts it is given and judges the page's own input. The number of lines and the
// number of ticked ones are passed separately, so that an empty list can be told from a list with
// nothing ticked.
bool CReportStatisticsPage::IsSelectionValid(int, int)
{
    UpdateData(true);
    const std::vector<bool> ticks = Ticks();
    const StatisticsPageRefusal refusal =
        CheckStatisticsPage(m_kind, m_values, m_lineIds.size(), TickedIds(m_lineIds, ticks).size());
    if (refusal.messageId == 0)
        return true;
    MessageBox(refusal.messageId, qmt_platform::MessageIcon::Warning);
    if (QWidget* control = GetDlgItem(refusal.focusControl))
        control->setFocus();
    return false;
}

// Sets visibility and enabling from the output kind, the settings and the subdivision box, so it
// can be called again whenever one of these changes.
void CReportStatisticsPage::UpdateControls()
{
    CReportsChildBaseDlg::UpdateControls();
    const bool exporting = QueryOutputKind() == qmt_app_api::ReportOutputExport;
    // Lets the box for zero rows appear for an export too. With the flag off, an export hides both
    // the box and its label; other outputs show them either way.
    const bool zeroRowsInExport =
        ReadSettingFlag(Settings(), "ReportsEmployeeStatisticsHideZeroRowsExport", false);
    for (const int id :
         std::initializer_list<int>{IDC_STATISTICS_HIDE_ZERO_ROWS_LABEL, IDC_STATISTICS_HIDE_ZERO_ROWS})
        if (QWidget* control = GetDlgItem(id))
            control->setVisible(!exporting || zeroRowsInExport);
    // The export writes one row per value, side by side, on one sheet.
    for (const int id :
         std::initializer_list<int>{IDC_STATISTICS_INDIVIDUAL_PAGES, IDC_STATISTICS_LAYOUT_LABEL,
                                    IDC_STATISTICS_LAYOUT_STACKED, IDC_STATISTICS_LAYOUT_STACKED + 1})
        if (QWidget* control = GetDlgItem(id))
            control->setVisible(!exporting);
    if (QWidget* units = GetDlgItem(IDC_STATISTICS_SUBDIVISION_UNIT)) {
        const auto* subdivide = Control<QCheckBox>(IDC_STATISTICS_SUBDIVIDE);
        // The unit can be chosen only while the subdivision is ticked; a disabled list keeps its
        // entry for the next time.
        units->setEnabled(subdivide != nullptr && subdivide->isChecked());
    }
}

CReportStatisticsAbsencesDlg::CReportStatisticsAbsencesDlg(qmt_app_api::CPluginApp& app)
    : CReportStatisticsPage(app, ReportRowOf(u"VM6ReportStatisticsAbsences"), 55501, kAbsencesStatisticsPage)
{
}

std::vector<CReportStatisticsPage::Line> CReportStatisticsAbsencesDlg::CollectLines()
{
    return LinesOf(VisibleLeaveTypes(Data()));
}

CReportStatisticsGeneralDlg::CReportStatisticsGeneralDlg(qmt_app_api::CPluginApp& app)
    : CReportStatisticsPage(app, ReportRowOf(u"VM6ReportStatisticsGeneral"), 55601, kGeneralStatisticsPage)
{
}

std::vector<CReportStatisticsPage::Line> CReportStatisticsGeneralDlg::CollectLines()
{
    std::vector<Line> lines;
    // The data type itself serves as the line's id. The loop relies on the types being consecutive
    // from ActualHours to ShiftDaysHolidays, so a type added outside these bounds would not be
    // listed.
    for (std::int32_t dataType = ActualHours; dataType <= ShiftDaysHolidays; ++dataType)
        lines.push_back({CReportStatisticsGeneralBase::GetDataTypeCaption(dataType), dataType});
    return lines;
}

CReportStatisticsLeaveEntitlementsDlg::CReportStatisticsLeaveEntitlementsDlg(qmt_app_api::CPluginApp& app)
    : CReportStatisticsPage(app, ReportRowOf(u"VM6ReportStatisticsLeaveEntitlements"), 55101,
                            kLeaveEntitlementsStatisticsPage)
{
}

std::vector<CReportStatisticsPage::Line> CReportStatisticsLeaveEntitlementsDlg::CollectLines()
{
    std::vector<qmt_data::ILeaveType*> leaveTypes = VisibleLeaveTypes(Data());
    // Drops the types without an entitlement; the order of the remaining ones does not change.
    std::erase_if(leaveTypes, [](qmt_data::ILeaveType* leaveType) { return !leaveType->GetEntitled(); });
    return LinesOf(leaveTypes);
}

CReportStatisticsShiftsDlg::CReportStatisticsShiftsDlg(qmt_app_api::CPluginApp& app)
    : CReportStatisticsPage(app, ReportRowOf(u"VM6ReportStatisticsShifts"), 55201, kShiftsStatisticsPage)
{
}

std::vector<CReportStatisticsPage::Line> CReportStatisticsShiftsDlg::CollectLines()
{
    // The lines come in the order of CollectShiftTypes, without hidden types. Without data the
    // list stays empty.
    return LinesOf(CollectShiftTypes(Data()));
}

CReportStatisticsSurchargeTimesDlg::CReportStatisticsSurchargeTimesDlg(qmt_app_api::CPluginApp& app)
    : CReportStatisticsPage(app, ReportRowOf(u"VM6ReportStatisticsSurchargeTimes"), 55401,
                            kSurchargeTimesStatisticsPage)
{
}

std::vector<CReportStatisticsPage::Line> CReportStatisticsSurchargeTimesDlg::CollectLines()
{
    return LinesOf(CollectSurchargeTypes(Data()));
}

} // namespace qmt_reports
