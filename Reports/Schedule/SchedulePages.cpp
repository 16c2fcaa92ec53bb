/*
 * Runs the option pages of the schedule reports: a main page with check boxes and a filter choice,
 * and two embedded pages for printing and for HTML output. The main page's OnInitDialog creates
 * the embedded ones, which take the limits of their edits from the settings; the printer page also
 * fills its list of periods. LoadSchedulePageSettings copies stored values into the members of all
 * three pages and from there into the controls, and SaveSchedulePageSettings writes the members
 * back. Saving does not read the controls itself, so the members must be up to date before it
 * runs. User rights can disable two check boxes, whose stored values are then left alone.
 */
#include "SchedulePages.h"

#include <ControlHelpers.h>
#include <NumericEdits.h>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QtText.h>
#include <RelativeDates.h>
#include <ReportPageRules.h>
#include <ReportBase.h>
#include <ReportSelection.h>
#include <ResourceLibrary.h>
#include <InsertTemplate.h>
#include <qmt_data.h>
#include <qmt_data_users.h>
#include <qmt_settings.h>

#include <cmath>

namespace qmt_reports {

namespace {

constexpr int kUnitFormatString = 56200;
constexpr int kCentimetresString = 970;
constexpr int kInchesString = 971;
constexpr double kCentimetresPerInch = 2.54;

// Without a settings object the fallback is returned, so the pages still get usable limits and
// defaults.
double ReadDouble(qmt_settings::ISettings* settings, const char* key, double fallback)
{
    return settings ? settings->GetSetting(key, true)->GetDouble(fallback) : fallback;
}

std::u16string WithCount(int stringId, int count)
{
    return qmt_toolkit::ExpandPrintfTemplateOr(CReportBase::LoadResourceString(stringId), u"%d",
                                               {std::int32_t{count}});
}

// The limits arrive after the control exists, so text already in it is validated again against the
// new range. An empty edit is left empty and not validated; blank is the value it stands for. A
// control missing from the dialog is skipped.
void SetEditRange(CDoubleEdit* edit, double minimum, double maximum, double step, double blank)
{
    if (edit == nullptr)
        return;
    edit->m_minimum = minimum;
    edit->m_maximum = maximum;
    edit->m_rangeActive = true;
    edit->m_step = step;
    edit->m_blankValue = blank;
    if (!edit->text().isEmpty())
        edit->Validate();
}

void SetEditRange(CIntEdit* edit, std::int32_t minimum, std::int32_t maximum, std::int32_t blank)
{
    if (edit == nullptr)
        return;
    edit->m_blankValue = blank;
    edit->SetRange(minimum, maximum);
    if (!edit->text().isEmpty())
        edit->Validate();
}

// Edit has to be named by the caller because the spin button is tied to a control looked up by its
// exact type, CDoubleEdit or CIntEdit. A dialog without the spin button is left as it is.
template <typename Edit> void Buddy(CDialog& dialog, int editId, int spinId)
{
    if (auto* spin = dialog.Control<CCustomSpinButtonCtrl>(spinId))
        spin->SetBuddy(dialog.Control<Edit>(editId));
}

} // namespace

// The limits apply to users who are read-only everywhere; with no data, no current user or any
// other user the defaults of ScheduleOptionRights are returned unchanged. For a read-only user the
// statistics need both restrictions to be 0, so either one alone takes them away.
ScheduleOptionRights GetScheduleOptionRights(qmt_data::IData* data)
{
    ScheduleOptionRights rights;
    qmt_data::IUserPermit* user = data != nullptr ? data->GetCurrentUser() : nullptr;
    if (user == nullptr || !user->IsReadOnlyEverywhere())
        return rights;
    rights.listNotes = user->GetShowReadOnlyNotes();
    rights.statistics =
        user->GetEmployeeMasterDataVisibilityRestriction() == 0 && user->GetStatisticsRestriction() == 0;
    return rights;
}

// Custom entries replace the built-in list as a whole. An entry counts if it splits into exactly
// two fields, a label and a period that ParsePeriodLength accepts; others are dropped silently. If
// none is left, the built-in list is returned, so the result is never empty.
std::vector<SchedulePeriodOption> ReadSchedulePeriodOptions(std::u16string_view custom)
{
    std::vector<SchedulePeriodOption> options;
    std::size_t start = 0;
    // Entries end at U+E000 or a line feed. For "A\r\nB" the first pass finds the line feed at 2,
    // cuts the carriage return and keeps "A"; the second starts at 3, finds no separator and takes
    // "B" up to the size 4. The start then becomes 5, which is past the size and ends the loop.
    while (start <= custom.size() && !custom.empty()) {
        std::size_t end = custom.find_first_of(u"\uE000\n", start);
        if (end == std::u16string_view::npos)
            end = custom.size();
        std::u16string_view line = custom.substr(start, end - start);
        if (!line.empty() && line.back() == u'\r')
            line.remove_suffix(1);
        const std::vector<std::u16string> fields = SplitQuotedLine(line);
        SchedulePeriodOption option;
        if (fields.size() == 2 && ParsePeriodLength(fields[1], option.unit, option.count)) {
            option.label = fields[0];
            options.push_back(std::move(option));
        }
        start = end + 1;
    }
    if (!options.empty())
        return options;
    // The order runs from the longest period to the shortest, which puts 6 weeks before 1 month
    // and 1 month before 4 weeks. The combo box shows the entries in this order.
    return {
        {CReportBase::LoadResourceString(50250), PeriodUnitYear, 1},
        {CReportBase::LoadResourceString(50251), PeriodUnitHalfYear, 1},
        {CReportBase::LoadResourceString(50252), PeriodUnitQuarter, 1},
        {WithCount(50253, 2), PeriodUnitMonth, 2},
        {WithCount(50255, 6), PeriodUnitWeek, 6},
        {CReportBase::LoadResourceString(50254), PeriodUnitMonth, 1},
        {WithCount(50255, 4), PeriodUnitWeek, 4},
        {WithCount(50255, 3), PeriodUnitWeek, 3},
        {WithCount(50255, 2), PeriodUnitWeek, 2},
        {CReportBase::LoadResourceString(50256), PeriodUnitWeek, 1},
    };
}

// The row header width is held in the unit the page shows: 3.0 when metric, otherwise 3.0 / 2.54,
// about 1.18 inches. The blank value set in OnInitDialog is the same width, so the two have to be
// changed together.
CReportScheduleBasePrinterDlg::CReportScheduleBasePrinterDlg(qmt_settings::ISettings* settings, bool metric)
    : CDialog(IDD_SCHEDULE_PRINT_OPTIONS), m_settings(settings), m_metric(metric),
      m_rowHeaderWidth(metric ? 3.0 : 3.0 / kCentimetresPerInch)
{
}

bool CReportScheduleBasePrinterDlg::OnInitDialog()
{
    const bool result = CDialog::OnInitDialog();
    qmt_settings::ISettings* s = m_settings;
    SetEditRange(Control<CDoubleEdit>(IDC_SCHEDULE_PRINT_FONT_SIZE),
                 ReadDouble(s, "ReportScheduleBasePrinterDlgMinFontSize", 4),
                 ReadDouble(s, "ReportScheduleBasePrinterDlgMaxFontSize", 10000),
                 ReadDouble(s, "ReportScheduleBasePrinterDlgFontSizeSpinStep", 0.5), 10.0);
    SetEditRange(Control<CDoubleEdit>(IDC_SCHEDULE_PRINT_HEADER_WIDTH),
                 ReadDouble(s, "ReportScheduleBasePrinterDlgMinRowHeaderWidth", 0),
                 ReadDouble(s, "ReportScheduleBasePrinterDlgMaxRowHeaderWidth", 10000),
                 ReadDouble(s, "ReportScheduleBasePrinterDlgRowHeaderWidthSpinStep", 0.5),
                 m_metric ? 3.0 : 3.0 / kCentimetresPerInch);
    Buddy<CDoubleEdit>(*this, IDC_SCHEDULE_PRINT_FONT_SIZE, IDC_SCHEDULE_PRINT_FONT_SIZE_SPIN);
    Buddy<CDoubleEdit>(*this, IDC_SCHEDULE_PRINT_HEADER_WIDTH, IDC_SCHEDULE_PRINT_HEADER_WIDTH_SPIN);
    if (auto* label = Control<QLabel>(IDC_SCHEDULE_PRINT_UNIT)) {
        const std::u16string unit = CReportBase::LoadResourceString(m_metric ? kCentimetresString : kInchesString);
        label->setText(qmt_platform::ToQString(qmt_toolkit::ExpandPrintfTemplateOr(
            CReportBase::LoadResourceString(kUnitFormatString), u"(%s)", {unit})));
    }
    m_dateRangeOptions = ReadSchedulePeriodOptions(
        ReadSettingText(s, "ReportScheduleBasePrinterDlgDateRangePerPageCustomOptions", u""));
    // The entries go in unsorted and one for one, since m_dateRangeIndex is used both as the combo
    // box index and as the index into m_dateRangeOptions. Sorting or skipping entries here would
    // make the page pick and save the wrong period.
    if (auto* combo = Control<QComboBox>(IDC_SCHEDULE_PRINT_PERIOD)) {
        combo->clear();
        for (const SchedulePeriodOption& option : m_dateRangeOptions)
            combo->addItem(qmt_platform::ToQString(option.label));
    }
    return result;
}

void CReportScheduleBasePrinterDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Radio(dx, IDC_SCHEDULE_ORIENTATION, m_orientationIndex);
    // On saving, any index other than 1 becomes 0, so a group without a selected button still
    // gives a valid orientation.
    if (dx.IsSaving() && m_orientationIndex != 1)
        m_orientationIndex = 0;
    ExchangeNumber<CDoubleEdit>(dx, IDC_SCHEDULE_PRINT_FONT_SIZE, m_fontSize);
    ExchangeNumber<CDoubleEdit>(dx, IDC_SCHEDULE_PRINT_HEADER_WIDTH, m_rowHeaderWidth);
    DDX_CBIndex(dx, IDC_SCHEDULE_PRINT_PERIOD, m_dateRangeIndex);
    DDX_Check(dx, IDC_SCHEDULE_PRINT_SEVERAL_PERIODS, m_multiplePeriodsPerPage);
}

