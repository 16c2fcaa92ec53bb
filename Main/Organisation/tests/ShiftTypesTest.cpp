// The shift types: the times of the days without a widget (grouping, the
// times dialog's answer, the days an edit drops), then the times dialog,
// the shift type dialog and the list on their real templates.

#include "OrganisationTestSupport.h"
#include "ShiftTypeDlg.h"

#include <CheckBoxGroup.h>
#include <FlexListCtrl.h>
#include <ProfileUser.h>
#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <UserFormats.h>
#include <qmt_data_shift_types.h>

using namespace qmt_organisation;
using namespace qmt_platform;
using namespace organisation_test;
using masterdata_test::Narrow;

namespace {

// 1 Early: Monday to Friday 6:00 to 14:00 with 8 hours, Saturday 6:00 to
// 12:00 with 6 hours. 2 Split: Monday 8:00 to 12:00 and 13:00 to 17:00.
const char16_t* kShiftTypes = uR"({"shift_type": {"cu": [
    {"id": 1, "name": "Early", "short_name": "E", "position": 1,
     "monday_part_count": 1, "monday_start_at_0": "06:00", "monday_end_at_0": "14:00", "monday_actual_hours": 8,
     "tuesday_part_count": 1, "tuesday_start_at_0": "06:00", "tuesday_end_at_0": "14:00", "tuesday_actual_hours": 8,
     "wednesday_part_count": 1, "wednesday_start_at_0": "06:00", "wednesday_end_at_0": "14:00", "wednesday_actual_hours": 8,
     "thursday_part_count": 1, "thursday_start_at_0": "06:00", "thursday_end_at_0": "14:00", "thursday_actual_hours": 8,
     "friday_part_count": 1, "friday_start_at_0": "06:00", "friday_end_at_0": "14:00", "friday_actual_hours": 8,
     "saturday_part_count": 1, "saturday_start_at_0": "06:00", "saturday_end_at_0": "12:00", "saturday_actual_hours": 6},
    {"id": 2, "name": "Split", "short_name": "S", "position": 2,
     "monday_part_count": 2, "monday_start_at_0": "08:00", "monday_end_at_0": "12:00", "monday_start_at_1": "13:00",
     "monday_end_at_1": "17:00", "monday_actual_hours": 8}
]}})";

// Builds a day with a single part. Times are minutes from midnight, and the false beside each says
// that the time is not empty: Day(360, 840, 8) runs from 6:00 to 14:00 with 8 hours.
DayTimes Day(int start, int end, double hours)
{
    DayTimes day;
    day.parts = 1;
    day.starts[0] = {start, false};
    day.ends[0] = {end, false};
    day.actualHours = hours;
    return day;
}

// Days share an entry when the number of parts, the times and the hours all agree. The entries
// follow the order in which the week is displayed, not the order in which the days were set.
TEST(ShiftTypeRules, DaysWithEqualTimesFormOneEntryInDisplayOrder)
{
    using Groups = std::vector<std::vector<int>>;
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, DayTimes>> days;
        int firstDay;
        Groups expected;
    };
    const DayTimes early = Day(360, 840, 8), late = Day(840, 1320, 8), longer = Day(360, 840, 8.5);
    // Differs from early in the count alone; the second part keeps its initial times. That is
    // enough to put the day into an entry of its own.
    DayTimes twoParts = early;
    twoParts.parts = 2;
    // With Sunday as the first day, index 6 is displayed before index 0, so {6} comes first. The
    // holiday, index 7, comes last even though its case names it before Thursday.
    const Case cases[] = {
        {"weekdays and Saturday",
         {{0, early}, {1, early}, {2, early}, {3, early}, {4, early}, {5, late}},
         0,
         {{0, 1, 2, 3, 4}, {5}}},
        {"Sunday first", {{0, early}, {6, late}}, 6, {{6}, {0}}},
        {"the holiday alone comes last", {{7, late}, {3, early}}, 0, {{3}, {7}}},
        {"equal times, other hours", {{0, early}, {1, longer}}, 0, {{0}, {1}}},
        {"equal starts, other ends", {{0, early}, {1, Day(360, 900, 8)}}, 0, {{0}, {1}}},
        {"the same first part, one part more", {{0, early}, {1, twoParts}}, 0, {{0}, {1}}},
        {"nothing timed", {}, 0, {}},
    };
    for (const Case& c : cases) {
        // Starts with no times on any day, and days that stay so appear in no entry; a week
        // without times gives an empty list.
        WeekTimes week{};
        for (const auto& [day, times] : c.days)
            week[std::size_t(day)] = times;
        EXPECT_EQ(GroupDays(week, c.firstDay), c.expected) << c.what;
    }
    // Columns count from 0 here, without a heading in front, so column 0 is the first day of the
    // week itself.
    EXPECT_EQ(DayOfColumn(0, 6), 6);
    EXPECT_EQ(DayOfColumn(7, 6), 7) << "the holiday column stays last";
}

