// The employee dialog on its real template over the real data module: the
// modes it opens in, the document OK posts, what it does with the result.

#include "EmployeeDlg.h"

#include "EmployeeChildColorsDlg.h"
#include "EmployeeChildContactDlg.h"
#include "EmployeeChildEmploymentPeriodsDlg.h"
#include "EmployeeChildMembershipsDlg.h"
#include "EmployeeChildNoteDlg.h"
#include "EmployeeChildShiftTypeRestrictionsDlg.h"
#include "OrganisationTestSupport.h"

#include <CalendarCtrl.h>
#include <ImageTextComboBox.h>
#include <ControlWrappers.h>
#include <GridCtrl.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <ResourceLibrary.h>
#include <gtest/gtest.h>
#include <qmt_data_employees.h>
#include <qmt_data_transaction_log.h>

#include <functional>

using namespace qmt_staff;
using organisation_test::Enabled;
using qmt_platform::CModalScript;

namespace {

// Runs the employee dialog modally with CModalScript steps: a step receives the opened dialog,
// types and clicks like a user, and its return value becomes what DoModal returns. Most checks
// then read the JSON the dialog handed to a recording client, the message boxes it raised and the
// end code. The fixtures bundle client, settings and data into the services the dialog takes, and
// the dialog works on a scratch employee until OK posts it. A client given an answer applies it to
// the data, which is how new ids and changed access rights come back. Later tests use a separate
// data set per case, because they change the current user.
const char16_t* kDialogStaff = uR"({
  "shift_type": {"cu": [{"id": 1, "name": "Early", "short_name": "E", "position": 1, "monday_part_count": 1,
                          "tuesday_part_count": 1}]},
  "group": {"cu": [{"id": 1, "name": "All"}, {"id": 2, "name": "Ward", "parent_group_id": 1},
                   {"id": 3, "name": "Night team", "parent_group_id": 2}, {"id": 4, "name": "Day team", "parent_group_id": 1}]},
  "employee": {"cu": [
    {"id": 1, "firstname": "Ada", "lastname": "Abel", "personnel_number": "17", "position": 3, "alias": "AA",
     "note": "first line\nsecond line"},
    {"id": 2, "firstname": "Bo", "lastname": "Berg", "personnel_number": "18", "position": 7}]},
  "membership": {"cu": [{"id": 30, "employee_id": 1, "group_id": 3, "start": "2020-01-01", "end": null, "rate": 100}]},
  "employment_period": {"cu": [
    {"id": 40, "employee_id": 1, "start": "2020-01-01", "end": "2020-12-31"},
    {"id": 41, "employee_id": 1, "start": "2021-01-01", "end": null}]},
  "shift_type_restriction": {"cu": [
    {"id": 50, "employee_id": 1, "shift_type_id": 1, "weekday": 0, "restriction": 2}]}
})";

// Posts are recorded; with an answer the data takes it and the log of the
// created items comes back, as from the service.
class CAnsweringRest : public masterdata_test::CRecordingRest
{
public:
    // Records the post before looking at result, so a refused save counts in posts as well. With
    // result 0, a target and an answer, the answer is applied inside the call, so the data already
    // holds the saved state when the dialog gets control back.
    int PostScheduleData(const char16_t* changes, const char16_t* description,
                         qmt_data::ITransactionLog** log) override
    {
        posts.push_back({masterdata_test::Compact(changes), description == nullptr ? u"" : description});
        if (result == 0 && applyTo != nullptr && !answer.empty()) {
            // The log handed to the caller is the same pointer that is kept in logs, with no
            // reference added for the caller. This client does the releasing, in its destructor,
            // so the log stays readable for as long as the client lives.
            qmt_data::ITransactionLog* applied = applyTo->Apply(answer.c_str(), false, nullptr, nullptr);
            if (log != nullptr)
                *log = applied;
            logs.push_back(applied);
            // What the client reads after the answer, such as a new
            // restricted-access list.
            if (!then.empty())
                if (qmt_data::ITransactionLog* later = applyTo->Apply(then.c_str(), false, nullptr, nullptr))
                    later->Release();
        }
        return result;
    }
    // Releases the logs kept by PostScheduleData. They came from the data module, so the client
    // has to be destroyed before the data it applied to. A null entry stands for an answer that
    // yielded no log and is skipped.
    ~CAnsweringRest() override
    {
        for (qmt_data::ITransactionLog* log : logs)
            if (log != nullptr)
                log->Release();
    }
    std::vector<qmt_data::ITransactionLog*> logs;
    // A second document applied straight after the answer within the same post; empty means there
    // is none. Its log is released at once, as nobody is handed it.
    std::u16string then;
};

// Shared set-up for tests that run as an unrestricted user. Members are destroyed in reverse order
// of declaration, so rest releases its logs while data still exists. Keep data declared before
// rest.
class EmployeeDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(organisation_test::UseProgramResources());
        // The handler is registered before Load so that the user and rights are already set for
        // the document loaded on the next line. Dialogs built later find a full administrator.
        data.SetLoadedHandler(&EmployeeDlgTest::Loaded, this);
        // The tests count on these records: Abel (1, number 17, position 3) belongs to Night team
        // and has one closed and one open period, while Berg (2, number 18, position 7) has no
        // child items. The largest position 7 and Berg's number 18 are what the position and
        // duplicate tests build on.
        ASSERT_TRUE(data.Load(kDialogStaff, false, nullptr, nullptr));
    }
    static void Loaded(void* context)
    {
        static_cast<EmployeeDlgTest*>(context)->data.SetCurrentUser(1, true, qmt_data::RightsFull);
    }
    // The returned services point into the fixture and the callback captures this, so a dialog
    // must not outlive the fixture. The callback counts how often the dialog asks the host to
    // empty its undo list.
    EmployeeDlgServices Services()
    {
        return {{&rest, &settings, &data}, [this] { ++undoCleared; }};
    }
    qmt_data::IEmployee* Employee(int id) { return data.GetEmployees()->GetByID(id); }
    // With no post yet this gives an empty string, so a search in it fails the check normally
    // instead of calling back() on an empty vector.
    std::string LastPost() const
    {
        return rest.posts.empty() ? std::string() : masterdata_test::Narrow(rest.posts.back().changes);
    }

    qmt_data::CData data;
    CAnsweringRest rest;
    CFakeSettings settings;
    organisation_test::CAnsweredBoxes messages;
    int undoCleared = 0;
};

TEST_F(EmployeeDlgTest, AWeekPickedOnTheCalendarDatesBothSidesOfAPeriod)
{
    const DayNumber may15 = DateToDayNumber(5, 15, 2024);
    bool opened = false;
    // The first step serves the period dialog and the second the calendar. The click opens the
    // calendar as a nested modal dialog, so the second step runs while the first is still inside
    // ClickControl, and the picked dates are in place before IDOK is returned.
    CModalScript script({[](CDialog& dialog) {
                             dialog.ClickControl(CEmploymentPeriodDlg::StartCalendarId);
                             return int(qmt_platform::IDOK);
                         },
                         [&opened](CDialog& popup) {
                             opened = true;
                             EXPECT_NE(qobject_cast<CVM6CalendarDlg*>(&popup), nullptr)
                                 << "the application's calendar with the user's week";
                             CCalendarCtrl* calendar = static_cast<CCalendarDlg&>(popup).Calendar();
                             // Without a calendar the popup is left with Cancel, so the run ends
                             // and the checks after DoModal report the failure.
                             if (calendar == nullptr)
                                 return int(qmt_platform::IDCANCEL);
                             // Ctrl+W is sent to the calendar itself. The popup's own end code is
                             // returned, so the test succeeds only when the key both picks the
                             // week and closes the popup.
                             QKeyEvent week(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier);
                             QApplication::sendEvent(calendar, &week);
                             return popup.GetEndCode();
                         }});
    CEmploymentPeriodDlg dialog(true, DateRangeEdit::ForNewItem(may15));
    ASSERT_EQ(dialog.DoModal(), qmt_platform::IDOK);
    EXPECT_TRUE(opened);
    // The week of 15 May from the user's first day of the week, both sides dated.
    const DayNumber start = dialog.m_range.ItemStart();
    const DayNumber end = dialog.m_range.ItemEnd();
    EXPECT_TRUE(start <= may15 && may15 <= end) << start << " " << end;
    // The first day of the week is a user setting and is left open here. 15 May 2024 is a
    // Wednesday, so a week from Monday runs 13 to 19 May and one from Sunday 12 to 18 May; both
    // contain the day and end six days after the start.
    EXPECT_EQ(end, start + 6);
}

