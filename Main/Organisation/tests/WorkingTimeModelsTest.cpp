// The working-time models: the page values and hour texts without a widget,
// then the item dialog with its hour pages and the list on their real
// templates.

#include "OrganisationTestSupport.h"
#include "WorkingTimeModelDlg.h"

#include <CheckBoxGroup.h>
#include <CustomDragListBox.h>
#include <GridCtrl.h>
#include <InUse.h>
#include <NumericEdits.h>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <ResourceLibrary.h>
#include <UserFormats.h>
#include <qmt_data_working_times.h>
#include <set>

using namespace qmt_organisation;
using namespace qmt_platform;
using namespace organisation_test;
using masterdata_test::Narrow;

namespace {

// 1 Week (weekly on fixed days, 38.5 h, Monday to Friday, holidays not
// subtracted) given to employee 1; 2 week (another letter case); 3 Flex
// (hours per weekday), hidden, given to nobody.
const char16_t* kModels = uR"({
  "working_time_model": {"cu": [
    {"id": 1, "name": "Week", "position": 1, "basic_type": 2, "daily_hours": 7.7, "weekly_hours": 38.5,
     "workdays": "11111000", "subtract_holidays": false},
    {"id": 2, "name": "week", "position": 4, "basic_type": 1, "daily_hours": 6, "workdays": "11111100"},
    {"id": 3, "name": "Flex", "position": 2, "basic_type": 3, "monday_hours": 7.5, "tuesday_hours": 7.999,
     "wednesday_hours": 0, "thursday_hours": 0, "friday_hours": 0, "saturday_hours": 0, "sunday_hours": 2,
     "hidden": true}
  ]},
  "individual_working_time": {"cu": [
    {"id": 40, "employee_id": 1, "date": "2024-01-01", "working_time_model_id": 1}
  ]}
})";

// A text of exactly eight characters is read one by one, Monday to Sunday and then the holiday:
// "0" means off, and other characters such as "x" mean on. With another length the text is ignored
// and all eight days count as workdays, so the seven characters of "1111100" switch Saturday and
// Sunday on as well.
TEST(WorkingTimeModelRules, DefaultWorkdaysNeedExactlyEightCharacters)
{
    struct Case
    {
        const char16_t* text;
        std::array<bool, 8> workdays;
        // Seven values against eight workdays, because the holiday has no hours of its own.
        // "00000001" therefore gives seven zeros although one day is on.
        std::array<double, 7> dayHours; // of the hours-per-weekday page at 8 hours
    };
    const Case cases[] = {
        {u"11111000", {true, true, true, true, true, false, false, false}, {8, 8, 8, 8, 8, 0, 0}},
        {u"1111100", {true, true, true, true, true, true, true, true}, {8, 8, 8, 8, 8, 8, 8}},
        {u"00000001", {false, false, false, false, false, false, false, true}, {0, 0, 0, 0, 0, 0, 0}},
        {u"x0x0x0x0", {true, false, true, false, true, false, true, false}, {8, 0, 8, 0, 8, 0, 8}},
    };
    for (const Case& c : cases) {
        // Only the workdays are set here; the 8 hours per workday in the expected values come from
        // the defaults as constructed.
        WorkingTimeDefaults defaults;
        defaults.workdays = c.text;
        EXPECT_EQ(WorkdaysFromText(c.text), c.workdays) << Narrow(c.text);
        EXPECT_EQ(DefaultPage(kWeeklyHoursVariable, defaults).dayHours, c.dayHours) << Narrow(c.text);
    }
}

