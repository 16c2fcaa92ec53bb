// The employee dialog on its real template over the real data module: the
// modes it opens in, the document OK posts, what it does with the result.

#include "EmployeeDlg.h"

#include "EmployeeChildEmploymentPeriodsDlg.h"
#include "EmployeeChildMembershipsDlg.h"
#include "EmployeeChildNoteDlg.h"
#include "EmployeeChildShiftTypeRestrictionsDlg.h"
#include "OrganisationTestSupport.h"

#include <GridCtrl.h>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <ResourceLibrary.h>
#include <gtest/gtest.h>
#include <qmt_data_employees.h>
#include <qmt_data_transaction_log.h>

using namespace qmt_staff;
using organisation_test::Enabled;
using qmt_platform::CModalScript;

namespace {

const char16_t* kStaff = uR"({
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
    int PostScheduleData(const char16_t* changes, const char16_t* description,
                         qmt_data::ITransactionLog** log) override
    {
        posts.push_back({masterdata_test::Compact(changes), description == nullptr ? u"" : description});
        if (result == 0 && applyTo != nullptr && !answer.empty()) {
            qmt_data::ITransactionLog* applied = applyTo->Apply(answer.c_str(), false, nullptr, nullptr);
            if (log != nullptr)
                *log = applied;
            logs.push_back(applied);
        }
        return result;
    }
    ~CAnsweringRest() override
    {
        for (qmt_data::ITransactionLog* log : logs)
            if (log != nullptr)
                log->Release();
    }
    std::vector<qmt_data::ITransactionLog*> logs;
};

class EmployeeDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(organisation_test::UseProgramResources());
        data.SetLoadedHandler(&EmployeeDlgTest::Loaded, this);
        ASSERT_TRUE(data.Load(kStaff, false, nullptr, nullptr));
    }
    static void Loaded(void* context)
    {
        static_cast<EmployeeDlgTest*>(context)->data.SetCurrentUser(1, true, qmt_data::RightsFull);
    }
    EmployeeDlgServices Services()
    {
        return {{&rest, &settings, &data}, [this] { ++undoCleared; }};
    }
    qmt_data::IEmployee* Employee(int id) { return data.GetEmployees()->GetByID(id); }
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

TEST_F(EmployeeDlgTest, ModesSetUpNamesAndChildItems)
{
    {
        CEmployeeDlg copy(Services(), Employee(1), true, false);
        EXPECT_TRUE(copy.m_lastName == u"Abel" + qmt_platform::ResString(3040));
        EXPECT_TRUE(copy.m_personnelNumber == u"17") << "a copy keeps the number";
        auto* periods = dynamic_cast<CEmployeeChildEmploymentPeriodsDlg*>(copy.Page(PageEmploymentPeriods));
        ASSERT_NE(periods, nullptr);
        EXPECT_TRUE(periods->Periods().Loaded().empty());
        ASSERT_EQ(periods->Periods().Working().size(), 2u);
        for (qmt_data::IEmploymentPeriod* period : periods->Periods().Working())
            EXPECT_EQ(period->GetID(), -1);
        auto* memberships = dynamic_cast<CEmployeeChildMembershipsDlg*>(copy.Page(PageMemberships));
        EXPECT_EQ(memberships->LoadedEmployee(), nullptr);
        ASSERT_EQ(memberships->Memberships().Working().size(), 1u);
        EXPECT_EQ(memberships->Memberships().Working()[0]->GetID(), -1);
        EXPECT_EQ(copy.ScratchEmployee()->GetID(), -1);
    }
    {
        CEmployeeDlg edit(Services(), Employee(1), false, false);
        auto* periods = dynamic_cast<CEmployeeChildEmploymentPeriodsDlg*>(edit.Page(PageEmploymentPeriods));
        EXPECT_EQ(periods->Periods().Working().size(), 2u) << "no automatic period when editing";
        EXPECT_EQ(edit.ScratchEmployee()->GetID(), 1);
    }
    for (bool automatic : {true, false}) {
        settings.SetBool("EmployeeChildEmploymentPeriodsDlgAutoCreateEmploymentPeriod", automatic);
        CEmployeeDlg fresh(Services(), nullptr, true, false);
        auto* periods = dynamic_cast<CEmployeeChildEmploymentPeriodsDlg*>(fresh.Page(PageEmploymentPeriods));
        ASSERT_EQ(periods->Periods().Working().size(), automatic ? 1u : 0u);
        if (automatic) {
            EXPECT_EQ(periods->GetCurrentPeriod(), periods->Periods().Working()[0]) << "open on both sides";
        }
    }
}

