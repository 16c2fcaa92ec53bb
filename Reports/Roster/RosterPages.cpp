/*
 * Moves the roster reports' options between dialog controls and the settings store. Loading fills
 * member variables from the settings, then UpdateDataAll(false) pushes them through DoDataExchange
 * into the controls; saving starts with UpdateDataAll(true), so that the members hold what the
 * user entered before they are written. The shared base handles the filter choice, the notes
 * option and the embedded print options, and the two derived pages add their range on top. The
 * print options exist only after OnInitDialog of the base has run, so loading and saving leave
 * them out before that.
 */
#include "RosterPages.h"

#include <ControlHelpers.h>
#include <ControlWrappers.h>
#include <DateTimeEdits.h>
#include <InsertTemplate.h>
#include <LocaleInfo.h>
#include <MasterDataItemDlg.h>
#include <NumericEdits.h>
#include <ReportBase.h>
#include <ResourceLibrary.h>
#include <SmallDialogs.h>
#include <qmt_data.h>
#include <qmt_data_users.h>
#include <qmt_settings.h>

#include <QComboBox>
#include <QLabel>
#include <cmath>

namespace qmt_reports {

namespace {

// First button of the orientation group: DDX_Radio counts from it, so m_orientationIndex 0 is this
// button.
constexpr int kOrientationPortrait = 1011;
constexpr int kFontSizeEdit = 1182;
constexpr int kFontSizeSpin = 1184;
constexpr int kRowHeaderWidthEdit = 1183;
constexpr int kRowHeaderWidthSpin = 1185;
constexpr int kDaysPerPageEdit = 1186;
constexpr int kDaysPerPageSpin = 1187;
constexpr int kMultiplePeriods = 1395;
constexpr int kUnitLabel = 1396;
constexpr int kListNotes = 1393;
constexpr int kStartDate = 1062;
constexpr int kStartCalendar = 1063;
constexpr int kStartSpin = 1064;
constexpr int kEndDate = 1065;
constexpr int kEndSpin = 1066;
constexpr int kEndCalendar = 1067;
constexpr int kRangeCombo = 1398;
// String resources from here on. The unit label is a template whose insert is the name of the
// unit.
constexpr int kUnitLabelString = 55850;
constexpr int kCentimetres = 970;
constexpr int kInches = 971;
constexpr int kMiscTitle = 55801;
constexpr int kSpecialTitle = 55901;

// Without a settings object the fallback comes back, so the dialogs also work with a null store.
double ReadDouble(qmt_settings::ISettings* settings, const std::string& key, double fallback)
{
    return settings != nullptr ? settings->GetSetting(key.c_str(), true)->GetDouble(fallback) : fallback;
}

// Lets a caller tell a missing key from a stored one, which a read with a fallback cannot do.
bool KeyExists(qmt_settings::ISettings* settings, const std::string& key)
{
    return settings != nullptr && settings->GetSetting(key.c_str(), true)->Exists();
}

// Sets the limits first and then writes the shown value back, so that it goes through the edit
// with the range active. An empty edit stays empty instead of gaining a number. The spin button is
// wired only when its edit exists.
void SetDecimalRange(CDialog& dialog, int editId, int spinId, double minimum, double maximum, double step)
{
    if (auto* edit = dialog.Control<CDoubleEdit>(editId)) {
        edit->m_minimum = minimum;
        edit->m_maximum = maximum;
        edit->m_rangeActive = true;
        edit->m_step = step;
        if (!edit->text().isEmpty())
            edit->SetValue(edit->GetValue());
        if (auto* spin = dialog.Control<CCustomSpinButtonCtrl>(spinId))
            spin->SetBuddy(edit);
    }
}

// The identifier must stand in kReportTable, because its index is used directly.
const ReportTableRow& RowOf(const char16_t* identifier)
{
    return kReportTable[ReportRowIndex(identifier)];
}

} // namespace

// Converts only when the two units differ. A stored 300 in centimetres is 3.0 in a metric dialog
// and 3.0 / 2.54 = 1.18 in an inch dialog; a stored 118 in inches is 1.18 * 2.54 = 2.997 in a
// metric one.
double RowHeaderWidthForDialog(int stored, bool storedMetric, bool dialogMetric)
{
    double width = stored / 100.0;
    if (storedMetric && !dialogMetric)
        width /= 2.54;
    else if (!storedMetric && dialogMetric)
        width *= 2.54;
    return width;
}

int StoredRowHeaderWidth(double width)
{
    // Rounding matters because the product can fall just below the whole number: 0.29 * 100 is
    // 28.999... as a double, and a plain cast would store 28.
    return static_cast<int>(std::lround(width * 100));
}

// Print options.

CReportRosterBasePrinterDlg::CReportRosterBasePrinterDlg(qmt_settings::ISettings* settings)
    : CDialog((qmt_controls::RegisterControlClasses(), TemplateId)), m_settings(settings)
{
    // Windows reports "1" for the U.S. system of measurement. The locale only supplies the
    // default; the setting read next overrides it.
    m_metric = GetDefaultLocaleInfo(LOCALE_IMEASURE) != u"1";
    m_metric = ReadSettingFlag(settings, "DialogMetricSystem", m_metric);
    // The same default width in either unit: 3 cm, or about 1.18 inches.
    m_rowHeaderWidth = m_metric ? 3.0 : 3.0 / 2.54;
}

bool CReportRosterBasePrinterDlg::OnInitDialog()
{
    // The limits come from the settings and must be on the edits before UpdateData(false) at the
    // end writes the members into them.
    const bool result = CDialog::OnInitDialog();
    qmt_settings::ISettings* s = m_settings;
    SetDecimalRange(*this, kFontSizeEdit, kFontSizeSpin, ReadDouble(s, "ReportRosterBasePrinterDlgMinFontSize", 4),
                    ReadDouble(s, "ReportRosterBasePrinterDlgMaxFontSize", 10000),
                    ReadDouble(s, "ReportRosterBasePrinterDlgFontSizeSpinStep", 0.5));
    SetDecimalRange(*this, kRowHeaderWidthEdit, kRowHeaderWidthSpin,
                    ReadDouble(s, "ReportRosterBasePrinterDlgMinRowHeaderWidth", 0),
                    ReadDouble(s, "ReportRosterBasePrinterDlgMaxRowHeaderWidth", 10000),
                    ReadDouble(s, "ReportRosterBasePrinterDlgRowHeaderWidthSpinStep", 0.5));
    if (auto* days = Control<CIntEdit>(kDaysPerPageEdit)) {
        days->SetRange(ReadSettingInt(s, "ReportRosterBasePrinterDlgMinDaysPerPage", 1),
                       ReadSettingInt(s, "ReportRosterBasePrinterDlgMaxDaysPerPage", 10000));
        if (auto* spin = Control<CCustomSpinButtonCtrl>(kDaysPerPageSpin))
            spin->SetBuddy(days);
    }
    if (auto* unit = Control<QLabel>(kUnitLabel))
        unit->setText(qmt_platform::ToQString(qmt_toolkit::ExpandInsertTemplate(
            qmt_platform::ResString(kUnitLabelString), {qmt_platform::ResString(m_metric ? kCentimetres : kInches)})));
    UpdateData(false);
    return result;
}

void CReportRosterBasePrinterDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Radio(dx, kOrientationPortrait, m_orientationIndex);
    qmt_masterdata::DDX_DoubleEdit(dx, kFontSizeEdit, m_fontSize);
    qmt_masterdata::DDX_DoubleEdit(dx, kRowHeaderWidthEdit, m_rowHeaderWidth);
    qmt_masterdata::DDX_IntEdit(dx, kDaysPerPageEdit, m_daysPerPage);
    DDX_Check(dx, kMultiplePeriods, m_multiplePeriodsPerPage);
}

