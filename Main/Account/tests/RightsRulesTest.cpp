// The user-rights rules without widgets: the rights a collaborator holds,
// who may change them, the read-only options, the access changes posted
// for a restricted user, and the twenty categories through the document.

#include <Data.h>
#include <RightsRules.h>
#include <ScheduleDataChanges.h>
#include <gtest/gtest.h>
#include <qmt_data_accesses.h>
#include <qmt_data_employees.h>
#include <qmt_data_users.h>
#include <string>

using namespace qmt_account;

namespace {

// Collaborator 5 is the only one with data here: permit 30 and access entries 21 and 22 for
// employees 7 and 8. Employee 9 has no entry, so a test can add one as new. Statistics is
// restricted (1) and master data is not (0), so the two options start out opposite and a swap
// between them would show.
const char16_t* kSchedule = uR"({
    "employee": {"cu": [{"id": 7, "lastname": "Lee", "position": 1}, {"id": 8, "lastname": "Moe", "position": 2},
                        {"id": 9, "lastname": "Nye", "position": 3}]},
    "user_specification": {"cu": [{"id": 30, "collaborator_id": 5, "rights": "read-only",
                                   "statistics_restriction": 1, "employee_master_data_visibility_restriction": 0,
                                   "read_only_absences_display": 1, "show_read_only_notes": true}]},
    "employee_access": {"cu": [{"id": 21, "collaborator_id": 5, "employee_id": 7, "permissions": "read-only"},
                               {"id": 22, "collaborator_id": 5, "employee_id": 8, "permissions": "read-and-write"}]}})";

// GoogleTest builds a new fixture object for each test, so what one test does to m_data never
// reaches the next.
class RightsRules : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on to look up
    // entries in a schedule that did not load.
    void SetUp() override { ASSERT_TRUE(m_data.Load(kSchedule, true, nullptr, nullptr)); }

    // Looks the permit up by its collaborator (5), not by its own id (30). The tests that edit a
    // permit copy this one first and leave the stored entry as it is.
    qmt_data::IUserPermit* Stored() { return m_data.GetUserPermits()->FindByCollaboratorID(5); }

    qmt_data::CData m_data;
};

TEST_F(RightsRules, RightsOfACollaborator)
{
    struct Case
    {
        bool ownerOrAdmin;
        // False passes a null permit, which makes the function fall back on the initial text.
        bool withPermit;
        // Compared with case: "Read-only" gives the same restricted rights as an empty text, while
        // "read-only" gives RightsReadOnly.
        const char16_t* initial;
        std::int32_t rights;
    };
    // The rows fix the order of precedence. In the first, a read-only permit and the text
    // "restricted" both lose to the owner or admin flag; in the second, the read-only permit beats
    // the text "full".
    const Case cases[] = {
        {true, true, u"restricted", RightsFull}, // the owner and admins always
        {false, true, u"full", RightsReadOnly},  // the permit wins
        {false, false, u"full", RightsFull},
        {false, false, u"read-only", RightsReadOnly},
        {false, false, u"Read-only", RightsRestricted},
        {false, false, u"", RightsRestricted},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CollaboratorUserRights(c.ownerOrAdmin, c.withPermit ? Stored() : nullptr, c.initial),
                  c.rights);

    // The first flag beats the second, and the rights count only when both are false:
    // RightsRestricted gives 858, 850 or 853 depending on the flags alone.
    EXPECT_EQ(UserRightsStringId(true, true, RightsRestricted), 858);
    EXPECT_EQ(UserRightsStringId(false, true, RightsRestricted), 850);
    EXPECT_EQ(UserRightsStringId(false, false, RightsFull), 851);
    EXPECT_EQ(UserRightsStringId(false, false, RightsReadOnly), 852);
    EXPECT_EQ(UserRightsStringId(false, false, RightsRestricted), 853);
}

TEST_F(RightsRules, OnlyTheOwnerOrAnAdminChangesThePlainCollaboratorsRights)
{
    // The first argument stands for the one who edits, the second for the one whose rights are
    // edited. Of the four combinations only this one is allowed.
    EXPECT_TRUE(MayEditUserRights(true, false));
    EXPECT_FALSE(MayEditUserRights(true, true)) << "the owner's and admins' rights stay full";
    EXPECT_FALSE(MayEditUserRights(false, false)) << "a plain collaborator changes nobody's rights";
    EXPECT_FALSE(MayEditUserRights(false, true));
}

TEST_F(RightsRules, ReadOnlyOptionsWriteOnlyWhatWasChanged)
{
    qmt_data::IUserPermit* edited = m_data.GetUserPermits()->CreateItem();
    edited->CopyFrom(Stored());
    // Kept as a string of its own, so that the later comparison does not depend on what
    // ToJSONString returns after further calls.
    const std::u16string before = edited->ToJSONString();
    // The options say what is allowed while the fields hold restrictions, so the sense is
    // reversed: statistics 1 reads as false, master data 0 as true.
    const ReadOnlyOptions shown = ReadOnlyOptionsOf(*edited);
    EXPECT_FALSE(shown.statistics) << "a restriction of 1 is a restriction";
    EXPECT_TRUE(shown.employeeMasterData);
    EXPECT_EQ(shown.absencesDisplay, 1);
    EXPECT_TRUE(shown.showNotes);

    // The same options as old and new state mean no difference, so no field may be written. This
    // matters for the stored 1: switching an option off writes 2, as shown for master data below,
    // so writing an unchanged false back could alter the document.
    ApplyReadOnlyOptions(*edited, shown, shown);
    EXPECT_EQ(std::u16string(edited->ToJSONString()), before) << "confirmed without a change";

    ReadOnlyOptions changed = shown;
    changed.statistics = true;
    changed.employeeMasterData = false;
    ApplyReadOnlyOptions(*edited, shown, changed);
    // Switching on clears the restriction to 0, switching off sets it to 2. The two fields that
    // were not changed keep their loaded values.
    EXPECT_EQ(edited->GetStatisticsRestriction(), 0);
    EXPECT_EQ(edited->GetEmployeeMasterDataVisibilityRestriction(), 2);
    EXPECT_EQ(edited->GetReadOnlyAbsencesDisplay(), 1);
    EXPECT_TRUE(edited->GetShowReadOnlyNotes());
    edited->ReleaseIfDetached();
}