CReportScheduleBaseHtmlDlg::CReportScheduleBaseHtmlDlg(qmt_settings::ISettings* settings)
    : CDialog(IDD_SCHEDULE_HTML_OPTIONS), m_settings(settings)
{
}

bool CReportScheduleBaseHtmlDlg::OnInitDialog()
{
    const bool result = CDialog::OnInitDialog();
    qmt_settings::ISettings* s = m_settings;
    // The largest image width is also the fallback for the largest row header width. With a
    // configured maximum of 2000 and no header limit of its own, the header may be up to 2000
    // wide. The limit follows this setting, not the width typed into the page.
    const std::int32_t maxWidth = ReadSettingInt(s, "ReportScheduleBaseHtmlDlgMaxImageWidth", 4000);
    SetEditRange(Control<CIntEdit>(IDC_SCHEDULE_HTML_WIDTH),
                 ReadSettingInt(s, "ReportScheduleBaseHtmlDlgMinImageWidth", 200), maxWidth, 1250);
    SetEditRange(Control<CIntEdit>(IDC_SCHEDULE_HTML_HEADER_WIDTH),
                 ReadSettingInt(s, "ReportScheduleBaseHtmlDlgMinImageRowHeaderWidth", 0),
                 ReadSettingInt(s, "ReportScheduleBaseHtmlDlgMaxImageRowHeaderWidth", maxWidth), 150);
    SetEditRange(Control<CDoubleEdit>(IDC_SCHEDULE_HTML_FONT_SIZE),
                 ReadDouble(s, "ReportScheduleBaseHtmlDlgMinFontSize", 4),
                 ReadDouble(s, "ReportScheduleBaseHtmlDlgMaxFontSize", 10000),
                 ReadDouble(s, "ReportScheduleBaseHtmlDlgFontSizeSpinStep", 0.5), 9.0);
    Buddy<CIntEdit>(*this, IDC_SCHEDULE_HTML_WIDTH, IDC_SCHEDULE_HTML_WIDTH_SPIN);
    Buddy<CIntEdit>(*this, IDC_SCHEDULE_HTML_HEADER_WIDTH, IDC_SCHEDULE_HTML_HEADER_WIDTH_SPIN);
    Buddy<CDoubleEdit>(*this, IDC_SCHEDULE_HTML_FONT_SIZE, IDC_SCHEDULE_HTML_FONT_SIZE_SPIN);
    return result;
}