TEST_F(EmployeeDlgTest, ModesSetUpNamesAndChildItems)
{
    {
        // The last two arguments choose the mode. An employee with true opens a copy, an employee
        // with false edits it, no employee with true starts a new one, and a final true makes the
        // dialog read-only. A copy's last name gets the text of resource 3040 appended.
        CEmployeeDlg copy(Services(), Employee(1), true, false);
        EXPECT_TRUE(copy.m_lastName == u"Abel" + qmt_platform::ResString(3040));
        EXPECT_TRUE(copy.m_personnelNumber == u"17") << "a copy keeps the number";
        auto* periods = dynamic_cast<CEmployeeChildEmploymentPeriodsDlg*>(copy.Page(PageEmploymentPeriods));
        ASSERT_NE(periods, nullptr);
        // Nothing counts as loaded in a copy, while both of Abel's periods are in the working list
        // with id -1. Comparing the two lists on save then yields creations for the new employee
        // and leaves Abel's own periods 40 and 41 alone.
        EXPECT_TRUE(periods->Periods().Loaded().empty());
        ASSERT_EQ(periods->Periods().Working().size(), 2u);
        for (qmt_data::IEmploymentPeriod* period : periods->Periods().Working())
            EXPECT_EQ(period->GetID(), -1);
        auto* memberships = dynamic_cast<CEmployeeChildMembershipsDlg*>(copy.Page(PageMemberships));
        // The memberships page follows the same rule: no employee is loaded behind it, and Abel's
        // membership 30 appears as a working item without an id of its own.
        EXPECT_EQ(memberships->LoadedEmployee(), nullptr);
        ASSERT_EQ(memberships->Memberships().Working().size(), 1u);
        EXPECT_EQ(memberships->Memberships().Working()[0]->GetID(), -1);
        EXPECT_EQ(copy.ScratchEmployee()->GetID(), -1);
    }
    {
        CEmployeeDlg edit(Services(), Employee(1), false, false);
        auto* periods = dynamic_cast<CEmployeeChildEmploymentPeriodsDlg*>(edit.Page(PageEmploymentPeriods));
        EXPECT_EQ(periods->Periods().Working().size(), 2u) << "no automatic period when editing";
        // The scratch employee keeps the id 1 when editing, which makes the save an update. In the
        // copy above it is -1, the mark of an employee that has no id yet.
        EXPECT_EQ(edit.ScratchEmployee()->GetID(), 1);
    }
    for (bool automatic : {true, false}) {
        // The automatic period depends on this setting and on the employee being new. Both values
        // are tried because the setting alone decides between one period and none here.
        settings.SetBool("EmployeeChildEmploymentPeriodsDlgAutoCreateEmploymentPeriod", automatic);
        CEmployeeDlg fresh(Services(), nullptr, true, false);
        auto* periods = dynamic_cast<CEmployeeChildEmploymentPeriodsDlg*>(fresh.Page(PageEmploymentPeriods));
        ASSERT_EQ(periods->Periods().Working().size(), automatic ? 1u : 0u);
        if (automatic) {
            // With neither a start nor an end the automatic period covers whatever day the test
            // runs on, so it has to be the current one.
            EXPECT_EQ(periods->GetCurrentPeriod(), periods->Periods().Working()[0]) << "open on both sides";
        }
    }
}

TEST_F(EmployeeDlgTest, ScriptedEditPostsTheEmployeeAndOnlyWhatChanged)
{
    CModalScript script({[&](CDialog& dialog) {
        auto& employee = static_cast<CEmployeeDlg&>(dialog);
        dialog.Control<QLineEdit>(CEmployeeDlg::FirstNameId)->setText("Ada Maria");
        // The value edits have consecutive ids, so the first id plus 2 is the third edit, which is
        // posted as custom_field_value_2.
        dialog.Control<QLineEdit>(CEmployeeDlg::FirstValueId + 2)->setText("blue");
        auto* periods =
            dynamic_cast<CEmployeeChildEmploymentPeriodsDlg*>(employee.Page(PageEmploymentPeriods));
        // Abel's first working period is the closed one of 2020 with id 40. Deleting it takes it
        // out of the working list, and the post names it by id under "d".
        periods->SelectItem(periods->Periods().Working()[0]);
        periods->OnDelete();
        // Early on Monday from "not allowed" to "not preferred".
        auto* restrictions =
            dynamic_cast<CEmployeeChildShiftTypeRestrictionsDlg*>(employee.Page(PageShiftTypeRestrictions));
        // The combo box sets the value that the next grid selection will apply. Index 1 becomes
        // restriction 1 in the post, where the stored value was 2, so the existing item 50 is
        // updated rather than replaced.
        restrictions->Control<QComboBox>(CEmployeeChildShiftTypeRestrictionsDlg::ValueId)->setCurrentIndex(1);
        CGridCtrl* grid = restrictions->Grid();
        // Sets the grid's state as a mouse drag over a single cell would leave it: row 0 is Early,
        // the one shift type loaded, and the column is found from the day. Releasing the button
        // then completes the selection and applies the value. Anchor and current column have to be
        // equal, or more than one weekday would change.
        grid->m_selecting = true;
        grid->m_selectionRow = 0;
        grid->m_anchorColumn = grid->m_currentColumn = restrictions->Rules().Grid().ColumnOfDay(0);
        grid->OnLButtonUp();
        dialog.ClickControl(qmt_platform::IDOK);
        return dialog.GetEndCode();
    }});
    CEmployeeDlg dialog(Services(), Employee(1), false, false);
    EXPECT_EQ(dialog.DoModal(), qmt_platform::IDOK);
    // The employee and its child items go out together in one document, so the service takes or
    // refuses the whole edit. Period 41 and membership 30 were not touched and must not appear in
    // it.
    ASSERT_EQ(rest.posts.size(), 1u);
    // Every stored field of the employee, the two changed among them, and of
    // the child items only the removed period and the changed restriction.
    EXPECT_EQ(
        LastPost(),
        "{\"employee\":{\"u\":[{\"alias\":\"AA\",\"birthday\":null,\"bold_text\":false,\"color_name_bk\":"
        "\"FFFFFF\","
        "\"color_name_fg\":\"000000\",\"color_schedule_bk\":\"FFFFFF\",\"color_schedule_fg\":\"000000\","
        "\"custom_field_name_0\":\"\",\"custom_field_name_1\":\"\",\"custom_field_name_2\":\"\","
        "\"custom_field_name_3\":\"\",\"custom_field_name_4\":\"\",\"custom_field_name_5\":\"\","
        "\"custom_field_name_6\":\"\",\"custom_field_name_7\":\"\",\"custom_field_value_0\":\"\","
        "\"custom_field_value_1\":\"\",\"custom_field_value_2\":\"blue\",\"custom_field_value_3\":\"\","
        "\"custom_field_value_4\":\"\",\"custom_field_value_5\":\"\",\"custom_field_value_6\":\"\","
        "\"custom_field_value_7\":\"\",\"email\":\"\",\"firstname\":\"Ada Maria\",\"function\":\"\",\"id\":1,"
        "\"lastname\":\"Abel\",\"note\":\"first line\\nsecond "
        "line\",\"personnel_number\":\"17\",\"phone_0\":\"\","
        "\"phone_1\":\"\",\"position\":3,\"salutation\":\"\",\"sex\":0,\"street\":\"\",\"town\":\"\",\"zip\":"
        "\"\"}]},"
        "\"employment_period\":{\"d\":[40]},"
        "\"shift_type_restriction\":{\"u\":[{\"employee_id\":1,\"id\":50,\"restriction\":1,\"shift_type_id\":1,"
        "\"weekday\":0}]}}");
    EXPECT_TRUE(messages.boxes.empty());
    // The description sent along with the changes is the text of resource 8251.
    EXPECT_TRUE(rest.posts.back().description == qmt_platform::ResString(8251));
}

