// The workplaces: the in-use check over shift cycles and the plan, then the
// item and list dialogs on their real templates.

#include "OrganisationTestSupport.h"
#include "WorkplaceDlg.h"

#include <InUse.h>
#include <MessageBox.h>
#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <ResourceLibrary.h>
#include <qmt_data_workplaces.h>

using namespace qmt_organisation;
using namespace qmt_platform;
using namespace organisation_test;
using masterdata_test::Narrow;

namespace {

// Workplaces: 1 Ward used by a cycle element, 2 Desk by a custom shift in
// plan type 1, 3 Door by a fixed shift in plan type 2 only (not counted),
// 4 Lab by nothing; 3 and 4 share the short name "X".
const char16_t* kWorkplaces = uR"({
  "workplace": {"cu": [
    {"id": 1, "name": "Ward", "short_name": "W", "position": 1},
    {"id": 2, "name": "Desk", "short_name": "D", "position": 2},
    {"id": 3, "name": "Door", "short_name": "X", "position": 3},
    {"id": 4, "name": "Lab", "short_name": "X", "position": 4}
  ]},
  "shift_type": {"cu": [{"id": 1, "name": "Early", "short_name": "E", "position": 1}]},
  "shift_cycle_element": {"cu": [
    {"id": 90, "shift_cycle_id": 2, "position": 0, "shift_type_id": 1, "workplace_id": 1}
  ]},
  "custom_shift": {"cu": [
    {"id": 91, "employee_id": 1, "date": "2024-03-01", "plan_type": 1, "name": "Visit", "short_name": "V",
     "workplace_id": 2}
  ]},
  "fixed_shift": {"cu": [
    {"id": 92, "employee_id": 1, "date": "2024-03-02", "plan_type": 2, "shift_type_id": 1, "workplace_id": 3}
  ]}
})";


// Loads the four workplaces with the shifts that use them on top of the base fixture's data. The
// rows are numbered like the ids, as the positions run from 1 to 4.
class Workplaces : public COrganisationFixture
{
protected:
    void SetUp() override
    {
        COrganisationFixture::SetUp();
        qmt_data::ITransactionLog* log = data.Apply(kWorkplaces, false, nullptr, nullptr);
        // Stops on refused data before the null log is released; later tests would otherwise look
        // up workplaces that do not exist.
        ASSERT_NE(log, nullptr) << Narrow(data.GetLastErrorMessage());
        log->Release();
    }
    qmt_data::IWorkplace* Workplace(std::int32_t id) { return data.GetWorkplaces()->GetByID(id); }
};