// ApplyTimes writes the dialog's answer onto the marked days and leaves the others alone. It
// returns the last day that got times, or -1 when the answer was to have none.
TEST(ShiftTypeRules, TheTimesDialogsAnswerSetsOrClearsTheMarkedDays)
{
    // 8:00 to 12:00 and 13:00 to 17:00. The third range stays as initialised and must not count as
    // a part.
    qmt_controls::ShiftRanges ranges{};
    ranges[0] = {{480, false}, {720, false}};
    ranges[1] = {{780, false}, {1020, false}};
    struct Case
    {
        const char* what;
        int mode;
        std::array<bool, kDayCount> marked;
        int last;
        int mondayParts, tuesdayParts;
        bool thirdPart = false; // the times dialog has a third part too
    };
    // The days that are not named are false, so the first array marks Monday alone.
    const std::array<bool, kDayCount> monday{true}, mondayTuesday{true, true};
    const Case cases[] = {
        {"mode 1: two parts", 1, mondayTuesday, 1, 2, 2},
        {"mode 1: the unmarked day keeps its times", 1, monday, 0, 2, 1},
        {"mode 0: no times", 0, monday, -1, 0, 1},
        {"mode 1: three parts", 1, monday, 0, 3, 1, true},
    };
    for (const Case& c : cases) {
        WeekTimes week{};
        // Tuesday starts with one part, which shows whether it was touched: it stays at 1 when
        // unmarked and goes to 2 when the two ranges are applied.
        week[1] = Day(360, 840, 8);
        qmt_controls::ShiftRanges given = ranges;
        // 18:00 to 20:00, worked on in a copy so that the other cases keep two ranges.
        if (c.thirdPart)
            given[2] = {{1080, false}, {1200, false}};
        EXPECT_EQ(ApplyTimes(week, c.marked, c.mode, given, 7.5), c.last) << c.what;
        EXPECT_EQ(week[0].parts, c.mondayParts) << c.what;
        EXPECT_EQ(week[1].parts, c.tuesdayParts) << c.what;
        // Monday is marked in every case. Taking its times away must also set its hours to 0, or
        // hours would remain on a day without work.
        if (c.mode == 1)
            EXPECT_EQ(week[0].actualHours, 7.5) << c.what;
        else
            EXPECT_EQ(week[0].actualHours, 0) << c.what;
    }
}

// Loads the two shift types above and drives the dialogs for them. The fake message boxes and the
// fake server record what they were asked, so the tests can check the questions and the posted
// text after a dialog has closed.
class ShiftTypes : public COrganisationFixture
{
protected:
    void SetUp() override
    {
        COrganisationFixture::SetUp();
        qmt_data::ITransactionLog* log = data.Apply(kShiftTypes, false, nullptr, nullptr);
        // When the data cannot be loaded, the set-up stops and GoogleTest does not enter the test
        // body.
        ASSERT_NE(log, nullptr) << Narrow(data.GetLastErrorMessage());
        log->Release();
        settings.SetInt("FirstDayOfWeekAlways", 0); // Monday, whatever the locale says
        // Hands over the address of this fixture's settings, which TearDown has to take back
        // before they go away.
        qmt_toolkit::SetDisplaySources({&settings, nullptr});
    }
    void TearDown() override { qmt_toolkit::SetDisplaySources({}); }
    // Returns the stored shift type, not a copy for editing; the dialogs are given this pointer.
    qmt_data::IShiftType* ShiftType(std::int32_t id) { return data.GetShiftTypes()->GetByID(id); }
};