// One dialog goes through four saves, because what is tested is its memory between them: the
// question about the missing number is confirmed once and must not return while the dialog stays
// open.
TEST_F(EmployeeDlgTest, RefusalsKeepTheInputAndAConfirmedWarningStaysOff)
{
    settings.SetBool("EmployeeDlgNoPersonnelNumberWarning", true);
    struct Step
    {
        int result;
        int endCode;
        std::vector<int> boxes;
    };
    // The number is cleared; the first OK asks, the later ones no more.
    const Step steps[] = {{7, 0, {8273}}, {4, 0, {27045}}, {12, 0, {27046}}, {2, 1002, {}}};
    CModalScript script({[&](CDialog& dialog) {
        dialog.Control<QLineEdit>(CEmployeeDlg::PersonnelNumberId)->setText("");
        for (const Step& step : steps) {
            // Boxes are cleared per step so that the comparison sees what this one click raised,
            // not the sum of the earlier ones.
            messages.boxes.clear();
            rest.result = step.result;
            dialog.ClickControl(qmt_platform::IDOK);
            EXPECT_EQ(messages.Ids(), step.boxes) << step.result;
            EXPECT_EQ(dialog.GetEndCode(), step.endCode) << step.result;
            EXPECT_EQ(dialog.Control<QLineEdit>(CEmployeeDlg::PersonnelNumberId)->text(), "") << "input kept";
        }
        return dialog.GetEndCode();
    }});
    CEmployeeDlg dialog(Services(), Employee(1), false, false);
    EXPECT_EQ(dialog.DoModal(), 1002);
    // All four attempts reached the client, also the first one, which shows that confirming the
    // question went on to the save.
    EXPECT_EQ(rest.posts.size(), 4u);
    // No save was accepted, so no id could be taken from a log and the value stays at -1.
    EXPECT_EQ(dialog.GetNewEmployeeID(), -1);
}

// A period added from today beside Abel's open one from 2021 overlaps it:
// "EmployeeDlgOverlappingEmploymentPeriodsWarning" asks 8271 before saving,
// where No and Enter save nothing.
TEST_F(EmployeeDlgTest, OverlappingPeriodsAreAskedAboutAsTheSettingSays)
{
    const struct
    {
        bool warn;
        int answer;
        std::vector<int> asked;
        int endCode;
    } cases[] = {
        {true, qmt_platform::IDNO, {8271}, 0},
        {true, qmt_platform::kPressEnter, {8271}, 0},
        {true, qmt_platform::IDYES, {8271}, qmt_platform::IDOK},
        {false, qmt_platform::IDNO, {}, qmt_platform::IDOK},
    };
    for (const auto& c : cases) {
        settings.SetBool("EmployeeDlgOverlappingEmploymentPeriodsWarning", c.warn);
        messages.boxes.clear();
        messages.answer = c.answer;
        // The client is shared by the four cases, so the posts of the previous one have to go
        // before the count at the end means anything.
        rest.posts.clear();
        CModalScript script({[&](CDialog& dialog) {
                                 auto& employee = static_cast<CEmployeeDlg&>(dialog);
                                 auto* periods = dynamic_cast<CEmployeeChildEmploymentPeriodsDlg*>(
                                     employee.Page(PageEmploymentPeriods));
                                 // Opens the period dialog for a new item, which the second step
                                 // accepts with its defaults. The new period lies beside period
                                 // 41, open since 2021, so the two overlap from today on.
                                 periods->EditPeriod(nullptr, true);
                                 EXPECT_TRUE(periods->HasOverlappingPeriods());
                                 // Leaves the periods page before OK, so that finding it shown
                                 // afterwards proves that the question switched to it.
                                 employee.ShowPage(PageNote);
                                 dialog.ClickControl(qmt_platform::IDOK);
                                 if (!c.asked.empty())
                                     EXPECT_EQ(employee.ShownPage(), PageEmploymentPeriods) << "the page asked about";
                                 const int end = dialog.GetEndCode();
                                 // End code 0 means that OK left the dialog open. The step then
                                 // returns Cancel to end the modal run, which is why the check
                                 // after DoModal expects IDCANCEL for those cases.
                                 return end != 0 ? end : int(qmt_platform::IDCANCEL);
                             },
                             [&](CDialog& period) {
                                 period.ClickControl(qmt_platform::IDOK); // from today, open end
                                 return period.GetEndCode();
                             }});
        CEmployeeDlg dialog(Services(), Employee(1), false, false);
        EXPECT_EQ(dialog.DoModal(), c.endCode != 0 ? c.endCode : int(qmt_platform::IDCANCEL)) << c.answer;
        EXPECT_EQ(messages.Ids(), c.asked) << c.warn << ' ' << c.answer;
        EXPECT_EQ(rest.posts.size(), c.endCode == qmt_platform::IDOK ? 1u : 0u) << c.warn << ' ' << c.answer;
    }
}

TEST_F(EmployeeDlgTest, NewEmployeeGetsItsIdFromTheLogAndTheNextPosition)
{
    // Connecting the client to the data makes the post succeed as it would with the service: the
    // answer creates employee 9 in the data, and the dialog finds its id in the returned log.
    rest.applyTo = &data;
    rest.answer =
        uR"({"employee": {"cu": [{"id": 9, "lastname": "Cole", "position": 8, "user_request": 1}]}})";
    settings.SetBool("EmployeeDlgCheckDuplicatePersonnelNumber", true);
    CModalScript script({[&](CDialog& dialog) {
        dialog.Control<QLineEdit>(CEmployeeDlg::LastNameId)->setText("Cole");
        dialog.Control<QLineEdit>(CEmployeeDlg::PersonnelNumberId)->setText("18");
        // The number 18 already belongs to Berg, so the duplicate question comes up, and Yes lets
        // the save go on.
        messages.answer = qmt_platform::IDYES;
        dialog.ClickControl(qmt_platform::IDOK);
        return dialog.GetEndCode();
    }});
    CEmployeeDlg dialog(Services(), nullptr, true, false);
    EXPECT_EQ(dialog.DoModal(), qmt_platform::IDOK);
    EXPECT_EQ(messages.Ids(), std::vector<int>{8270}) << "the number 18 is Berg's";
    EXPECT_EQ(dialog.GetNewEmployeeID(), 9) << LastPost();
    // The dialog works out the position itself before posting: the largest stored one is Berg's 7,
    // so the new employee gets 8. This is read from the post, not from the answer, which happens
    // to carry the same number.
    EXPECT_NE(LastPost().find("\"position\":8"), std::string::npos) << LastPost();
    // The automatic period is created in the same document as its employee. Since that employee
    // has no id yet, the period refers to it as -1, and both dates are null for a period open on
    // both sides.
    EXPECT_NE(LastPost().find("\"employment_period\":{\"c\":[{\"description\":\"\",\"employee_id\":-1,"
                              "\"end\":null,\"start\":null"),
              std::string::npos)
        << LastPost();
}