TEST_F(EmployeeDlgTest, ScriptedEditPostsTheEmployeeAndOnlyWhatChanged)
{
    CModalScript script({[&](CDialog& dialog) {
        auto& employee = static_cast<CEmployeeDlg&>(dialog);
        dialog.Control<QLineEdit>(CEmployeeDlg::FirstNameId)->setText("Ada Maria");
        dialog.Control<QLineEdit>(CEmployeeDlg::FirstValueId + 2)->setText("blue");
        auto* periods =
            dynamic_cast<CEmployeeChildEmploymentPeriodsDlg*>(employee.Page(PageEmploymentPeriods));
        periods->SelectItem(periods->Periods().Working()[0]);
        periods->OnDelete();
        // Early on Monday from "not allowed" to "not preferred".
        auto* restrictions =
            dynamic_cast<CEmployeeChildShiftTypeRestrictionsDlg*>(employee.Page(PageShiftTypeRestrictions));
        restrictions->Control<QComboBox>(CEmployeeChildShiftTypeRestrictionsDlg::ValueId)->setCurrentIndex(1);
        CGridCtrl* grid = restrictions->Grid();
        grid->m_selecting = true;
        grid->m_selectionRow = 0;
        grid->m_anchorColumn = grid->m_currentColumn = restrictions->Rules().Grid().ColumnOfDay(0);
        grid->OnLButtonUp();
        dialog.ClickControl(qmt_platform::IDOK);
        return dialog.GetEndCode();
    }});
    CEmployeeDlg dialog(Services(), Employee(1), false, false);
    EXPECT_EQ(dialog.DoModal(), qmt_platform::IDOK);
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
    EXPECT_TRUE(rest.posts.back().description == qmt_platform::ResString(8251));
}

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
    EXPECT_EQ(rest.posts.size(), 4u);
    EXPECT_EQ(dialog.GetNewEmployeeID(), -1);
}

TEST_F(EmployeeDlgTest, NewEmployeeGetsItsIdFromTheLogAndTheNextPosition)
{
    rest.applyTo = &data;
    rest.answer =
        uR"({"employee": {"cu": [{"id": 9, "lastname": "Cole", "position": 8, "user_request": 1}]}})";
    settings.SetBool("EmployeeDlgCheckDuplicatePersonnelNumber", true);
    CModalScript script({[&](CDialog& dialog) {
        dialog.Control<QLineEdit>(CEmployeeDlg::LastNameId)->setText("Cole");
        dialog.Control<QLineEdit>(CEmployeeDlg::PersonnelNumberId)->setText("18");
        messages.answer = qmt_platform::IDYES;
        dialog.ClickControl(qmt_platform::IDOK);
        return dialog.GetEndCode();
    }});
    CEmployeeDlg dialog(Services(), nullptr, true, false);
    EXPECT_EQ(dialog.DoModal(), qmt_platform::IDOK);
    EXPECT_EQ(messages.Ids(), std::vector<int>{8270}) << "the number 18 is Berg's";
    EXPECT_EQ(dialog.GetNewEmployeeID(), 9) << LastPost();
    EXPECT_NE(LastPost().find("\"position\":8"), std::string::npos) << LastPost();
    EXPECT_NE(LastPost().find("\"employment_period\":{\"c\":[{\"description\":\"\",\"employee_id\":-1,"
                              "\"end\":null,\"start\":null"),
              std::string::npos)
        << LastPost();
}

TEST_F(EmployeeDlgTest, LongNoteIsPostedWhole)
{
    const std::u16string note(1200, u'n');
    Employee(2)->SetNote(note.c_str());
    CModalScript script({[&](CDialog& dialog) {
        auto& employee = static_cast<CEmployeeDlg&>(dialog);
        auto* page = dynamic_cast<CEmployeeChildNoteDlg*>(employee.Page(PageNote));
        EXPECT_EQ(page->Control<QPlainTextEdit>(CEmployeeChildNoteDlg::NoteId)->toPlainText().size(), 1200);
        dialog.ClickControl(qmt_platform::IDOK);
        return dialog.GetEndCode();
    }});
    CEmployeeDlg dialog(Services(), Employee(2), false, false);
    EXPECT_EQ(dialog.DoModal(), qmt_platform::IDOK);
    EXPECT_NE(LastPost().find("\"note\":\"" + std::string(1200, 'n') + "\""), std::string::npos);
}

TEST_F(EmployeeDlgTest, ReadOnlyDialogPostsNothing)
{
    CModalScript script({[&](CDialog& dialog) {
        EXPECT_FALSE(Enabled(dialog, qmt_platform::IDOK));
        EXPECT_FALSE(Enabled(dialog, CEmployeeDlg::PeriodButtonId));
        EXPECT_EQ(dialog.windowTitle(), qmt_platform::LoadResString(8202));
        dialog.RouteCommand(qmt_platform::IDOK, BN_CLICKED);
        organisation_test::SaveScreenshot(dialog, "EmployeeDlg-readonly");
        return dialog.GetEndCode() != 0 ? dialog.GetEndCode() : int(qmt_platform::IDCANCEL);
    }});
    CEmployeeDlg dialog(Services(), Employee(1), false, true);
    EXPECT_EQ(dialog.DoModal(), qmt_platform::IDCANCEL);
    EXPECT_TRUE(rest.posts.empty());
}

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

} // namespace
