// The surcharge types: their fields' rules without a widget, then the item
// dialog (its checks, the date it needs in date mode, the weekday boxes from
// the user's first day of the week) and the list on their real templates.

#include "OrganisationTestSupport.h"
#include "SurchargeTypeDlg.h"

#include <CheckBoxGroup.h>
#include <DateTimeEdits.h>
#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <ResourceLibrary.h>
#include <UserFormats.h>
#include <qmt_data_surcharges.h>

using namespace qmt_organisation;
using namespace qmt_platform;
using namespace organisation_test;
using masterdata_test::Narrow;

namespace {

// 1 Night, Monday to Friday 22:00 to 6:00, not on holidays; 2 New Year's
// Eve, on 2024-12-31 only, with its weekday flags left at Saturday.
const char16_t* kSurchargeTypes = uR"({"surcharge_type": {"cu": [
    {"id": 1, "name": "Night", "position": 1, "start_at": "22:00", "end_at": "06:00", "holiday_rule": 2,
     "on_monday": true, "on_tuesday": true, "on_wednesday": true, "on_thursday": true, "on_friday": true,
     "on_saturday": false, "on_sunday": false, "date": null},
    {"id": 2, "name": "New Year's Eve", "position": 2, "start_at": "18:00", "end_at": "00:00", "holiday_rule": 1,
     "on_monday": false, "on_tuesday": false, "on_wednesday": false, "on_thursday": false, "on_friday": false,
     "on_saturday": true, "on_sunday": false, "date": "2024-12-31"}
]}})";

// Any minute count is brought into the range 0 to 1439 by whole days of 1440 minutes. 1500 becomes
// 60, and -30 becomes 1410, where a plain C++ remainder would stay negative.
TEST(SurchargeTypeRules, TimesAreMinutesOfTheDay)
{
    struct Case
    {
        std::int64_t minutes;
        std::int32_t expected;
    };
    for (const Case& c : {Case{0, 0}, Case{1439, 1439}, Case{1440, 0}, Case{1500, 60}, Case{-30, 1410}})
        EXPECT_EQ(MinutesOfDay(c.minutes), c.expected) << c.minutes;
}

// The mode decides which input is checked: 0 needs at least one weekday, 1 needs a date above the
// empty values 0 and 1. The input of the other mode is filled or left empty on purpose, to show
// that it has no influence.
TEST(SurchargeTypeRules, ASaveNeedsAWeekdayOrAValidDate)
{
    struct Case
    {
        int dateMode;
        std::array<bool, 7> weekdays;
        DayNumber date;
        SurchargeProblem expected;
    };
    // The array starts with Monday at index 0, so Sunday is the last entry, index 6.
    const std::array<bool, 7> none{}, sunday{false, false, false, false, false, false, true};
    const Case cases[] = {
        {0, sunday, 0, SurchargeProblem::None},      // the date does not count in weekday mode
        {0, none, 2460676, SurchargeProblem::NoWeekday},
        {1, none, 2460676, SurchargeProblem::None},  // the weekdays do not count in date mode
        {1, sunday, 0, SurchargeProblem::NoDate},    // never day 0
        {1, sunday, 1, SurchargeProblem::NoDate},    // nor the empty date
    };
    for (const Case& c : cases) {
        SurchargeTypeFields fields;
        fields.dateMode = c.dateMode;
        fields.weekdays = c.weekdays;
        fields.date = c.date;
        EXPECT_EQ(CheckFields(fields), c.expected) << c.dateMode << " " << c.date;
    }
}

// Loads the two surcharge types and makes the test's settings the source for display formats. That
// source is set outside the fixture, so it is reset after each test.
class SurchargeTypes : public COrganisationFixture
{
protected:
    void SetUp() override
    {
        COrganisationFixture::SetUp();
        qmt_data::ITransactionLog* log = data.Apply(kSurchargeTypes, false, nullptr, nullptr);
        ASSERT_NE(log, nullptr) << Narrow(data.GetLastErrorMessage());
        log->Release();
        qmt_toolkit::SetDisplaySources({&settings, nullptr});
    }
    // The registered pointer leads to the fixture's own settings. It has to be dropped before they
    // are destroyed, or later code could read through a dangling pointer.
    void TearDown() override { qmt_toolkit::SetDisplaySources({}); }
    qmt_data::ISurchargeType* SurchargeType(std::int32_t id) { return data.GetSurchargeTypes()->GetByID(id); }
};