// First checks the rule alone, then the dialog's question with each possible answer. A dropped day
// is one that has times in the stored shift type and none in the edited week.
TEST_F(ShiftTypes, AnEditThatDropsADayIsAskedAboutOnce)
{
    // The fields as read from the stored shift type drop nothing, so opening and saving without an
    // edit raises no question.
    EXPECT_EQ(FirstDroppedDay(ShiftType(1), FieldsOf(ShiftType(1)).days), -1);
    WeekTimes withoutSaturday = FieldsOf(ShiftType(1)).days;
    ClearDays(withoutSaturday, {5});
    EXPECT_EQ(FirstDroppedDay(ShiftType(1), withoutSaturday), 5);
    EXPECT_EQ(FirstDroppedDay(nullptr, withoutSaturday), -1) << "a new shift type drops nothing";

    struct Case
    {
        const char* what;
        bool warningSetting;
        int answer;
        std::vector<int> questions;
        int endCode;
    };
    // Enter counts as No, so a hasty key press does not give up Saturday's times. With the setting
    // off, the same edit is saved without a question, whatever answer is prepared.
    const Case cases[] = {
        {"No keeps the dialog open", true, IDNO, {7695}, 0},
        {"Enter keeps the dialog open", true, qmt_platform::kPressEnter, {7695}, 0},
        {"Yes saves", true, IDYES, {7695}, IDOK},
        {"without the warning no question", false, IDNO, {}, IDOK},
    };
    for (const Case& c : cases) {
        settings.SetBool("ShiftTypeDlgShowDroppedWeekdaysWarning", c.warningSetting);
        // The recorded boxes and posts are shared by all rounds, so they are emptied before each
        // one and the checks below count a single run.
        messages.boxes.clear();
        messages.answer = c.answer;
        rest.posts.clear();
        CModalScript script({[&](CDialog& dialog) {
            auto& shiftType = static_cast<CShiftTypeDlg&>(dialog);
            // Monday to Friday form one entry and Saturday the other. With any other grouping the
            // script gives up, and the IDCANCEL then fails the check on the end code, as no case
            // expects it.
            if (shiftType.Groups().size() != 2u)
                return int(IDCANCEL);
            dialog.Control<CFlexListCtrl>(CShiftTypeDlg::TimesListId)->SetCurSel(1); // Saturday
            dialog.ClickControl(CShiftTypeDlg::DeleteTimesId);
            EXPECT_EQ(shiftType.Groups().size(), 1u);
            dialog.ClickControl(IDOK);
            return dialog.GetEndCode();
        }});
        CShiftTypeDlg dialog(Services(), ShiftType(1), false, false);
        EXPECT_EQ(dialog.DoModal(), c.endCode) << c.what;
        EXPECT_EQ(messages.Ids(), c.questions) << c.what;
        // A dialog that stays open has posted nothing; one that ends with IDOK has posted once.
        EXPECT_EQ(rest.posts.size(), c.endCode == IDOK ? 1u : 0u) << c.what;
    }
    // The last case saves, so its post is still there. The dropped day must be sent as a count of
    // 0, because leaving it out would not tell the server to clear it.
    const std::u16string& json = rest.posts.back().changes;
    EXPECT_NE(json.find(u"\"saturday_part_count\":0"), std::u16string::npos) << Narrow(json);
}