void CReportScheduleBaseHtmlDlg::DoDataExchange(CDataExchange& dx)
{
    ExchangeNumber<CIntEdit>(dx, IDC_SCHEDULE_HTML_WIDTH, m_imageWidth);
    ExchangeNumber<CIntEdit>(dx, IDC_SCHEDULE_HTML_HEADER_WIDTH, m_rowHeaderWidth);
    ExchangeNumber<CDoubleEdit>(dx, IDC_SCHEDULE_HTML_FONT_SIZE, m_fontSize);
}

// The inner parentheses make the comma an operator: the control classes are registered first, then
// templateId is passed on as the single argument. This puts the registration ahead of the base
// class constructor that receives the template.
CReportScheduleBaseDlg::CReportScheduleBaseDlg(int templateId, qmt_app_api::CPluginApp& app, std::string prefix,
                                               int titleStringId)
    : CReportsFilterChildBaseDlg((qmt_controls::RegisterControlClasses(), templateId), app, std::move(prefix),
                                 titleStringId)
{
}

bool CReportScheduleBaseDlg::OnInitDialog()
{
    const bool result = CReportsFilterChildBaseDlg::OnInitDialog();
    // The DialogMetricSystem setting wins over the locale. Qt has separate imperial systems for
    // the US and the UK, and both differ from MetricSystem, so both lead to inches.
    const bool localeMetric = QLocale().measurementSystem() == QLocale::MetricSystem;
    const bool metric = ReadSettingFlag(Settings(), "DialogMetricSystem", localeMetric);
    m_printerDlg = new CReportScheduleBasePrinterDlg(Settings(), metric);
    EmbedPrintOptions(m_printerDlg);
    m_htmlDlg = new CReportScheduleBaseHtmlDlg(Settings());
    EmbedHtmlOptions(m_htmlDlg);
    if (m_printerDlg != nullptr) {
        m_printerDlg->m_orientationIndex = 1;
        std::int32_t unit = 0;
        std::int32_t count = 0;
        // Preselects the period written as 1m by comparing unit and count, not labels, which are
        // translated or custom. The options are filled by the printer page's own OnInitDialog, so
        // that must have run before this search. If a custom list lacks the period, the index
        // keeps its earlier value.
        ParsePeriodLength(u"1m", unit, count);
        const auto& options = m_printerDlg->m_dateRangeOptions;
        for (std::size_t i = 0; i < options.size(); ++i) {
            if (options[i].unit == unit && options[i].count == count) {
                m_printerDlg->m_dateRangeIndex = static_cast<int>(i);
                break;
            }
        }
        m_printerDlg->UpdateData(false);
    }
    if (m_htmlDlg != nullptr)
        m_htmlDlg->UpdateData(false);
    ShowEmbeddedDialogForOutputKind();
    return result;
}

