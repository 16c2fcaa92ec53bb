/*
 * Keeps the minimum and maximum that a group sets for a shift type on a weekday or on a date, and
 * a table of eight numbers for a period. The first two kinds share a template base, which reaches
 * their differing key through three virtual hooks. An item does not store its group but asks its
 * collection for the owner. Each item class pairs a Less with a SortKey over the same fields in
 * the same order, so the two must change together. The range counts of the collections run the
 * matching item query with a null output array.
 */
#pragma once
// A group's requirements: shift requirements (key "shift_requirement") by
// shift type and day index, special shift requirements (key
// "special_shift_requirement") by date and shift type, and special weekday
// requirements (key "special_weekday_requirement") for a period. Child
// collections of the group; removing a shift type removes the shift and
// special shift requirements that name it.

#include "ChildItems.h"
#include "Item.h"
#include "qmt_data_requirements.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>

namespace qmt_data {

// The fields the two shift requirement kinds share; TKey is the day index
// (int32) or the date (uint32).
template <class TInterface, class TCollection, class TKey>
class CShiftRequirementBase : public CItem<TInterface, TCollection>
{
public:
    using CItem<TInterface, TCollection>::CItem;

    // True for the owning group and for the shift type, the two items this one depends on. A null
    // other is refused first, so an unset shift type can never match it.
    bool References(IItem* other) override
    {
        return other != nullptr &&
               (other == static_cast<IItem*>(GetGroup()) || (m_shiftType != nullptr && other == m_shiftType));
    }
    // The base class depends on the template parameters, so m_collection is found only through
    // this->.
    IGroup* GetGroup() override { return this->m_collection->GetOwner(); }
    IShiftType* GetShiftType() override { return m_shiftType; }
    void SetShiftType(IShiftType* shiftType) override { m_shiftType = shiftType; }
    std::int32_t GetMinimum() override { return m_minimum; }
    void SetMinimum(std::int32_t minimum) override { m_minimum = minimum; }
    std::int32_t GetMaximum() override { return m_maximum; }
    void SetMaximum(std::int32_t maximum) override { m_maximum = maximum; }
    // Any negative maximum means no upper limit, and -1 is the initial value. A maximum of 0 is a
    // real limit: HasMaximum() is true for 0 and false for -1.
    bool HasMaximum() override { return m_maximum >= 0; }
    void CopyFrom(TInterface* other) override;

protected:
    // Reads and writes every member but the key's.
    void ReadShared(const qmt_json::CJSONObject& object);
    void WriteShared(qmt_json::CJSONObjectWriter& object);
    // These three hooks bind the shared code to the key of the derived class: the weekday in one,
    // the date in the other.
    virtual TKey Key() const = 0;
    virtual void SetKey(TKey key) = 0;
    // Reads the key through the interface, so other need not be of this class. It is dereferenced
    // at once and must not be null.
    virtual TKey KeyOf(TInterface* other) = 0;