// The hours are rounded to whole minutes before they are split, otherwise 7.999 could end as 7:59
// or 7:60: 7.999 * 60 = 479.94, rounded 480, which is 8:00. The sign has to survive an hour part
// of 0, as in -0:30, and the hours do not wrap at 24, as in 41:15.
TEST(WorkingTimeModelRules, HoursShowAsDecimalsOrAsHoursAndMinutes)
{
    struct Case
    {
        double hours;
        bool decimal;
        const char16_t* expected;
    };
    const Case cases[] = {
        {7.5, false, u"7:30"}, {7.999, false, u"8:00"},  {-0.5, false, u"-0:30"},
        {0, false, u"0:00"},   {41.25, false, u"41:15"}, {7.5, true, u"7,50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HoursText(c.hours, c.decimal, 2, u","), c.expected) << c.hours;
}

// Columns count from the first day of the week, while the hours array starts with Monday. With
// first day 6, column 0 stands for index 6, so Sunday gets the 3 and Monday keeps its 8.
TEST(WorkingTimeModelRules, TableColumnsFollowTheFirstDayOfTheWeek)
{
    std::array<double, 7> hours{8, 8, 8, 8, 8, 0, 0};
    const int sundayAndSum[] = {0, kSumColumn};
    // The arguments after the columns are their number, the value to set and the first day, with 0
    // for Monday and 6 for Sunday.
    ApplyToColumns(hours, sundayAndSum, 2, 3, 6); // Sunday first: column 0 is Sunday
    EXPECT_EQ(hours, (std::array<double, 7>{8, 8, 8, 8, 8, 0, 3}));
    // Five days of 8 and the new 3 on Sunday: 40 + 3 = 43.
    EXPECT_EQ(WeekHours(hours), 43);
    const int mondayToWednesday[] = {0, 1, 2};
    ApplyToColumns(hours, mondayToWednesday, 3, 0, 0);
    // Monday to Wednesday are now 0, which leaves Thursday 8, Friday 8 and Sunday 3. A 0 is a
    // value like others here and does not mean "leave the day alone".
    EXPECT_EQ(WeekHours(hours), 19) << "a value of 0 clears the days";
}

// Column 7 must be dropped before the column is turned into a weekday. Taken modulo 7 it would
// land on the first day of the week again: with first day 2, (2 + 7) % 7 = 2, and Wednesday would
// get the 9.
TEST(WorkingTimeModelRules, TheSumColumnSetsNoWeekday)
{
    // Whatever day the week starts with, column 7 is the sum and not a day.
    for (int firstDay = 0; firstDay < 7; ++firstDay) {
        // Seven different values, none of them 9, so a write to the wrong day shows whichever day
        // it hits.
        std::array<double, 7> hours{1, 2, 3, 4, 5, 6, 7};
        const int sumColumn[] = {kSumColumn};
        ApplyToColumns(hours, sumColumn, 1, 9, firstDay);
        EXPECT_EQ(hours, (std::array<double, 7>{1, 2, 3, 4, 5, 6, 7})) << "first day " << firstDay;
    }
}

// Puts the three models on top of the base fixture's data and makes Monday the first day of the
// week. The tests then run real dialogs against this data, and what a dialog saves is read from
// the posts recorded in rest.
class WorkingTimeModels : public COrganisationFixture
{
protected:
    void SetUp() override
    {
        COrganisationFixture::SetUp();
        // Apply answers with a log that the caller has to release, or with null when the data was
        // refused; the assert prints the reason and stops before the null is used.
        qmt_data::ITransactionLog* log = data.Apply(kModels, false, nullptr, nullptr);
        ASSERT_NE(log, nullptr) << Narrow(data.GetLastErrorMessage());
        log->Release();
        // 0 is Monday. Tests that touch a day by its position on the page rely on this; the
        // weekday table test sets 6 for Sunday before it opens its dialog.
        settings.SetInt("FirstDayOfWeekAlways", 0);
        qmt_toolkit::SetDisplaySources({&settings, nullptr});
    }
    // The display sources hold a pointer to this fixture's settings, so they are emptied before
    // the fixture goes away. Otherwise the next user of the hour formats would read a destroyed
    // object.
    void TearDown() override { qmt_toolkit::SetDisplaySources({}); }
    qmt_data::IWorkingTimeModel* Model(std::int32_t id) { return data.GetWorkingTimeModels()->GetByID(id); }
    // Gives the body of the latest post. The static empty text lets the function return a
    // reference even when nothing was posted, so a failed save shows as a missing part and not as
    // a crash. Do not keep the reference across another save or a clear of the posts.
    const std::u16string& Posted()
    {
        static const std::u16string none;
        return rest.posts.empty() ? none : rest.posts.back().changes;
    }
    bool PostedHas(std::u16string_view part) { return Posted().find(part) != std::u16string::npos; }
};

// The check looks at whether an assignment exists and not at its date or at whether the employee
// is still there. Model 1 is held by entry 40 of the fixture, model 2 by entry 41 added here, and
// model 3 by none.
TEST_F(WorkingTimeModels, AModelIsInUseWhileAnEmployeeHasIt)
{
    // Bo (employee 2) left in 2020 and still counts.
    qmt_data::ITransactionLog* log = data.Apply(uR"({"individual_working_time": {"cu": [
        {"id": 41, "employee_id": 2, "date": "2020-01-01", "working_time_model_id": 2}]}})",
                                                false, nullptr, nullptr);
    ASSERT_NE(log, nullptr) << Narrow(data.GetLastErrorMessage());
    log->Release();
    const struct
    {
        std::int32_t model;
        bool inUse;
    } cases[] = {{1, true}, {2, true}, {3, false}};
    for (const auto& c : cases)
        EXPECT_EQ(qmt_masterdata::IsWorkingTimeModelInUse(&data, Model(c.model)), c.inUse) << "model " << c.model;
}

