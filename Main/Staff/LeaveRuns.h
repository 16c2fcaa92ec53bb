#pragma once
// LeaveRuns.h: the two runs over all members of a group, without Qt: the
// annual leave statement (every member's entitlements of the following year,
// remaining leave carried over) and the remaining-leave expiry (remaining
// leave cut at a date to what was taken by then). Each checks the user's
// right to change every member, collects the data module's items into one
// change document and posts it; only result 0 is a success.

#include <DayNumber.h>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace qmt_data {
class IData;
class IEmployee;
class IGroup;
class ILeaveType;
} // namespace qmt_data

namespace qmt_rest {
class CScheduleDataChanges;
}

namespace qmt_rest_api {
class IRestAPI;
}

namespace qmt_staff {

// The members of the group or of a group below it, whatever the dates.
std::vector<qmt_data::IEmployee*> AllMembers(qmt_data::IGroup* group);

// The first member the current user may not change (access level below 2),
// or null when the user may change them all.
qmt_data::IEmployee* FirstReadOnlyMember(const std::vector<qmt_data::IEmployee*>& members);

// The year a statement closes by default: the calendar year, but in January,
// February and March the year before.
std::int32_t DefaultStatementYear(std::int32_t year, int month);

// Called after each member with the members done and the members in all.
using RunProgress = std::function<void(std::size_t done, std::size_t total)>;

// A member whose remaining leave of a leave type the statement cannot carry
// into the next year: that year's entitlement is kept in the other unit, and
// no working-time model gives the year daily hours to convert it with.
struct NotCarried
{
    qmt_data::IEmployee* member = nullptr;
    qmt_data::ILeaveType* leaveType = nullptr;
};

// The runs' work: for every leave type that carries an entitlement (in
// collection order, hidden ones too) and every member, the data module's
// item, filed under "c" when it is new and "u" otherwise. Answers the number
// of items filed. The statement gives `notCarried` the first remainder it
// could not carry (no item where the leave type carries over or the
// entitlement is repeated); the run must then post nothing.
std::size_t CollectNextYearEntitlements(qmt_data::IData* data,
                                        const std::vector<qmt_data::IEmployee*>& members, std::int32_t year,
                                        bool sameEntitlements, qmt_rest::CScheduleDataChanges& changes,
                                        const RunProgress& progress = {}, NotCarried* notCarried = nullptr);
std::size_t CollectExpiredRemainingLeave(qmt_data::IData* data, const std::vector<qmt_data::IEmployee*>& members,
                                         DayNumber date, qmt_rest::CScheduleDataChanges& changes,
                                         const RunProgress& progress = {});

// Above this many members a run shows its progress.
inline constexpr std::size_t kRunProgressFromMembers = 50;

// What a run's dialog does with the post's result.
enum class RunOutcome
{
    Succeeded,   // 0 only: report the success and end with IDOK
    EndDialog,   // a lost login, a missing schedule or one to reopen: end with endCode
    ShowFailure, // a refusal or a code nobody has reported: say that nothing changed, stay open
    StayOpen     // the failure was reported already: stay open
};
struct RunReaction
{
    RunOutcome outcome = RunOutcome::StayOpen;
    int endCode = 0;
};
RunReaction ReactToRunResult(int result);

} // namespace qmt_staff
