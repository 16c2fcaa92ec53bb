// The settings-page base through the tests' own page: the host's messages,
// the common keys, the embedded options of the output kind, the file name
// proposal, the filter choice, the extra-text editor and the orientation.

#include "ReportsApp.h"
#include "FakeReportsDialog.h"
#include "TestLinesReport.h"

#include <DialogTestApplication.h>
#include <FakeHost.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <ReportPageRules.h>
#include <ReportsDynamicDateRangeBaseDialog.h>
#include <ReportsExtraTextDlg.h>
#include <ResourceLibrary.h>
#include <Settings.h>
#include <WindowMessage.h>
#include <gtest/gtest.h>

using namespace qmt_app_api;
using namespace qmt_reports;
using qmt_controls::CWindowMessageEvent;
using qmt_controls::SendWindowMessage;
using report_tests::CFakeReportsDialog;
using report_tests::KeepImage;
using test_reports::CReportTestLinesEntry;
using test_reports::CReportTestLinesPage;

namespace {

// Runs the reports application against the fake host with one registered report. All pages opened
// in a test share m_settings, so what one page saves, the next one loads.
class ReportPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureDialogTestApplication();
        fake_host::Reset();
        fake_host::Host().settings = &m_settings;
        // The registrar list is filled before Init, so that the test report is already listed when
        // the application starts. The list is global, which is why TearDown empties it again for
        // the next test.
        GetPluginRegistrars() = {&RegisterReport<CReportTestLinesEntry>};
        ASSERT_EQ(m_app.Init(&m_resources, 0, nullptr, fake_host::Resolver()), 1);
    }
    void TearDown() override
    {
        // The fixture's members die after TearDown, so the global resource pointer must not go on
        // pointing at m_resources.
        qmt_platform::SetCurrentResources(nullptr);
        GetPluginRegistrars().clear();
    }
    // A page in the fake dialog, loaded as the host loads it.
    CReportTestLinesPage& OpenPage()
    {
        char16_t names[512];
        auto* page = static_cast<CReportTestLinesPage*>(
            RegistrationRecord<CReportTestLinesEntry>().CreatePage(&m_dialog, 0, 0, names));
        EXPECT_NE(page, nullptr);
        // Loading reads the settings, so a test must store its values before it calls OpenPage.
        // Values stored later need a new page, and that is why several tests open more than one.
        EXPECT_EQ(SendWindowMessage(page, WM_REPORT_PAGE_LOAD, 0, 0), 1);
        EXPECT_EQ(SendWindowMessage(page, WM_REPORT_PAGE_SHOWN, 1, 0), 1);
        return *page;
    }
    void Save(CReportTestLinesPage& page)
    {
        bool saved = false;
        // The exchange with 1 brings the control contents into the page before the save message
        // stores them. Without it, text typed into a control would not reach the settings.
        SendWindowMessage(&page, WM_REPORT_PAGE_EXCHANGE, 1, 0);
        SendWindowMessage(&page, WM_REPORT_PAGE_SAVE, reinterpret_cast<std::uintptr_t>(&saved), 0);
    }
    std::u16string ProposedName(CReportTestLinesPage& page, std::size_t size = 260)
    {
        // The buffer starts full of x without a terminator, so the string built from it below ends
        // correctly only if the page writes the closing null itself. The size counts char16_t
        // units and includes that null.
        std::vector<char16_t> buffer(size, u'x');
        SendWindowMessage(&page, WM_REPORT_PAGE_FILE_NAME, size, reinterpret_cast<std::intptr_t>(buffer.data()));
        return std::u16string(buffer.data());
    }
    // Controls are found by object name, which is "id" followed by the control's number.
    QLineEdit* TitleEdit(CReportTestLinesPage& page) { return page.findChild<QLineEdit*>("id1328"); }

    // The application comes before any widget of the fixture.
    bool m_applicationReady = (EnsureDialogTestApplication(), true);
    // Members are destroyed in reverse order, so the settings and resources declared here outlive
    // the application and the dialog that use them.
    CSettings m_settings;
    fake_host::CResources m_resources;
    CReportsApp m_app;
    CFakeReportsDialog m_dialog;
};

} // namespace