// The shared page.

CReportRosterBaseDlg::CReportRosterBaseDlg(qmt_app_api::CPluginApp& app, const ReportTableRow& row, int titleStringId)
    : CReportsFilterChildBaseDlg((qmt_controls::RegisterControlClasses(), row.pageTemplateId), app,
                                 row.settingsPrefix, titleStringId)
{
}

bool CReportRosterBaseDlg::OnInitDialog()
{
    const bool result = CReportsFilterChildBaseDlg::OnInitDialog();
    // Until this line m_printer is null. Settings loaded earlier would therefore miss the print
    // options, and saving earlier would not write them.
    m_printer = new CReportRosterBasePrinterDlg(Settings());
    EmbedPrintOptions(m_printer);
    return result;
}

void CReportRosterBaseDlg::DoDataExchange(CDataExchange& dx)
{
    CReportsFilterChildBaseDlg::DoDataExchange(dx);
    DDX_Check(dx, kListNotes, m_listNotes);
}

void CReportRosterBaseDlg::UpdateControls()
{
    CReportsFilterChildBaseDlg::UpdateControls();
    qmt_data::IData* data = ReportHost::FromApp(App()).data;
    qmt_data::IUserPermit* user = data != nullptr ? data->GetCurrentUser() : nullptr;
    // Notes are out of reach without a logged-in user, and for a user who is read-only everywhere
    // unless that user may see read-only notes. The option is disabled then, which
    // SaveRosterPageSettings relies on.
    const bool seesNoNotes = user == nullptr || (user->IsReadOnlyEverywhere() && !user->GetShowReadOnlyNotes());
    if (QWidget* check = GetDlgItem(kListNotes))
        check->setEnabled(!seesNoNotes);
}