// Starts from an empty shift type, is refused once in each dialog, and then saves with times from
// Monday to Friday.
TEST_F(ShiftTypes, ANewShiftTypeGetsItsTimesThroughTheTimesDialog)
{
    // Two scripts, used in the order in which the dialogs open: the first for the shift type, the
    // second for the times dialog that opens on top of it.
    CModalScript script({[&](CDialog& dialog) {
                             EXPECT_EQ(MissingControls(dialog, {1041, 1042, 1092, 1093, 1094, 1095, 1096, 1138, 1032,
                                                                1022, 1021, 1053, 1023, 1024, 1129, 1, 2}),
                                       std::vector<int>{});
                             EXPECT_TRUE(Enabled(dialog, CShiftTypeDlg::AddTimesId));
                             EXPECT_FALSE(Enabled(dialog, CShiftTypeDlg::EditTimesId));
                             dialog.Control<QLineEdit>(1041)->setText("Day");
                             dialog.Control<QLineEdit>(1042)->setText("D");
                             // Refused with a message, as a shift type needs times on at least one
                             // day. The dialog stays open and the script goes on.
                             dialog.ClickControl(IDOK); // no times yet
                             // Opens the times dialog, whose script runs to its end before this
                             // call returns, so the new times can be checked on the next lines.
                             dialog.ClickControl(CShiftTypeDlg::AddTimesId);
                             auto& shiftType = static_cast<CShiftTypeDlg&>(dialog);
                             // The five days got the same times and hours, and therefore one
                             // common entry.
                             EXPECT_EQ(shiftType.Groups(), (std::vector<std::vector<int>>{{0, 1, 2, 3, 4}}));
                             EXPECT_TRUE(Enabled(dialog, CShiftTypeDlg::EditTimesId));
                             SaveScreenshot(dialog, "shift-type");
                             dialog.ClickControl(IDOK);
                             return dialog.GetEndCode();
                         },
                         [&](CDialog& times) {
                             EXPECT_EQ(MissingControls(times, {1125, 1141, 1142, 1250, 1270, 1221, 1175, 1, 2}),
                                       std::vector<int>{});
                             auto* days = times.Control<CCheckBoxGroup>(CShiftTypeTimesDlg::DaysId);
                             // Seven days and the holiday. The loops below go by index, so a
                             // different number ends the script early.
                             if (days == nullptr || days->m_boxes.size() != 8u)
                                 return int(IDCANCEL);
                             // The dialog opens with the days that have no times already marked,
                             // which for a new shift type is all of them; they are cleared to
                             // reach the refusal first.
                             for (CCheckBoxItem& box : days->m_boxes)
                                 box.checked = false;
                             times.ClickControl(IDOK);
                             // An end code of 0 means that the dialog is still open after OK.
                             EXPECT_EQ(times.GetEndCode(), 0) << "no day";
                             for (int i = 0; i < 5; ++i)
                                 days->m_boxes[std::size_t(i)].checked = true;
                             SaveScreenshot(times, "shift-type-times");
                             times.ClickControl(IDOK);
                             return times.GetEndCode();
                         }});
    // A null shift type makes the dialog start a new one.
    CShiftTypeDlg dialog(Services(), nullptr, true, false);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The two refusals in the order they came up: the outer dialog's missing times, then the inner
    // dialog's missing day.
    EXPECT_EQ(messages.Ids(), (std::vector<int>{CShiftTypeDlg::NoTimesStringId, CShiftTypeTimesDlg::NoDayStringId}));
    ASSERT_EQ(rest.posts.size(), 1u);
    const std::u16string& json = rest.posts[0].changes;
    // The times were not typed in, so 8:00 to 16:00 are the times dialog's own defaults. Saturday
    // is sent with a count of 0, and position 3 puts the new shift type behind the two stored
    // ones.
    for (const char16_t* part : {u"\"friday_part_count\":1", u"\"friday_start_at_0\":\"08:00\"", u"\"friday_end_at_0\":\"16:00\"",
                                 u"\"saturday_part_count\":0", u"\"position\":3"})
        EXPECT_NE(json.find(part), std::u16string::npos) << Narrow(part) << " in " << Narrow(json);
}

