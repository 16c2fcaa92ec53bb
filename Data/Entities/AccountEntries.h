/*
 * Gives three kinds of dated entries the sort and group keys that the shared collection templates
 * work with, and maps the public queries onto those templates. An entry holds its own values and
 * reaches its employee through the collection. A count query and its matching list query make the
 * same call, the count with a null output array, so a caller can size an array by the first and
 * fill it with the second. Notes and overtimes share the fixed group 0, while bookings are grouped
 * by account.
 */
#pragma once
// An employee's notes (key "note"), overtimes (key "overtime") and bookings
// (key "booking"). Notes and overtimes are child collections ordered by date;
// bookings by account, then date; equal keys keep load order.

#include "DatedItems.h"
#include "Item.h"
#include "qmt_data_accounts.h"

#include <cstdint>
#include <string>
#include <tuple>

namespace qmt_data {

class CNote final : public CItem<INote, INotes>
{
public:
    using CItem::CItem;

    // Compares the date alone, so two notes on one day are equivalent and neither is placed before
    // the other by this test.
    struct Less
    {
        bool operator()(const CNote* a, const CNote* b) const { return a->m_date < b->m_date; }
    };
    std::uint32_t SortKey() const { return m_date; }
    // All notes form one group; the queries in CDayEntries pass the same 0, and the two must agree
    // for them to find anything.
    std::int32_t GroupKey() const { return 0; }
    // Nothing to store, as the group is fixed. The method keeps the same shape as the booking's,
    // where the group is a real field.
    void SetGroupKey(std::int32_t /*group*/) {}

    const char16_t* GetTypeKey() override { return u"note"; }
    // The null test comes first, so a null item does not match a collection without an owner.
    bool References(IItem* other) override { return other != nullptr && other == GetEmployee(); }

    IEmployee* GetEmployee() override { return m_collection->GetOwner(); }
    std::uint32_t GetDate() override { return m_date; }
    // The date is the sort key, and this setter assigns it without touching the note's place in
    // the collection.
    void SetDate(std::uint32_t date) override { m_date = date; }
    // The pointer leads into the member's own buffer, so it holds until the text is changed or the
    // note is destroyed.
    const char16_t* GetText() override { return m_text.c_str(); }
    // Null becomes an empty text, because a std::u16string must not be assigned from a null
    // pointer.
    void SetText(const char16_t* text) override { m_text = text ? text : u""; }
    void CopyFrom(INote* other) override;

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override;

private:
    std::uint32_t m_date = 0;
    std::u16string m_text;
};

// Follows the pattern of the note, with the same date order and fixed group, but carries a number
// of hours that COvertimes can add up.
class COvertime final : public CItem<IOvertime, IOvertimes>
{
public:
    using CItem::CItem;

    struct Less
    {
        bool operator()(const COvertime* a, const COvertime* b) const { return a->m_date < b->m_date; }
    };
    std::uint32_t SortKey() const { return m_date; }
    std::int32_t GroupKey() const { return 0; }
    void SetGroupKey(std::int32_t /*group*/) {}

    const char16_t* GetTypeKey() override { return u"overtime"; }
    bool References(IItem* other) override { return other != nullptr && other == GetEmployee(); }

    IEmployee* GetEmployee() override { return m_collection->GetOwner(); }
    std::uint32_t GetDate() override { return m_date; }
    void SetDate(std::uint32_t date) override { m_date = date; }
    double GetValue() override { return m_value; }
    void SetValue(double hours) override { m_value = hours; }
    void CopyFrom(IOvertime* other) override;

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override;

private:
    std::uint32_t m_date = 0;
    double m_value = 0.0;
};

class CBooking final : public CItem<IBooking, IBookings>
{
public:
    using CItem::CItem;

    struct Less
    {
        bool operator()(const CBooking* a, const CBooking* b) const { return a->SortKey() < b->SortKey(); }
    };
    // The account leads, which keeps the bookings of an account together and in date order among
    // themselves: account 1 with date 200 sorts before account 2 with date 100.
    std::tuple<std::int32_t, std::uint32_t> SortKey() const { return {m_account, m_date}; }
    std::int32_t GroupKey() const { return m_account; }
    // The group is the account itself, so setting it also changes the leading part of the sort
    // key.
    void SetGroupKey(std::int32_t account) { m_account = account; }

