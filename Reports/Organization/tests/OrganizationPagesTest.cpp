// The settings pages of the organisation reports as the host drives them:
// the holidays page's year (loaded, clamped into 1601 ... 9999 when saved)
// and the paper orientation of each page.

#include "OrganizationHolidays.h"
#include "OrganizationSurchargeTypes.h"
#include "OrganizationWorkplaces.h"
#include "ReportsApp.h"

#include <DialogTestApplication.h>
#include <FakeHost.h>
#include <NumericEdits.h>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <ResourceLibrary.h>
#include <Settings.h>
#include <WindowMessage.h>
#include <gtest/gtest.h>

using namespace qmt_app_api;
using namespace qmt_reports;
using qmt_controls::SendWindowMessage;

namespace {

// Saves what the page shows as <name>.png into the folder
// VM_REPORT_TEST_IMAGES names; nothing without it.
void KeepImage(QWidget& widget, const char* name)
{
    const QString folder = qEnvironmentVariable("VM_REPORT_TEST_IMAGES");
    if (folder.isEmpty())
        return;
    widget.adjustSize();
    widget.grab().save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
}

class OrganizationPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake_host::Reset();
        fake_host::Host().settings = &m_settings;
        GetPluginRegistrars() = {&RegisterReport<CReportOrganizationHolidaysEntry>,
                                 &RegisterReport<CReportOrganizationWorkplacesEntry>,
                                 &RegisterReport<CReportOrganizationSurchargeTypesEntry>};
        ASSERT_EQ(m_app.Init(&m_resources, 0, nullptr, fake_host::Resolver()), 1);
    }
    void TearDown() override
    {
        qmt_platform::SetCurrentResources(nullptr);
        GetPluginRegistrars().clear();
    }
    template <class Entry> typename Entry::Page& OpenPage()
    {
        char16_t names[512];
        auto* page = static_cast<typename Entry::Page*>(RegistrationRecord<Entry>().CreatePage(&m_parent, 0, 0, names));
        EXPECT_NE(page, nullptr);
        EXPECT_EQ(SendWindowMessage(page, WM_REPORT_PAGE_LOAD, 0, 0), 1);
        return *page;
    }
    void Save(QWidget& page)
    {
        bool saved = false;
        SendWindowMessage(&page, WM_REPORT_PAGE_EXCHANGE, 1, 0);
        SendWindowMessage(&page, WM_REPORT_PAGE_SAVE, reinterpret_cast<std::uintptr_t>(&saved), 0);
    }

    bool m_applicationReady = (EnsureDialogTestApplication(), true);
    CSettings m_settings;
    fake_host::CResources m_resources;
    CReportsApp m_app;
    QWidget m_parent;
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
        EXPECT_EQ(m_settings.GetSetting("ReportOrganizationHolidaysYear", true)->GetInt(0), c.saved) << c.typed;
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