// The times list shows its times in the profile's format, and its day
// names in the longest form that fits the day columns, the same for all
// (whole, three or two letters), each whole as its tool tip when shortened.
TEST_F(ShiftTypes, TheTimesListFollowsTheProfileAndFitsItsDayNames)
{
    struct Case
    {
        toolkit_test::DisplayProfile profile;
        const char16_t* start;
        const char16_t* end;
        int precision; // "ShiftTypeDlgActualHoursPrecision"
        const char16_t* hours;
    };
    // The same stored 6:00 to 14:00 and 8 hours in two forms. A precision of 3 gives "8.000" and
    // one of 0 gives "8", without a decimal point.
    const Case cases[] = {
        {toolkit_test::kIsoProfile, u"06:00", u"14:00", 3, u"8.000"},
        {toolkit_test::kUsProfile, u"06:00 AM", u"02:00 PM", 0, u"8"},
    };
    for (const Case& c : cases) {
        toolkit_test::CScopedProfile profile(&settings, c.profile);
        // Set after the profile, so that column 0 is Monday under both.
        settings.SetInt("FirstDayOfWeekAlways", 0);
        settings.SetInt("ShiftTypeDlgActualHoursPrecision", c.precision);
        // Set inside the script and checked after the dialog, since a script that leaves early
        // would otherwise pass without having compared anything.
        bool checked = false;
        CModalScript script({[&](CDialog& dialog) {
            auto* list = dialog.Control<CFlexListCtrl>(CShiftTypeDlg::TimesListId);
            if (list == nullptr || list->m_items.empty())
                return int(IDCANCEL);
            checked = true;
            // The column widths that decide between whole and shortened names exist only after the
            // dialog has been laid out.
            dialog.show();
            QApplication::processEvents();
            // Columns 0 to 4 hold the day names, 8 the hours, 9 the start and 10 the end.
            const CFlexListLine& line = list->m_items[0][0]; // Monday to Friday
            EXPECT_EQ(line[8].text, c.hours);
            EXPECT_EQ(line[9].text, c.start);
            EXPECT_EQ(line[10].text, c.end);
            // Shortening happens when the cell is drawn. The cell's text stays whole, so the tool
            // tip has something to show and a wider column can go back to it.
            EXPECT_EQ(line[2].text, ResString(1002)) << "the cell keeps the whole name";
            const QFontMetrics metrics(list->font());
            // The left edge of the current column, summed up from the widths before it. With two
            // columns of 40, the middle of the second is at 40 + 20 = 60.
            int left = 0;
            for (int column = 0; column < 5; ++column) {
                const std::u16string& shown = list->ShownText(line[std::size_t(column)]);
                const int width = list->m_columnWidths[std::size_t(column)];
                EXPECT_LE(metrics.horizontalAdvance(ToQString(shown)), width) << Narrow(shown);
                // The shortest form has two letters, so the first two agree with the whole name in
                // every form.
                EXPECT_EQ(shown.substr(0, 2), line[std::size_t(column)].text.substr(0, 2));
                // A point in the middle of the column and half a line below the header, which is
                // on the first entry.
                const QPoint on(left + width / 2, list->HeaderHeight() + list->LineHeight() / 2);
                // A name shown whole has an empty tool tip, as it would only repeat the cell.
                EXPECT_EQ(list->ToolTipTextAt(on),
                          shown == line[std::size_t(column)].text ? u"" : line[std::size_t(column)].text);
                left += width;
            }
            // Wide enough, every name whole.
            list->setFixedWidth(2000);
            list->UpdateScrollBar();
            EXPECT_EQ(list->ShownText(line[2]), ResString(1002));
            return int(IDCANCEL);
        }});
        CShiftTypeDlg dialog(Services(), ShiftType(1), false, false);
        dialog.DoModal();
        EXPECT_TRUE(checked) << "the dialog shows its times list";
    }
}

// Every field the dialog shows comes from the stored shift type and goes back
// onto the saved item (a fresh one, so that nothing reaches it through a
// copy); a category whose box is cleared is saved as none, and a stored end
// of 24:00 is brought into the day.
TEST_F(ShiftTypes, AnEditedShiftTypeOpensWithItsStoredFieldsAndSavesThemBack)
{
    // An item made by CreateItem for this check alone. It is not one of the loaded shift types, so
    // it has to be given back at the end.
    qmt_data::IShiftType* stored = data.GetShiftTypes()->CreateItem();
    stored->SetPartCount(0, 1);
    // Monday runs from 22:00 to 24:00, the one end that is stored differently from how the dialog
    // holds it.
    stored->SetStartAt(0, 0, 1320);
    stored->SetEndAt(0, 0, 1440);
    stored->SetActualHours(0, 8);
    // The holiday gets times and hours unlike Monday's, so that a mix-up of the two days would
    // show.
    stored->SetPartCount(kHolidayIndex, 1);
    stored->SetStartAt(kHolidayIndex, 0, 360);
    stored->SetEndAt(kHolidayIndex, 0, 720);
    stored->SetActualHours(kHolidayIndex, 5.5);
    stored->SetNoSurcharge(true);
    stored->SetCategory(5);
    stored->SetHidden(true);
    const ShiftTypeFields fields = FieldsOf(stored);
    EXPECT_EQ(fields.days[0].ends[0].minutes, 0) << "24:00 is midnight of the day";
    // Writes the fields onto a new item each time. A field that ApplyFields forgot would then keep
    // the new item's initial value and differ from the stored one.
    const auto saveInto = [&](const ShiftTypeFields& edited) {
        qmt_data::IShiftType* saved = data.GetShiftTypes()->CreateItem();
        ApplyFields(edited, saved);
        return saved;
    };
    qmt_data::IShiftType* saved = saveInto(fields);
    // Each getter is turned into a double, so that counts, minutes, hours and yes-or-no values fit
    // one table. Monday's end is not in it, because 1440 goes in and 0 comes out.
    const std::pair<const char*, double (*)(qmt_data::IShiftType*)> cases[] = {
        {"Monday's parts", [](qmt_data::IShiftType* t) { return double(t->GetPartCount(0)); }},
        {"Monday's start", [](qmt_data::IShiftType* t) { return double(t->GetStartAt(0, 0)); }},
        {"Monday's hours", [](qmt_data::IShiftType* t) { return t->GetActualHours(0); }},
        {"the holiday's parts", [](qmt_data::IShiftType* t) { return double(t->GetPartCount(kHolidayIndex)); }},
        {"the holiday's end", [](qmt_data::IShiftType* t) { return double(t->GetEndAt(kHolidayIndex, 0)); }},
        {"the holiday's hours", [](qmt_data::IShiftType* t) { return t->GetActualHours(kHolidayIndex); }},
        {"no surcharge", [](qmt_data::IShiftType* t) { return double(t->GetNoSurcharge()); }},
        {"category", [](qmt_data::IShiftType* t) { return double(t->GetCategory()); }},
        {"hidden", [](qmt_data::IShiftType* t) { return double(t->IsHidden()); }},
    };
    for (const auto& [what, get] : cases)
        EXPECT_EQ(get(saved), get(stored)) << what;
    // Given back before the variable is used for the second item, whose address would otherwise
    // replace the last one held for this item.
    saved->ReleaseIfDetached();
    ShiftTypeFields cleared = fields;
    // The category number stays 5 in the fields. The cleared box alone must be enough to save
    // none.
    cleared.hasCategory = false;
    saved = saveInto(cleared);
    EXPECT_EQ(saved->GetCategory(), 0) << "the box cleared: no category, whatever the number";
    saved->ReleaseIfDetached();
    stored->ReleaseIfDetached();
}

