/*
 * Works out the changes of a group-wide leave run and what its result means for a dialog. Both
 * runs go through Collect, which pairs each entitled leave type with each member, has the run's
 * own function make an item and files it in the caller's change document. Nothing is posted here;
 * the caller posts the document and passes the result to ReactToRunResult. The collecting
 * functions do not look at access levels, so the caller tests the members with FirstReadOnlyMember
 * first.
 */
#include "LeaveRuns.h"

#include <RequestResults.h>
#include <ScheduleDataChanges.h>
#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_data_groups.h>
#include <qmt_data_leave.h>

namespace qmt_staff {

namespace {

// Without data or leave types the list is empty, and a run then files nothing and reports no
// progress.
std::vector<qmt_data::ILeaveType*> EntitledLeaveTypes(qmt_data::IData* data)
{
    std::vector<qmt_data::ILeaveType*> types;
    qmt_data::ILeaveTypes* all = data != nullptr ? data->GetLeaveTypes() : nullptr;
    if (all == nullptr)
        return types;
    for (std::int32_t i = 0; qmt_data::ILeaveType* type = all->GetAt(i); ++i) {
        if (type->GetEntitled())
            types.push_back(type);
    }
    return types;
}

// Runs `make` for every entitled leave type and member, files what it makes
// and reports the progress member by member (over all leave types).
template <typename Make>
std::size_t Collect(qmt_data::IData* data, const std::vector<qmt_data::IEmployee*>& members,
                    qmt_rest::CScheduleDataChanges& changes, const RunProgress& progress, Make make)
{
    const std::vector<qmt_data::ILeaveType*> types = EntitledLeaveTypes(data);
    const std::size_t total = types.size() * members.size();
    std::size_t done = 0;
    std::size_t filed = 0;
    for (qmt_data::ILeaveType* type : types) {
        for (qmt_data::IEmployee* member : members) {
            if (qmt_data::IItem* item = make(member, type)) {
                // An id below 1 marks an item that is not stored yet, so it is filed as created;
                // any other is an update.
                qmt_rest::CScheduleDataChanges::AddItem(item->GetID() < 1 ? changes.created : changes.updated,
                                                        item);
                ++filed;
            }
            // Counts pairs that made no item too, so the last call reaches the total: 2 types and
            // 50 members end at 100 of 100.
            if (progress)
                progress(++done, total);
        }
    }
    return filed;
}

} // namespace

std::vector<qmt_data::IEmployee*> AllMembers(qmt_data::IGroup* group)
{
    std::vector<qmt_data::IEmployee*> members;
    if (group == nullptr)
        return members;
    members.resize(group->GetAllMemberCount());
    if (!members.empty())
        members.resize(group->GetAllMembers(members.data()));
    return members;
}

qmt_data::IEmployee* FirstReadOnlyMember(const std::vector<qmt_data::IEmployee*>& members)
{
    for (qmt_data::IEmployee* member : members) {
        // Exactly 2 counts as writable; every other level makes the member read-only for the run.
        if (member->GetAccessLevel() != 2)
            return member;
    }
    return nullptr;
}

std::int32_t DefaultStatementYear(std::int32_t year, int month)
{
    // March 2024 gives 2023, April 2024 gives 2024.
    return month <= 3 ? year - 1 : year;
}

std::size_t CollectNextYearEntitlements(qmt_data::IData* data,
                                        const std::vector<qmt_data::IEmployee*>& members, std::int32_t year,
                                        bool sameEntitlements, qmt_rest::CScheduleDataChanges& changes,
                                        const RunProgress& progress, NotCarried* notCarried)
{
    // Without carry-over and without sameEntitlements a null item is a normal outcome and is not
    // reported. Only the first pair is kept in notCarried, and the loop goes on to the end, so
    // changes may hold items for other members; a caller that finds notCarried filled must not
    // post them.
    const auto make = [&](qmt_data::IEmployee* member, qmt_data::ILeaveType* type) {
        qmt_data::ILeaveEntitlement* item =
            member->CreateNextYearEntitlement(type, year, sameEntitlements, 0);
        // The leave type is entitled: only a remainder without daily hours
        // to carry it gives no item where one is due.
        if (item == nullptr && (type->GetEntitlementCarryOver() || sameEntitlements) &&
            notCarried != nullptr && notCarried->member == nullptr)
            *notCarried = {member, type};
        return static_cast<qmt_data::IItem*>(item);
    };
    return Collect(data, members, changes, progress, make);
}

std::size_t CollectExpiredRemainingLeave(qmt_data::IData* data, const std::vector<qmt_data::IEmployee*>& members,
                                         DayNumber date, qmt_rest::CScheduleDataChanges& changes,
                                         const RunProgress& progress)
{
    // The expired entitlements keep their ids: all of them are updates.
    return Collect(data, members, changes, progress, [&](qmt_data::IEmployee* member, qmt_data::ILeaveType* type) {
        return static_cast<qmt_data::IItem*>(member->ExpireRemainingLeave(type, date, 0));
    });
}

RunReaction ReactToRunResult(int result)
{
    const qmt_results::ResultRule rule = qmt_results::RuleForResult(result);
    // The order decides: success comes first, then an end code, and the failure message counts
    // only for a rule that has neither.
    if (rule.success)
        return {RunOutcome::Succeeded, 0};
    if (rule.dialogEndCode != 0)
        return {RunOutcome::EndDialog, rule.dialogEndCode};
    return {rule.dialogShowsFailure ? RunOutcome::ShowFailure : RunOutcome::StayOpen, 0};
}

} // namespace qmt_staff