void CReportScheduleBaseDlg::DoDataExchange(CDataExchange& dx)
{
    CReportsFilterChildBaseDlg::DoDataExchange(dx);
    DDX_Check(dx, IDC_SCHEDULE_HIDE_EMPTY, m_hideEmptyEmployees);
    DDX_Check(dx, IDC_SCHEDULE_ANONYMIZE, m_anonymizeAbsences);
    DDX_Check(dx, IDC_SCHEDULE_UTILIZATION, m_utilization);
    DDX_Check(dx, IDC_SCHEDULE_LEGEND, m_legend);
    DDX_Check(dx, IDC_SCHEDULE_LIST_NOTES, m_listNotes);
    DDX_Check(dx, IDC_SCHEDULE_STATISTICS, m_statisticsTable);
}

// A control that does not exist counts as disabled. Qt also reports a widget as disabled while one
// of its parents is, so the answer covers more than the control's own flag.
bool CReportScheduleBaseDlg::IsEnabled(int controlId) const
{
    const QWidget* control = GetDlgItem(controlId);
    return control != nullptr && control->isEnabled();
}

// The controls are read first, so that the members hold what the user sees. A missing right
// disables the box but leaves its check mark and its member as they were; code that uses
// m_listNotes or m_statisticsTable cannot tell from the value alone that the right is missing.
void CReportScheduleBaseDlg::UpdateControls()
{
    UpdateDataAll(true);
    const ScheduleOptionRights rights = GetScheduleOptionRights(ReportHost::FromApp(App()).data);
    // Nothing enables a check box again while the page lives.
    if (!rights.listNotes) {
        if (QWidget* box = GetDlgItem(IDC_SCHEDULE_LIST_NOTES))
            box->setEnabled(false);
    }
    if (!rights.statistics) {
        if (QWidget* box = GetDlgItem(IDC_SCHEDULE_STATISTICS))
            box->setEnabled(false);
    }
    CReportsFilterChildBaseDlg::UpdateControls();
}