// Opens model 1 once per step and presses OK with another name. A refused name shows its message
// and leaves the dialog open, so the end code the script reads is still 0. The duplicate check
// also covers hidden models: "Flex" is the hidden model 3.
TEST_F(WorkingTimeModels, NamesAreCheckedExactlyAndLetterCaseIsAccepted)
{
    struct Step
    {
        const char16_t* name;
        std::vector<int> messages;
        int endCode;
    };
    const Step steps[] = {
        {u"", {7330}, 0},
        {u"Flex", {7332}, 0},
        {u"WEEK", {}, IDOK}, // only the letter case differs from two others
    };
    for (const Step& step : steps) {
        // The list of shown messages is kept between the dialogs; without the clear the second
        // step would see 7330 and 7332 together.
        messages.boxes.clear();
        CModalScript script({[&](CDialog& dialog) {
            dialog.Control<QLineEdit>(qmt_masterdata::CMasterDataItemDlg::NameEditId)
                ->setText(ToQString(step.name));
            dialog.ClickControl(IDOK);
            return dialog.GetEndCode();
        }});
        CWorkingTimeModelDlg dialog(Services(), Model(1), false, false);
        EXPECT_EQ(dialog.DoModal(), step.endCode) << Narrow(step.name);
        EXPECT_EQ(messages.Ids(), step.messages) << Narrow(step.name);
    }
    // The two refused names must not reach the service, so the one post belongs to the last step.
    // Its "u" list marks an update of the model that was opened.
    ASSERT_EQ(rest.posts.size(), 1u);
    EXPECT_TRUE(PostedHas(u"\"working_time_model\":{\"u\":[")) << Narrow(Posted());
    EXPECT_EQ(rest.posts[0].description, ResString(7326));
    // MemberText gives the value as written in the JSON, so a text is compared with its quotation
    // marks and a number without them.
    EXPECT_EQ(MemberText(Posted(), u"name"), u"\"WEEK\"");
}

// The copy's name is the old name plus the suffix, and the old name is shortened first where both
// together would pass 250 characters. The suffix is kept whole so that the copy still differs from
// its original.
TEST_F(WorkingTimeModels, ACopyIsCutToTheMaximumAndPostedAsNewAtTheEnd)
{
    const std::u16string suffix = ResString(3040);
    // Exactly the maximum length, so there is no room left for a single character of the suffix.
    const std::u16string longName(250, u'a');
    struct Case
    {
        std::u16string name;
        std::u16string copy;
    };
    const Case cases[] = {
        {u"Night", u"Night" + suffix},
        {longName, std::u16string(250 - suffix.size(), u'a') + suffix},
    };
    for (const Case& c : cases) {
        // Renames the stored model directly and not through a dialog, so that the dialog finds the
        // name in place when it loads model 3.
        Model(3)->SetName(c.name.c_str());
        CModalScript script({[&](CDialog& dialog) {
            EXPECT_EQ(FromQString(
                          dialog.Control<QLineEdit>(qmt_masterdata::CMasterDataItemDlg::NameEditId)->text()),
                      c.copy);
            dialog.ClickControl(IDOK);
            return dialog.GetEndCode();
        }});
        // The third argument asks for a copy, the fourth for read-only.
        CWorkingTimeModelDlg dialog(Services(), Model(3), true, false);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.SavedName().size(), c.copy.size());
    }
    ASSERT_EQ(rest.posts.size(), 2u);
    // The "c" list marks a new record. Position 5 is one more than the highest stored position,
    // the 4 of model 2, although model 3 itself stands at 2. The type, the hours per weekday and
    // the hidden mark come over from the original.
    for (const char16_t* part : {u"\"working_time_model\":{\"c\":[", u"\"position\":5", u"\"basic_type\":3",
                                 u"\"monday_hours\":7.5", u"\"hidden\":true"})
        EXPECT_NE(rest.posts[1].changes.find(part), std::u16string::npos)
            << Narrow(part) << " in " << Narrow(rest.posts[1].changes);
}