TEST_F(SurchargeTypes, DateModeKeepsTheWeekdaysAndWeekdayModeClearsTheDate)
{
    qmt_data::ISurchargeType* eve = SurchargeType(2);
    struct Case
    {
        const char* what;
        int dateMode;
        std::uint32_t date;
        bool saturday;
        std::int32_t holidayRule;
    };
    // In date mode the stored date, weekdays and holiday rule 1 must survive. In weekday mode the
    // date becomes 1, the empty date, and the weekdays and rule 0 come from the fields.
    const Case cases[] = {
        {"edited in date mode", 1, eve->GetDate(), true, 1},
        {"switched to weekdays", 0, 1, true, 0},
    };
    for (const Case& c : cases) {
        SurchargeTypeFields fields = FieldsOf(eve);
        EXPECT_EQ(fields.dateMode, 1);
        fields.dateMode = c.dateMode;
        // Monday to Friday are set here but not in the stored item, so Monday reveals whether the
        // weekdays were written or left alone.
        fields.weekdays = {true, true, true, true, true, c.saturday, false};
        fields.holidayRule = 0;
        qmt_data::ISurchargeType* scratch = data.GetSurchargeTypes()->CreateItem();
        // The copy has to come before ApplyFields, because what date mode does not write must
        // already hold the stored values. Working on a copy also leaves the original unchanged for
        // the next case.
        scratch->CopyFrom(eve);
        ApplyFields(fields, scratch);
        EXPECT_EQ(scratch->GetDate(), c.date) << c.what;
        EXPECT_EQ(scratch->IsOnDay(5), c.saturday) << c.what;
        EXPECT_EQ(scratch->IsOnDay(0), c.dateMode == 0) << c.what << ": Monday as stored in date mode";
        EXPECT_EQ(scratch->GetHolidayRule(), c.holidayRule) << c.what;
        // The scratch item was never added to the collection, so it has to be released by hand.
        scratch->ReleaseIfDetached();
    }
}

TEST_F(SurchargeTypes, ADateModeSaveWithoutAValidDateIsRefused)
{
    CModalScript script({[&](CDialog& dialog) {
        // Lists the controls the template must provide; an empty result means that none is
        // missing.
        EXPECT_EQ(MissingControls(dialog, {1041, 1009, 1010, 1016, 1017, 1123, 1124, 1125, 1126, 1127, 1128, 1130,
                                           1007, 1008, 1014, 1129, 1, 2}),
                  std::vector<int>{});
        EXPECT_EQ(dialog.windowTitle(), LoadResString(7171));
        // The stored date opens the dialog in date mode, where the date can be edited and the
        // weekday boxes are disabled.
        EXPECT_TRUE(Enabled(dialog, CSurchargeTypeDlg::DateId));
        EXPECT_FALSE(Enabled(dialog, CSurchargeTypeDlg::WeekdaysId));
        dialog.Control<CDateEdit>(CSurchargeTypeDlg::DateId)->setText("");
        dialog.ClickControl(IDOK);
        // End code 0 means that OK did not close the dialog. The script therefore has to leave
        // with Cancel.
        EXPECT_EQ(dialog.GetEndCode(), 0);
        SaveScreenshot(dialog, "surcharge-type");
        return int(IDCANCEL);
    }});
    CSurchargeTypeDlg dialog(Services(), SurchargeType(2), false, false);
    ASSERT_TRUE(dialog.HasTemplate());
    dialog.DoModal();
    // The refused save must show exactly one message, the one for the missing date, and must post
    // nothing.
    EXPECT_EQ(messages.Ids(), std::vector<int>{CSurchargeTypeDlg::NoDateStringId});
    EXPECT_TRUE(rest.posts.empty());
}

