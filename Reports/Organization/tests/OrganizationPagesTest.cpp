// The settings pages of the organisation reports as the host drives them:
// the holidays page's year (loaded, clamped into 1601 ... 9999 when saved)
// and the paper orientation of each page.

#include "../../tests/ReportPageTestKit.h"
#include "OrganizationHolidays.h"
#include "OrganizationSurchargeTypes.h"
#include "OrganizationWorkingTimeModels.h"
#include "OrganizationWorkplaces.h"

#include <NumericEdits.h>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace qmt_app_api;
using namespace qmt_reports;
using report_tests::CReportPageTest;
using report_tests::KeepImage;

namespace {

class OrganizationPages : public CReportPageTest
{
protected:
    void SetUp() override
    {
        Start({&RegisterReport<CReportOrganizationHolidaysEntry>,
               &RegisterReport<CReportOrganizationWorkplacesEntry>,
               &RegisterReport<CReportOrganizationSurchargeTypesEntry>});
    }
};

} // namespace

TEST_F(OrganizationPages, HolidaysYearIsLoadedAndClampedWhenSaved)
{
    struct Case
    {
        const char* typed;
        int saved;
    };
    const Case cases[] = {{"2031", 2031}, {"1200", 1601}, {"12345", 9999}, {"1601", 1601}};
    m_settings.SetInt("ReportOrganizationHolidaysYear", 2027);
    auto& page = OpenPage<CReportOrganizationHolidaysEntry>();
    auto* year = page.Control<CIntEdit>(1033);
    ASSERT_NE(year, nullptr);
    EXPECT_EQ(year->text(), QStringLiteral("2027"));
    KeepImage(page, "holidays-page");
    for (const Case& c : cases) {
        year->setText(QString::fromLatin1(c.typed));
        Save(page);
        EXPECT_EQ(m_settings.GetSetting("ReportOrganizationHolidaysYear", true)->GetInt(0), c.saved)
            << c.typed;
    }
    // Portrait unless the user chose otherwise; the choice is kept.
    EXPECT_EQ(m_settings.GetSetting("ReportOrganizationHolidaysPrinterOrientation", true)->GetInt(0), 1);
}

TEST_F(OrganizationPages, WorkplacesPageKeepsTheOrientation)
{
    m_settings.SetInt("ReportOrganizationWorkplacesPrinterOrientation", 2);
    auto& page = OpenPage<CReportOrganizationWorkplacesEntry>();
    KeepImage(page, "workplaces-page");
    auto* landscape = page.findChild<QRadioButton*>("id1012");
    ASSERT_NE(landscape, nullptr);
    EXPECT_TRUE(landscape->isChecked());
    page.findChild<QRadioButton*>("id1011")->setChecked(true);
    Save(page);
    EXPECT_EQ(m_settings.GetSetting("ReportOrganizationWorkplacesPrinterOrientation", true)->GetInt(0), 1);
}

TEST_F(OrganizationPages, SurchargeTypesPageKeepsTheTitleAndTheOrientation)
{
    m_settings.SetString("ReportOrganizationSurchargeTypesTitle", u"Night money");
    auto& page = OpenPage<CReportOrganizationSurchargeTypesEntry>();
    KeepImage(page, "surcharge-types-page");
    auto* title = page.findChild<QLineEdit*>("id1328");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Night money"));
    auto* portrait = page.findChild<QRadioButton*>("id1011");
    ASSERT_NE(portrait, nullptr);
    EXPECT_TRUE(portrait->isChecked()) << "portrait unless chosen otherwise";
    title->setText(QStringLiteral("Surcharges"));
    page.findChild<QRadioButton*>("id1012")->setChecked(true);
    Save(page);
    EXPECT_EQ(m_settings.GetSetting("ReportOrganizationSurchargeTypesPrinterOrientation", true)->GetInt(0), 2);
    EXPECT_TRUE(std::u16string_view(m_settings.GetSetting("ReportOrganizationSurchargeTypesTitle", true)->GetString(u"")) ==
                u"Surcharges");
}

namespace {

class WorkingTimeModelsPage : public CReportPageTest
{
protected:
    void SetUp() override { Start({&RegisterReport<CReportOrganizationWorkingTimeModelsEntry>}); }
};

} // namespace

TEST_F(WorkingTimeModelsPage, KeepsTheTitleTheExtraTextFlagAndTheOrientation)
{
    m_settings.SetString("ReportOrganizationWorkingTimeModelsTitle", u"Contracts");
    auto& page = OpenPage<CReportOrganizationWorkingTimeModelsEntry>();
    KeepImage(page, "working-time-models-page");
    auto* title = page.findChild<QLineEdit*>("id1328");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Contracts"));
    auto* showExtraText = page.findChild<QCheckBox*>("id1329");
    auto* extraTextButton = page.findChild<QPushButton*>("id1330");
    ASSERT_NE(showExtraText, nullptr);
    ASSERT_NE(extraTextButton, nullptr);
    auto* portrait = page.findChild<QRadioButton*>("id1011");
    ASSERT_NE(portrait, nullptr);
    EXPECT_TRUE(portrait->isChecked()) << "portrait unless chosen otherwise";
    title->setText(QStringLiteral("Models"));
    showExtraText->setChecked(true);
    page.findChild<QRadioButton*>("id1012")->setChecked(true);
    Save(page);
    EXPECT_EQ(m_settings.GetSetting("ReportOrganizationWorkingTimeModelsPrinterOrientation", true)->GetInt(0), 2);
    EXPECT_TRUE(std::u16string_view(m_settings.GetSetting("ReportOrganizationWorkingTimeModelsTitle", true)->GetString(u"")) ==
                u"Models");
    const qmt_settings::ISetting* shown = m_settings.GetSetting("ReportOrganizationWorkingTimeModelsShowExtraText", true);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->GetBool(false));
}