// Fills members only; the caller pushes them to the controls afterwards. Current member values
// serve as fallbacks, so a missing key changes nothing.
void CReportRosterBaseDlg::LoadRosterPageSettings()
{
    qmt_settings::ISettings* s = Settings();
    m_listNotes = ReadSettingFlag(s, Key("ListNotes"), m_listNotes);
    m_filterChoice = ReadSettingInt(s, Key("FilterSelection"), m_filterChoice);
    // Choice 3 is a saved filter. When neither the stored id nor the name leads to one, the page
    // falls back to choice 0 instead of keeping a reference to nothing.
    if (m_filterChoice == 3) {
        m_savedFilterId = qmt_reports::GetSavedFilterId(s, Key("SavedFilterID").c_str(),
                                                        Key("SavedFilterName").c_str(), -1, m_savedFilters);
        if (m_savedFilterId <= 0)
            m_filterChoice = 0;
    }
    if (m_printer != nullptr) {
        CReportRosterBasePrinterDlg& p = *m_printer;
        // Orientation is stored one above the radio index: index 1 is written as 2, and the
        // fallback is raised the same way so that subtracting 1 gives the member back.
        const int stored = ReadSettingInt(s, Key("PrinterOrientation"), p.m_orientationIndex + 1);
        p.m_orientationIndex = stored - 1;
        // A missing width keeps the default from the constructor, which already is in the dialog's
        // unit. A stored width without its unit key counts as metric.
        if (KeyExists(s, Key("PrinterRowHeaderWidth")))
            p.m_rowHeaderWidth =
                RowHeaderWidthForDialog(ReadSettingInt(s, Key("PrinterRowHeaderWidth"), 300),
                                        ReadSettingFlag(s, Key("PrinterRowHeaderWidthMetricSystem"), true), p.m_metric);
        p.m_fontSize = ReadDouble(s, Key("PrinterFontSize"), p.m_fontSize);
        p.m_daysPerPage = ReadSettingInt(s, Key("PrinterDaysPerPage"), p.m_daysPerPage);
        p.m_multiplePeriodsPerPage =
            ReadSettingFlag(s, Key("PrinterEnableMultiplePeriodsPerPage"), p.m_multiplePeriodsPerPage);
    }
}

// Writes the members as they stand, so the caller must have pulled the controls into them with
// UpdateDataAll(true).
void CReportRosterBaseDlg::SaveRosterPageSettings()
{
    qmt_settings::ISettings* s = Settings();
    if (s == nullptr)
        return;
    // A disabled box is skipped, so a user who may not see notes does not overwrite the choice
    // already stored.
    if (QWidget* check = GetDlgItem(kListNotes); check != nullptr && check->isEnabled())
        s->SetBool(Key("ListNotes").c_str(), m_listNotes);
    s->SetInt(Key("FilterSelection").c_str(), m_filterChoice);
    // The id alone identifies the saved filter from now on; a name left behind from an earlier
    // choice could contradict it.
    if (m_filterChoice == 3) {
        s->SetInt(Key("SavedFilterID").c_str(), m_savedFilterId);
        s->Remove(Key("SavedFilterName").c_str());
    }
    if (m_printer != nullptr) {
        const CReportRosterBasePrinterDlg& p = *m_printer;
        s->SetInt(Key("PrinterOrientation").c_str(), p.m_orientationIndex + 1);
        s->SetInt(Key("PrinterRowHeaderWidth").c_str(), StoredRowHeaderWidth(p.m_rowHeaderWidth));
        // The unit has to go with the width: 118 means something else in centimetres than in
        // inches, and the next user may run the dialog in the other unit.
        s->SetBool(Key("PrinterRowHeaderWidthMetricSystem").c_str(), p.m_metric);
        s->SetDouble(Key("PrinterFontSize").c_str(), p.m_fontSize);
        s->SetInt(Key("PrinterDaysPerPage").c_str(), p.m_daysPerPage);
        s->SetBool(Key("PrinterEnableMultiplePeriodsPerPage").c_str(), p.m_multiplePeriodsPerPage);
    }
}

// The free-range page.

CReportRosterMiscDlg::CReportRosterMiscDlg(qmt_app_api::CPluginApp& app)
    : CReportRosterBaseDlg(app, RowOf(u"VM6ReportRosterMisc"), kMiscTitle)
{
    // Default range for a page without stored dates; LoadSettings uses these values as its
    // fallbacks.
    CReportBase::GetCurrentMonthRange(m_startDate, m_endDate);
    // The handlers look the edit up when clicked, as the controls need not exist yet during
    // construction.
    OnCommand(kStartCalendar, BN_CLICKED, [this] {
        if (auto* edit = Control<CDateEdit>(kStartDate))
            OpenCalendarPopup(*edit, this);
    });
    OnCommand(kEndCalendar, BN_CLICKED, [this] {
        if (auto* edit = Control<CDateEdit>(kEndDate))
            OpenCalendarPopup(*edit, this);
    });
}

