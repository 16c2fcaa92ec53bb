#pragma once
// MasterDataKinds.h: the small traits through which the one list model, the
// one item-editor model and the sort order reach the items of each kind:
// its collection in the data object, its type key, and the getters and
// setters they share (name, position, hidden, copy). A new kind is one more
// specialisation here; the dialogs add their keys and texts
// (ListDialogTexts, ItemDialogTexts).

#include "qmt_data.h"
#include "qmt_data_employees.h"
#include "qmt_data_groups.h"
#include "qmt_data_leave.h"
#include "qmt_data_shift_cycles.h"
#include "qmt_data_shift_types.h"
#include "qmt_data_surcharges.h"
#include "qmt_data_working_times.h"
#include "qmt_data_workplaces.h"

#include <cstdint>
#include <vector>

namespace qmt_masterdata {

// Item is the kind's interface (qmt_data::ILeaveType, ...).
template <typename Item> struct Kind;

namespace detail {

// The shared operations, for interfaces that name them alike; the hidden
// flag is read through IsHidden or GetHidden, whichever the kind has.
template <typename Item, typename CollectionType> struct KindBase
{
    using Collection = CollectionType;
    static const char16_t* Name(Item* item) { return item->GetName(); }
    static std::int32_t Position(Item* item) { return item->GetPosition(); }
    static void SetPosition(Item* item, std::int32_t position) { item->SetPosition(position); }
    static bool Hidden(Item* item)
    {
        if constexpr (requires { item->IsHidden(); })
            return item->IsHidden();
        else
            return item->GetHidden();
    }
    static void CopyFrom(Item* target, Item* source) { target->CopyFrom(source); }
};

} // namespace detail

template <> struct Kind<qmt_data::ILeaveType> : detail::KindBase<qmt_data::ILeaveType, qmt_data::ILeaveTypes>
{
    static Collection* Of(qmt_data::IData* data) { return data != nullptr ? data->GetLeaveTypes() : nullptr; }
};

template <> struct Kind<qmt_data::IShiftType> : detail::KindBase<qmt_data::IShiftType, qmt_data::IShiftTypes>
{
    static Collection* Of(qmt_data::IData* data) { return data != nullptr ? data->GetShiftTypes() : nullptr; }
};

template <> struct Kind<qmt_data::IShiftCycle> : detail::KindBase<qmt_data::IShiftCycle, qmt_data::IShiftCycles>
{
    static Collection* Of(qmt_data::IData* data) { return data != nullptr ? data->GetShiftCycles() : nullptr; }
};

template <>
struct Kind<qmt_data::ISurchargeType> : detail::KindBase<qmt_data::ISurchargeType, qmt_data::ISurchargeTypes>
{
    static Collection* Of(qmt_data::IData* data) { return data != nullptr ? data->GetSurchargeTypes() : nullptr; }
};

template <>
struct Kind<qmt_data::IWorkingTimeModel>
    : detail::KindBase<qmt_data::IWorkingTimeModel, qmt_data::IWorkingTimeModels>
{
    static Collection* Of(qmt_data::IData* data)
    {
        return data != nullptr ? data->GetWorkingTimeModels() : nullptr;
    }
};

template <> struct Kind<qmt_data::IWorkplace> : detail::KindBase<qmt_data::IWorkplace, qmt_data::IWorkplaces>
{
    static Collection* Of(qmt_data::IData* data) { return data != nullptr ? data->GetWorkplaces() : nullptr; }
};

// Groups and employees are sorted (position, copy) but have no list of
// their own here: their collections are reached through the data object.
template <> struct Kind<qmt_data::IGroup> : detail::KindBase<qmt_data::IGroup, qmt_data::IGroups>
{
    static Collection* Of(qmt_data::IData* data) { return data != nullptr ? data->GetGroups() : nullptr; }
};

template <> struct Kind<qmt_data::IEmployee> : detail::KindBase<qmt_data::IEmployee, qmt_data::IEmployees>
{
    static Collection* Of(qmt_data::IData* data) { return data != nullptr ? data->GetEmployees() : nullptr; }
};

// Every item of a collection, in collection order (walked with GetAt until it
// answers null, so that counts of either sign serve).
template <typename Item> std::vector<Item*> AllItems(typename Kind<Item>::Collection* collection)
{
    std::vector<Item*> items;
    if (collection == nullptr)
        return items;
    for (std::int32_t index = 0;; ++index) {
        Item* item = collection->GetAt(index);
        if (item == nullptr)
            break;
        items.push_back(item);
    }
    return items;
}

} // namespace qmt_masterdata