TEST_F(EmployeeDlgTest, LongNoteIsPostedWhole)
{
    const std::u16string note(1200, u'n');
    // The note is written to the stored employee before the dialog is built, since the page takes
    // its text from there. OK is then pressed without touching the page.
    Employee(2)->SetNote(note.c_str());
    CModalScript script({[&](CDialog& dialog) {
        auto& employee = static_cast<CEmployeeDlg&>(dialog);
        auto* page = dynamic_cast<CEmployeeChildNoteDlg*>(employee.Page(PageNote));
        // Checked before the save as well, so a failure tells whether the text was cut on loading
        // into the edit or on reading it back.
        EXPECT_EQ(page->Control<QPlainTextEdit>(CEmployeeChildNoteDlg::NoteId)->toPlainText().size(), 1200);
        dialog.ClickControl(qmt_platform::IDOK);
        return dialog.GetEndCode();
    }});
    CEmployeeDlg dialog(Services(), Employee(2), false, false);
    EXPECT_EQ(dialog.DoModal(), qmt_platform::IDOK);
    EXPECT_NE(LastPost().find("\"note\":\"" + std::string(1200, 'n') + "\""), std::string::npos);
}

// A note typed on its page is what the employee is posted with, its lines
// kept apart.
TEST_F(EmployeeDlgTest, ANoteTypedOnItsPageIsPosted)
{
    Employee(2)->SetNote(u"old");
    CModalScript script({[&](CDialog& dialog) {
        auto& employee = static_cast<CEmployeeDlg&>(dialog);
        employee.ShowPage(PageNote);
        // The control is reached through PageWindow(), the dialog that hosts the page's controls,
        // and not through the outer dialog.
        employee.Page(PageNote)->PageWindow()->Control<QPlainTextEdit>(CEmployeeChildNoteDlg::NoteId)->setPlainText(
            "Keys on Fridays\nNo nights");
        dialog.ClickControl(qmt_platform::IDOK);
        return dialog.GetEndCode();
    }});
    CEmployeeDlg dialog(Services(), Employee(2), false, false);
    EXPECT_EQ(dialog.DoModal(), qmt_platform::IDOK);
    // The raw string holds a backslash followed by n, which is how JSON writes the line break
    // typed above. A real line break in the post would not match.
    EXPECT_NE(LastPost().find(R"("note":"Keys on Fridays\nNo nights")"), std::string::npos) << LastPost();
}

// Contact texts stored longer than the page's limits (an import takes them
// as they come) are posted whole when the user saves something else.
TEST_F(EmployeeDlgTest, LongContactTextsArePostedWhole)
{
    // Both lengths are above what the contact page lets a user type: 150 against 100 for the
    // street and 40 against 30 for the zip. Only the first name is edited, so the long texts pass
    // through the page unchanged.
    const std::u16string street(150, u's');
    const std::u16string zip(40, u'9');
    Employee(2)->SetStreet(street.c_str());
    Employee(2)->SetZip(zip.c_str());
    CModalScript script({[&](CDialog& dialog) {
        dialog.Control<QLineEdit>(CEmployeeDlg::FirstNameId)->setText("Bob");
        dialog.ClickControl(qmt_platform::IDOK);
        return dialog.GetEndCode();
    }});
    CEmployeeDlg dialog(Services(), Employee(2), false, false);
    EXPECT_EQ(dialog.DoModal(), qmt_platform::IDOK);
    EXPECT_NE(LastPost().find("\"street\":\"" + std::string(150, 's') + "\""), std::string::npos) << LastPost();
    EXPECT_NE(LastPost().find("\"zip\":\"" + std::string(40, '9') + "\""), std::string::npos) << LastPost();
}

// The colour buttons show the employee's colours, each on its own button
// (of the schedule pair the higher id, 1083, is the text colour), and post
// what they hold.
TEST_F(EmployeeDlgTest, TheColourButtonsShowAndPostTheirOwnColours)
{
    // Four different values are used so that two swapped buttons cannot pass unnoticed, which
    // equal or default colours would allow.
    Employee(1)->SetColorNameFg(0x000011);
    Employee(1)->SetColorNameBk(0x000022);
    Employee(1)->SetColorScheduleFg(0x000033);
    Employee(1)->SetColorScheduleBk(0x000044);
    CModalScript script({[&](CDialog& dialog) {
        CDialog* page = static_cast<CEmployeeDlg&>(dialog).Page(PageColours)->PageWindow();
        const auto button = [page](int id) { return page->Control<CColorPickerButton>(id); };
        const std::pair<int, std::uint32_t> shown[] = {{CEmployeeChildColorsDlg::NameTextId, 0x000011},
                                                       {CEmployeeChildColorsDlg::NameBackgroundId, 0x000022},
                                                       {CEmployeeChildColorsDlg::ScheduleTextId, 0x000033},
                                                       {CEmployeeChildColorsDlg::ScheduleBackgroundId, 0x000044}};
        // A missing button is reported and then skipped, so one absent control does not crash the
        // rest of the checks.
        for (const auto& [id, colour] : shown) {
            EXPECT_NE(button(id), nullptr) << id;
            if (button(id) != nullptr)
                EXPECT_EQ(button(id)->m_color, colour) << id;
        }
        EXPECT_EQ(CEmployeeChildColorsDlg::ScheduleTextId, 1083);
        // Only the schedule text colour is changed. The schedule background keeps its loaded value
        // and shows in the same post that the neighbouring button was not affected.
        if (button(CEmployeeChildColorsDlg::ScheduleTextId) != nullptr)
            button(CEmployeeChildColorsDlg::ScheduleTextId)->m_color = 0x0000FF;
        dialog.ClickControl(qmt_platform::IDOK);
        return dialog.GetEndCode();
    }});
    CEmployeeDlg dialog(Services(), Employee(1), false, false);
    EXPECT_EQ(dialog.DoModal(), qmt_platform::IDOK);
    // A colour is stored with red in the lowest byte but posted in the order red, green, blue. So
    // 0x000044 is written as 440000 and 0x0000FF as FF0000.
    EXPECT_NE(LastPost().find(R"("color_schedule_bk":"440000","color_schedule_fg":"FF0000")"), std::string::npos)
        << LastPost();
}

// The e-mail button: hidden when the settings say so; with the check on,
// usable only for an address with "@" (that character alone will do), with
// the check off always.
TEST_F(EmployeeDlgTest, TheEmailButtonFollowsTheAddressAndTheSettings)
{
    const struct
    {
        bool check;
        bool hide;
        const char* address;
        bool enabled;
    } cases[] = {
        {true, false, "", false},    {true, false, "ada.example.org", false}, {true, false, "@", true},
        {true, false, "ada@example.org", true}, {false, false, "", true},    {false, false, "ada", true},
        {true, true, "ada@example.org", true},
    };
    for (const auto& c : cases) {
        settings.SetBool("EmployeeDlgCheckEmail", c.check);
        settings.SetBool("EmployeeDlgHideEmailButton", c.hide);
        Employee(1)->SetEmail(u"");
        CModalScript script({[&](CDialog& dialog) {
            auto& employee = static_cast<CEmployeeDlg&>(dialog);
            // isVisible() is true only when the parents are shown too, so the dialog has to be
            // shown and the contact page brought up before the button's visibility can be tested.
            dialog.show();
            employee.ShowPage(PageContact);
            CDialog* page = employee.Page(PageContact)->PageWindow();
            auto* edit = page->Control<QLineEdit>(CEmployeeChildContactDlg::EmailId);
            edit->setText(QString::fromUtf8(c.address));
            // The change command is sent explicitly. In the cases with an empty address the text
            // does not change, so Qt emits no signal for it, and the button's state would
            // otherwise not be worked out again with the case's settings.
            page->RouteCommand(CEmployeeChildContactDlg::EmailId, EN_CHANGE);
            QWidget* button = page->GetDlgItem(CEmployeeChildContactDlg::EmailButtonId);
            EXPECT_EQ(button->isEnabled(), c.enabled) << c.address << ' ' << c.check;
            EXPECT_EQ(button->isVisible(), !c.hide) << c.address << ' ' << c.hide;
            // Leaves by Cancel, since the test is about the button and nothing has to be saved.
            return int(qmt_platform::IDCANCEL);
        }});
        CEmployeeDlg dialog(Services(), Employee(1), false, false);
        dialog.DoModal();
    }
}

