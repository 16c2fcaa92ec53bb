// The calendar report's settings page against its templates, as the host
// drives it: year, leave option, printer and image options.

#include "CalendarReports.h"
#include "ReportsApp.h"

#include <DialogTestApplication.h>
#include <FakeHost.h>
#include <NumericEdits.h>
#include <QCheckBox>
#include <QRadioButton>
#include <ReportTestKit.h>
#include <ReportPageTestKit.h>
#include <ResourceLibrary.h>
#include <Settings.h>
#include <WindowMessage.h>
#include <gtest/gtest.h>

using namespace qmt_app_api;
using namespace qmt_reports;
using qmt_controls::SendWindowMessage;
using report_test::KeepImage;

namespace {

class CalendarPage : public report_tests::CReportPageTest
{
protected:
    void SetUp() override { Start({&RegisterReport<CReportCalendarEntry>}); }
};

} // namespace

TEST_F(CalendarPage, HiddenLeaveOptionKeepsTheStoredValue)
{
    m_settings.SetBool("ReportCalendarListLeaveEntitlements", true);
    auto& page = OpenPage<CReportCalendarEntry>();
    KeepImage(page, "calendar-page");
    EXPECT_FALSE(page.Control<QCheckBox>(1368)->isVisibleTo(&page));
    page.Control<QCheckBox>(1368)->setChecked(false);
    Save(page);
    EXPECT_EQ(Int("ReportCalendarListLeaveEntitlements"), 1);
}

TEST_F(CalendarPage, ShownLeaveOptionIsSaved)
{
    m_settings.SetBool("ReportCalendarDlgShowOptionLeaveEntitlements", true);
    auto& page = OpenPage<CReportCalendarEntry>();
    EXPECT_TRUE(page.Control<QCheckBox>(1368)->isVisibleTo(&page));
    page.Control<QCheckBox>(1368)->setChecked(true);
    Save(page);
    EXPECT_EQ(Int("ReportCalendarListLeaveEntitlements"), 1);
}

TEST_F(CalendarPage, YearIsKeptInRangeAndEmptyMeansThisYear)
{
    DayNumber first = 0, last = 0;
    CReportBase::GetCurrentYearRange(first, last);
    std::uint32_t month = 0, day = 0, year = 0;
    DayNumberToDate(first, month, day, year);
    struct Case
    {
        QString typed;
        int saved;
    } cases[] = {{QStringLiteral("1500"), 1601}, {QStringLiteral("2031"), 2031}, {QString(), int(year)}};
    for (const Case& c : cases) {
        auto& page = OpenPage<CReportCalendarEntry>();
        page.Control<CIntEdit>(1033)->setText(c.typed);
        Save(page);
        EXPECT_EQ(Int("ReportCalendarYear"), c.saved) << c.typed.toStdString();
    }
}

TEST_F(CalendarPage, PrinterAndImageOptionsAreLoadedAndSaved)
{
    m_settings.SetInt("ReportCalendarPrinterOrientation", 1);
    m_settings.SetBool("ReportCalendarPrinterCalendarFixedRatio", false);
    m_settings.SetInt("ReportCalendarHtmlCalendarImageWidth", 800);
    auto& page = OpenPage<CReportCalendarEntry>();
    ASSERT_NE(page.GetPrinterDlg(), nullptr);
    ASSERT_NE(page.GetHtmlDlg(), nullptr);
    EXPECT_TRUE(page.GetPrinterDlg()->findChild<QRadioButton*>("id1011")->isChecked());
    EXPECT_FALSE(page.GetPrinterDlg()->Control<QCheckBox>(1390)->isChecked());
    EXPECT_EQ(page.GetHtmlDlg()->Control<CIntEdit>(1391)->text(), QStringLiteral("800"));
    EXPECT_EQ(page.GetHtmlDlg()->Control<CIntEdit>(1393)->text(), QStringLiteral("350"));
    page.GetHtmlDlg()->Control<CIntEdit>(1393)->setText(QStringLiteral("5"));
    Save(page);
    EXPECT_EQ(Int("ReportCalendarPrinterOrientation"), 1);
    EXPECT_EQ(Int("ReportCalendarPrinterCalendarFixedRatio"), 0);
    EXPECT_EQ(Int("ReportCalendarHtmlCalendarImageWidth"), 800);
    EXPECT_EQ(Int("ReportCalendarHtmlCalendarImageHeight"), 100); // the edit's lower bound
}