// Switches model 1 from fixed weekly hours to monthly hours and back and forth through the other
// day pages. The posted model has to take its values from the page chosen last, and fields that
// this page does not show keep what was stored.
TEST_F(WorkingTimeModels, AnotherTypeSetsItsPageAndKeepsTheStoredHours)
{
    CModalScript script({[&](CDialog& dialog) {
        auto& model = static_cast<CWorkingTimeModelDlg&>(dialog);
        EXPECT_EQ(MissingControls(dialog, {1041, 1178, 1199, 1129, 1, 2}), std::vector<int>{});
        EXPECT_FALSE(model.DayPage(kWeeklyHoursFixed)->isHidden());
        EXPECT_TRUE(model.DayPage(kMonthlyHours)->isHidden());
        dialog.Control<QComboBox>(CWorkingTimeModelDlg::BasicTypeId)->setCurrentIndex(kMonthlyHours);
        // The notification is routed by hand after the index is set, so that the dialog's own
        // handler swaps the pages. The index in the combo box is the basic type itself.
        dialog.RouteCommand(CWorkingTimeModelDlg::BasicTypeId, CBN_SELCHANGE);
        CWorkingTimeModelDayPageDlg* monthly = model.DayPage(kMonthlyHours);
        EXPECT_FALSE(monthly->isHidden());
        EXPECT_TRUE(model.DayPage(kWeeklyHoursFixed)->isHidden());
        EXPECT_EQ(MissingControls(*monthly, {1179, 1181, 1047, 1048, 1191, 1196}), std::vector<int>{});
        // Typed before the tour through the other types below, so the 160 in the post also shows
        // that a page keeps its input while it is hidden.
        monthly->Control<CDoubleEdit>(1047)->setText("160");
        SaveScreenshot(dialog, "working-time-model");
        // Every weekday and the holiday stay inside the dialog: the page
        // frame grows to what its pages need.
        for (const int type : {kDailyHours, kWeeklyHoursFixed, kMonthlyHours, kTotalHours}) {
            // The page with hours per weekday is left out of this loop because it is of another
            // class and has a table instead of the day boxes.
            CWorkingTimeModelDayPageDlg* page = model.DayPage(type);
            dialog.Control<QComboBox>(CWorkingTimeModelDlg::BasicTypeId)->setCurrentIndex(type);
            dialog.RouteCommand(CWorkingTimeModelDlg::BasicTypeId, CBN_SELCHANGE);
            // Lets the pending layout events run first; positions and widths measured before that
            // would still be those of the former page.
            QApplication::processEvents();
            QWidget* days = page->GetDlgItem(1191);
            EXPECT_NE(days, nullptr) << "type " << type;
            // An EXPECT only reports and goes on, so the null has to be skipped here before the
            // geometry is read.
            if (days == nullptr)
                continue;
            // The point lies one past the last pixel of the day boxes, while right() of a QRect is
            // the last pixel itself; hence the + 1.
            EXPECT_LE(days->mapTo(&dialog, QPoint(days->width(), 0)).x(), dialog.contentsRect().right() + 1)
                << "type " << type;
            // Fitting into the dialog is not enough: a group squeezed below its minimum width
            // would fit too but cut off its boxes.
            EXPECT_LE(days->minimumWidth(), days->width()) << "type " << type;
            // Every spin button of the page steps an hours edit of its own:
            // the daily hours, and the week's, month's or total hours.
            std::set<QWidget*> stepped;
            for (auto* spin : page->findChildren<CCustomSpinButtonCtrl*>()) {
                EXPECT_NE(qobject_cast<CDoubleEdit*>(spin->GetBuddy()), nullptr) << "type " << type;
                // The set counts different edits. Two spin buttons tied to the same edit would
                // leave one entry and fail the count of 2 below.
                stepped.insert(spin->GetBuddy());
            }
            EXPECT_EQ(stepped.size(), type == kDailyHours ? 1u : 2u) << "type " << type;
        }
        // The loop ended on total hours, so the monthly page has to be chosen again before OK or
        // basic type 5 would be posted.
        dialog.Control<QComboBox>(CWorkingTimeModelDlg::BasicTypeId)->setCurrentIndex(kMonthlyHours);
        dialog.RouteCommand(CWorkingTimeModelDlg::BasicTypeId, CBN_SELCHANGE);
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    CWorkingTimeModelDlg dialog(Services(), Model(1), false, false);
    ASSERT_TRUE(dialog.HasTemplate());
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // weekly_hours is still the stored 38.5: the fixed weekly page was shown twice, but it is not
    // the page that is saved.
    for (const char16_t* part : {u"\"basic_type\":4", u"\"monthly_hours\":160", u"\"weekly_hours\":38.5",
                                 u"\"workdays\":\"11111000\"", u"\"id\":1"})
        EXPECT_TRUE(PostedHas(part)) << Narrow(part) << " in " << Narrow(Posted());
    // Model 1 is stored with false. The true comes from the monthly page, which was filled with
    // the defaults because the model had another type when it was loaded.
    EXPECT_TRUE(PostedHas(u"\"subtract_holidays\":true"))
        << "the monthly page's default: " << Narrow(Posted());
}

// With type 0 none of the pages is shown, so none may write its hours into the model on saving.
TEST_F(WorkingTimeModels, TypeZeroShowsNoPageAndSetsNoHours)
{
    CModalScript script({[&](CDialog& dialog) {
        auto& model = static_cast<CWorkingTimeModelDlg&>(dialog);
        dialog.Control<QComboBox>(CWorkingTimeModelDlg::BasicTypeId)->setCurrentIndex(kNoHours);
        dialog.RouteCommand(CWorkingTimeModelDlg::BasicTypeId, CBN_SELCHANGE);
        for (int type = kDailyHours; type < kBasicTypeCount; ++type) {
            // The page for hours per weekday has a class of its own, so one side is cast to give
            // both branches the common type QWidget*.
            QWidget* page = type == kWeeklyHoursVariable ? static_cast<QWidget*>(model.VariablePage())
                                                         : model.DayPage(type);
            EXPECT_TRUE(page->isHidden()) << type;
        }
        dialog.Control<QLineEdit>(qmt_masterdata::CMasterDataItemDlg::NameEditId)->setText("Nothing");
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    // A freshly created model has 40 weekly hours. A 35 in the post could therefore only come from
    // a page that was saved although it was hidden.
    settings.SetDouble("WorkingTimeModelDlgDefaultWeeklyHours", 35);
    // Without a model the dialog creates a new one.
    CWorkingTimeModelDlg dialog(Services(), nullptr, false, false);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(PostedHas(u"\"basic_type\":0")) << Narrow(Posted());
    EXPECT_FALSE(PostedHas(u"\"weekly_hours\":35")) << "no page's hours: " << Narrow(Posted());
}

// Page defaults that differ from those of a freshly created model (8 daily
// hours, 40 weekly, 154 monthly, 0 total, every day a workday, holidays
// subtracted, 8 hours Monday to Friday), so that a value the dialog did not
// set shows. (The test settings keep whole numbers only.)
void SetPageDefaults(CFakeSettings& settings)
{
    settings.SetDouble("WorkingTimeModelDlgDefaultDailyHours", 6);
    settings.SetDouble("WorkingTimeModelDlgDefaultWeeklyHours", 37);
    settings.SetDouble("WorkingTimeModelDlgDefaultMonthlyHours", 150);
    settings.SetDouble("WorkingTimeModelDlgDefaultTotalHours", 1000);
    // Wednesday, Thursday and Friday only. On the page with hours per weekday this gives those
    // days the 4 hours set below and the other days 0.
    settings.SetString("WorkingTimeModelDlgDefaultWorkdays", u"00111000");
    settings.SetBool("WorkingTimeModelDlgDefaultSubtractHolidays", false);
    settings.SetDouble("WorkingTimeModelDlgDefaultVariableWeekdayHours", 4);
}

using ModelMembers = std::vector<std::pair<const char16_t*, const char16_t*>>;

// Saves one new model per default type and checks two things: the chosen page's defaults arrive,
// and fields this page does not own stay as in a fresh model. For that the defaults differ from
// the fresh values, such as 37 against 40 weekly hours.
TEST_F(WorkingTimeModels, ANewModelOfEachTypeTakesThatPagesDefaults)
{
    SetPageDefaults(settings);
    struct Case
    {
        int defaultType;
        ModelMembers posted;
    };
    // In the daily and the total row subtract_holidays is true although the default was set to
    // false: these pages leave the fresh model's value alone. In the same way weekly_hours stays
    // 40 for daily and monthly, and daily_hours stays 8 for hours per weekday. The unknown type 9
    // falls back to fixed weekly hours.
    const Case cases[] = {
        {kDailyHours,
         {{u"basic_type", u"1"}, {u"daily_hours", u"6"}, {u"workdays", u"\"00111000\""},
          {u"subtract_holidays", u"true"}, {u"weekly_hours", u"40"}}},
        {kWeeklyHoursFixed,
         {{u"basic_type", u"2"}, {u"weekly_hours", u"37"}, {u"daily_hours", u"6"}, {u"workdays", u"\"00111000\""},
          {u"subtract_holidays", u"false"}}},
        {kWeeklyHoursVariable,
         {{u"basic_type", u"3"}, {u"monday_hours", u"0"}, {u"tuesday_hours", u"0"}, {u"wednesday_hours", u"4"},
          {u"friday_hours", u"4"}, {u"sunday_hours", u"0"}, {u"daily_hours", u"8"}}},
        {kMonthlyHours,
         {{u"basic_type", u"4"}, {u"monthly_hours", u"150"}, {u"daily_hours", u"6"}, {u"workdays", u"\"00111000\""},
          {u"subtract_holidays", u"false"}, {u"weekly_hours", u"40"}}},
        {kTotalHours,
         {{u"basic_type", u"5"}, {u"total_hours", u"1000"}, {u"daily_hours", u"6"}, {u"workdays", u"\"00111000\""},
          {u"subtract_holidays", u"true"}}},
        {9, {{u"basic_type", u"2"}, {u"weekly_hours", u"37"}}}, // a type the combo box does not offer
    };
    for (const Case& c : cases) {
        settings.SetInt("WorkingTimeModelDlgDefaultType", c.defaultType);
        // Each round needs a name that is not taken yet. The digit is built from one character,
        // which holds for types 0 to 9.
        const std::u16string name = u"New " + std::u16string(1, char16_t(u'0' + c.defaultType));
        SCOPED_TRACE("default type " + std::to_string(c.defaultType));
        const std::u16string json = SaveWithDialog<CWorkingTimeModelDlg, qmt_data::IWorkingTimeModel>(
            nullptr, false, u"working_time_model", 7325, 7326, [&](CDialog& dialog) {
                dialog.Control<QLineEdit>(qmt_masterdata::CMasterDataItemDlg::NameEditId)
                    ->setText(ToQString(name));
            });
        EXPECT_EQ(MemberText(json, u"name"), u"\"" + name + u"\"");
        for (const auto& [key, value] : c.posted)
            EXPECT_EQ(MemberText(json, key), value) << Narrow(key);
    }
}

// Opening a model and pressing OK must not change it. Each type is loaded and saved once, with
// fractions such as 8.25 and 160.5 that would be lost if a page kept whole numbers.
TEST_F(WorkingTimeModels, AnUnchangedEditPostsWhatItsPageLoaded)
{
    // 4 monthly and 5 total, both without subtracting holidays; 4 works on
    // holidays, 5 on Mondays but not on holidays.
    ASSERT_NO_FATAL_FAILURE(ApplyItems(uR"({"working_time_model": {"cu": [
        {"id": 4, "name": "Month", "position": 5, "basic_type": 4, "daily_hours": 8.25, "monthly_hours": 160.5,
         "workdays": "11110001", "subtract_holidays": false},
        {"id": 5, "name": "Project", "position": 6, "basic_type": 5, "daily_hours": 5, "total_hours": 1200,
         "workdays": "10101010", "subtract_holidays": false}]}})"));
    // The page defaults differ from the stored models, so a page that showed its defaults instead
    // of the model's values would post, for instance, 150 instead of 160.5 monthly hours.
    SetPageDefaults(settings);
    // Unlike every model stored here, a new one subtracts holidays.
    settings.SetBool("WorkingTimeModelDlgDefaultSubtractHolidays", true);
    struct Case
    {
        std::int32_t model;
        ModelMembers posted;
    };
    // Model 3 guards the precision: Tuesday's 7.999 reads 8:00 in hours and minutes, so reading
    // the hours back from the shown text would post 8.
    const Case cases[] = {
        {1,
         {{u"basic_type", u"2"}, {u"weekly_hours", u"38.5"}, {u"daily_hours", u"7.7"}, {u"workdays", u"\"11111000\""},
          {u"subtract_holidays", u"false"}}},
        {2, {{u"basic_type", u"1"}, {u"daily_hours", u"6"}, {u"workdays", u"\"11111100\""}}},
        {3, {{u"monday_hours", u"7.5"}, {u"tuesday_hours", u"7.999"}, {u"sunday_hours", u"2"}, {u"hidden", u"true"}}},
        {4,
         {{u"basic_type", u"4"}, {u"monthly_hours", u"160.5"}, {u"daily_hours", u"8.25"},
          {u"workdays", u"\"11110001\""}, {u"subtract_holidays", u"false"}}},
        {5,
         {{u"basic_type", u"5"}, {u"total_hours", u"1200"}, {u"daily_hours", u"5"}, {u"workdays", u"\"10101010\""},
          {u"subtract_holidays", u"false"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.model));
        const std::u16string json =
            SaveWithDialog<CWorkingTimeModelDlg>(Model(c.model), false, u"working_time_model", 7325, 7326);
        for (const auto& [key, value] : c.posted)
            EXPECT_EQ(MemberText(json, key), value) << Narrow(key);
    }
}

// Changes the boxes on the page and not the model, then follows them into the post. The stored
// "11110001" loses its first character's 1 and becomes "01110001"; the last 1, the holiday, has to
// stay.
TEST_F(WorkingTimeModels, ThePagesBoxesAreReadBack)
{
    // Monday off, holidays subtracted: the monthly page's boxes as the user
    // left them, the holiday among them.
    ASSERT_NO_FATAL_FAILURE(ApplyItems(uR"({"working_time_model": {"cu": [
        {"id": 4, "name": "Month", "position": 5, "basic_type": 4, "daily_hours": 8, "monthly_hours": 160,
         "workdays": "11110001", "subtract_holidays": false}]}})"));
    CModalScript script({[&](CDialog& dialog) {
        CWorkingTimeModelDayPageDlg* page = static_cast<CWorkingTimeModelDlg&>(dialog).DayPage(kMonthlyHours);
        auto* days = page->Control<CCheckBoxGroup>(CWorkingTimeModelDayPageDlg::DaysId);
        // Seven weekdays and the holiday, in the order of the workdays text while the week starts
        // on Monday.
        EXPECT_EQ(days->m_boxes.size(), 8u);
        days->m_boxes.at(0).checked = false; // Monday (the week starts on Monday)
        page->Control<QAbstractButton>(CWorkingTimeModelDayPageDlg::SubtractHolidaysId)->setChecked(true);
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    CWorkingTimeModelDlg dialog(Services(), Model(4), false, false);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(MemberText(Posted(), u"workdays"), u"\"01110001\"");
    EXPECT_EQ(MemberText(Posted(), u"subtract_holidays"), u"true");
}

// Runs one drag over the table of model 3 with Sunday as the first column and follows the value
// from the edit through the cells into the post.
TEST_F(WorkingTimeModels, TheWeekdayTableAppliesTheValueToTheDraggedDays)
{
    settings.SetInt("FirstDayOfWeekAlways", 6); // Sunday
    settings.SetBool("WorkingTimeModelDlgVariableHoursDecimalFormat", false);
    CModalScript script({[&](CDialog& dialog) {
        auto* page = static_cast<CWorkingTimeModelDlg&>(dialog).VariablePage();
        if (page == nullptr)
            return int(IDCANCEL);
        EXPECT_FALSE(page->isHidden());
        // The last cell adds the exact hours and rounds once: 2 + 7.5 + 7.999 = 17.499 hours, that
        // is 1049.94 minutes, shown as 17:30.
        EXPECT_EQ(page->CellTexts(), (std::vector<std::u16string>{u"2:00", u"7:30", u"8:00", u"0:00", u"0:00",
                                                                  u"0:00", u"0:00", u"17:30"}));
        auto* grid = page->Control<CGridCtrl>(CWorkingTimeModelWeeklyHoursVariableChildDlg::GridId);
        EXPECT_EQ(grid->m_headerRows.at(0).at(0).text, ResString(1006)) << "Sunday first";
        page->Control<CDurationEdit>(CWorkingTimeModelWeeklyHoursVariableChildDlg::ValueId)->setText("4:15");
        // A drag is described by its anchor and its current column. It runs from Sunday into the
        // sum column, which must be left out while the seven days before it are all set.
        grid->m_selectionRow = 0;
        grid->m_anchorColumn = 0;
        grid->m_currentColumn = 7; // the sum column is not selectable
        page->OnGridSelectionDone();
        // Seven days of 4:15 make 28 hours and 105 minutes, which is 29:45.
        EXPECT_EQ(page->CellTexts().back(), u"29:45");
        page->SetDecimalDisplay(true);
        // The same 4:15 as a decimal number; only the display changes, not the hours.
        EXPECT_EQ(page->CellTexts().front(), u"4.25");
        SaveScreenshot(dialog, "working-time-model-weekdays");
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    // The script above runs inside DoModal, so this separator is in place before the page writes
    // its first decimal text.
    settings.SetString("DecimalSeparatorAlways", u".");
    CWorkingTimeModelDlg dialog(Services(), Model(3), false, false);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The test started with false. Asking with false as the fallback makes a setting that was not
    // written fail as well.
    EXPECT_TRUE(settings.GetSetting("WorkingTimeModelDlgVariableHoursDecimalFormat", true)->GetBool(false));
    // The first, the second and the last day column, so an offset between columns and weekdays
    // would leave one of them at its old value.
    for (const char16_t* part :
         {u"\"sunday_hours\":4.25", u"\"monday_hours\":4.25", u"\"saturday_hours\":4.25"})
        EXPECT_TRUE(PostedHas(part)) << Narrow(part) << " in " << Narrow(Posted());
}

// The service's answer decides how the dialog goes on. 0 ends it with OK. 4 asks question 7333,
// where No ends it with 1000 and Yes keeps it open. 1 ends it with 1001 without a message of its
// own, and 7 keeps it open. An end code of 0 means that the dialog is still open.
TEST_F(WorkingTimeModels, OnlySuccessEndsTheDialog)
{
    struct Case
    {
        int result;
        int answer;
        int endCode;
        std::vector<int> messages;
    };
    const Case cases[] = {
        {0, IDYES, IDOK, {}}, {4, IDNO, 1000, {7333}}, {4, IDYES, 0, {7333}}, // back to the name
        {1, IDYES, 1001, {}}, {7, IDYES, 0, {}}, // reported by the client; the user may retry
    };
    for (const Case& c : cases) {
        rest.result = c.result;
        messages.answer = c.answer;
        messages.boxes.clear();
        CModalScript script({[&](CDialog& dialog) {
            dialog.ClickControl(IDOK);
            return dialog.GetEndCode();
        }});
        CWorkingTimeModelDlg dialog(Services(), Model(2), false, false);
        EXPECT_EQ(dialog.DoModal(), c.endCode) << c.result;
        EXPECT_EQ(messages.Ids(), c.messages) << c.result;
    }
}

// The list asks another question for a model in use than for a free one. Row 0 is "Week", held by
// employee 1, and gives 7301; row 1 is "Flex", held by nobody, and gives 7300. Both are answered
// with No, so nothing may be posted.
TEST_F(WorkingTimeModels, TheListWarnsAboutAModelGivenToAnEmployee)
{
    messages.answer = IDNO;
    // "Flex" is hidden; without this setting row 1 would be another model.
    settings.SetBool("WorkingTimeModelsDlgShowHidden", true);
    CModalScript script({[&](CDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), LoadResString(7319));
        auto* list = dialog.Control<QListWidget>(1019);
        EXPECT_EQ(list->count(), 3);
        // Flex has id 3 but position 2, so it stands between "Week" at 1 and "week" at 4. The null
        // check keeps a short list from crashing the test.
        EXPECT_EQ(list->item(1) != nullptr ? list->item(1)->text() : QString(), "Flex") << "position order";
        for (int row = 0; row < 2; ++row) {
            list->setCurrentRow(row);
            dialog.ClickControl(1021);
        }
        SaveScreenshot(dialog, "working-time-models");
        return int(IDOK);
    }});
    CWorkingTimeModelsDlg dialog(Services(), false);
    ASSERT_TRUE(dialog.HasTemplate());
    dialog.DoModal();
    EXPECT_EQ(messages.Ids(), (std::vector<int>{7301, 7300}));
    EXPECT_TRUE(rest.posts.empty());
}

// The sort dialog reads the same setting as the list: two models without the hidden "Flex", three
// with it.
TEST_F(WorkingTimeModels, TheSortDialogListsHiddenModelsAsTheListDoes)
{
    for (const auto& [showHidden, count] : {std::pair{false, 2}, std::pair{true, 3}}) {
        settings.SetBool("WorkingTimeModelsDlgShowHidden", showHidden);
        // Before C++20 a lambda cannot capture a structured binding, so count gets a capture of
        // its own.
        CModalScript script({[&, count = count](CDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), LoadResString(7360));
            EXPECT_EQ(dialog.Control<CCustomDragListBox>(1019)->GetCount(), count);
            return int(IDCANCEL);
        }});
        qmt_masterdata::TSortItemsDlg<qmt_data::IWorkingTimeModel> dialog(CWorkingTimeModelsDlg::kSortSetup,
                                                                          Services());
        dialog.DoModal();
    }
}

} // namespace