// Typing in the contact page's fields stops at each one's limit (a text
// loaded longer stays whole, which the dialog helpers' own tests hold).
TEST_F(EmployeeDlgTest, TheContactFieldsStopAtTheirLimits)
{
    const struct
    {
        int control;
        int limit;
    } cases[] = {
        {CEmployeeChildContactDlg::StreetId, 100}, {CEmployeeChildContactDlg::ZipId, 30},
        {CEmployeeChildContactDlg::TownId, 100},   {CEmployeeChildContactDlg::Phone0Id, 100},
        {CEmployeeChildContactDlg::Phone1Id, 100}, {CEmployeeChildContactDlg::EmailId, 100},
    };
    CModalScript script({[&](CDialog& dialog) {
        auto& employee = static_cast<CEmployeeDlg&>(dialog);
        employee.ShowPage(PageContact);
        CDialog* page = employee.Page(PageContact)->PageWindow();
        for (const auto& c : cases) {
            auto* edit = page->Control<QLineEdit>(c.control);
            // A missing control gives -1, which matches none of the limits, so it fails with its
            // id in the message instead of being dereferenced.
            EXPECT_EQ(edit != nullptr ? edit->maxLength() : -1, c.limit) << "control " << c.control;
        }
        return int(qmt_platform::IDCANCEL);
    }});
    CEmployeeDlg dialog(Services(), Employee(1), false, false);
    dialog.DoModal();
}

// A page chosen in the list of pages is the one shown.
TEST_F(EmployeeDlgTest, APageChosenInTheListIsShown)
{
    std::vector<int> shown;
    // Rows and shown pages are collected outside the step and compared after the run. The ASSERT_
    // macros need a function returning void, so they cannot be used inside a step, which returns
    // the end code.
    int rows = 0;
    CModalScript script({[&](CDialog& dialog) {
        auto& employee = static_cast<CEmployeeDlg&>(dialog);
        auto* list = dialog.Control<QListWidget>(CEmployeeDlg::PageListId);
        rows = list != nullptr ? list->count() : 0;
        // Walks from the last row to the first. Row and page number are expected to agree, so the
        // list of expected pages further down is built in the same descending order.
        for (int row = rows - 1; row >= 0; --row) {
            list->setCurrentRow(row);
            shown.push_back(employee.ShownPage());
            IEmployeePage* page = employee.Page(employee.ShownPage());
            // The dialog has not been shown explicitly in this step, so isVisibleTo() asks whether
            // the page would be visible once the dialog is. isVisible() would depend on the
            // dialog's own state.
            EXPECT_TRUE(page != nullptr && page->PageWindow()->isVisibleTo(&dialog)) << "row " << row;
        }
        return int(qmt_platform::IDCANCEL);
    }});
    CEmployeeDlg dialog(Services(), Employee(1), false, false);
    dialog.DoModal();
    ASSERT_EQ(rows, kEmployeePageCount);
    std::vector<int> expected;
    for (int page = kEmployeePageCount - 1; page >= 0; --page)
        expected.push_back(page);
    // Comparing the whole sequence catches a row that opens the wrong page as well as one that
    // leaves the previous page in place.
    EXPECT_EQ(shown, expected);
}

// Escape on a page (in the note's edit, in a line edit of the contact page)
// cancels the employee dialog; the page stays where it is.
TEST_F(EmployeeDlgTest, EscapeOnAPageCancelsTheDialog)
{
    const struct
    {
        int page;
        int control;
    } cases[] = {{PageNote, CEmployeeChildNoteDlg::NoteId}, {PageContact, CEmployeeChildContactDlg::StreetId}};
    for (const auto& c : cases) {
        bool pageShown = false;
        CModalScript script({[&](CDialog& dialog) {
            auto& employee = static_cast<CEmployeeDlg&>(dialog);
            dialog.show();
            employee.ShowPage(c.page);
            CDialog* page = employee.Page(c.page)->PageWindow();
            QWidget* control = page->GetDlgItem(c.control);
            control->setFocus();
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // The key goes to the control on the page, not to the dialog, so it has to find its
            // way up from the page to the employee dialog. If the page took Escape for itself, the
            // dialog's end code would not be Cancel.
            QApplication::sendEvent(control, &escape);
            // Read right after the key, while the dialog still exists. A page that had closed
            // itself on Escape would be hidden here.
            pageShown = page->isVisibleTo(&dialog);
            return dialog.GetEndCode();
        }});
        CEmployeeDlg dialog(Services(), Employee(1), false, false);
        EXPECT_EQ(dialog.DoModal(), qmt_platform::IDCANCEL) << c.page;
        EXPECT_TRUE(pageShown) << c.page;
        EXPECT_TRUE(rest.posts.empty());
    }
}

// Read-only mode is the fourth constructor argument. It has to hold in two places: the controls
// that change something are disabled, and the OK command itself must not save.
TEST_F(EmployeeDlgTest, ReadOnlyDialogPostsNothing)
{
    CModalScript script({[&](CDialog& dialog) {
        EXPECT_FALSE(Enabled(dialog, qmt_platform::IDOK));
        EXPECT_FALSE(Enabled(dialog, CEmployeeDlg::PeriodButtonId));
        EXPECT_EQ(dialog.windowTitle(), qmt_platform::LoadResString(8202));
        // The OK button is disabled, so a click would prove nothing. Routing the command directly
        // reaches the handler the way a key or a program call could.
        dialog.RouteCommand(qmt_platform::IDOK, BN_CLICKED);
        organisation_test::SaveScreenshot(dialog, "EmployeeDlg-readonly");
        // If the command had ended the dialog with OK, that code would be returned and the check
        // after DoModal would fail. Cancel is put in only when the dialog is still open.
        return dialog.GetEndCode() != 0 ? dialog.GetEndCode() : int(qmt_platform::IDCANCEL);
    }});
    CEmployeeDlg dialog(Services(), Employee(1), false, true);
    EXPECT_EQ(dialog.DoModal(), qmt_platform::IDCANCEL);
    EXPECT_TRUE(rest.posts.empty());
}

