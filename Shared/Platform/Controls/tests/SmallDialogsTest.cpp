// The small general dialogs offscreen: the find history in the settings, the
// input and custom-field dialogs' exchange, the date dialog's pop-up and the
// about box's texts and buttons.
#include "SmallDialogs.h"

#include "DateTimeEdits.h"
#include "NumericEdits.h"

#include "ControlsTestSupport.h"
#include "DialogSnapshot.h"
#include "PlatformServices.h"
#include "ToolkitTestData.h"
#include "Clock.h"
#include "UserFormats.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>
#include <gtest/gtest.h>

using namespace qmt_controls;
using namespace qmt_platform;

namespace {

class SmallDialogs : public toolkit_test::CToolkitFixture
{
protected:
    void SetUp() override
    {
        ControlsApp();
        CToolkitFixture::SetUp();
    }

    // A date as the user types it.
    static QString Typed(DayNumber day)
    {
        // Writes the date in the user's own format, which the edit has to read back. An empty
        // format is passed as null, not as an empty string.
        const std::u16string format = qmt_toolkit::GetUserDateFormat();
        return QString::fromStdU16String(FormatDate(day, format.empty() ? nullptr : format.c_str()));
    }

    std::u16string Stored(const char* key) { return settings.GetSetting(key, true)->GetString(u""); }