// The members' current values serve as fallbacks, so a key that was never stored keeps the default
// set up by OnInitDialog. The embedded pages are therefore expected to exist already; one that is
// null is skipped.
void CReportScheduleBaseDlg::LoadSchedulePageSettings()
{
    qmt_settings::ISettings* s = Settings();
    const auto flag = [&](const char* name, int value) {
        return ReadSettingFlag(s, Key(name), value != 0) ? 1 : 0;
    };
    m_hideEmptyEmployees = flag("HideEmptyEmployees", m_hideEmptyEmployees);
    m_anonymizeAbsences = flag("AnonymizeAbsences", m_anonymizeAbsences);
    m_utilization = flag("Utilization", m_utilization);
    m_legend = flag("Legend", m_legend);
    m_listNotes = flag("ListNotes", m_listNotes);
    m_statisticsTable = flag("StatisticsTable", m_statisticsTable);
    m_filterChoice = ReadSettingInt(s, Key("FilterSelection"), m_filterChoice);
    // Valid choices are 0 to 3, and anything else falls back to 0. Choice 3 means a saved filter
    // and holds only if GetSavedFilterId finds a positive ID; otherwise it falls back to 0 too, so
    // the page never starts on a saved filter it cannot name.
    if (m_filterChoice < 0 || m_filterChoice > 3)
        m_filterChoice = 0;
    if (m_filterChoice == 3) {
        m_savedFilterId = qmt_reports::GetSavedFilterId(s, Key("SavedFilterID").c_str(),
                                                        Key("SavedFilterName").c_str(), m_savedFilterId,
                                                        m_savedFilters);
        if (m_savedFilterId <= 0)
            m_filterChoice = 0;
    }
    if (CReportScheduleBasePrinterDlg* printer = m_printerDlg) {
        // The orientation is stored one higher than the radio index: 0 as 1 and 1 as 2. Any other
        // stored number leaves the current orientation in place.
        const int stored = ReadSettingInt(s, Key("PrinterOrientation"), printer->m_orientationIndex + 1);
        if (stored == 1 || stored == 2)
            printer->m_orientationIndex = stored - 1;
        // The key is tested first because the fallback of 300 means 3.0 centimetres; used on a
        // page in inches without a stored width, it would replace the default that already suits
        // the unit.
        if (s != nullptr && s->Exists(Key("PrinterRowHeaderWidth").c_str(), true)) {
            double width = ReadSettingInt(s, Key("PrinterRowHeaderWidth"), 300) / 100.0;
            // The width is stored in hundredths of the unit that was in use when it was saved, and
            // is converted if the page now uses the other one. A stored 300 in centimetres gives
            // 3.0 and, on a page in inches, 3.0 / 2.54 = 1.18. A stored 118 in inches gives 1.18
            // and, on a metric page, about 3.0. Without a unit flag the width counts as
            // centimetres.
            const bool storedMetric = ReadSettingFlag(s, Key("PrinterRowHeaderWidthMetricSystem"), true);
            if (storedMetric && !printer->m_metric)
                width /= kCentimetresPerInch;
            else if (!storedMetric && printer->m_metric)
                width *= kCentimetresPerInch;
            printer->m_rowHeaderWidth = width;
        }
        printer->m_fontSize = ReadDouble(s, Key("PrinterFontSize").c_str(), printer->m_fontSize);
        const std::u16string period = ReadSettingText(s, Key("PrinterDatePeriodPerPage"), u"");
        std::int32_t unit = 0;
        std::int32_t count = 0;
        // The period is matched by unit and count against the present list. One that is no longer
        // offered, for example after the custom options changed, leaves the preselected entry.
        if (!period.empty() && ParsePeriodLength(period, unit, count)) {
            const auto& options = printer->m_dateRangeOptions;
            for (std::size_t i = 0; i < options.size(); ++i) {
                if (options[i].unit == unit && options[i].count == count) {
                    printer->m_dateRangeIndex = static_cast<int>(i);
                    break;
                }
            }
        }
        printer->m_multiplePeriodsPerPage =
            ReadSettingFlag(s, Key("PrinterEnableMultiplePeriodsPerPage"), printer->m_multiplePeriodsPerPage != 0)
                ? 1
                : 0;
    }
    if (CReportScheduleBaseHtmlDlg* html = m_htmlDlg) {
        html->m_imageWidth = ReadSettingInt(s, Key("HtmlImageWidth"), html->m_imageWidth);
        html->m_rowHeaderWidth = ReadSettingInt(s, Key("HtmlImageRowHeaderWidth"), html->m_rowHeaderWidth);
        html->m_fontSize = ReadDouble(s, Key("HtmlImageFontSize").c_str(), html->m_fontSize);
    }
    // The order matters: UpdateControls begins by reading the controls into the members, so the
    // loaded values must reach the controls first or they would be overwritten by the old
    // contents.
    UpdateDataAll(false);
    UpdateControls();
}