    // A plain pointer that this class does not delete; null while no shift type is set.
    IShiftType* m_shiftType = nullptr;
    std::int32_t m_minimum = 0;
    std::int32_t m_maximum = -1;
};

class CShiftRequirement final
    : public CShiftRequirementBase<IShiftRequirement, IShiftRequirements, std::int32_t>
{
public:
    using CShiftRequirementBase::CShiftRequirementBase;

    struct Less
    {
        // Groups the items by shift type, then sorts by weekday. The shift types are compared by
        // address, so their order says nothing about name or ID. std::less is used because the
        // built-in < gives no guaranteed order for pointers to unrelated objects. Two items with
        // the same shift type and weekday are equivalent here.
        bool operator()(const CShiftRequirement* a, const CShiftRequirement* b) const
        {
            if (a->m_shiftType != b->m_shiftType)
                return std::less<const IShiftType*>()(a->m_shiftType, b->m_shiftType);
            return a->m_weekday < b->m_weekday;
        }
    };
    std::tuple<const IShiftType*, std::int32_t> SortKey() const { return {m_shiftType, m_weekday}; }

    const char16_t* GetTypeKey() override { return u"shift_requirement"; }
    std::int32_t GetWeekday() override { return m_weekday; }
    void SetWeekday(std::int32_t weekday) override { m_weekday = weekday; }

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override;
    std::int32_t Key() const override { return m_weekday; }
    void SetKey(std::int32_t key) override { m_weekday = key; }
    std::int32_t KeyOf(IShiftRequirement* other) override { return other->GetWeekday(); }

private:
    std::int32_t m_weekday = 0;
};

class CSpecialShiftRequirement final
    : public CShiftRequirementBase<ISpecialShiftRequirement, ISpecialShiftRequirements, std::uint32_t>
{
public:
    using CShiftRequirementBase::CShiftRequirementBase;

    struct Less
    {
        // The date comes first, unlike in CShiftRequirement::Less, so the items of a date range
        // lie next to each other: those of day 5 come before those of day 7, whatever their shift
        // types. Within a date the shift types follow by address.
        bool operator()(const CSpecialShiftRequirement* a, const CSpecialShiftRequirement* b) const
        {
            if (a->m_date != b->m_date)
                return a->m_date < b->m_date;
            return std::less<const IShiftType*>()(a->m_shiftType, b->m_shiftType);
        }
    };
    std::tuple<std::uint32_t, const IShiftType*> SortKey() const { return {m_date, m_shiftType}; }

    const char16_t* GetTypeKey() override { return u"special_shift_requirement"; }
    std::uint32_t GetDate() override { return m_date; }
    void SetDate(std::uint32_t date) override { m_date = date; }

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override;
    std::uint32_t Key() const override { return m_date; }
    void SetKey(std::uint32_t key) override { m_date = key; }
    std::uint32_t KeyOf(ISpecialShiftRequirement* other) override { return other->GetDate(); }

private:
    std::uint32_t m_date = 0;
};

class CShiftRequirements final
    : public CChildItems<CShiftRequirement, IShiftRequirement, IShiftRequirements, IGroup>
{
public:
    using CChildItems::CChildItems;

    IShiftRequirement* Find(std::int32_t weekday, IShiftType* shiftType) override;
};

class CSpecialShiftRequirements final : public CChildItems<CSpecialShiftRequirement, ISpecialShiftRequirement,
                                                           ISpecialShiftRequirements, IGroup>
{
public:
    using CChildItems::CChildItems;

    // The null output asks for the count alone, and the false flag goes with the null shift type
    // to leave the type out of the question.
    std::uint32_t GetCountInRange(std::uint32_t from, std::uint32_t to) override
    {
        return GetItemsOfShiftTypeInRange(nullptr, nullptr, from, to, false);
    }
    std::uint32_t GetCountOfShiftTypeInRange(IShiftType* shiftType, std::uint32_t from,
                                             std::uint32_t to) override
    {
        return GetItemsOfShiftTypeInRange(nullptr, shiftType, from, to, true);
    }
    std::uint32_t GetItemsInRange(ISpecialShiftRequirement** out, std::uint32_t from,
                                  std::uint32_t to) override
    {
        return GetItemsOfShiftTypeInRange(out, nullptr, from, to, false);
    }
    // Forwards to the private overload, told apart by its sixth argument. The flag travels apart
    // from the pointer, so a null shiftType from a caller still arrives as a request for one type
    // and does not turn into a request without a type.
    std::uint32_t GetItemsOfShiftTypeInRange(ISpecialShiftRequirement** out, IShiftType* shiftType,
                                             std::uint32_t from, std::uint32_t to) override
    {
        return GetItemsOfShiftTypeInRange(out, shiftType, from, to, true);
    }
    ISpecialShiftRequirement* Find(std::uint32_t date, IShiftType* shiftType) override;

private:
    std::uint32_t GetItemsOfShiftTypeInRange(ISpecialShiftRequirement** out, IShiftType* shiftType,
                                             std::uint32_t from, std::uint32_t to, bool ofShiftType);
};

class CSpecialWeekdayRequirement final : public CItem<ISpecialWeekdayRequirement, ISpecialWeekdayRequirements>
{
public:
    using CItem::CItem;

    struct Less
    {
        // The tuples compare the start first and the end only on a tie: (10, 12) comes before (10,
        // 15), and both come before (11, 11).
        bool operator()(const CSpecialWeekdayRequirement* a, const CSpecialWeekdayRequirement* b) const
        {
            return a->SortKey() < b->SortKey();
        }
    };
    std::tuple<std::uint32_t, std::uint32_t> SortKey() const { return {m_start, m_end}; }

    const char16_t* GetTypeKey() override { return u"special_weekday_requirement"; }
    bool References(IItem* other) override { return other != nullptr && other == GetGroup(); }

    IGroup* GetGroup() override { return m_collection->GetOwner(); }
    const char16_t* GetDescription() override { return m_description.c_str(); }
    // A null description is stored as empty text, so GetDescription() never returns null. The
    // pointer that GetDescription() returned earlier may dangle after this call.
    void SetDescription(const char16_t* description) override
    {
        m_description = description ? description : u"";
    }
    std::uint32_t GetStart() override { return m_start; }
    void SetStart(std::uint32_t start) override { m_start = start; }
    std::uint32_t GetEnd() override { return m_end; }
    void SetEnd(std::uint32_t end) override { m_end = end; }
    // Valid days are 0 to 7. A larger day reads as 0, and SetRequirement ignores it, so neither
    // reaches past the array. The parameter is unsigned, so a caller's -1 arrives as a huge value
    // and takes the same path.
    std::int32_t GetRequirement(std::uint32_t day) override { return day < 8 ? m_requirements[day] : 0; }
    void SetRequirement(std::uint32_t day, std::int32_t value) override
    {
        if (day < 8)
            m_requirements[day] = value;
    }
    void CopyFrom(ISpecialWeekdayRequirement* other) override;

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override;

private:
    std::u16string m_description;
    std::uint32_t m_start = 0;
    std::uint32_t m_end = 0;
    // The braces set the eight entries to 0; without them a new item would hold indeterminate
    // values.
    std::array<std::int32_t, 8> m_requirements{};
};

class CSpecialWeekdayRequirements final
    : public CChildItems<CSpecialWeekdayRequirement, ISpecialWeekdayRequirement, ISpecialWeekdayRequirements,
                         IGroup>
{
public:
    using CChildItems::CChildItems;

    std::uint32_t GetCountInRange(std::uint32_t from, std::uint32_t to) override
    {
        return GetItemsInRange(nullptr, from, to);
    }
    // An end of 0 is a day like any other here, not an open end.
    std::uint32_t GetItemsInRange(ISpecialWeekdayRequirement** out, std::uint32_t from,
                                  std::uint32_t to) override;
};

} // namespace qmt_data