TEST_F(RightsRules, AccessChangesAgainstTheStoredEntries)
{
    qmt_data::IEmployeeAccesses* accesses = m_data.GetEmployeeAccesses();
    // The count gives the room needed, and the vector is then cut to the number of entries really
    // written.
    std::vector<qmt_data::IEmployeeAccess*> stored(accesses->GetCountOfCollaborator(5));
    stored.resize(accesses->GetItemsOfCollaborator(stored.data(), 5));
    ASSERT_EQ(stored.size(), 2u);
    qmt_data::IEmployee* lee = m_data.GetEmployees()->GetByID(7);
    qmt_data::IEmployee* moe = m_data.GetEmployees()->GetByID(8);
    qmt_data::IEmployee* nye = m_data.GetEmployees()->GetByID(9);

    struct Entry
    {
        qmt_data::IEmployee* employee;
        // As the documents below show, 0 is "none", 1 "read-only" and 2 "read-and-write".
        std::int32_t level;
    };
    struct Case
    {
        const char* what;
        std::vector<Entry> edited;
        const char16_t* document;
    };
    // The stored state is Lee with level 1 (entry 21) and Moe with level 2 (entry 22). Entries are
    // matched by employee and not by position: the third case lists Moe before Lee and still
    // yields no change. "c", "u" and "d" hold what is created, updated and deleted.
    const Case cases[] = {
        {"nothing changed", {{lee, 1}, {moe, 2}}, u"{}"},
        {"one removed", {{moe, 2}}, uR"({"employee_access": {"d": [21]}})"},
        {"removed and added again with the same level", {{moe, 2}, {lee, 1}}, u"{}"},
        {"added again with another level: an update under the stored id",
         {{moe, 2}, {lee, 0}},
         uR"({"employee_access": {"u": [{"collaborator_id": 5,"employee_id": 7,"id": 21,"permissions": "none"}]}})"},
        {"one added",
         {{lee, 1}, {moe, 2}, {nye, 2}},
         uR"({"employee_access": {"c": [{"collaborator_id": 5,"employee_id": 9,"permissions": "read-and-write"}]}})"},
    };
    for (const Case& c : cases) {
        std::vector<qmt_data::IEmployeeAccess*> edited;
        for (const Entry& entry : c.edited) {
            qmt_data::IEmployeeAccess* item = accesses->CreateItem();
            // Lee and Moe start from their stored entry. Nye has none, so his item starts blank
            // and is expected under "c" without an id.
            if (qmt_data::IEmployeeAccess* old = accesses->Find(entry.employee, 5))
                item->CopyFrom(old);
            // Set after the copy, so that the level of the case replaces the stored one, as with
            // Lee's 0 over 1 in the fourth case.
            item->SetCollaboratorID(5);
            item->SetEmployee(entry.employee);
            item->SetPermissions(entry.level);
            edited.push_back(item);
        }
        qmt_rest::CScheduleDataChanges changes(true);
        const bool added = AddAccessChanges(changes, stored, edited);
        std::u16string text;
        changes.ToJSON(text);
        EXPECT_EQ(text, c.document) << c.what;
        // The return value must agree with the document: true exactly when something was put into
        // it.
        EXPECT_EQ(added, text != u"{}") << c.what;
        for (qmt_data::IEmployeeAccess* item : edited)
            item->ReleaseIfDetached();
    }
}

TEST_F(RightsRules, TwentyCategoriesSurviveTheDocument)
{
    // Bit n-1 stands for category n. 0x80002 has bits 1 and 19 set, so categories 2 and 20;
    // 0x55555 has the even bits, so the odd categories 1 to 19. With none and all of them, this
    // covers both ends of the range and neighbours that differ.
    for (int pattern : {0x00000, 0xFFFFF, 0x80002, 0x55555}) {
        qmt_data::IUserPermit* edited = m_data.GetUserPermits()->CreateItem();
        edited->CopyFrom(Stored());
        for (int n = 1; n <= 20; ++n)
            edited->SetCategory(n, (pattern >> (n - 1)) & 1);
        const std::u16string text = edited->ToJSONString();
        qmt_data::CData other;
        // The text of one permit is wrapped like the lists in kSchedule, so it is read back by the
        // ordinary load. The joined string is a temporary that lives until Load has returned.
        ASSERT_TRUE(other.Load((u"{\"user_specification\": {\"cu\": [" + text + u"]}}").c_str(), true, nullptr,
                               nullptr));
        // The copy kept collaborator 5, which is why the permit is found under the same number in
        // the new document.
        qmt_data::IUserPermit* read = other.GetUserPermits()->FindByCollaboratorID(5);
        ASSERT_NE(read, nullptr);
        for (int n = 1; n <= 20; ++n)
            EXPECT_EQ(read->HasCategory(n), bool((pattern >> (n - 1)) & 1)) << "category " << n;
        edited->ReleaseIfDetached();
    }
}

} // namespace