// Abel is a member of Night team alone, so its branch remains up to the root: All, Ward, Night
// team. Day team is a child of All as well but lies on no path to a membership, which leaves All
// with one child.
TEST_F(EmployeeDlgTest, MembershipTreeIsCutToTheMemberGroupsAndTheirAncestors)
{
    CModalScript script({[&](CDialog& dialog) {
        auto& employee = static_cast<CEmployeeDlg&>(dialog);
        auto* page = dynamic_cast<CEmployeeChildMembershipsDlg*>(employee.Page(PageMemberships));
        auto* tree = page->Control<QTreeWidget>(CEmployeeChildMembershipsDlg::TreeId);
        EXPECT_EQ(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* root = tree->topLevelItem(0);
        EXPECT_EQ(root->text(0), "All");
        EXPECT_EQ(root->childCount(), 1) << "Day team has no member here";
        EXPECT_EQ(root->child(0)->text(0), "Ward");
        EXPECT_EQ(root->child(0)->child(0)->text(0), "Night team");
        organisation_test::SaveScreenshot(dialog, "EmployeeDlg-memberships");
        return int(qmt_platform::IDCANCEL);
    }});
    CEmployeeDlg dialog(Services(), Employee(1), false, false);
    dialog.DoModal();
}


// A new employee starts with the configured salutation, function, custom
// field names and values and colours; an edited one with its own (the
// defaults do not reach it).
TEST_F(EmployeeDlgTest, ANewEmployeeStartsWithTheConfiguredDefaults)
{
    settings.SetString("EmployeeDlgDefaultSalutation", u"Dr.");
    settings.SetString("EmployeeDlgDefaultFunction", u"Nurse");
    for (int i = 0; i < kCustomFieldCount; ++i) {
        const std::string digit = std::to_string(i);
        // The setting names are narrow strings and their values UTF-16. Building the wide string
        // from the iterators widens each character, which is sufficient for decimal digits.
        const std::u16string wide(digit.begin(), digit.end());
        // The digit is part of both name and value, so a default that lands in the wrong field
        // shows up as a mismatch at that index.
        settings.SetString(("EmployeeDlgDefaultCustomFieldName" + digit).c_str(), (u"Field " + wide).c_str());
        settings.SetString(("EmployeeDlgDefaultCustomFieldValue" + digit).c_str(), (u"Value " + wide).c_str());
    }
    settings.SetColor("EmployeeDlgDefaultNameFgColor", 0x0000FF);
    settings.SetColor("EmployeeDlgDefaultNameBkColor", 0x00FF00);
    settings.SetColor("EmployeeDlgDefaultScheduleFgColor", 0xFF0000);
    settings.SetColor("EmployeeDlgDefaultScheduleBkColor", 0x123456);
    settings.SetBool("EmployeeDlgDefaultBoldText", true);
    // The same settings are in force for both runs, so a difference between them comes from the
    // mode alone. Abel has no salutation, function or custom fields stored, and the edited dialog
    // must show them empty.
    for (bool fresh : {true, false}) {
        CEmployeeDlg dialog(Services(), fresh ? nullptr : Employee(1), fresh, false);
        EXPECT_EQ(dialog.m_salutation, fresh ? u"Dr." : u"") << fresh;
        EXPECT_EQ(dialog.m_function, fresh ? u"Nurse" : u"") << fresh;
        for (int i = 0; i < kCustomFieldCount; ++i) {
            const std::string digit = std::to_string(i);
            const std::u16string wide(digit.begin(), digit.end());
            EXPECT_EQ(dialog.m_customNames[static_cast<std::size_t>(i)], fresh ? u"Field " + wide : u"") << i;
            EXPECT_EQ(dialog.m_customValues[static_cast<std::size_t>(i)], fresh ? u"Value " + wide : u"") << i;
        }
        auto* colours = dynamic_cast<CEmployeeChildColorsDlg*>(dialog.Page(PageColours));
        ASSERT_NE(colours, nullptr);
        // The four colours differ from each other and from the values of an employee without
        // stored colours, which are black text on white background. Each assertion thus tells a
        // default from the employee's own value and from a neighbour's default.
        EXPECT_EQ(colours->m_nameText, fresh ? 0x0000FFu : 0u) << fresh;
        EXPECT_EQ(colours->m_nameBackground, fresh ? 0x00FF00u : 0xFFFFFFu) << fresh;
        EXPECT_EQ(colours->m_scheduleText, fresh ? 0xFF0000u : 0u) << fresh;
        EXPECT_EQ(colours->m_scheduleBackground, fresh ? 0x123456u : 0xFFFFFFu) << fresh;
        EXPECT_EQ(colours->m_bold, fresh) << fresh;
    }
}

// The page shown first is the one of the last close, held to the list; the
// page shown at the close is stored unless remembering is switched off.
TEST_F(EmployeeDlgTest, TheLastPageOpensAgainWithinTheList)
{
    struct Case
    {
        int stored;
        bool remember;
        int shown;
        int storedAfter; // the key after the dialog closed on the page shown
    };
    // Out of range values are moved to the nearest end of the list: -5 opens the memberships page,
    // the first, and 42 the note page, the last. The page actually shown is then stored, so the
    // key is corrected on closing. In the last case the stored page still opens, as switching
    // remembering off stops the writing and not the reading.
    const Case cases[] = {
        {-5, true, PageMemberships, PageMemberships},
        {42, true, PageNote, PageNote},
        {3, true, 3, 3},
        {PageContact, false, PageContact, PageContact}, // nothing stored: the key keeps its value
    };
    for (const Case& c : cases) {
        settings.SetInt("EmployeeDlgLastChildWindow", c.stored);
        settings.SetBool("EmployeeDlgRememberLastChildWindow", c.remember);
        int shown = -1;
        CModalScript script({[&](CDialog& dialog) {
            shown = static_cast<CEmployeeDlg&>(dialog).ShownPage();
            // The dialog is closed with Cancel, so the page has to be remembered without a save.
            dialog.ClickControl(qmt_platform::IDCANCEL);
            return dialog.GetEndCode();
        }});
        {
            CEmployeeDlg dialog(Services(), Employee(1), false, false);
            dialog.DoModal();
        }
        EXPECT_EQ(shown, c.shown) << c.stored;
        // The fallback -99 is none of the expected pages, so a key that is missing or not readable
        // as a number fails the check.
        EXPECT_EQ(settings.GetSetting("EmployeeDlgLastChildWindow", false)->GetInt(-99), c.storedAfter) << c.stored;
    }
}

// One dialog run on a schedule of its own (kDialogStaff, an administrator until a
// test says otherwise); the client goes before the data it applied to.
struct CSaveRun
{
    // The handler keeps the address of the data member, so a run has to stay where it was
    // constructed and must not be copied. As in the fixture above, it is registered before Load so
    // that the first document already sets the user.
    CSaveRun()
    {
        data.SetLoadedHandler(&CSaveRun::Administrator, &data);
        loaded = data.Load(kDialogStaff, false, nullptr, nullptr);
    }
    static void Administrator(void* context)
    {
        static_cast<qmt_data::CData*>(context)->SetCurrentUser(1, true, qmt_data::RightsFull);
    }
    EmployeeDlgServices Services()
    {
        return {{&rest, &settings, &data}, [this] { ++undoCleared; }};
    }
    qmt_data::IEmployee* Employee(int id) { return data.GetEmployees()->GetByID(id); }

    qmt_data::CData data;
    CAnsweringRest rest;
    CFakeSettings settings;
    int undoCleared = 0;
    // Tells whether the document loaded. The constructor cannot use the ASSERT_ macros, so it
    // leaves the result here for the tests to check first.
    bool loaded = false;
};

// The current user becomes collaborator 7 with restricted rights (the
// delete right as given), as the client sets the user after every document;
// `accesses` adds "group_access" and "employee_access" members; employees 1
// and 2 are writable through the restricted-access list.
void BecomeRestricted(qmt_data::CData& data, bool mayDeleteEmployees, const std::u16string& accesses)
{
    // Replaces the handler that makes the user an administrator. This has to come before the first
    // Apply: the switch to collaborator 7 happens when the handler runs for that document.
    data.SetLoadedHandler(
        [](void* context) {
            static_cast<qmt_data::CData*>(context)->SetCurrentUser(7, false, qmt_data::RightsRestricted);
        },
        &data);
    // The text in accesses is pasted in behind the "user_specification" member, so it has to start
    // with a comma, or be empty when there are no accesses to add.
    const std::u16string users = uR"({"user_specification": {"cu": [{"id": 90, "collaborator_id": 7,
        "rights": "restricted", "update_employee_master_data": true, "delete_employees": )" +
                                 std::u16string(mayDeleteEmployees ? u"true" : u"false") + u"}]}" + accesses + u"}";
    // The users and accesses are applied first, then the list of writable employees. Each returned
    // log belongs to this loop and is released after the check.
    for (const std::u16string& document :
         {users, std::u16string(uR"({"restricted_access": [{"id": 1, "permissions": "read-and-write"},
                                     {"id": 2, "permissions": "read-and-write"}]})")}) {
        qmt_data::ITransactionLog* log = data.Apply(document.c_str(), false, nullptr, nullptr);
        ASSERT_NE(log, nullptr) << masterdata_test::Narrow(data.GetLastErrorMessage());
        log->Release();
    }
    // Guards the tests built on this: if the user were still unrestricted, the cases that expect
    // no question would pass for the wrong reason.
    ASSERT_TRUE(data.IsCurrentUserRestricted());
}

