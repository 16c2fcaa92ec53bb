/*
 * Lets the user set up the calendar report and moves those choices between controls, members and
 * stored settings. The page creates its printer and HTML option dialogs in OnInitDialog and embeds
 * them, so both pointers are null before that. LoadSettings fills the members of page and children
 * first and then pushes them to the controls; SaveSettings goes the other way and pulls the
 * controls in before it writes. The numeric edits share two helpers: one sets range and blank
 * value, the other puts that blank value into an empty edit when it is read.
 */
#include "CalendarPage.h"

#include "CalendarReportBase.h"

#include <ControlHelpers.h>
#include <ControlWrappers.h>
#include <MasterDataItemDlg.h>
#include <NumericEdits.h>
#include <ReportBase.h>
#include <qmt_data.h>
#include <qmt_data_users.h>
#include <qmt_settings.h>

namespace qmt_reports {

namespace {

constexpr int kOrientationPortrait = 1011;
constexpr int kFixedRatio = 1390;
constexpr int kWidthEdit = 1391;
constexpr int kWidthSpin = 1392;
constexpr int kHeightEdit = 1393;
constexpr int kHeightSpin = 1394;
constexpr int kYearEdit = 1033;
constexpr int kYearSpin = 1034;
constexpr int kAnonymize = 1367;
constexpr int kListLeave = 1368;
constexpr int kLegend = 1389;
constexpr int kTitle = 55701;

// Takes the year from the first day of the current year range, the last day is not used.
int CurrentYear()
{
    DayNumber first = 0, last = 0;
    CReportBase::GetCurrentYearRange(first, last);
    std::uint32_t month = 0, day = 0, year = 0;
    DayNumberToDate(first, month, day, year);
    return static_cast<int>(year);
}

// An edit that does not exist is skipped together with its spin button. The blank value stored
// here is what ExchangeIntEdit later puts into an empty edit.
void SetIntRange(CDialog& dialog, int editId, int spinId, int minimum, int maximum, int blank)
{
    if (auto* edit = dialog.Control<CIntEdit>(editId)) {
        edit->m_blankValue = blank;
        edit->SetRange(minimum, maximum);
        if (auto* spin = dialog.Control<CCustomSpinButtonCtrl>(spinId))
            spin->SetBuddy(edit);
    }
}

// An empty edit counts as its blank value: the value is filled in before
// it is read.
void ExchangeIntEdit(CDataExchange& dx, int editId, int& value)
{
    // Only the saving direction fills a blank: an emptied width edit is read as 1200, while
    // loading writes the member to the edit as it is.
    if (dx.IsSaving())
        if (auto* edit = dx.Dialog().Control<CIntEdit>(editId); edit != nullptr && edit->IsBlank())
            edit->SetValue(edit->m_blankValue);
    qmt_masterdata::DDX_IntEdit(dx, editId, value);
}

} // namespace

// The comma expression registers the control classes before the base constructor runs with the
// template id.
CReportCalendarPrinterDlg::CReportCalendarPrinterDlg() : CDialog((qmt_controls::RegisterControlClasses(), TemplateId))
{
}

void CReportCalendarPrinterDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Radio(dx, kOrientationPortrait, m_orientationIndex);
    DDX_Check(dx, kFixedRatio, m_fixedRatio);
}

CReportCalendarHtmlDlg::CReportCalendarHtmlDlg(qmt_settings::ISettings* settings)
    : CDialog((qmt_controls::RegisterControlClasses(), TemplateId)), m_settings(settings)
{
}

bool CReportCalendarHtmlDlg::OnInitDialog()
{
    const bool result = CDialog::OnInitDialog();
    qmt_settings::ISettings* s = m_settings;
    // The limits can be changed by settings, the blank values cannot: 1200 and 350 match the
    // initial m_width and m_height.
    SetIntRange(*this, kWidthEdit, kWidthSpin, ReadSettingInt(s, "ReportCalendarDlgHtmlMinCalendarImageWidth", 200),
                ReadSettingInt(s, "ReportCalendarDlgHtmlMaxCalendarImageWidth", 4000), 1200);
    SetIntRange(*this, kHeightEdit, kHeightSpin, ReadSettingInt(s, "ReportCalendarDlgHtmlMinCalendarImageHeight", 100),
                ReadSettingInt(s, "ReportCalendarDlgHtmlMaxCalendarImageHeight", 2000), 350);
    UpdateData(false);
    return result;
}

void CReportCalendarHtmlDlg::DoDataExchange(CDataExchange& dx)
{
    ExchangeIntEdit(dx, kWidthEdit, m_width);
    ExchangeIntEdit(dx, kHeightEdit, m_height);
}

// Template and settings prefix come from the same row of the report table. The current year set
// here is what LoadSettings falls back on when no year is stored.
CReportCalendarDlg::CReportCalendarDlg(qmt_app_api::CPluginApp& app)
    : CReportsFilterChildBaseDlg((qmt_controls::RegisterControlClasses(),
                                  kReportTable[ReportRowIndex(u"VM6ReportCalendar")].pageTemplateId),
                                 app, kReportTable[ReportRowIndex(u"VM6ReportCalendar")].settingsPrefix, kTitle),
      m_year(CurrentYear())
{
}

bool CReportCalendarDlg::OnInitDialog()
{
    const bool result = CReportsFilterChildBaseDlg::OnInitDialog();
    m_printer = new CReportCalendarPrinterDlg;
    EmbedPrintOptions(m_printer);
    m_html = new CReportCalendarHtmlDlg(Settings());
    EmbedHtmlOptions(m_html);
    SetIntRange(*this, kYearEdit, kYearSpin, kFirstCalendarYear, kLastCalendarYear, CurrentYear());
    // Hidden unless a setting turns it on. SaveSettings tests this visibility and leaves the
    // stored value alone while the option is hidden.
    if (QWidget* check = GetDlgItem(kListLeave))
        check->setVisible(ReadSettingFlag(Settings(), "ReportCalendarDlgShowOptionLeaveEntitlements", false));
    return result;
}