TEST_F(ReportPageTest, LoadsAndSavesTheCommonKeys)
{
    CReportTestLinesPage& fresh = OpenPage();
    EXPECT_EQ(TitleEdit(fresh)->text(), QStringLiteral("text 9902")) << "the page's own title until one is stored";
    EXPECT_EQ(fresh.GetShowExtraTextOnEachPage(), kDefaultShowExtraTextOnEachPage);

    // The first page has already read the settings, so these values can show only on the second
    // page.
    m_settings.SetString("ReportTestLinesTitle", u"Stored");
    m_settings.SetBool("ReportTestLinesShowExtraText", true);
    CReportTestLinesPage& page = OpenPage();
    EXPECT_EQ(TitleEdit(page)->text(), QStringLiteral("Stored"));
    EXPECT_TRUE(page.findChild<QCheckBox*>("id1329")->isChecked());
    EXPECT_TRUE(page.findChild<QWidget*>("id1330")->isEnabled());

    TitleEdit(page)->setText(QString());
    page.findChild<QLineEdit*>("id1001")->setText(QStringLiteral("a;b"));
    Save(page);
    // The fallback "-" tells a stored empty title from a missing string: only a title really saved
    // as empty compares equal to "".
    EXPECT_EQ(std::u16string(m_settings.GetSetting("ReportTestLinesTitle", false)->GetString(u"-")), u"");
    EXPECT_TRUE(m_settings.GetSetting("ReportTestLinesEmptyTitle", false)->GetBool(false));
    EXPECT_EQ(std::u16string(m_settings.GetSetting("ReportTestLinesLines", false)->GetString(u"")), u"a;b");
    EXPECT_TRUE(m_settings.Exists("ReportTestLinesShowExtraTextOnEachPage", false));

    // Only the title key changes here. The empty-title flag saved above is still true and outranks
    // the stored text, so the new page shows no title.
    m_settings.SetString("ReportTestLinesTitle", u"Stored again");
    EXPECT_EQ(TitleEdit(OpenPage())->text(), QString()) << "an empty title saved stays empty";

    bool mayRun = false;
    // Both counts are zero, the smallest selection a host could report, and the page still answers
    // true through the address of mayRun.
    const std::int32_t counts[2] = {0, 0};
    SendWindowMessage(&page, WM_REPORT_PAGE_CAN_RUN, reinterpret_cast<std::uintptr_t>(&mayRun),
                      reinterpret_cast<std::intptr_t>(counts));
    EXPECT_TRUE(mayRun) << "the base accepts any selection";
}