// A restricted user who would lose sight of the employee is asked first
// (8272, on the memberships page; No keeps the dialog open and posts
// nothing), unless a direct access to the employee or an access to one of
// its groups (for a new employee without groups: to the root) remains.
TEST_F(EmployeeDlgTest, ARestrictedUserIsAskedBeforeLosingTheEmployee)
{
    struct Case
    {
        const char* what;
        bool restricted;
        bool edit; // employee 1 (member of Night team) or a new employee
        const char16_t* accesses;
        bool warning; // "EmployeeDlgNoFutureAccessWarning"
        bool asked;
    };
    // Abel belongs to Night team (3). Access to Day team (4) therefore does not help in the fourth
    // case, but it does in the last one, where a second membership puts Abel in Day team too. Read
    // access is enough to keep sight of the employee. A new employee has no groups, so access to
    // the root (1) counts instead.
    const Case cases[] = {
        {"edit, nothing left", true, true, u"", true, true},
        {"edit, a direct access to the employee", true, true,
         uR"(, "employee_access": {"cu": [{"id": 21, "collaborator_id": 7, "employee_id": 1,
             "permissions": "read-only"}]})",
         true, false},
        {"edit, read access to the employee's group", true, true,
         uR"(, "group_access": {"cu": [{"id": 100, "collaborator_id": 7, "group_id": 3,
             "permissions": "read-only"}]})",
         true, false},
        {"edit, access to another group only", true, true,
         uR"(, "group_access": {"cu": [{"id": 100, "collaborator_id": 7, "group_id": 4,
             "permissions": "read-and-write"}]})",
         true, true},
        {"edit, the warning switched off", true, true, u"", false, false},
        {"new, no groups and no access to the root", true, false, u"", true, true},
        {"new, no groups and access to the root", true, false,
         uR"(, "group_access": {"cu": [{"id": 100, "collaborator_id": 7, "group_id": 1,
             "permissions": "read-and-write"}]})",
         true, false},
        {"a full user is never asked", false, true, u"", true, false},
        {"edit, read access to one of its two groups", true, true,
         uR"(, "membership": {"cu": [{"id": 31, "employee_id": 1, "group_id": 4, "start": "2020-01-01",
             "end": null, "rate": 100}]},
             "group_access": {"cu": [{"id": 100, "collaborator_id": 7, "group_id": 4,
             "permissions": "read-only"}]})",
         true, false},
    };
    for (const Case& c : cases) {
        // Each case gets its own data, because the users, accesses and memberships applied to it
        // would otherwise carry over into the next.
        CSaveRun run;
        ASSERT_TRUE(run.loaded);
        if (c.restricted)
            BecomeRestricted(run.data, true, c.accesses);
        run.settings.SetBool("EmployeeDlgNoFutureAccessWarning", c.warning);
        messages.boxes.clear();
        messages.answer = qmt_platform::IDNO;
        // Starts at -1, which is neither of the expected values, so a script step that never ran
        // fails the check below.
        int endCode = -1;
        CModalScript script({[&](CDialog& dialog) {
            // A new employee needs a last name, as an empty one is refused by OK before the access
            // question would matter.
            if (!c.edit)
                dialog.Control<QLineEdit>(CEmployeeDlg::LastNameId)->setText("Cole");
            // The question shows the page it is about, whatever page is shown.
            static_cast<CEmployeeDlg&>(dialog).ShowPage(PageNote);
            dialog.ClickControl(qmt_platform::IDOK);
            // The end code is kept separately because the step turns 0 into Cancel to finish the
            // run. The check below needs the 0, which says that the dialog was still open after
            // No.
            endCode = dialog.GetEndCode();
            if (c.asked) {
                EXPECT_EQ(static_cast<CEmployeeDlg&>(dialog).ShownPage(), PageMemberships) << c.what;
            }
            return endCode != 0 ? endCode : int(qmt_platform::IDCANCEL);
        }});
        CEmployeeDlg dialog(run.Services(), c.edit ? run.Employee(1) : nullptr, !c.edit, false);
        dialog.DoModal();
        EXPECT_EQ(messages.Ids(), c.asked ? std::vector<int>{8272} : std::vector<int>{}) << c.what;
        EXPECT_EQ(endCode, c.asked ? 0 : int(qmt_platform::IDOK)) << c.what;
        EXPECT_EQ(run.rest.posts.size(), c.asked ? 0u : 1u) << c.what;
    }
}

// After a restricted user's save the host's undo list is emptied when the
// user could not take the change back: the employee is gone from the user's
// sight or only readable now, or it is new and the user may not delete
// employees. A full user's save keeps the list.
TEST_F(EmployeeDlgTest, ARestrictedUsersSaveThatCannotBeUndoneClearsTheUndoList)
{
    struct Case
    {
        const char* what;
        bool restricted;
        bool mayDelete;
        bool edit;
        const char16_t* levelAfter; // employee 1 or the new employee 9 in the answer
        bool cleared;
    };
    const Case cases[] = {
        {"edit, still writable", true, true, true, u"read-and-write", false},
        {"edit, only readable now", true, true, true, u"read-only", true},
        {"edit, gone from sight", true, true, true, nullptr, true},
        {"new, may delete employees", true, true, false, u"read-and-write", false},
        {"new, may not delete employees", true, false, false, u"read-and-write", true},
        {"new, only readable", true, true, false, u"read-only", true},
        {"a full user", false, false, false, u"read-and-write", false},
    };
    for (const Case& c : cases) {
        CSaveRun run;
        ASSERT_TRUE(run.loaded);
        // The access to the root group keeps the question about losing a new employee away, so the
        // save runs through and only the handling of the undo list is left to observe.
        if (c.restricted)
            BecomeRestricted(run.data, c.mayDelete,
                             uR"(, "group_access": {"cu": [{"id": 100, "collaborator_id": 7, "group_id": 1,
                                 "permissions": "read-and-write"}]})");
        const std::u16string id = c.edit ? u"1" : u"9";
        run.rest.applyTo = &run.data;
        run.rest.answer =
            c.edit ? uR"({"employee": {"cu": [{"id": 1, "lastname": "Abel", "position": 3, "user_request": 1}]}})"
                   : uR"({"employee": {"cu": [{"id": 9, "lastname": "Cole", "position": 8, "user_request": 1}]}})";
        if (c.restricted) {
            // Builds the access list that is in force after the save. For an edit that leaves Abel
            // readable it holds employee 2 as writable and 1 as read-only; for an edit with no
            // level it holds employee 2 alone, so Abel is out of sight. For a new employee both
            // old ones stay writable and 9 is added with the given level.
            std::u16string access = uR"({"restricted_access": [{"id": 2, "permissions": "read-and-write"})";
            if (!c.edit)
                access += uR"(, {"id": 1, "permissions": "read-and-write"})";
            if (c.levelAfter != nullptr)
                access += u", {\"id\": " + id + u", \"permissions\": \"" + c.levelAfter + u"\"}";
            // Applied by the client right after the answer and inside the post, so the dialog
            // already sees the new rights when it decides about the undo list.
            run.rest.then = access + u"]}";
        }
        messages.boxes.clear();
        messages.answer = qmt_platform::IDYES;
        CModalScript script({[&](CDialog& dialog) {
            if (!c.edit)
                dialog.Control<QLineEdit>(CEmployeeDlg::LastNameId)->setText("Cole");
            dialog.ClickControl(qmt_platform::IDOK);
            return dialog.GetEndCode();
        }});
        CEmployeeDlg dialog(run.Services(), c.edit ? run.Employee(1) : nullptr, !c.edit, false);
        EXPECT_EQ(dialog.DoModal(), qmt_platform::IDOK) << c.what;
        EXPECT_TRUE(messages.boxes.empty()) << c.what;
        // Counts the calls, so emptying the list twice for one save would fail too. The full user
        // has no delete right entered in the table, yet the list is kept, as that right matters
        // only for a restricted user.
        EXPECT_EQ(run.undoCleared, c.cleared ? 1 : 0) << c.what;
    }
}