// The first day the edit takes the times from is asked about, the holiday
// included; an edit that drops nothing, and a new shift type, are not.
TEST_F(ShiftTypes, EveryDayThatLosesItsTimesCountsAsDropped)
{
    // Has times on Monday, Saturday and the holiday, so the ends of the week's array are covered
    // as well as a day in between.
    qmt_data::IShiftType* stored = data.GetShiftTypes()->CreateItem();
    for (int day : {0, 5, kHolidayIndex})
        stored->SetPartCount(day, 1);
    struct Case
    {
        const char* what;
        std::vector<int> cleared;
        int dropped;
    };
    // Clearing Thursday, index 3, drops nothing, because it had no times to lose. Clearing the
    // holiday gives its own index, so a search that stopped at Sunday would fail here.
    const Case cases[] = {
        {"nothing cleared", {}, -1},
        {"Saturday", {5}, 5},
        {"the holiday", {kHolidayIndex}, kHolidayIndex},
        {"a day without times", {3}, -1},
    };
    for (const Case& c : cases) {
        // Reads the days again for each case, so that one case's cleared days do not carry over.
        WeekTimes days = FieldsOf(stored).days;
        ClearDays(days, c.cleared);
        EXPECT_EQ(FirstDroppedDay(stored, days), c.dropped) << c.what;
    }
    stored->ReleaseIfDetached();
}

// The defaults are checked twice on the same settings object, first while it is empty and then
// with all four keys set.
TEST(ShiftTypeRules, ANewShiftTypeTakesItsLookFromTheSettings)
{
    CFakeSettings settings;
    const ShiftTypeFields builtIn = NewShiftTypeFields(&settings);
    // Black text and a white background. The bar is red, since a COLORREF keeps red in its lowest
    // byte.
    EXPECT_EQ(builtIn.textColour, 0x000000u);
    EXPECT_EQ(builtIn.barColour, 0x0000FFu);
    EXPECT_EQ(builtIn.backgroundColour, 0xFFFFFFu);
    EXPECT_FALSE(builtIn.boldText);
    EXPECT_FALSE(AnyDayWithTimes(builtIn.days)) << "a new shift type has no times";
    // The three bytes of each colour differ from each other and from those of the other colours,
    // so a wrong byte order or a swapped key cannot go unnoticed: "#102030" must become 0x302010.
    settings.SetString("ShiftTypeDlgDefaultTextColor", u"#102030");
    settings.SetString("ShiftTypeDlgDefaultBarColor", u"#405060");
    settings.SetString("ShiftTypeDlgDefaultBkColor", u"#708090");
    settings.SetBool("ShiftTypeDlgDefaultBoldText", true);
    const ShiftTypeFields fields = NewShiftTypeFields(&settings);
    EXPECT_EQ(fields.textColour, 0x302010u);
    EXPECT_EQ(fields.barColour, 0x605040u);
    EXPECT_EQ(fields.backgroundColour, 0x908070u);
    EXPECT_TRUE(fields.boldText);
}