// A workplace counts as used when a shift-cycle element names it, or a custom, modified or fixed
// shift in plan type 0 or 1. Door is named by a fixed shift too, but in plan type 2, and so it
// stays free.
TEST_F(Workplaces, AWorkplaceIsInUseByACycleElementOrAShiftOfThePlan)
{
    // 5 Yard used by a modified shift, 6 Gate by a fixed shift, both in plan type 0.
    ASSERT_NO_FATAL_FAILURE(ApplyItems(uR"({
      "workplace": {"cu": [{"id": 5, "name": "Yard", "short_name": "Y", "position": 5},
                           {"id": 6, "name": "Gate", "short_name": "G", "position": 6}]},
      "modified_shift": {"cu": [{"id": 93, "employee_id": 1, "date": "2024-03-03", "plan_type": 0,
                                 "shift_type_id": 1, "workplace_id": 5}]},
      "fixed_shift": {"cu": [{"id": 94, "employee_id": 1, "date": "2024-03-04", "plan_type": 0,
                              "shift_type_id": 1, "workplace_id": 6}]}})"));
    struct Case
    {
        std::int32_t id;
        bool expected;
        const char* what;
    };
    const Case cases[] = {
        {1, true, "a shift-cycle element"},
        {2, true, "a custom shift in plan type 1"},
        {3, false, "a fixed shift of another plan type"},
        {4, false, "nothing"},
        {5, true, "a modified shift in plan type 0"},
        {6, true, "a fixed shift in plan type 0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qmt_masterdata::IsWorkplaceInUse(&data, Workplace(c.id)), c.expected) << c.what;
    // Element 90 names a shift type next to its workplace, so it has to count for both checks.
    EXPECT_TRUE(qmt_masterdata::IsShiftTypeInUse(&data, data.GetShiftTypes()->GetByID(1))) << "the cycle element";
}

// The checks run in order and stop at the first failure: "Lab" with an empty short name breaks two
// rules but gives only the message about the name. A failed check leaves the dialog open, so the
// end code is still 0.
TEST_F(Workplaces, TheItemDialogChecksNamesButLetsShortNamesRepeat)
{
    struct Step
    {
        const char* name;
        const char* shortName;
        std::vector<int> messages;
        int endCode;
        int result = 0; // the service's answer to the post
    };
    // The first three rows leave out the last member, which then is 0, the answer for success.
    // "Lab" is refused because workplace 4 has that name, while the short name "X" is already
    // shared by 3 and 4.
    const Step steps[] = {
        {"Lab", "", {7282}, 0},      // the name first
        {"Kitchen", "", {7281}, 0},  // then the short name
        {"Kitchen", "X", {}, IDOK},  // "X" is taken, which is fine
        // Refused by the service: asked whether to correct it; No ends with 1000.
        {"Pantry", "P", {7283}, 1000, 4},
    };
    for (const Step& step : steps) {
        messages.boxes.clear();
        // No to the question after a refused post closes the dialog with 1000; it plays no part in
        // the other steps.
        messages.answer = IDNO;
        rest.result = step.result;
        CModalScript script({[&](CDialog& dialog) {
            EXPECT_EQ(MissingControls(dialog, {1041, 1042, 1129, 1, 2}), std::vector<int>{});
            dialog.Control<QLineEdit>(1041)->setText(step.name);
            dialog.Control<QLineEdit>(1042)->setText(step.shortName);
            dialog.ClickControl(IDOK);
            return dialog.GetEndCode();
        }});
        CWorkplaceDlg dialog(Services(), nullptr, true, false);
        EXPECT_EQ(dialog.DoModal(), step.endCode) << step.name;
        EXPECT_EQ(messages.Ids(), step.messages) << step.name;
    }
    // "Kitchen" and "Pantry": the post that the service refused is recorded as well. The new
    // workplace goes to the end, one after the highest position 4.
    ASSERT_EQ(rest.posts.size(), 2u);
    EXPECT_NE(rest.posts[0].changes.find(u"\"position\":5"), std::u16string::npos) << Narrow(rest.posts[0].changes);
}

// The item dialog's title: new (also a copy), edit, or show when read-only,
// where OK is disabled; each name at most 100 characters long.
TEST_F(Workplaces, TheItemDialogsTitleSaysNewEditOrShow)
{
    // The first row asks for a copy without a workplace to copy from, which still counts as new.
    const struct
    {
        std::int32_t id; // 0: a new workplace
        bool copy, readOnly;
        int title;
    } cases[] = {{0, true, false, 7270}, {1, true, false, 7270}, {1, false, false, 7271}, {1, false, true, 7272}};
    for (const auto& c : cases) {
        CModalScript script({[&](CDialog& dialog) {
            // The title of the read-only dialog may go on after the text from the resources, so
            // only its start is compared.
            if (c.readOnly)
                EXPECT_TRUE(dialog.windowTitle().startsWith(LoadResString(c.title))) << c.title;
            else
                EXPECT_EQ(dialog.windowTitle(), LoadResString(c.title));
            EXPECT_EQ(dialog.GetDlgItem(IDOK)->isEnabled(), !c.readOnly) << c.title;
            // Name and short name take 100 characters each.
            EXPECT_EQ(dialog.Control<QLineEdit>(1041)->maxLength(), 100);
            EXPECT_EQ(dialog.Control<QLineEdit>(1042)->maxLength(), 100);
            return int(IDCANCEL);
        }});
        CWorkplaceDlg dialog(Services(), c.id == 0 ? nullptr : Workplace(c.id), c.copy, c.readOnly);
        dialog.DoModal();
    }
}

// Names must be unique, so the copy's name gets the suffix. Short names may repeat, and "W" is
// taken over unchanged.
TEST_F(Workplaces, ACopyKeepsTheShortNameAndAddsTheSuffix)
{
    CModalScript script({[&](CDialog& dialog) {
        EXPECT_EQ(dialog.Control<QLineEdit>(1041)->text(), "Ward" + LoadResString(3040));
        EXPECT_EQ(dialog.Control<QLineEdit>(1042)->text(), "W");
        SaveScreenshot(dialog, "workplace");
        return int(IDCANCEL);
    }});
    CWorkplaceDlg dialog(Services(), Workplace(1), true, false);
    dialog.DoModal();
}

// Saves edits and copies with and without changes and compares what is posted. Fields that were
// not touched have to come from the loaded workplace, among them the hidden mark of "Attic", which
// its copy keeps as well.
TEST_F(Workplaces, TheDialogPostsTheFieldsAsShownOrChanged)
{
    // 5 Attic, hidden.
    ASSERT_NO_FATAL_FAILURE(ApplyItems(
        uR"({"workplace": {"cu": [{"id": 5, "name": "Attic", "short_name": "A", "position": 5, "hidden": true}]}})"));
    const std::u16string suffix = ResString(3040);
    // As long as the 100 characters a name may have. The copy must drop as many characters as the
    // suffix needs: 100 - suffix.size() times "w" and then the suffix.
    const std::u16string longName(100, u'w');
    struct Case
    {
        std::int32_t id;
        bool copy;
        std::u16string storedName; // empty: as stored
        const char* shortName;     // typed; null: as shown
        bool tickHidden;
        // These are compared with the raw JSON, so the two names carry their quotation marks and
        // hidden does not.
        std::u16string name, shortNamePosted, hidden;
    };
    const Case cases[] = {
        {1, false, {}, nullptr, false, u"\"Ward\"", u"\"W\"", u"false"},
        {5, false, {}, nullptr, false, u"\"Attic\"", u"\"A\"", u"true"},
        {1, false, {}, "WW", true, u"\"Ward\"", u"\"WW\"", u"true"},
        {5, true, {}, nullptr, false, u"\"Attic" + suffix + u"\"", u"\"A\"", u"true"},
        {4, true, longName, nullptr, false, u"\"" + std::u16string(100 - suffix.size(), u'w') + suffix + u"\"",
         u"\"X\"", u"false"},
    };
    for (const Case& c : cases) {
        // Changes the stored workplace itself, which lasts for the rest of the test. The long name
        // is therefore used in the last row only, on a workplace no other row opens.
        if (!c.storedName.empty())
            Workplace(c.id)->SetName(c.storedName.c_str());
        SCOPED_TRACE(std::to_string(c.id) + (c.copy ? " copied" : " edited"));
        const std::u16string json =
            SaveWithDialog<CWorkplaceDlg>(Workplace(c.id), c.copy, u"workplace", 7275, 7276, [&](CDialog& dialog) {
                if (c.shortName != nullptr)
                    dialog.Control<QLineEdit>(1042)->setText(c.shortName);
                // The box is only ever ticked here. False leaves it as loaded, which is why
                // "Attic" posts true without a tick.
                if (c.tickHidden)
                    dialog.Control<QAbstractButton>(CWorkplaceDlg::HiddenId)->setChecked(true);
            });
        EXPECT_EQ(MemberText(json, u"name"), c.name);
        EXPECT_EQ(MemberText(json, u"short_name"), c.shortNamePosted);
        EXPECT_EQ(MemberText(json, u"hidden"), c.hidden);
    }
}

// Row 0 is Ward, used by a cycle element, and brings the warning 7251. Row 3 is Lab, used by
// nothing: it brings the plain question 7250, or none when the setting turns the confirmation off,
// and then it is deleted at once.
TEST_F(Workplaces, TheListAsksTheInUseQuestionBeforeDeleting)
{
    struct Case
    {
        int row;
        bool confirm; // "WorkplacesDlgConfirmDelete"
        int question; // 0: none, the workplace is deleted at once
        MessageIcon icon;
    };
    const Case cases[] = {{0, true, 7251, MessageIcon::Warning},
                          {3, true, 7250, MessageIcon::Question},
                          {3, false, 0, MessageIcon::Question}};
    for (const Case& c : cases) {
        messages.boxes.clear();
        messages.answer = IDNO;
        // The last case expects exactly one post and the others none, so each case starts with an
        // empty record.
        rest.posts.clear();
        settings.SetBool("WorkplacesDlgConfirmDelete", c.confirm);
        CModalScript script({[&](CDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), LoadResString(7269));
            dialog.Control<QListWidget>(1019)->setCurrentRow(c.row);
            if (c.row == 0)
                SaveScreenshot(dialog, "workplaces");
            dialog.ClickControl(1021);
            return int(IDOK);
        }});
        CWorkplacesDlg dialog(Services(), false);
        ASSERT_TRUE(dialog.HasTemplate());
        dialog.DoModal();
        // Without a question there is no message box to look at, so this case checks the posted
        // deletion and skips the rest.
        if (c.question == 0) {
            EXPECT_TRUE(messages.boxes.empty());
            ASSERT_EQ(rest.posts.size(), 1u) << "deleted without asking";
            EXPECT_EQ(rest.posts[0].description, qmt_platform::ResString(7262));
            continue;
        }
        // An assert and not an expect, because the next lines read the first box.
        ASSERT_EQ(messages.boxes.size(), 1u);
        EXPECT_EQ(messages.boxes[0].stringId, c.question);
        EXPECT_EQ(messages.boxes[0].icon, c.icon);
        EXPECT_TRUE(rest.posts.empty()) << "No deletes nothing";
    }
}

} // namespace