// What every page keeps under its prefix: read at loading, shown, and written
// back as it was read (the texts as texts, the flags as flags).
TEST_F(ReportPageTest, CommonKeysComeBackAsStored)
{
    struct Case
    {
        const char16_t* title;
        bool emptyTitle;
        const char16_t* extraText;
        bool showExtraText;
        bool onEachPage;
        // This differs from title when emptyTitle is set: "Week plan" with the flag true is shown,
        // and later saved, as an empty title.
        const char16_t* shownTitle; // what the page shows and saves
    };
    const Case cases[] = {
        {u"Week plan", false, u"first\r\nsecond", true, false, u"Week plan"},
        {u"Week plan", false, u"", false, true, u"Week plan"},
        {u"Week plan", true, u"note", true, true, u""}, // an emptied title stays empty
        {u"", false, u"x", false, false, u""},
    };
    for (const Case& c : cases) {
        const std::string label = "case " + std::to_string(&c - cases);
        // Each round writes all five keys before it opens the page, so nothing the previous case
        // saved can leak into this one.
        m_settings.SetString("ReportTestLinesTitle", c.title);
        m_settings.SetBool("ReportTestLinesEmptyTitle", c.emptyTitle);
        m_settings.SetString("ReportTestLinesExtraText", c.extraText);
        m_settings.SetBool("ReportTestLinesShowExtraText", c.showExtraText);
        m_settings.SetBool("ReportTestLinesShowExtraTextOnEachPage", c.onEachPage);
        CReportTestLinesPage& page = OpenPage();
        EXPECT_EQ(TitleEdit(page)->text().toStdU16String(), c.shownTitle) << label;
        EXPECT_EQ(page.GetExtraText(), c.extraText) << label;
        EXPECT_EQ(page.findChild<QCheckBox*>("id1329")->isChecked(), c.showExtraText) << label;
        // The control id1330 is enabled exactly when the check box id1329 is checked, and this
        // must already hold after loading, before any click.
        EXPECT_EQ(page.findChild<QWidget*>("id1330")->isEnabled(), c.showExtraText) << label;
        EXPECT_EQ(page.GetShowExtraTextOnEachPage(), c.onEachPage) << label;

        // Saved over other values: each key gets the page's value back.
        m_settings.SetString("ReportTestLinesTitle", u"other");
        // The flags are stored inverted, and the reads below also pass the inverted value as
        // fallback. A flag that Save leaves out therefore fails the check whether its key is stale
        // or missing.
        m_settings.SetBool("ReportTestLinesEmptyTitle", !c.emptyTitle);
        m_settings.SetString("ReportTestLinesExtraText", u"other");
        m_settings.SetBool("ReportTestLinesShowExtraText", !c.showExtraText);
        m_settings.SetBool("ReportTestLinesShowExtraTextOnEachPage", !c.onEachPage);
        Save(page);
        EXPECT_EQ(std::u16string(m_settings.GetSetting("ReportTestLinesTitle", false)->GetString(u"-")),
                  c.shownTitle)
            << label;
        // The saved flag follows from the title on the page, not from the flag that was loaded.
        // The last case loads an empty title with the flag false and must save it as true.
        EXPECT_EQ(m_settings.GetSetting("ReportTestLinesEmptyTitle", false)->GetBool(!c.emptyTitle),
                  std::u16string_view(c.shownTitle).empty())
            << label;
        EXPECT_EQ(std::u16string(m_settings.GetSetting("ReportTestLinesExtraText", false)->GetString(u"-")),
                  c.extraText)
            << label;
        EXPECT_EQ(m_settings.GetSetting("ReportTestLinesShowExtraText", false)->GetBool(!c.showExtraText),
                  c.showExtraText)
            << label;
        EXPECT_EQ(
            m_settings.GetSetting("ReportTestLinesShowExtraTextOnEachPage", false)->GetBool(!c.onEachPage),
            c.onEachPage)
            << label;
    }
}

TEST_F(ReportPageTest, OnlyTheOptionsOfTheOutputKindShowAndTheOrientationIsKept)
{
    // Qt calls a child visible only when its ancestors are shown as well, so without this the
    // isVisible checks below could not succeed.
    m_dialog.show();
    CReportTestLinesPage& page = OpenPage();
    CDialog* orientation = page.GetPrintOptionsDialog();
    ASSERT_NE(orientation, nullptr);
    EXPECT_TRUE(orientation->isVisible());
    // No setting stored: the report's default, landscape.
    EXPECT_TRUE(orientation->findChild<QRadioButton*>("id1012")->isChecked());

    // The output kind is kept by the host dialog. The message carries no kind, it only tells the
    // page to ask again, so the field must be set first.
    m_dialog.kind = ReportOutputExport;
    SendWindowMessage(&page, WM_REPORT_PAGE_OUTPUT_KIND, 0, 0);
    EXPECT_FALSE(orientation->isVisible());
    m_dialog.kind = ReportOutputPrint;
    SendWindowMessage(&page, WM_REPORT_PAGE_OUTPUT_KIND, 0, 0);
    EXPECT_TRUE(orientation->isVisible());

    m_dialog.resize(520, 320);
    page.resize(520, 320);
    KeepImage(page, "report-page");
    // The two radio buttons stand for 1 (portrait, id1011) and 2 (landscape, id1012), so the value
    // expected after saving is 1.
    orientation->findChild<QRadioButton*>("id1011")->setChecked(true);
    Save(page);
    EXPECT_EQ(m_settings.GetSetting("ReportTestLinesPrinterOrientation", false)->GetInt(0), 1);
    // The registration record must answer with the saved orientation too, no longer with the
    // report's landscape default.
    EXPECT_EQ(RegistrationRecord<CReportTestLinesEntry>().GetPrinterOrientation(), 1);
    EXPECT_TRUE(OpenPage().GetPrintOptionsDialog()->findChild<QRadioButton*>("id1011")->isChecked());
}

