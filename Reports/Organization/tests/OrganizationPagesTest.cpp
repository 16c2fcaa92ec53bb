// The settings pages of the organisation reports as the host drives them:
// the holidays page's year (loaded, clamped into 1601 ... 9999 when saved)
// and the paper orientation of each page.

#include "../../tests/ReportPageTestKit.h"
#include "OrganizationHolidays.h"
#include "OrganizationShiftTypes.h"
#include "OrganizationSurchargeTypes.h"
#include "OrganizationWorkplaces.h"

#include <NumericEdits.h>
#include <QCheckBox>
#include <QLineEdit>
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
               &RegisterReport<CReportOrganizationSurchargeTypesEntry>,
               &RegisterReport<CReportOrganizationShiftTypesEntry>});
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

TEST_F(OrganizationPages, ShiftTypesPageKeepsTheColoursAndTheOrientation)
{
    struct Case
    {
        const char* stored; // nothing stored: null
        bool shown;
    };
    const Case cases[] = {{nullptr, false}, {"1", true}, {"0", false}};
    for (const Case& c : cases) {
        m_settings.Remove("ReportOrganizationShiftTypesColors");
        m_settings.Remove("ReportOrganizationShiftTypesPrinterOrientation");
        if (c.stored)
            m_settings.SetInt("ReportOrganizationShiftTypesColors", c.stored[0] - '0');
        auto& page = OpenPage<CReportOrganizationShiftTypesEntry>();
        auto* colors = page.findChild<QCheckBox*>("id1340");
        ASSERT_NE(colors, nullptr);
        EXPECT_EQ(colors->isChecked(), c.shown) << (c.stored ? c.stored : "nothing stored");
        auto* landscape = page.findChild<QRadioButton*>("id1012");
        ASSERT_NE(landscape, nullptr);
        EXPECT_TRUE(landscape->isChecked()) << "landscape unless chosen otherwise";
        colors->setChecked(!c.shown);
        page.findChild<QRadioButton*>("id1011")->setChecked(true);
        Save(page);
        EXPECT_EQ(m_settings.GetSetting("ReportOrganizationShiftTypesColors", true)->GetInt(0) != 0, !c.shown);
        EXPECT_EQ(m_settings.GetSetting("ReportOrganizationShiftTypesPrinterOrientation", true)->GetInt(0), 1);
        if (c.shown)
            KeepImage(page, "shift-types-page");
    }
}