void CReportScheduleBaseDlg::SaveSchedulePageSettings()
{
    qmt_settings::ISettings* s = Settings();
    if (s == nullptr)
        return;
    s->SetBool(Key("HideEmptyEmployees").c_str(), m_hideEmptyEmployees != 0);
    s->SetBool(Key("AnonymizeAbsences").c_str(), m_anonymizeAbsences != 0);
    s->SetBool(Key("Utilization").c_str(), m_utilization != 0);
    s->SetBool(Key("Legend").c_str(), m_legend != 0);
    // A box disabled for lack of rights is not written, so the stored choice survives a session of
    // a restricted user and applies again once the right is back.
    if (IsEnabled(IDC_SCHEDULE_LIST_NOTES))
        s->SetBool(Key("ListNotes").c_str(), m_listNotes != 0);
    if (IsEnabled(IDC_SCHEDULE_STATISTICS))
        s->SetBool(Key("StatisticsTable").c_str(), m_statisticsTable != 0);
    s->SetInt(Key("FilterSelection").c_str(), m_filterChoice);
    // The filter is stored by ID, and the name key is removed because loading passes both keys to
    // GetSavedFilterId, where an old name could contradict the new ID. With another choice both
    // keys stay untouched.
    if (m_filterChoice == 3) {
        s->SetInt(Key("SavedFilterID").c_str(), m_savedFilterId);
        s->Remove(Key("SavedFilterName").c_str());
    }
    if (const CReportScheduleBasePrinterDlg* printer = m_printerDlg) {
        s->SetInt(Key("PrinterOrientation").c_str(), printer->m_orientationIndex + 1);
        // Rounding is needed because a product can fall just below the whole number: 1.15 * 100 is
        // slightly less than 115 in binary floating point, and a plain cast would store 114. The
        // unit flag must be saved with it, as the number means nothing without its unit.
        s->SetInt(Key("PrinterRowHeaderWidth").c_str(),
                  static_cast<int>(std::lround(printer->m_rowHeaderWidth * 100)));
        s->SetBool(Key("PrinterRowHeaderWidthMetricSystem").c_str(), printer->m_metric);
        s->SetDouble(Key("PrinterFontSize").c_str(), printer->m_fontSize);
        const auto& options = printer->m_dateRangeOptions;
        // The period is stored as text, not as an index, because the list can change between runs.
        // With no valid selection, such as an index of -1, one month is stored; the check for a
        // negative index has to come before the cast to the unsigned type.
        const bool known = printer->m_dateRangeIndex >= 0 &&
                           static_cast<std::size_t>(printer->m_dateRangeIndex) < options.size();
        const std::u16string period =
            known ? FormatPeriodLength(options[static_cast<std::size_t>(printer->m_dateRangeIndex)].unit,
                                       options[static_cast<std::size_t>(printer->m_dateRangeIndex)].count)
                  : FormatPeriodLength(PeriodUnitMonth, 1);
        s->SetString(Key("PrinterDatePeriodPerPage").c_str(), period.c_str());
        s->SetBool(Key("PrinterEnableMultiplePeriodsPerPage").c_str(), printer->m_multiplePeriodsPerPage != 0);
    }
    if (const CReportScheduleBaseHtmlDlg* html = m_htmlDlg) {
        s->SetInt(Key("HtmlImageWidth").c_str(), html->m_imageWidth);
        s->SetInt(Key("HtmlImageRowHeaderWidth").c_str(), html->m_rowHeaderWidth);
        s->SetDouble(Key("HtmlImageFontSize").c_str(), html->m_fontSize);
    }
}

} // namespace qmt_reports