    // Runs the find dialog once, typing the text; answers the end code.
    int Find(const QString& text, bool beginning = false)
    {
        // The script acts like a user: it types, ticks and clicks OK. It returns the end code that
        // the click has set, so IDOK from DoModal shows that the click closed the dialog.
        CModalScript script({[&](CDialog& dialog) {
            dialog.Control<QComboBox>(CFindDlg::TextComboId)->setEditText(text);
            dialog.Control<QCheckBox>(CFindDlg::BeginningCheckId)->setChecked(beginning);
            dialog.ClickControl(IDOK);
            return dialog.GetEndCode();
        }});
        CFindDlg dialog;
        // Must be set before DoModal, since the dialog reads and writes its history there.
        dialog.m_settings = &settings;
        return dialog.DoModal();
    }
};

TEST_F(SmallDialogs, FindHistoryInTheSettings)
{
    const std::u16string sep(1, kFindHistorySeparator);
    struct Case
    {
        const char* name;
        std::u16string before;
        int maxCount;
        std::vector<QString> searches;
        std::u16string after;
    } const cases[] = {
        {"known entry moves up", u"b" + sep + u"a", 20, {"a"}, u"a" + sep + u"b"},
        {"case counts", u"Smith", 20, {"smith"}, u"smith" + sep + u"Smith"},
        {"limit one keeps the last", u"", 1, {"one", "two", "three"}, u"three"},
        {"empty text changes nothing", u"b", 20, {""}, u"b"},
        {"limit zero keeps none", u"b", 0, {"a"}, u""},
        {"negative limit keeps every entry", u"c" + sep + u"b", -1, {"a"}, u"a" + sep + u"c" + sep + u"b"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // History and limit are both set anew, so no row builds on the one before.
        settings.SetString("FindDlgHistory", c.before.c_str());
        settings.SetInt("FindDlgHistoryMaxCount", c.maxCount);
        // Each search opens a new dialog, so the history passes from one to the next only through
        // the settings.
        for (const QString& text : c.searches)
            EXPECT_EQ(Find(text), IDOK);
        EXPECT_EQ(Stored("FindDlgHistory"), c.after);
    }

    // Without a maximum of its own the history keeps 20 entries.
    settings.Remove("FindDlgHistoryMaxCount");
    std::u16string stored;
    std::u16string expected = u"new";
    // The 20 stored entries run from "eb" (i = 1) to "eu" (i = 20). The new text takes the first
    // place, so "eb" to "et" stay and the oldest, "eu", is dropped.
    for (int i = 1; i <= 20; ++i) {
        const std::u16string entry = u"e" + std::u16string(1, char16_t(u'a' + i));
        stored += (i > 1 ? sep : u"") + entry;
        if (i < 20)
            expected += sep + entry;
    }
    settings.SetString("FindDlgHistory", stored.c_str());
    EXPECT_EQ(Find("new"), IDOK);
    EXPECT_EQ(Stored("FindDlgHistory"), expected);
}

TEST_F(SmallDialogs, FindStartsWithTheLastTextAndStoresTheCheckBox)
{
    settings.SetString("FindDlgHistory", u"Late\uE000Early");
    CModalScript script({[&](CDialog& dialog) {
        SaveDialogSnapshot(dialog, CFindDlg::TemplateId);
        auto* combo = dialog.Control<QComboBox>(CFindDlg::TextComboId);
        EXPECT_EQ(combo->currentText(), QStringLiteral("Late"));
        EXPECT_EQ(combo->count(), 2);
        dialog.Control<QCheckBox>(CFindDlg::BeginningCheckId)->setChecked(true);
        // OK is clicked without typing, so the text found afterwards in m_searchText is the one
        // preset from the history.
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    CFindDlg dialog;
    dialog.m_settings = &settings;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_searchText, u"Late");
    EXPECT_TRUE(settings.GetSetting("FindDlgCompareBeginning", true)->GetBool(false));
}

TEST_F(SmallDialogs, InputReturnsTheValueUnchecked)
{
    CModalScript script({[&](CDialog& dialog) {
        SaveDialogSnapshot(dialog, CInputDlg::TemplateId);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Rename"));
        EXPECT_EQ(dialog.Control<QLabel>(CInputDlg::PromptId)->text(), QStringLiteral("New name:"));
        // Even an emptied edit must close with OK and replace "Old".
        dialog.Control<QLineEdit>(CInputDlg::ValueId)->clear();
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    CInputDlg dialog;
    dialog.m_title = u"Rename";
    dialog.m_prompt = u"New name:";
    dialog.m_value = u"Old";
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_value, u"");
}

TEST_F(SmallDialogs, CustomFieldNameTooLongKeepsTheDialogOpen)
{
    CModalScript script({[&](CDialog& dialog) {
        // The edits have consecutive ids in the order of m_names, so + 2 is the edit of
        // m_names[2].
        auto* third = dialog.Control<QLineEdit>(CCustomFieldNamesDlg::FirstEditId + 2);
        EXPECT_EQ(third->text(), QStringLiteral("Badge"));
        EXPECT_EQ(third->maxLength(), kCustomFieldNameMaxChars);
        // setText cuts a text to maxLength, so 31 characters could not get in without raising it.
        third->setMaxLength(100); // as if pasted past the limit
        third->setText(QString(31, QChar('x')));
        dialog.ClickControl(IDOK);
        // An end code of 0 means the dialog is still open: 31 characters are refused, the 30 below
        // are accepted.
        EXPECT_EQ(dialog.GetEndCode(), 0);
        third->setText(QString(30, QChar('x')));
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    // Answers a message box that the refusal may bring up, which could otherwise block the test.
    CScopedMessageBoxHook hook([](const MessageBoxRequest&) { return IDOK; });
    CCustomFieldNamesDlg dialog;
    dialog.m_names[2] = u"Badge";
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_names[2], std::u16string(30, u'x'));
}

TEST_F(SmallDialogs, DatePickedInThePopupClosesTheDateDialog)
{
    // DateToDayNumber takes month, day and year, so this is 14 March.
    const DayNumber day = DateToDayNumber(3, 14, 2025);
    for (bool picked : {true, false})
    {
        // Stands in for the calendar: it sets the date and returns true as for a pick, or returns
        // false and leaves the edit alone.
        SetCalendarPopup([&](CDateEdit& edit) {
            if (picked)
                edit.SetDate(day);
            return picked;
        });
        CModalScript script({[&](CDialog& dialog) {
            SaveDialogSnapshot(dialog, CSelectDateDlg::TemplateId);
            dialog.ClickControl(CSelectDateDlg::CalendarButtonId);
            // After a pick the dialog has closed itself with IDOK. Otherwise its end code is still
            // 0, and the script has to cancel it.
            return dialog.GetEndCode() == 0 ? IDCANCEL : dialog.GetEndCode();
        }});
        CSelectDateDlg dialog;
        dialog.m_date = DateToDayNumber(1, 2, 2025);
        EXPECT_EQ(dialog.DoModal(), picked ? IDOK : IDCANCEL);
        EXPECT_EQ(dialog.m_date, picked ? day : DateToDayNumber(1, 2, 2025));
    }
    // The pop-up function outlives the loop, and the lambda refers to locals of this test, so it
    // must be taken out before they go.
    SetCalendarPopup(nullptr);
}

TEST_F(SmallDialogs, PeriodDatesRoundTripInLinkedDateEdits)
{
    // A day picked for the start leaves the dialog open.
    SetCalendarPopup([](CDateEdit& edit) {
        edit.SetDate(DateToDayNumber(1, 1, 2025));
        return true;
    });
    CModalScript script({[&](CDialog& dialog) {
        dialog.ClickControl(CEvaluationPeriodDlg::StartCalendarId);
        EXPECT_EQ(dialog.GetEndCode(), 0);
        auto* start = dialog.Control<CDateEdit>(CEvaluationPeriodDlg::StartEditId);
        auto* end = dialog.Control<CDateEdit>(CEvaluationPeriodDlg::EndEditId);
        // The link runs both ways, and m_isFirstDate tells the end from the start.
        EXPECT_EQ(start->m_linked, end);
        EXPECT_EQ(end->m_linked, start);
        EXPECT_FALSE(end->m_isFirstDate);
        // The spin buttons step their edits.
        auto* spin = dialog.Control<CCustomSpinButtonCtrl>(CEvaluationPeriodDlg::StartSpinId);
        EXPECT_TRUE(spin != nullptr && spin->GetBuddy() == start);
        // Moves the end from 30 June to 31 December; the OK click must carry the typed text into
        // m_end.
        end->setText(Typed(DateToDayNumber(12, 31, 2025)));
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    CEvaluationPeriodDlg dialog;
    dialog.m_start = DateToDayNumber(1, 1, 2025);
    dialog.m_end = DateToDayNumber(6, 30, 2025);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_start, DateToDayNumber(1, 1, 2025));
    EXPECT_EQ(dialog.m_end, DateToDayNumber(12, 31, 2025));
    SetCalendarPopup(nullptr);
}

// A typed date that the dialog's edits cannot take as it stands (no such
// day, outside the application's range, or an end before the period's
// start) is not replaced unseen when OK is pressed in the edit: the dialog
// stays open showing what the edits made of it (an end the period's start
// moved along with it), and a second OK takes that. A readable date closes
// the dialog at once.
TEST_F(SmallDialogs, ADateTheEditsReplacedKeepsTheDateDialogsOpen)
{
    // Pins today to 10 June 2025, the date that stands in for an unreadable one and lends its year
    // to "15.3".
    const qmt_clock::CFixedClock today(2025, 6, 10);
    // Day first, so "15.3" is 15 March; the expected texts such as 10.06.2025 depend on this
    // format too.
    settings.SetString("DateFormatAlways", u"d.m.Y");
    // What one dialog does with a typed text. If it closes at once, the shown text is not compared
    // and stays empty here.
    struct Shown
    {
        bool closesAtOnce;
        const char* text; // after the first OK
        // The date the dialog hands back once closed, after one OK or two.
        DayNumber taken;
    };
    const DayNumber june10 = DateToDayNumber(6, 10, 2025);
    const DayNumber march15 = DateToDayNumber(3, 15, 2025);
    const DayNumber periodStart = DateToDayNumber(1, 1, 1990);
    // The same text can end differently in the two dialogs. "31.4.2025" becomes today in the date
    // dialog, but as a period's end it becomes the start, 1 January 1990. "1.6.1989" closes the
    // date dialog at once, but as a period's end it lies before the start and is moved to it.
    // "1.1.1500" rises to 1 January 1601 in the date dialog.
    struct Case
    {
        const char* name;
        const char* typed;
        Shown date;      // the one date of CSelectDateDlg
        Shown periodEnd; // the end of CEvaluationPeriodDlg, which starts on 1 January 1990
    } const cases[] = {
        {"readable", "15.3.2025", {true, "", march15}, {true, "", march15}},
        {"two pieces", "15.3", {true, "", march15}, {true, "", march15}},
        {"no such day", "31.4.2025", {false, "10.06.2025", june10}, {false, "01.01.1990", periodStart}},
        {"no such month", "3.13.2025", {false, "10.06.2025", june10}, {false, "01.01.1990", periodStart}},
        {"no date at all", "x", {false, "10.06.2025", june10}, {false, "01.01.1990", periodStart}},
        {"blank", " ", {false, "10.06.2025", june10}, {false, "10.06.2025", june10}}, // today stands in
        {"before the range", "1.1.1500", {false, "01.01.1601", DateToDayNumber(1, 1, 1601)},
         {false, "01.01.1990", periodStart}},
        {"before the start", "1.6.1989", {true, "", DateToDayNumber(6, 1, 1989)},
         {false, "01.01.1990", periodStart}},
    };
    // Types into one edit and clicks OK, a second time if the first left the dialog open. Both
    // dialogs run through it, each with its own edit and its own part of the row.
    const auto type = [&](const char* typed, const Shown& shown, CDialog& dialog, int editId) -> int {
        auto* edit = dialog.Control<CDateEdit>(editId);
        edit->setFocus(); // OK is pressed in the edit: it keeps the focus
        edit->setText(QString::fromUtf8(typed));
        dialog.ClickControl(IDOK);
        EXPECT_EQ(dialog.GetEndCode() == IDOK, shown.closesAtOnce);
        if (dialog.GetEndCode() == IDOK)
            return IDOK;
        EXPECT_EQ(edit->text(), QString::fromUtf8(shown.text));
        // The focus must stay in the edit, so the user sees the changed date where it was typed.
        EXPECT_EQ(dialog.focusWidget(), edit);
        // The edit now holds a date it can take, so this OK is expected to close the dialog.
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        {
            // This script and its dialog live in a block of their own and are gone before those of
            // the period dialog are made.
            CModalScript script(
                {[&](CDialog& dialog) { return type(c.typed, c.date, dialog, CSelectDateDlg::DateEditId); }});
            CSelectDateDlg dialog;
            // 2 January 2025 is no row's result, so a date left as it was cannot pass for a taken
            // one.
            dialog.m_date = DateToDayNumber(1, 2, 2025);
            EXPECT_EQ(dialog.DoModal(), IDOK);
            EXPECT_EQ(dialog.m_date, c.date.taken);
        }
        {
            // The period is a stored setting of the views.
            CModalScript script({[&](CDialog& dialog) {
                return type(c.typed, c.periodEnd, dialog, CEvaluationPeriodDlg::EndEditId);
            }});
            CEvaluationPeriodDlg dialog;
            dialog.m_start = periodStart;
            dialog.m_end = DateToDayNumber(12, 31, 2024);
            EXPECT_EQ(dialog.DoModal(), IDOK);
            EXPECT_EQ(dialog.m_start, periodStart);
            EXPECT_EQ(dialog.m_end, c.periodEnd.taken);
        }
    }
}

TEST_F(SmallDialogs, AboutBoxTextsAndButtons)
{
    std::vector<QUrl> opened;
    PlatformServices services = Services();
    services.openUrl = [&](const QUrl& url) {
        opened.push_back(url);
        return true;
    };
    // In force until the test ends: opened links land in the list and not in a browser.
    CScopedServices scoped(services);
    // Plays no part while AboutDlgAppName is set; the last dialog below, with that key removed,
    // falls back on it.
    settings.SetString("AppName", u"Example 6 Plus");
    // A product name and a vendor text as long as the program's own, the
    // second long enough to wrap.
    settings.SetString("AboutDlgAppName", u"Example Rostering Professional");
    settings.SetString("AboutDlgVendorInfo",
                       u"Example staff rostering for hospitals, care homes, rescue services and every other "
                       u"place that works in shifts around the clock");

    struct Case
    {
        const char16_t* homepage;
        bool opens;
    } const homepages[] = {
        {u"https://example.org/velmora", true},
        {u"http://example.org", true},
        {u"file:///etc/passwd", false},
        {u"javascript:alert(1)", false},
    };
    for (const Case& c : homepages)
    {
        settings.SetString("CustomUrlHomepage", c.homepage);
        // Emptied so that the count below belongs to this address alone.
        opened.clear();
        CModalScript script({[&](CDialog& dialog) {
            SaveDialogSnapshot(dialog, CAboutDlg::TemplateId);
            EXPECT_TRUE(dialog.Control<QLabel>(CAboutDlg::ProductTextId)->text().startsWith("Example Rostering Professional version "));
            // The product line stays on one line ("(64-bit)" unbroken) and
            // the texts begin right beside the icon.
            dialog.show();
            // Sizes and positions are final only after the shown dialog has handled its layout
            // events.
            QApplication::processEvents();
            const auto* product = dialog.Control<QLabel>(CAboutDlg::ProductTextId);
            const auto* icon = dialog.Control<QLabel>(CAboutDlg::IconId);
            // horizontalAdvance gives the width of the whole text on one line; a narrower label
            // would have to wrap or cut it.
            EXPECT_GE(product->width(), product->fontMetrics().horizontalAdvance(product->text()));
            // The gap from the icon's right edge to the text may be two line heights at most, a
            // bound that grows with the font.
            EXPECT_LE(product->x() - (icon->x() + icon->width()), 2 * product->fontMetrics().height());
            // The homepage click comes first, since the diagnostics click ends the dialog with a
            // code of its own.
            dialog.ClickControl(CAboutDlg::HomepageButtonId);
            dialog.ClickControl(CAboutDlg::DiagnosticsButtonId);
            return dialog.GetEndCode();
        }});
        CAboutDlg dialog;
        dialog.m_settings = &settings;
        EXPECT_EQ(dialog.DoModal(), CAboutDlg::DiagnosticsEndCode);
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << QString::fromStdU16String(c.homepage).toStdString();
    }

    // Without a product name of its own the box names the application by its
    // name before the first digit.
    settings.Remove("AboutDlgAppName");
    CModalScript script({[&](CDialog& dialog) {
        // "Example 6 Plus" is cut before the 6 and loses its trailing blank.
        EXPECT_TRUE(dialog.Control<QLabel>(CAboutDlg::ProductTextId)->text().startsWith("Example version "))
            << dialog.Control<QLabel>(CAboutDlg::ProductTextId)->text().toStdString();
        return IDCANCEL;
    }});
    CAboutDlg dialog;
    dialog.m_settings = &settings;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

} // namespace