// What the user types on the main area and the plain pages reaches the
// posted employee under its own key, one field at a time.
TEST_F(EmployeeDlgTest, EachTypedFieldIsPostedUnderItsOwnKey)
{
    // Finds a line edit by page and id; a negative page stands for the dialog's main area, whose
    // controls belong to the dialog itself.
    const auto line = [](CDialog& dialog, int page, int id) {
        CDialog* window = page < 0 ? &dialog : static_cast<CEmployeeDlg&>(dialog).Page(page)->PageWindow();
        return window->Control<QLineEdit>(id);
    };
    const struct
    {
        const char* what;
        std::function<void(CDialog&)> type;
        std::string posted;
    } cases[] = {
        {"function", [&](CDialog& d) { line(d, -1, CEmployeeDlg::FunctionId)->setText("Nurse"); },
         R"("function":"Nurse")"},
        {"custom field name",
         [](CDialog& d) { static_cast<CEmployeeDlg&>(d).m_customNames[4] = u"Size"; },
         R"("custom_field_name_4":"Size")"},
        {"street", [&](CDialog& d) { line(d, PageContact, CEmployeeChildContactDlg::StreetId)->setText("Main 1"); },
         R"("street":"Main 1")"},
        {"zip", [&](CDialog& d) { line(d, PageContact, CEmployeeChildContactDlg::ZipId)->setText("12345"); },
         R"("zip":"12345")"},
        {"town", [&](CDialog& d) { line(d, PageContact, CEmployeeChildContactDlg::TownId)->setText("Lee"); },
         R"("town":"Lee")"},
        {"phone 0", [&](CDialog& d) { line(d, PageContact, CEmployeeChildContactDlg::Phone0Id)->setText("111"); },
         R"("phone_0":"111","phone_1":"")"},
        {"phone 1", [&](CDialog& d) { line(d, PageContact, CEmployeeChildContactDlg::Phone1Id)->setText("222"); },
         R"("phone_0":"","phone_1":"222")"},
        {"e-mail", [&](CDialog& d) { line(d, PageContact, CEmployeeChildContactDlg::EmailId)->setText("a@b.org"); },
         R"("email":"a@b.org")"},
        {"bold text",
         [](CDialog& d) {
             static_cast<CEmployeeDlg&>(d)
                 .Page(PageColours)
                 ->PageWindow()
                 ->Control<QCheckBox>(CEmployeeChildColorsDlg::BoldId)
                 ->setChecked(true);
         },
         R"("bold_text":true)"},
    };
    for (const auto& c : cases) {
        // The client has nothing to apply to in this test, so a post leaves the stored employee as
        // it was and each case starts from the same Abel. The second phone case relies on that
        // when it expects the first number to be empty.
        rest.posts.clear();
        CModalScript script({[&](CDialog& dialog) {
            c.type(dialog);
            dialog.ClickControl(qmt_platform::IDOK);
            return dialog.GetEndCode();
        }});
        CEmployeeDlg dialog(Services(), Employee(1), false, false);
        EXPECT_EQ(dialog.DoModal(), qmt_platform::IDOK) << c.what;
        EXPECT_NE(LastPost().find(c.posted), std::string::npos) << c.what << ": " << LastPost();
    }
}

// The checks of OK with their default settings: an empty last name is
// refused with 8260 alone; an edited employee's number changed to another
// employee's is asked about; employment periods stored overlapping are not
// asked about while the page leaves them as they are.
TEST_F(EmployeeDlgTest, OkRefusesOrAsksOnlyWhereItsChecksApply)
{
    // Berg's two stored periods overlap in 2021.
    if (qmt_data::ITransactionLog* log = data.Apply(uR"({"employment_period": {"cu": [
        {"id": 45, "employee_id": 2, "start": "2020-01-01", "end": "2021-06-30"},
        {"id": 46, "employee_id": 2, "start": "2021-01-01", "end": null}]}})",
                                                    false, nullptr, nullptr))
        log->Release();
    const struct
    {
        const char* what;
        int employee;
        std::function<void(CDialog&)> type;
        std::vector<int> asked;
        bool posted;
        int focused = 0; // the control that has the focus after a refusal
    } cases[] = {
        {"an empty last name", 1,
         [](CDialog& d) { d.Control<QLineEdit>(CEmployeeDlg::LastNameId)->setText(""); }, {8260}, false,
         CEmployeeDlg::LastNameId},
        {"an edited employee's number changed to another's", 1,
         [](CDialog& d) { d.Control<QLineEdit>(CEmployeeDlg::PersonnelNumberId)->setText("18"); }, {8270}, false,
         CEmployeeDlg::PersonnelNumberId},
        {"stored overlapping periods, page unchanged", 2,
         [](CDialog& d) { d.Control<QLineEdit>(CEmployeeDlg::FirstNameId)->setText("Bob"); }, {}, true},
        // No number is no duplicate, also of another employee without one.
        {"a number cleared while another employee has none", 2,
         [this](CDialog& d) {
             // Changes Abel in the data that all cases share. The case stands last so that the
             // earlier ones still meet his number 17.
             Employee(1)->SetPersonnelNumber(u"");
             d.Control<QLineEdit>(CEmployeeDlg::PersonnelNumberId)->setText("");
         },
         {}, true},
    };
    for (const auto& c : cases) {
        rest.posts.clear();
        messages.boxes.clear();
        // With No prepared, the duplicate question ends the save, which is why that case expects
        // no post. The empty last name is refused whatever the answer is.
        messages.answer = qmt_platform::IDNO;
        CModalScript script({[&](CDialog& dialog) {
            c.type(dialog);
            // Moves the focus to a field that no case expects, so finding it on the refused
            // control afterwards proves that the refusal put it there.
            dialog.GetDlgItem(CEmployeeDlg::FirstNameId)->setFocus();
            dialog.ClickControl(qmt_platform::IDOK);
            if (c.focused != 0)
                EXPECT_EQ(dialog.focusWidget(), dialog.GetDlgItem(c.focused)) << c.what;
            const int end = dialog.GetEndCode();
            return end != 0 ? end : int(qmt_platform::IDCANCEL);
        }});
        CEmployeeDlg dialog(Services(), Employee(c.employee), false, false);
        EXPECT_EQ(dialog.DoModal(), c.posted ? int(qmt_platform::IDOK) : int(qmt_platform::IDCANCEL)) << c.what;
        EXPECT_EQ(messages.Ids(), c.asked) << c.what;
        EXPECT_EQ(rest.posts.size(), c.posted ? 1u : 0u) << c.what;
    }
}

// A new employee goes after the largest position of the schedule, wherever
// that employee stands in the collection.
TEST(EmployeePosition, ANewEmployeeGoesAfterTheLargestPosition)
{
    const struct
    {
        const char* what;
        const char16_t* schedule;
        std::int32_t next;
    } cases[] = {
        {"an empty schedule", uR"({"employee": {"cu": []}})", 1},
        {"positions 3 and 7", uR"({"employee": {"cu": [{"id": 1, "lastname": "A", "position": 3},
                                                      {"id": 2, "lastname": "B", "position": 7}]}})", 8},
        {"the largest first", uR"({"employee": {"cu": [{"id": 1, "lastname": "A", "position": 7},
                                                      {"id": 2, "lastname": "B", "position": 3}]}})", 8},
        {"only negative positions", uR"({"employee": {"cu": [{"id": 1, "lastname": "A", "position": -4}]}})", 1},
    };
    for (const auto& c : cases) {
        // New data for each case, so employees of an earlier document cannot raise the largest
        // position.
        qmt_data::CData data;
        ASSERT_TRUE(data.Load(c.schedule, false, nullptr, nullptr)) << c.what;
        EXPECT_EQ(NextEmployeePosition(data.GetEmployees()), c.next) << c.what;
    }
}

} // namespace
