/*
 * Derives the period in which each working-time item applies from its neighbour in the
 * date-ordered set, as an item stores only its start. EndAt computes the last day, and both GetEnd
 * and CollectInRange rely on its special values 0 and 1. The model lookups walk the same order,
 * while CollectModelPeriods computes the ends itself and hands them on as intervals.
 */
#include "IndividualWorkingTime.h"

#include "EntityCollections.h"
#include "ReferenceField.h"
#include "WorkingTimeModel.h"

#include <iterator>

namespace qmt_data {

bool CIndividualWorkingTime::References(IItem* other)
{
    return other != nullptr &&
           (other == static_cast<IItem*>(GetEmployee()) || (m_model != nullptr && other == m_model));
}

void CIndividualWorkingTime::CopyFrom(IIndividualWorkingTime* other)
{
    if (other == nullptr)
        return;
    SetID(other->GetID());
    SetWorkingTimeModel(other->GetWorkingTimeModel());
    SetDate(other->GetDate());
    SetDescription(other->GetDescription());
}

std::uint32_t CIndividualWorkingTime::GetEnd()
{
    // Without a collection there is no next item to derive an end from, so the result is 1, the
    // value for no day.
    if (!IsAttached())
        return 1;
    auto* items = static_cast<CIndividualWorkingTimes*>(m_collection);
    // The walk compares pointers to find this very object's position, which EndAt needs to reach
    // the next item.
    for (auto it = items->Items().begin(); it != items->Items().end(); ++it)
        if (*it == this)
            return items->EndAt(it);
    return 1;
}

void CIndividualWorkingTime::ReadFields(const qmt_json::CJSONObject& object)
{
    // A missing date keeps the current one, while an explicit null resets it to 0.
    if (const qmt_json::CJSONValue* date = codec::FindValue(object, u"date"))
        m_date = codec::IsNull(date) ? 0 : codec::ReadDate(object, u"date", m_date, false);
    m_description = codec::ReadText(object, u"description", std::move(m_description));
    m_model = ReadReference<IWorkingTimeModel>(object, u"working_time_model_id",
                                               WorkingTimeModelsOf(m_context), m_model, 1,
                                               u"Unknown working time model id for individual working time.");
}

void CIndividualWorkingTime::WriteFields(qmt_json::CJSONObjectWriter& object)
{
    codec::WriteDate(object, u"date", m_date, true);
    codec::WriteText(object, u"description", m_description);
    // The employee is reached through the owning collection, so the item must belong to one here;
    // ReadFields does not read this id.
    codec::WriteInt(object, u"employee_id", GetEmployee()->GetID());
    codec::WriteInt(object, u"working_time_model_id", ReferenceId(m_model));
}

std::uint32_t CIndividualWorkingTimes::EndAt(Iterator position) const
{
    const auto next = std::next(position);
    if (next == Items().end())
        return 0;
    // Items are ordered by date: a following item of the same date (also of
    // date 0) is the one in force.
    if ((*next)->GetDate() == (*position)->GetDate())
        return 1;
    // With dates 10, 20, 20 and 35 the ends are 19, 1, 34 and 0.
    return (*next)->GetDate() - 1;
}

std::size_t CIndividualWorkingTimes::CollectInRange(List& list, std::uint32_t from, std::uint32_t to) const
{
    for (auto it = Items().begin(); it != Items().end(); ++it) {
        const std::uint32_t end = EndAt(it);
        if (end == 1)
            continue;
        // Dates ascend, so no later item can start within the range either.
        if ((*it)->GetDate() > to)
            break;
        // The start is already known to be no later than `to`, so only the end is left to test.
        // For dates 10, 20 and 35 and the range 15 to 25, the first two are taken (ends 19 and 34)
        // and 35 stops the loop.
        if (end == 0 || from <= end)
            list.push_back(*it);
    }
    return list.size();
}

std::uint32_t CIndividualWorkingTimes::GetCountInRange(std::uint32_t from, std::uint32_t to)
{
    return GetItemsInRange(nullptr, from, to);
}

std::uint32_t CIndividualWorkingTimes::GetItemsInRange(IIndividualWorkingTime** out, std::uint32_t from,
                                                       std::uint32_t to)
{
    List list;
    CollectInRange(list, from, to);
    if (out != nullptr)
        std::copy(list.begin(), list.end(), out);
    return std::uint32_t(list.size());
}

IWorkingTimeModel* CIndividualWorkingTimes::GetWorkingTimeModelAt(std::uint32_t date)
{
    IWorkingTimeModel* model = nullptr;
    for (CIndividualWorkingTime* item : Items()) {
        if (item->GetDate() > date)
            break;
        // Overwriting on each step leaves the last item not after `date`; if that one has no
        // model, it hides an earlier model and the result is null.
        model = item->GetWorkingTimeModel();
    }
    return model;
}

IWorkingTimeModel* CIndividualWorkingTimes::GetWorkingTimeModel(std::uint32_t from, std::uint32_t to)
{
    // The model in force on `from` takes precedence. If the only item starts on 20, the range 10
    // to 30 finds none on 10 and falls back to that item.
    if (IWorkingTimeModel* model = GetWorkingTimeModelAt(from))
        return model;
    List list;
    CollectInRange(list, from, to);
    return list.empty() ? nullptr : list.front()->GetWorkingTimeModel();
}

std::size_t CIndividualWorkingTimes::CollectModelPeriods(DateIntervals& intervals) const
{
    for (auto it = Items().begin(); it != Items().end(); ++it) {
        const auto next = std::next(it);
        const bool hasNext = next != Items().end();
        // Skipping these keeps the subtraction below from wrapping: the next date can be 0 only if
        // this one is 0 too.
        if ((*it)->GetDate() == 0 && hasNext && (*next)->GetDate() == 0)
            continue;
        // A following item of the same non-zero date leaves an empty period
        // (its end the day before its start).
        const std::uint32_t end = hasNext ? (*next)->GetDate() - 1 : 0;
        InsertInterval(intervals, DateInterval{false, (*it)->GetDate(), end, (*it)->GetWorkingTimeModel()});
    }
    return intervals.size();
}

} // namespace qmt_data
