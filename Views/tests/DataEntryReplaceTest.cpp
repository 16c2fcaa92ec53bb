// The dialog-bar entry replacing what a day holds: each kind of existing
// item is deleted in the same post that creates the new shift, so that a
// day never holds the old item beside the new one (its hours would count
// twice).

#include "DataEntryTestSupport.h"

#include <DialogBarInput.h>
#include <ExistingItemHandling.h>

using namespace views_test;

namespace {

TEST(DialogBarReplace, EveryKindOfExistingItemIsDeletedWithTheNewShift)
{
    // Ash gets a modified Any shift on Jan 4 beside the fixture's items:
    // Ash's absence on Jan 3, Dale's fixed shift on Jan 2 and custom shift
    // on Jan 3.
    const struct
    {
        std::int32_t employee;
        int day;
        const char16_t* date;
        const char16_t* deletion;
    } cases[] = {
        {1, 3, u"2024-01-03", u"\"absence\": {\"d\": [1]}"},
        {1, 4, u"2024-01-04", u"\"modified_shift\": {\"d\": [7]}"},
        {4, 2, u"2024-01-02",
         u"\"fixed_shift\": {\"c\": [{\"date\": \"2024-01-02\",\"employee_id\": 4,\"plan_type\": 0,"
         u"\"shift_type_id\": 2,\"workplace_id\": null}],\"d\": [1]}"},
        {4, 3, u"2024-01-03", u"\"custom_shift\": {\"d\": [1]}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qmt_rest::test::Narrow(c.deletion));
        CScheduleRig rig;
        qmt_data::ITransactionLog* log = rig.data.Apply(
            uR"({"modified_shift": {"cu": [{"id": 7, "employee_id": 1, "shift_type_id": 2, "date": "2024-01-04",)"
            uR"( "part_count": 1, "start_at_0": "08:00", "end_at_0": "12:00", "actual_hours": 4, "plan_type": 0}]}})",
            false, nullptr, nullptr);
        ASSERT_NE(log, nullptr);
        log->Release();
        rig.settings.SetInt("ViewDataInputExistingItemHandling", 2); // replace without asking
        CPromptRecorder prompts;
        EXPECT_EQ(ApplyDialogBarEntry(rig.host, {0, c.employee}, Jan(c.day), Jan(c.day), 0,
                                      {DialogBarEntry::ShiftType, 2, 0}),
                  DataInputOutcome::Sent);
        ASSERT_EQ(rig.rest.posts.size(), 1u);
        const std::u16string& changes = rig.rest.posts[0].changes;
        EXPECT_EQ(CountOf(changes, std::u16string(u"\"date\": \"") + c.date + u"\""), 1u)
            << qmt_rest::test::Narrow(changes);
        EXPECT_NE(changes.find(c.deletion), std::u16string::npos) << qmt_rest::test::Narrow(changes);
    }
}

} // namespace
