/*
 * Gives employee reports a shared settings page over a date range, with helpers for visibility,
 * null texts and setting keys. The page starts with the current year, replaces it with stored
 * values in LoadSettings, exchanges the members with the controls in DoDataExchange and writes
 * them back in SaveSettings. The key scheme passed to the constructor keeps the settings of
 * different reports apart. The amounts flag decides whether the two amount boxes take part in
 * these steps.
 */
#include "EmployeeReportKit.h"

#include <ReportPageDates.h>
#include <MasterDataHelpers.h>
#include <QDateEdit>
#include <ReportBase.h>
#include <initializer_list>
#include <qmt_settings.h>

namespace qmt_reports {

namespace {

constexpr int kRangeLabel = 1347;
constexpr int kHideEmptyBox = 1366;
constexpr int kIndividualPagesBox = 1346;
constexpr int kAmountPerEmployeeBox = 1367;
constexpr int kAmountTotalBox = 1349;
constexpr int kStartDateEdit = 1062;
constexpr int kEndDateEdit = 1065;

} // namespace

std::vector<qmt_data::IEmployee*> MasterDataVisibleEmployees(qmt_data::IData* data,
                                                            const std::vector<qmt_data::IEmployee*>& employees)
{
    // The result holds the same pointers as the input, in the same order, and owns none of them.
    std::vector<qmt_data::IEmployee*> visible;
    for (qmt_data::IEmployee* employee : employees)
        if (IsMasterDataVisible(data, employee))
            visible.push_back(employee);
    return visible;
}

std::string ReportKeyScheme::Key(const char* name) const
{
    // The string is sized once and filled in three pieces. "ReportEmployeesBookings", "StartDate"
    // and "0" take 23 + 9 + 1 = 33 characters, with the name copied to position 23 and the suffix
    // to position 32.
    const std::size_t nameLength = std::char_traits<char>::length(name);
    std::string key(stem.size() + nameLength + suffix.size(), '\0');
    stem.copy(key.data(), stem.size());
    std::char_traits<char>::copy(key.data() + stem.size(), name, nameLength);
    suffix.copy(key.data() + stem.size() + nameLength, suffix.size());
    return key;
}

std::u16string ItemText(const char16_t* text)
{
    // Building a std::u16string from a null pointer is undefined, so null is turned into an empty
    // text here.
    return text ? std::u16string(text) : std::u16string();
}

CEmployeeRangePage::CEmployeeRangePage(qmt_app_api::CPluginApp& app, const ReportTableRow& row, int titleStringId,
                                       ReportKeyScheme keys, bool amounts)
    : COrganizationPage(app, row, titleStringId), m_keys(std::move(keys)), m_amounts(amounts)
{
    // These dates are what LoadSettings passes on as fallbacks, so they must be set before it
    // runs.
    CReportBase::GetCurrentYearRange(m_start, m_end);
}

bool CEmployeeRangePage::OnInitDialog()
{
    const bool result = COrganizationPage::OnInitDialog();
    InitDateRangeButtons(*this);
    auto* start = Control<QDateEdit>(kStartDateEdit);
    auto* end = Control<QDateEdit>(kEndDateEdit);
    if (start != nullptr && end != nullptr) {
        // With the end on 5 March, moving the start to 10 March pulls the end to 10 March. That
        // change signals the handler below, which finds the start no later than the end and stops,
        // so the two do not call each other endlessly.
        QObject::connect(start, &QDateEdit::dateChanged, end, [end](const QDate& date) {
            if (end->date() < date)
                end->setDate(date);
        });
        QObject::connect(end, &QDateEdit::dateChanged, start, [start](const QDate& date) {
            if (start->date() > date)
                start->setDate(date);
        });
    }
    return result;
}

void CEmployeeRangePage::DoDataExchange(CDataExchange& dx)
{
    COrganizationPage::DoDataExchange(dx);
    ExchangeDate(dx, kStartDateEdit, m_start);
    ExchangeDate(dx, kEndDateEdit, m_end);
    DDX_Check(dx, kHideEmptyBox, m_hideEmpty);
    DDX_Check(dx, kIndividualPagesBox, m_individualPages);
    // Without amounts the two boxes are skipped here, and their keys are skipped on loading and
    // saving, so the three places must keep the same condition.
    if (m_amounts) {
        DDX_Check(dx, kAmountPerEmployeeBox, m_amountPerEmployee);
        DDX_Check(dx, kAmountTotalBox, m_amountTotal);
    }
}

void CEmployeeRangePage::LoadSettings()
{
    qmt_settings::ISettings* settings = Settings();
    // Each read passes the member's present value as its fallback.
    m_start = ReadSettingDate(settings, m_keys.Key("StartDate"), m_start);
    m_end = ReadSettingDate(settings, m_keys.Key("EndDate"), m_end);
    m_hideEmpty = ReadSettingFlag(settings, m_keys.Key("HideEmpty"), m_hideEmpty);
    m_individualPages = ReadSettingFlag(settings, m_keys.Key("IndividualPages"), m_individualPages);
    if (m_amounts) {
        m_amountPerEmployee = ReadSettingFlag(settings, m_keys.Key("AmountPerEmployee"), m_amountPerEmployee);
        m_amountTotal = ReadSettingFlag(settings, m_keys.Key("AmountTotal"), m_amountTotal);
    }
    COrganizationPage::LoadSettings();
}

void CEmployeeRangePage::SaveSettings()
{
    qmt_settings::ISettings* settings = Settings();
    // Without settings the base class does not save either.
    if (settings == nullptr)
        return;
    COrganizationPage::SaveSettings();
    settings->SetDate(m_keys.Key("StartDate").c_str(), static_cast<int>(m_start));
    settings->SetDate(m_keys.Key("EndDate").c_str(), static_cast<int>(m_end));
    settings->SetBool(m_keys.Key("HideEmpty").c_str(), m_hideEmpty);
    settings->SetBool(m_keys.Key("IndividualPages").c_str(), m_individualPages);
    if (m_amounts) {
        settings->SetBool(m_keys.Key("AmountPerEmployee").c_str(), m_amountPerEmployee);
        settings->SetBool(m_keys.Key("AmountTotal").c_str(), m_amountTotal);
    }
}

void CEmployeeRangePage::UpdateControls()
{
    COrganizationPage::UpdateControls();
    // The export writes one table: no pages to leave out or to split.
    const bool exporting = QueryOutputKind() == qmt_app_api::ReportOutputExport;
    // Visibility is set in both directions, so the controls come back when the output changes from
    // export to another kind.
    for (const int id : {kRangeLabel, kHideEmptyBox, kIndividualPagesBox})
        if (QWidget* control = GetDlgItem(id))
            control->setVisible(!exporting);
}

} // namespace qmt_reports