// The orientation options on their own: the button the stored orientation
// (or the report's default) selects, and what choosing the other stores.
TEST_F(ReportPageTest, OrientationOptionsLoadAndSaveTheStoredOrientation)
{
    const struct
    {
        const char* name;
        int reportDefault;
        // Zero can serve as the mark for an absent key because the valid orientations are 1 and 2.
        // The values 3 and -1 are really stored, to show that loading ignores them.
        int stored; // 0: not stored
        int shown;  // the orientation whose button is checked after loading
    } cases[] = {
        {"portrait report, nothing stored", 1, 0, 1},
        {"landscape report, nothing stored", 2, 0, 2},
        {"portrait report, landscape stored", 1, 2, 2},
        {"landscape report, portrait stored", 2, 1, 1},
        {"an orientation the printer does not know keeps the default", 1, 3, 1},
        {"a negative orientation keeps the default", 2, -1, 2},
    };
    const std::string key = "ReportTestLinesPrinterOrientation";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own settings, so a missing key is really missing and not left over
        // from the round before.
        CSettings settings;
        if (c.stored != 0)
            settings.SetInt(key.c_str(), c.stored);
        QWidget parent;
        auto* options = new CReportPrinterOrientationDlg(c.reportDefault);
        ASSERT_TRUE(options->CreateChild(&parent));
        options->Load(&settings, key);
        auto* portrait = options->findChild<QRadioButton*>("id1011");
        auto* landscape = options->findChild<QRadioButton*>("id1012");
        ASSERT_NE(portrait, nullptr);
        ASSERT_NE(landscape, nullptr);
        EXPECT_EQ(portrait->isChecked(), c.shown == 1);
        EXPECT_EQ(landscape->isChecked(), c.shown == 2);

        // Saved as shown, then the other button chosen and saved.
        options->Save(&settings, key);
        // Saving writes the shown value even where nothing valid was stored: the absent key
        // receives the report's default, and a stored 3 in a portrait report is replaced by 1.
        EXPECT_EQ(settings.GetSetting(key.c_str(), false)->GetInt(0), c.shown);
        (c.shown == 1 ? landscape : portrait)->setChecked(true);
        options->Save(&settings, key);
        // With orientations 1 and 2, subtracting from 3 gives the other one: 3 - 1 = 2 and 3 - 2 =
        // 1.
        EXPECT_EQ(settings.GetSetting(key.c_str(), false)->GetInt(0), 3 - c.shown);
    }
}