// Add times offers exactly the days that have none yet.
TEST_F(ShiftTypes, AddingTimesMarksOnlyTheDaysWithoutTimes)
{
    // Starts with no day marked, so a times dialog that did not open fails the comparison below.
    std::array<bool, kDayCount> marked{};
    CModalScript script({[&](CDialog& dialog) {
                             dialog.ClickControl(CShiftTypeDlg::AddTimesId);
                             return int(IDCANCEL);
                         },
                         [&](CDialog& times) {
                             // Reads the marks as the dialog opens with them, before anything is
                             // clicked.
                             marked = static_cast<CShiftTypeTimesDlg&>(times).m_days;
                             return int(IDCANCEL);
                         }});
    CShiftTypeDlg dialog(Services(), ShiftType(1), false, false);
    dialog.DoModal();
    // Sunday and the holiday are left, at indexes 6 and 7.
    EXPECT_EQ(marked, (std::array<bool, kDayCount>{false, false, false, false, false, false, true, true}))
        << "Early has times from Monday to Saturday";
}

// The constructor fills the ranges and the hours, so the defaults can be read without showing the
// dialog.
TEST_F(ShiftTypes, TheTimesDialogReadsItsDefaultsFromTheSettings)
{
    struct Case
    {
        const char16_t* start;
        bool empty;
        int minutes;
    };
    // A missing key gives 8:00, which is 480 minutes, and "7:30" gives 450. A text that is not a
    // time leaves the start empty instead of falling back to 8:00.
    for (const Case& c : {Case{nullptr, false, 480}, Case{u"7:30", false, 450}, Case{u"soon", true, 0}}) {
        // Separate settings for each case, so the fixture's settings and earlier cases have no
        // influence.
        CFakeSettings own;
        if (c.start != nullptr)
            own.SetString("DefaultShiftTimesStartTime", c.start);
        CShiftTypeTimesDlg dialog(&own);
        EXPECT_EQ(dialog.m_ranges[0].start.empty, c.empty);
        EXPECT_EQ(dialog.m_ranges[0].start.minutes, c.minutes);
    }
    // The end of the first range and the actual hours: 16:00 and 8 hours unless the
    // settings say otherwise.
    struct Other
    {
        const char* key;
        const char16_t* value;
        int endMinutes;
        double hours;
    };
    // Each setting acts on its own value alone. An end of 17:15, minute 1035, leaves the hours at
    // 8 though the range has grown, and 7 hours leave the end at 960.
    for (const Other& c : {Other{nullptr, nullptr, 960, 8}, Other{"DefaultShiftTimesEndTime", u"17:15", 1035, 8},
                           Other{"DefaultShiftTimesActualHours", u"7", 960, 7}}) {
        CFakeSettings own;
        if (c.key != nullptr)
            own.SetString(c.key, c.value);
        CShiftTypeTimesDlg dialog(&own);
        EXPECT_EQ(dialog.m_ranges[0].end.minutes, c.endMinutes) << (c.key != nullptr ? c.key : "no setting");
        EXPECT_EQ(dialog.m_hours, c.hours) << (c.key != nullptr ? c.key : "no setting");
    }
    // The settings may be null; the built-in defaults then apply.
    CShiftTypeTimesDlg withoutSettings(nullptr);
    EXPECT_EQ(withoutSettings.m_hours, 8) << "without any settings";
}