TEST_F(SurchargeTypes, TheWeekdayBoxesStartAtTheUsersFirstDayOfTheWeek)
{
    // Weekdays count from Monday as 0, so with first day 6 box 0 stands for day 6, Sunday, and box
    // 1 wraps round to day 0, Monday.
    settings.SetInt("FirstDayOfWeekAlways", 6); // Sunday
    CModalScript script({[&](CDialog& dialog) {
        auto* group = dialog.Control<CCheckBoxGroup>(CSurchargeTypeDlg::WeekdaysId);
        EXPECT_EQ(group->m_boxes.at(0).text, LoadResString(1006));
        EXPECT_FALSE(group->m_boxes.at(0).checked) << "Night is not on Sundays";
        EXPECT_TRUE(group->m_boxes.at(1).checked) << "Monday";
        // The items are taken by reference, since changes to copies would not reach the dialog.
        // With no box left checked, the first OK must be refused.
        for (CCheckBoxItem& box : group->m_boxes)
            box.checked = false;
        dialog.ClickControl(IDOK);
        EXPECT_EQ(dialog.GetEndCode(), 0) << "no weekday";
        // The dialog is still open after the refusal, so one checked box is enough for the second
        // OK to save.
        group->m_boxes.at(0).checked = true;
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    CSurchargeTypeDlg dialog(Services(), SurchargeType(1), false, false);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // One message for two clicks on OK: the first was refused, the second went through.
    EXPECT_EQ(messages.Ids(), std::vector<int>{CSurchargeTypeDlg::NoWeekdayStringId});
    ASSERT_EQ(rest.posts.size(), 1u);
    const std::u16string& json = rest.posts[0].changes;
    EXPECT_NE(json.find(u"\"surcharge_type\":{\"u\":["), std::u16string::npos) << Narrow(json);
    // Box 0 must be saved as Sunday and not as Monday. This catches a save that writes the boxes
    // by their place without turning them back to the stored weekday order.
    EXPECT_NE(json.find(u"\"on_sunday\":true"), std::u16string::npos) << "the first box is Sunday: " << Narrow(json);
    EXPECT_NE(json.find(u"\"on_monday\":false"), std::u16string::npos) << Narrow(json);
    EXPECT_NE(json.find(u"\"start_at\":\"22:00\""), std::u16string::npos) << Narrow(json);
}

using SurchargeMembers = std::vector<std::pair<const char16_t*, std::u16string>>;

TEST_F(SurchargeTypes, AnUnchangedEditOrACopyPostsTheStoredFields)
{
    // 3 Late, hidden, 14:00 to 23:30 at the weekend, only on holidays.
    ASSERT_NO_FATAL_FAILURE(ApplyItems(uR"({"surcharge_type": {"cu": [
        {"id": 3, "name": "Late", "position": 3, "start_at": "14:00", "end_at": "23:30", "holiday_rule": 1,
         "on_monday": false, "on_tuesday": false, "on_wednesday": false, "on_thursday": false, "on_friday": false,
         "on_saturday": true, "on_sunday": true, "date": null, "hidden": true}]}})"));
    const std::u16string suffix = ResString(3040);
    // A name of 100 characters leaves no room for the copy suffix. The last case expects the name
    // to be cut to 100 minus the suffix length, so that name and suffix together are 100 again.
    const std::u16string longName(100, u'n');
    struct Case
    {
        std::int32_t id;
        bool copy;
        std::u16string storedName; // empty: as stored
        // Holds only the members worth checking for the case, not the whole posted item.
        SurchargeMembers posted;
    };
    // Editing must send back what was stored, including the hidden flag, the date and a midnight
    // end. A copy of Late gets the suffix and position 4, one after the highest position 3, and
    // keeps its other fields.
    const Case cases[] = {
        {1, false, {},
         {{u"name", u"\"Night\""}, {u"start_at", u"\"22:00\""}, {u"end_at", u"\"06:00\""}, {u"holiday_rule", u"2"},
          {u"on_monday", u"true"}, {u"on_saturday", u"false"}, {u"date", u"null"}, {u"hidden", u"false"}}},
        {2, false, {},
         {{u"start_at", u"\"18:00\""}, {u"end_at", u"\"00:00\""}, {u"date", u"\"2024-12-31\""},
          {u"holiday_rule", u"1"}, {u"on_saturday", u"true"}, {u"on_monday", u"false"}}},
        {3, false, {},
         {{u"end_at", u"\"23:30\""}, {u"holiday_rule", u"1"}, {u"on_sunday", u"true"}, {u"on_friday", u"false"},
          {u"hidden", u"true"}}},
        {3, true, {},
         {{u"name", u"\"Late" + suffix + u"\""}, {u"position", u"4"}, {u"start_at", u"\"14:00\""},
          {u"end_at", u"\"23:30\""}, {u"holiday_rule", u"1"}, {u"on_monday", u"false"}, {u"hidden", u"true"}}},
        {1, true, longName,
         {{u"name", u"\"" + std::u16string(100 - suffix.size(), u'n') + suffix + u"\""}, {u"holiday_rule", u"2"}}},
    };
    for (const Case& c : cases) {
        // The name is changed on the stored item itself and stays changed. The case with the long
        // name therefore comes after the one that expects "Night".
        if (!c.storedName.empty())
            SurchargeType(c.id)->SetName(c.storedName.c_str());
        SCOPED_TRACE(std::to_string(c.id) + (c.copy ? " copied" : " edited"));
        const std::u16string json =
            SaveWithDialog<CSurchargeTypeDlg>(SurchargeType(c.id), c.copy, u"surcharge_type", 7175, 7176);
        // The values are compared as JSON text, so strings carry their quotes while numbers, true,
        // false and null do not.
        for (const auto& [key, value] : c.posted)
            EXPECT_EQ(MemberText(json, key), value) << Narrow(key);
    }
}

// A new surcharge type saved as it opens counts all day on every weekday,
// holidays or not.
TEST_F(SurchargeTypes, ANewSurchargeTypeStartsEveryDayWithoutAHolidayRule)
{
    // The null item stands for a new one. Its type has to be named in the template arguments,
    // because it cannot be deduced from nullptr.
    const std::u16string json = SaveWithDialog<CSurchargeTypeDlg, qmt_data::ISurchargeType>(
        nullptr, false, u"surcharge_type", 7175, 7176, [](CDialog& dialog) {
            // The name is the only input; all other values checked below are the dialog's
            // defaults.
            dialog.Control<QLineEdit>(qmt_masterdata::CMasterDataItemDlg::NameEditId)->setText("Weekend");
        });
    // All day is stored as 00:00 to 00:00, the same start and end.
    const SurchargeMembers posted = {{u"name", u"\"Weekend\""}, {u"start_at", u"\"00:00\""}, {u"end_at", u"\"00:00\""},
                                     {u"holiday_rule", u"0"},   {u"on_monday", u"true"},     {u"on_sunday", u"true"},
                                     {u"date", u"null"},        {u"hidden", u"false"}};
    for (const auto& [key, value] : posted)
        EXPECT_EQ(MemberText(json, key), value) << Narrow(key);
}

// Night is stored with 22:00, 06:00 and rule 2. The cases use other values for all three, and none
// repeats from one case to the next, so a value that was not taken over shows up.
TEST_F(SurchargeTypes, TypedTimesAndTheHolidayRuleAreSaved)
{
    struct Case
    {
        const char* start;
        const char* end;
        // The buttons of the holiday rule have consecutive ids, so the offset from HolidayRuleId
        // is the stored rule: plus 1 saves 1, plus 0 saves 0.
        int ruleButton;
        const char16_t* startAt;
        const char16_t* endAt;
        const char16_t* rule;
    };
    // An empty time is saved as midnight, and "7:15" gets its leading zero and becomes "07:15".
    const Case cases[] = {
        {"", "7:15", CSurchargeTypeDlg::HolidayRuleId + 1, u"\"00:00\"", u"\"07:15\"", u"1"}, // cleared: midnight
        {"23:59", "", CSurchargeTypeDlg::HolidayRuleId, u"\"23:59\"", u"\"00:00\"", u"0"},
    };
    for (const Case& c : cases) {
        CModalScript script({[&](CDialog& dialog) {
            dialog.Control<CTimeEdit>(CSurchargeTypeDlg::StartId)->setText(c.start);
            dialog.Control<CTimeEdit>(CSurchargeTypeDlg::EndId)->setText(c.end);
            dialog.Control<QAbstractButton>(c.ruleButton)->setChecked(true);
            dialog.ClickControl(IDOK);
            return dialog.GetEndCode();
        }});
        CSurchargeTypeDlg dialog(Services(), SurchargeType(1), false, false);
        EXPECT_EQ(dialog.DoModal(), IDOK) << c.start << " " << c.end;
        ASSERT_FALSE(rest.posts.empty());
        // The posts pile up over the cases, so the newest one belongs to this case.
        const std::u16string& json = rest.posts.back().changes;
        EXPECT_EQ(MemberText(json, u"start_at"), c.startAt) << c.start;
        EXPECT_EQ(MemberText(json, u"end_at"), c.endAt) << c.end;
        EXPECT_EQ(MemberText(json, u"holiday_rule"), c.rule) << c.ruleButton;
    }
}

TEST_F(SurchargeTypes, TheListDeletesAfterThePlainQuestion)
{
    // The answer has to be set before the dialog runs, because the question comes up during the
    // click on delete.
    messages.answer = IDYES;
    CModalScript script({[&](CDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), LoadResString(7169));
        EXPECT_EQ(dialog.Control<QListWidget>(1019)->count(), 2);
        SaveScreenshot(dialog, "surcharge-types");
        // The script selects no row itself. The post below names id 1, so the list must open with
        // its first row, Night, selected.
        dialog.ClickControl(1021);
        return int(IDOK);
    }});
    CSurchargeTypesDlg dialog(Services(), false);
    ASSERT_TRUE(dialog.HasTemplate());
    dialog.DoModal();
    // There must be a single question before the delete, followed by a single post that carries
    // only the id.
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].stringId, 7150);
    EXPECT_EQ(messages.boxes[0].icon, MessageIcon::Question);
    ASSERT_EQ(rest.posts.size(), 1u);
    EXPECT_EQ(rest.posts[0].changes, u"{\"surcharge_type\":{\"d\":[1]}}");
}

} // namespace