TEST_F(ReportPageTest, FileNameProposals)
{
    struct Case
    {
        ReportOutputKind kind;
        const char16_t* title;
        const char16_t* htmlPattern; // null: the default
        const char16_t* filePattern;
        const char16_t* expected;
    };
    // For HTML a whole run of unsuitable characters becomes one underscore, so ": " in "Week 12:
    // plan" turns into "_", and four unsuitable characters in a row leave just "_". For the other
    // kinds the matches are removed and nothing takes their place. Slashes and control characters
    // go even when the pattern is only "x", and a name of ".." ends up empty. A pattern that does
    // not compile gives way to the default of its kind.
    const Case cases[] = {
        {ReportOutputHtml, u"Week 12: plan", nullptr, nullptr, u"Week_12_plan"},
        {ReportOutputExport, u"Week 12: plan", nullptr, nullptr, u"Week 12 plan"},
        {ReportOutputPrint, u"a/b\\c?d*e\"f<g>h|i", nullptr, nullptr, u"abcdefghi"},
        {ReportOutputHtml, u"\u00e4\u00f6 !", nullptr, nullptr, u"_"},
        {ReportOutputExport, u"::**", nullptr, nullptr, u""},
        {ReportOutputExport, u"", nullptr, nullptr, u""},
        // Patterns from settings cannot make the proposal reach another folder.
        {ReportOutputExport, u"../../etc/passwd", nullptr, u"x", u"....etcpasswd"},
        {ReportOutputExport, u"..", nullptr, u"x", u""},
        {ReportOutputExport, u"a\tb\u0001c", nullptr, u"x", u"abc"},
        {ReportOutputExport, u"a:b", nullptr, u"[", u"ab"}, // a pattern that does not compile: the default
        {ReportOutputHtml, u"a b", u"(", nullptr, u"a_b"},
        {ReportOutputExport, u"Plan 2024", nullptr, u"[0-9 ]", u"Plan"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProposeReportFileName(c.title, c.kind, c.htmlPattern ? c.htmlPattern : kDefaultHtmlFileNamePattern,
                                        c.filePattern ? c.filePattern : kDefaultFileNamePattern),
                  c.expected)
            << "case " << (&c - cases);

    // Through the page: the host's kind, the buffer's size.
    m_settings.SetString("ReportTestLinesTitle", u"Week 12: plan");
    CReportTestLinesPage& page = OpenPage();
    // The kind is set after the page was opened, because the page asks the host for it each time a
    // name is requested.
    m_dialog.kind = ReportOutputHtml;
    EXPECT_EQ(ProposedName(page), u"Week_12_plan");
    // Five units leave room for four characters and the closing null, so "Week_12_plan" is cut to
    // "Week".
    EXPECT_EQ(ProposedName(page, 5), u"Week");
    // The page opened above has read its patterns already, so the new setting is tested on another
    // page. Its pattern matches digits, and the 12 disappears from the title.
    m_settings.SetString("ReportsInvalidFilenameCharacters", u"[0-9]");
    m_dialog.kind = ReportOutputExport;
    EXPECT_EQ(ProposedName(OpenPage()), u"Week : plan") << "the setting read when the page is made";
}

TEST_F(ReportPageTest, TypedTitleSurvivesTheFilterButton)
{
    CReportTestLinesPage& page = OpenPage();
    auto* combo = page.findChild<QComboBox*>("id1350");
    ASSERT_EQ(combo->count(), 4);
    combo->setCurrentIndex(1);
    // The test routes the selection change itself after setting the index, because the page's
    // choice and the button's state are updated in that command.
    page.RouteCommand(IDC_REPORT_FILTER_COMBO, CBN_SELCHANGE);
    EXPECT_EQ(page.GetFilterChoice(), 1);
    EXPECT_TRUE(page.findChild<QWidget*>("id1371")->isEnabled());

    // The typed title is so far only in the edit control. The page must read its controls before
    // the filter dialog opens, otherwise refreshing them afterwards would bring back the old
    // title.
    TitleEdit(page)->setText(QStringLiteral("Typed"));
    ASSERT_TRUE(page.ClickControl(IDC_REPORT_FILTER_BUTTON));
    // The fake dialog counts the filter dialogs it was asked for, which proves that the click got
    // that far and did not merely leave the title alone.
    EXPECT_EQ(m_dialog.filterDialogs, 1);
    EXPECT_EQ(TitleEdit(page)->text(), QStringLiteral("Typed"));
    EXPECT_EQ(page.GetTitle(), u"Typed");
}

// The combo's entries in the order a stored choice means them; the button
// opens a dialog only for the reports filter and a saved filter.
TEST_F(ReportPageTest, FilterChoicesAndTheirButton)
{
    CReportTestLinesPage& page = OpenPage();
    auto* combo = page.findChild<QComboBox*>("id1350");
    ASSERT_EQ(combo->count(), 4);
    // The fake resources answer with "text" and the id, so the entries must be ids 54910 to 54913
    // in this order. A stored choice is an index into it, and reordering the entries would change
    // what saved settings mean.
    for (int i = 0; i < combo->count(); ++i)
        EXPECT_EQ(combo->itemText(i), QStringLiteral("text %1").arg(54910 + i));

    struct Case
    {
        int choice;
        bool buttonEnabled;
    };
    // Choice 3 needs a filter from the host. Without one the page falls back to choice 0, and the
    // last step below would fail.
    m_dialog.chosenFilter = 5;
    // The order 1, 2, 0, 3 changes the selection at each step and takes the button from enabled to
    // disabled and back, so a state that is never updated cannot pass.
    for (const Case c : {Case{1, true}, Case{2, false}, Case{0, false}, Case{3, true}}) {
        combo->setCurrentIndex(c.choice);
        page.RouteCommand(IDC_REPORT_FILTER_COMBO, CBN_SELCHANGE);
        EXPECT_EQ(page.GetFilterChoice(), c.choice);
        EXPECT_EQ(page.findChild<QWidget*>("id1371")->isEnabled(), c.buttonEnabled) << "choice " << c.choice;
    }
}

TEST_F(ReportPageTest, SavedFilterChoiceFallsBackWithoutOne)
{
    CReportTestLinesPage& page = OpenPage();
    auto* combo = page.findChild<QComboBox*>("id1350");
    // The host has not been given a chosen filter here, so the page must undo the selection: the
    // choice, the combo and the button all return to the state of entry 0.
    combo->setCurrentIndex(3);
    page.RouteCommand(IDC_REPORT_FILTER_COMBO, CBN_SELCHANGE);
    EXPECT_EQ(page.GetFilterChoice(), 0) << "no saved filter to choose";
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_FALSE(page.findChild<QWidget*>("id1371")->isEnabled());

    m_dialog.chosenFilter = 5;
    // The host supplies only the id of the filter. The name in the label comes from this lookup,
    // which knows id 5 and gives nullopt for the rest.
    page.m_savedFilters.nameById = [](std::int32_t id) -> std::optional<std::u16string> {
        return id == 5 ? std::optional<std::u16string>(u"Nights") : std::nullopt;
    };
    combo->setCurrentIndex(3);
    page.RouteCommand(IDC_REPORT_FILTER_COMBO, CBN_SELCHANGE);
    EXPECT_EQ(page.GetFilterChoice(), 3);
    EXPECT_EQ(page.GetSavedFilterId(), 5);
    EXPECT_EQ(page.findChild<QLabel*>("id1372")->text(), QStringLiteral("Nights"))
        << "the caption format of these resources has no %s: the name alone";
}

TEST_F(ReportPageTest, ExtraTextEditorOffersOnEachPageOnlyForPrint)
{
    struct Case
    {
        ReportOutputKind kind;
        bool offered;
    };
    for (const Case& c : {Case{ReportOutputPrint, true}, Case{ReportOutputHtml, false}}) {
        // The text is stored with a bare line feed and read back from the editor below as
        // "one\ntwo". What the editor hands to the page has \r\n instead, so "three\nfour" arrives
        // as "three\r\nfour".
        m_settings.SetString("ReportTestLinesExtraText", u"one\ntwo");
        m_settings.SetBool("ReportTestLinesShowExtraText", true);
        m_settings.SetBool("ReportTestLinesShowExtraTextOnEachPage", false);
        CReportTestLinesPage& page = OpenPage();
        // The page is already open, so the editor must go by the kind at the moment of the click.
        m_dialog.kind = c.kind;
        bool seenOffered = false;
        QString seenText;
        // The script plays the user while the modal dialog runs, and its return value is the
        // dialog's result. It has to be in place before the click below, which returns only when
        // the dialog has ended.
        qmt_platform::CModalScript script({[&](CDialog& dialog) {
            auto* onEachPage = dialog.findChild<QCheckBox*>("id1334");
            // isHidden reports whether the box itself was hidden, while isVisible would also
            // depend on its parents being shown.
            seenOffered = !onEachPage->isHidden();
            auto* edit = dialog.findChild<QPlainTextEdit*>("id1022");
            seenText = edit->toPlainText();
            edit->setPlainText(QStringLiteral("three\nfour"));
            // The box is checked even where it is hidden. In the HTML case the page must then
            // ignore it and keep the stored false, which the last check of the loop confirms.
            onEachPage->setChecked(true);
            KeepImage(dialog, c.offered ? "extra-text-print" : "extra-text-html");
            // Returning IDOK presses no button, so the script moves the control contents into the
            // dialog's members itself before it ends.
            dialog.UpdateData(true);
            return qmt_platform::IDOK;
        }});
        ASSERT_TRUE(page.ClickControl(IDC_REPORT_EXTRA_TEXT_BUTTON));
        EXPECT_EQ(seenOffered, c.offered);
        EXPECT_EQ(seenText, QStringLiteral("one\ntwo"));
        EXPECT_EQ(page.GetExtraText(), u"three\r\nfour");
        EXPECT_EQ(page.GetShowExtraTextOnEachPage(), c.offered) << "not offered: the flag stays as it was";
    }
}

TEST_F(ReportPageTest, ExtraTextEditorComesBackAtItsLastSize)
{
    {
        // The inner block ends this editor and its script before the second editor opens, so the
        // size can pass between them only through the settings.
        CReportsExtraTextDlg editor(&m_settings, u"", false, false);
        qmt_platform::CModalScript script({[](CDialog& dialog) {
            // The added 120 and 80 make the size differ from the one the dialog opens with, so a
            // second editor that ignored the setting would be noticed. The script then cancels,
            // which shows that the size is kept without OK.
            dialog.resize(dialog.width() + 120, dialog.height() + 80);
            return qmt_platform::IDCANCEL;
        }});
        editor.Run();
    }
    const std::u16string stored = m_settings.GetSetting(kExtraTextDlgSizeKey, false)->GetString(u"");
    ASSERT_FALSE(stored.empty());
    CReportsExtraTextDlg again(&m_settings, u"", false, false);
    QString reopened;
    qmt_platform::CModalScript script({[&](CDialog& dialog) {
        // The setting holds width, a space and height, so a window of 640 by 480 would be stored
        // as "640 480". Building the same text here allows a direct comparison.
        reopened = QStringLiteral("%1 %2").arg(dialog.width()).arg(dialog.height());
        return qmt_platform::IDCANCEL;
    }});
    again.Run();
    EXPECT_EQ(reopened.toStdU16String(), stored);
}

TEST(ReportPageRules, DynamicDateRangeOptions)
{
    // This test has no fixture to do it, and Qt requires the application object before the first
    // widget, here the combo box.
    EnsureDialogTestApplication();
    struct Case
    {
        const char16_t* stored;
        std::size_t count;
        const char16_t* firstCaption;
    };
    // Entries are separated by U+E000, and each needs exactly three fields: caption, start and
    // end. In the fourth case the quotes keep "Soon, really" together as one caption and "Bad" is
    // dropped for having one field, which leaves 1 entry. In the third case both entries have the
    // wrong number of fields, so nothing is left and the 8 built-in ranges return.
    const Case cases[] = {
        {u"", 8, u"#50200"},
        {u"Two,d", 8, u"#50200"},                       // two fields: the built-in list
        {u"Four,d,d,d\uE000Also,w", 8, u"#50200"},
        {u"\"Soon, really\",d, d+3d \uE000Bad", 1, u"Soon, really"}, // a quoted comma stays
        {u"A,d,d\uE000B,w,w+6d", 2, u"A"},
    };
    for (const Case& c : cases) {
        CSettings settings;
        settings.SetString("ReportDynamicDateRangeDialogCustomOptions", c.stored);
        CReportsDynamicDateRangeBaseDialog ranges;
        QComboBox combo;
        ranges.FillOptions(&combo, &settings);
        EXPECT_EQ(ranges.GetOptions().size(), c.count) << "case " << (&c - cases);
        // The combo and the option list must have the same length, since a combo index is used
        // directly as an option index.
        EXPECT_EQ(static_cast<std::size_t>(combo.count()), c.count);
        EXPECT_EQ(combo.itemText(0).toStdU16String(), c.firstCaption) << "case " << (&c - cases);
    }
    // The built-in ranges, in the order of the combo box.
    struct BuiltIn
    {
        const char16_t* caption;
        const char16_t* start;
        const char16_t* end;
    };
    // The order is part of the contract and does not follow the caption ids: 50202 comes before
    // 50201.
    const BuiltIn builtIns[] = {
        {u"#50200", u"d", u"d"},       {u"#50202", u"d+d", u"d+d"},     {u"#50201", u"d", u"d+6d"},
        {u"#50203", u"w", u"w+6d"},    {u"#50204", u"w+w", u"w+2w-d"}, {u"#50205", u"w+w", u"w+5w-d"},
        {u"#50206", u"m", u"m+m-d"},   {u"#50207", u"m+m", u"m+2m-d"},
    };
    CReportsDynamicDateRangeBaseDialog builtIn;
    QComboBox builtInCombo;
    // Null settings are allowed and lead to the built-in list, just as an empty stored value does.
    builtIn.FillOptions(&builtInCombo, nullptr);
    ASSERT_EQ(builtInCombo.count(), static_cast<int>(std::size(builtIns)));
    for (int i = 0; i < builtInCombo.count(); ++i) {
        const BuiltIn& b = builtIns[i];
        EXPECT_EQ(builtInCombo.itemText(i).toStdU16String(), b.caption) << "entry " << i;
        EXPECT_EQ(builtIn.GetOption(i), (CReportsDynamicDateRangeBaseDialog::Option{b.start, b.end})) << "entry " << i;
    }
    // The search compares the start and end expressions, not the caption, and gives the combo
    // index: this pair is the fourth entry, so 3. A pair that is not found gives -1.
    EXPECT_EQ(builtIn.FindOption({u"w", u"w+6d"}), 3);
    EXPECT_EQ(builtIn.FindOption({u"W", u"w+6d"}), -1) << "case counts";
    // An index past the end yields an empty option, so callers need no range check of their own.
    EXPECT_EQ(builtIn.GetOption(99), (CReportsDynamicDateRangeBaseDialog::Option{}));

    CReportsDynamicDateRangeBaseDialog custom;
    CSettings settings;
    settings.SetString("ReportDynamicDateRangeDialogCustomOptions", u"Soon,  d , d+3d ");
    // The combo may be null: the options are still read and can be searched. The spaces around "d"
    // and "d+3d" are removed on reading, so the trimmed pair is found at index 0.
    custom.FillOptions(nullptr, &settings);
    EXPECT_EQ(custom.FindOption({u"d", u"d+3d"}), 0) << "stored trimmed";
    // A lone line feed becomes \r\n, an existing \r\n is not doubled, and the single carriage
    // return at the end is dropped.
    EXPECT_EQ(ToEditorLineBreaks(u"a\r\nb\nc\r"), u"a\r\nb\r\nc");
}