bool CReportRosterMiscDlg::OnInitDialog()
{
    const bool result = CReportRosterBaseDlg::OnInitDialog();
    auto* start = Control<CDateEdit>(kStartDate);
    auto* end = Control<CDateEdit>(kEndDate);
    // Linked only when both edits exist, since each keeps a pointer to the other; m_isFirstDate
    // tells which one is the start.
    if (start != nullptr && end != nullptr) {
        // A period: moving one edit past the other moves the other along.
        start->m_linked = end;
        start->m_isFirstDate = true;
        end->m_linked = start;
        end->m_isFirstDate = false;
    }
    if (auto* spin = Control<CCustomSpinButtonCtrl>(kStartSpin))
        spin->SetBuddy(start);
    if (auto* spin = Control<CCustomSpinButtonCtrl>(kEndSpin))
        spin->SetBuddy(end);
    return result;
}

void CReportRosterMiscDlg::DoDataExchange(CDataExchange& dx)
{
    CReportRosterBaseDlg::DoDataExchange(dx);
    DDX_DayNumber(dx, kStartDate, m_startDate);
    DDX_DayNumber(dx, kEndDate, m_endDate);
}

void CReportRosterMiscDlg::LoadSettings()
{
    LoadRosterPageSettings();
    m_startDate = ReadSettingDate(Settings(), Key("StartDate"), m_startDate);
    m_endDate = ReadSettingDate(Settings(), Key("EndDate"), m_endDate);
    UpdateDataAll(false);
    UpdateControls();
}

void CReportRosterMiscDlg::SaveSettings()
{
    if (Settings() == nullptr)
        return;
    UpdateDataAll(true);
    SaveRosterPageSettings();
    // Dates are stored as entered. CReportRosterMiscBase clamps and orders them when it reads
    // them.
    Settings()->SetDate(Key("StartDate").c_str(), int(m_startDate));
    Settings()->SetDate(Key("EndDate").c_str(), int(m_endDate));
}

// The dynamic-range page.

CReportRosterSpecialDlg::CReportRosterSpecialDlg(qmt_app_api::CPluginApp& app)
    : CReportRosterBaseDlg(app, RowOf(u"VM6ReportRosterSpecial"), kSpecialTitle)
{
}

bool CReportRosterSpecialDlg::OnInitDialog()
{
    const bool result = CReportRosterBaseDlg::OnInitDialog();
    // The list has to be filled before an index is looked up or shown in the combo box.
    m_ranges.FillOptions(Control<QComboBox>(kRangeCombo), Settings());
    // A negative index means that no range has been loaded. The default is the whole current
    // month; if the options lack that pair, FindOption answers below zero and the first option is
    // taken.
    if (m_rangeIndex < 0)
        m_rangeIndex = std::max(0, m_ranges.FindOption({u"m", u"m+m-d"}));
    UpdateDataAll(false);
    return result;
}

void CReportRosterSpecialDlg::DoDataExchange(CDataExchange& dx)
{
    CReportRosterBaseDlg::DoDataExchange(dx);
    DDX_CBIndex(dx, kRangeCombo, m_rangeIndex);
}

void CReportRosterSpecialDlg::LoadSettings()
{
    LoadRosterPageSettings();
    const std::u16string start = ReadSettingText(Settings(), Key("DynamicStartDate"), u"");
    const std::u16string end = ReadSettingText(Settings(), Key("DynamicEndDate"), u"");
    // Both expressions must be stored and together match an offered option; otherwise the current
    // selection stays.
    if (!start.empty() && !end.empty())
        if (const int index = m_ranges.FindOption({start, end}); index >= 0)
            m_rangeIndex = index;
    UpdateDataAll(false);
    UpdateControls();
}

void CReportRosterSpecialDlg::SaveSettings()
{
    if (Settings() == nullptr)
        return;
    UpdateDataAll(true);
    SaveRosterPageSettings();
    // The pair of expressions is stored, not the index, because an index would point at another
    // range once the options change.
    const CReportsDynamicDateRangeBaseDialog::Option option = m_ranges.GetOption(m_rangeIndex);
    Settings()->SetString(Key("DynamicStartDate").c_str(), option.first.c_str());
    Settings()->SetString(Key("DynamicEndDate").c_str(), option.second.c_str());
}

} // namespace qmt_reports