void CReportCalendarDlg::DoDataExchange(CDataExchange& dx)
{
    CReportsFilterChildBaseDlg::DoDataExchange(dx);
    ExchangeIntEdit(dx, kYearEdit, m_year);
    DDX_Check(dx, kAnonymize, m_anonymizeAbsences);
    DDX_Check(dx, kListLeave, m_listLeaveEntitlements);
    DDX_Check(dx, kLegend, m_legend);
}

void CReportCalendarDlg::UpdateControls()
{
    CReportsFilterChildBaseDlg::UpdateControls();
    // Without data or a current user nothing counts as restricted and the option stays enabled.
    qmt_data::IData* data = ReportHost::FromApp(App()).data;
    qmt_data::IUserPermit* user = data != nullptr ? data->GetCurrentUser() : nullptr;
    // A user who is not read-only everywhere keeps the option even with restrictions set; the
    // report then decides per employee in AreLeaveValuesShown.
    const bool restricted = user != nullptr && user->IsReadOnlyEverywhere() &&
                            (user->GetEmployeeMasterDataVisibilityRestriction() != 0 ||
                             user->GetStatisticsRestriction() != 0 || user->GetReadOnlyAbsencesDisplay() != 0);
    if (QWidget* check = GetDlgItem(kListLeave))
        check->setEnabled(!restricted);
}

void CReportCalendarDlg::LoadSettings()
{
    qmt_settings::ISettings* s = Settings();
    // The members' present values are passed as defaults, so a key that is not stored leaves its
    // member unchanged, apart from the clamping of the year.
    m_year = ClampCalendarYear(ReadSettingInt(s, Key("Year"), m_year));
    m_anonymizeAbsences = ReadSettingFlag(s, Key("AnonymizeAbsences"), m_anonymizeAbsences);
    m_listLeaveEntitlements = ReadSettingFlag(s, Key("ListLeaveEntitlements"), m_listLeaveEntitlements);
    m_legend = ReadSettingFlag(s, Key("Legend"), m_legend);
    m_filterChoice = ReadSettingInt(s, Key("FilterSelection"), m_filterChoice);
    // Choice 3 is the saved filter and needs an id of at least 1; otherwise the choice drops to 0,
    // so that the page does not point to a filter that was not found.
    if (m_filterChoice == 3) {
        m_savedFilterId = qmt_reports::GetSavedFilterId(s, Key("SavedFilterID").c_str(),
                                                        Key("SavedFilterName").c_str(), -1, m_savedFilters);
        if (m_savedFilterId < 1)
            m_filterChoice = 0;
    }
    if (m_printer != nullptr) {
        // The setting counts from 1 and the member from 0: a stored 2 becomes index 1, landscape.
        // The default is raised by 1 first so that it survives the subtraction.
        m_printer->m_orientationIndex =
            ReadSettingInt(s, Key("PrinterOrientation"), m_printer->m_orientationIndex + 1) - 1;
        m_printer->m_fixedRatio = ReadSettingFlag(s, Key("PrinterCalendarFixedRatio"), m_printer->m_fixedRatio);
    }
    if (m_html != nullptr) {
        m_html->m_width = ReadSettingInt(s, Key("HtmlCalendarImageWidth"), m_html->m_width);
        m_html->m_height = ReadSettingInt(s, Key("HtmlCalendarImageHeight"), m_html->m_height);
    }
    UpdateDataAll(false);
    UpdateControls();
}

void CReportCalendarDlg::SaveSettings()
{
    qmt_settings::ISettings* s = Settings();
    if (s == nullptr)
        return;
    // Has to run before the first write, as the members may still hold values older than the
    // controls.
    UpdateDataAll(true);
    s->SetInt(Key("Year").c_str(), ClampCalendarYear(m_year));
    s->SetBool(Key("AnonymizeAbsences").c_str(), m_anonymizeAbsences);
    // isVisibleTo asks whether the check box itself is hidden within this page, so the value is
    // also saved when the page is not on screen. A hidden or disabled option keeps its stored
    // value.
    if (QWidget* check = GetDlgItem(kListLeave); check != nullptr && check->isVisibleTo(this) && check->isEnabled())
        s->SetBool(Key("ListLeaveEntitlements").c_str(), m_listLeaveEntitlements);
    s->SetBool(Key("Legend").c_str(), m_legend);
    s->SetInt(Key("FilterSelection").c_str(), m_filterChoice);
    // The id alone is kept; the name key is removed because LoadSettings hands both keys to
    // GetSavedFilterId and an old name could contradict the new id.
    if (m_filterChoice == 3) {
        s->SetInt(Key("SavedFilterID").c_str(), m_savedFilterId);
        s->Remove(Key("SavedFilterName").c_str());
    }
    if (m_printer != nullptr) {
        s->SetInt(Key("PrinterOrientation").c_str(), m_printer->m_orientationIndex + 1);
        s->SetBool(Key("PrinterCalendarFixedRatio").c_str(), m_printer->m_fixedRatio);
    }
    if (m_html != nullptr) {
        s->SetInt(Key("HtmlCalendarImageWidth").c_str(), m_html->m_width);
        s->SetInt(Key("HtmlCalendarImageHeight").c_str(), m_html->m_height);
    }
}

} // namespace qmt_reports