// Sets the dialog's fields before DoModal and presses OK as they are. A refused answer shows one
// message and leaves the end code at 0.
TEST_F(ShiftTypes, TheTimesDialogChecksItsDaysAndTimesOnOK)
{
    // Days by index (7: the holiday); a third range without a second one
    // fails the time check, which counts only while the days get times.
    const struct
    {
        const char* what;
        std::vector<int> days;
        int mode;
        bool thirdWithoutSecond;
        int end;
        std::vector<int> messages;
    } cases[] = {
        {"no day", {}, 1, false, 0, {7690}},
        {"the holiday alone", {7}, 1, false, IDOK, {}},
        {"a third range without a second", {0}, 1, true, 0, {7731}},
        {"the same ranges for days without times", {0}, 0, true, IDOK, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The boxes of the round before are removed, as each case compares the complete list of
        // messages.
        messages.boxes.clear();
        CShiftTypeTimesDlg dialog(&settings);
        // A directly constructed dialog has no day marked, so exactly the listed ones count.
        for (int day : c.days)
            dialog.m_days[std::size_t(day)] = true;
        dialog.m_mode = c.mode;
        if (c.thirdWithoutSecond) {
            // 10:00 to 11:00 in the third range, with the second left as it was. In mode 0 the
            // same gap is accepted, because the ranges are not used.
            dialog.m_ranges[2].start = {600, false};
            dialog.m_ranges[2].end = {660, false};
        }
        CModalScript script({[&](CDialog& times) {
            // The time controls follow the mode from the moment the dialog opens, not only after a
            // click on a mode.
            for (int id : {1250, 1252, 1270, 1272, 1221, 1175})
                EXPECT_EQ(Enabled(times, id), c.mode == 1) << "control " << id;
            // The two radio buttons have consecutive ids, so the mode can be added to the first to
            // get the chosen one.
            EXPECT_EQ(times.focusWidget(), times.GetDlgItem(CShiftTypeTimesDlg::NoTimesModeId + c.mode))
                << "the keyboard starts on the chosen mode";
            times.ClickControl(IDOK);
            return times.GetEndCode();
        }});
        EXPECT_EQ(dialog.DoModal(), c.end);
        EXPECT_EQ(messages.Ids(), c.messages);
    }
}

// Either mode's radio turns the times on or off at once, and back.
TEST_F(ShiftTypes, TheTimesDialogsModeButtonsTurnTheTimesOnAndOff)
{
    // Starts once from each mode, so that both directions of the switch are the first click at
    // some point.
    for (const int first : {0, 1}) {
        CShiftTypeTimesDlg dialog(&settings);
        dialog.m_mode = first;
        CModalScript script({[&](CDialog& times) {
            // Goes to the other mode and then back to the first: from 0 the clicks are 1, 0, and
            // from 1 they are 0, 1.
            for (const int mode : {1 - first, first}) {
                times.ClickControl(CShiftTypeTimesDlg::NoTimesModeId + mode);
                for (int id : {1250, 1270, 1221, 1175})
                    EXPECT_EQ(Enabled(times, id), mode == 1) << "from mode " << first << ", control " << id;
            }
            return int(IDCANCEL);
        }});
        dialog.DoModal();
    }
}

// Deleting asks a different question for a shift type that a shift cycle uses than for one that is
// used nowhere.
TEST_F(ShiftTypes, TheListWarnsAboutAShiftTypeInUse)
{
    // Puts Split, id 2, into a shift cycle, while Early stays unused.
    const char16_t* cycle = uR"({"shift_cycle_element": {"cu": [
        {"id": 90, "shift_cycle_id": 1, "position": 0, "shift_type_id": 2}]}})";
    qmt_data::ITransactionLog* log = data.Apply(cycle, false, nullptr, nullptr);
    ASSERT_NE(log, nullptr);
    log->Release();
    // Each question is answered with No, so both shift types stay and nothing may be posted.
    messages.answer = IDNO;
    CModalScript script({[&](CDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), LoadResString(7599));
        auto* list = dialog.Control<QListWidget>(1019);
        EXPECT_EQ(list->count(), 2);
        // The used one is tried first. As it is not deleted, the list keeps both rows and row 0 is
        // still Early for the second try.
        list->setCurrentRow(1); // Split, in Week A
        dialog.ClickControl(1021);
        list->setCurrentRow(0); // Early, in nothing
        dialog.ClickControl(1021);
        return int(IDOK);
    }});
    CShiftTypesDlg dialog(Services(), false);
    ASSERT_TRUE(dialog.HasTemplate());
    dialog.DoModal();
    // The order matches the clicks: 7601 for Split, which is in use, and 7600 for Early.
    EXPECT_EQ(messages.Ids(), (std::vector<int>{7601, 7600}));
    EXPECT_TRUE(rest.posts.empty());
}

} // namespace