    const char16_t* GetTypeKey() override { return u"booking"; }
    bool References(IItem* other) override { return other != nullptr && other == GetEmployee(); }

    IEmployee* GetEmployee() override { return m_collection->GetOwner(); }
    std::uint32_t GetDate() override { return m_date; }
    void SetDate(std::uint32_t date) override { m_date = date; }
    double GetValue() override { return m_value; }
    void SetValue(double hours) override { m_value = hours; }
    std::int32_t GetAccount() override { return m_account; }
    void SetAccount(std::int32_t account) override { m_account = account; }
    const char16_t* GetDescription() override { return m_description.c_str(); }
    void SetDescription(const char16_t* description) override
    {
        m_description = description ? description : u"";
    }
    void CopyFrom(IBooking* other) override;

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override;

private:
    std::uint32_t m_date = 0;
    double m_value = 0.0;
    std::int32_t m_account = 0;
    std::u16string m_description;
};

// Notes and overtimes: the date-ordered queries with FindByDate.
template <class TItem, class TItemInterface, class TCollection>
class CDayEntries : public CDatedItems<TItem, TItemInterface, TCollection>
{
public:
    using CDatedItems<TItem, TItemInterface, TCollection>::CDatedItems;

    std::uint32_t GetCountInRange(std::uint32_t from, std::uint32_t to) override
    {
        return this->CopyInGroupRange(nullptr, from, to, 0);
    }
    std::uint32_t GetItemsInRange(TItemInterface** out, std::uint32_t from, std::uint32_t to) override
    {
        return this->CopyInGroupRange(out, from, to, 0);
    }
    // Searches group 0, the group that every note and overtime reports.
    TItemInterface* FindByDate(std::uint32_t date) override { return this->FindOnDate(date, 0); }
    // Takes the same bounds as GetCountInRange but goes through the employment query, so the two
    // counts can differ for one range.
    std::uint32_t GetCountInEmployment(std::uint32_t from, std::uint32_t to) override
    {
        return this->CopyInEmployment(nullptr, from, to, 0);
    }
    std::uint32_t GetItemsInEmployment(TItemInterface** out, std::uint32_t from, std::uint32_t to) override
    {
        return this->CopyInEmployment(out, from, to, 0);
    }
};

class CNotes final : public CDayEntries<CNote, INote, INotes>
{
public:
    using CDayEntries::CDayEntries;
};

class COvertimes final : public CDayEntries<COvertime, IOvertime, IOvertimes>
{
public:
    using CDayEntries::CDayEntries;

    // The sum of the values of the overtimes in employment within [from, to].
    double SumInEmployment(std::uint32_t from, std::uint32_t to);
};

// Builds on CDatedItems directly and not on CDayEntries, because its queries take an account,
// which is passed on as the group.
class CBookings final : public CDatedItems<CBooking, IBooking, IBookings>
{
public:
    using CDatedItems::CDatedItems;

    std::uint32_t GetCountInRange(std::uint32_t from, std::uint32_t to, std::int32_t account) override
    {
        return CopyInGroupRange(nullptr, from, to, account);
    }
    // The caller gives no date limits, so both dates are passed as 0 and the account makes the
    // selection.
    std::uint32_t GetCountOfAccount(std::int32_t account) override
    {
        return CopyInGroupRange(nullptr, 0, 0, account);
    }
    std::uint32_t GetItemsInRange(IBooking** out, std::uint32_t from, std::uint32_t to,
                                  std::int32_t account) override
    {
        return CopyInGroupRange(out, from, to, account);
    }
    std::uint32_t GetItemsOfAccount(IBooking** out, std::int32_t account) override
    {
        return CopyInGroupRange(out, 0, 0, account);
    }
    double GetTotal(std::uint32_t from, std::uint32_t to, std::int32_t account) override;
};

} // namespace qmt_data
