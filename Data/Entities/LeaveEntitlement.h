#pragma once
// Leave entitlements (key "leave_entitlement"): an employee's entitlement of a
// leave type in a year and the remainder carried over from the year before,
// in days or in hours. A child collection of the employee ordered by leave
// type (by identity), then year; entitlements equal in both keep load order.

#include "ChildItems.h"
#include "FieldTable.h"
#include "Item.h"
#include "qmt_data_leave.h"

#include <cstdint>
#include <span>
#include <tuple>

namespace qmt_data {

class CLeaveEntitlement final : public CItem<ILeaveEntitlement, ILeaveEntitlements>
{
public:
    using CItem::CItem;

    struct Less
    {
        bool operator()(const CLeaveEntitlement* a, const CLeaveEntitlement* b) const
        {
            return a->SortKey() < b->SortKey();
        }
    };
    std::tuple<std::uintptr_t, std::int32_t> SortKey() const
    {
        return {reinterpret_cast<std::uintptr_t>(m_leaveType), m_year};
    }

    const char16_t* GetTypeKey() override { return u"leave_entitlement"; }
    bool References(IItem* other) override;

    IEmployee* GetEmployee() override { return m_collection->GetOwner(); }
    ILeaveType* GetLeaveType() override { return m_leaveType; }
    void SetLeaveType(ILeaveType* leaveType) override { m_leaveType = leaveType; }
    std::int32_t GetYear() override { return m_year; }
    void SetYear(std::int32_t year) override { m_year = year; }
    double GetEntitlement() override { return m_entitlement; }
    void SetEntitlement(double entitlement) override { m_entitlement = entitlement; }
    double GetRemainingFromPreviousYear() override { return m_remaining; }
    void SetRemainingFromPreviousYear(double remaining) override { m_remaining = remaining; }
    bool IsInDays() override { return m_inDays; }
    void SetInDays(bool inDays) override { m_inDays = inDays; }
    void CopyFrom(ILeaveEntitlement* other) override;

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override;

private:
    static std::span<const codec::Field<CLeaveEntitlement>> Fields();

    ILeaveType* m_leaveType = nullptr;
    std::int32_t m_year = 0;
    double m_entitlement = 0.0;
    double m_remaining = 0.0;
    bool m_inDays = true;
};

class CLeaveEntitlements final
    : public CChildItems<CLeaveEntitlement, ILeaveEntitlement, ILeaveEntitlements, IEmployee>
{
public:
    using CChildItems::CChildItems;

    ILeaveEntitlement* Find(ILeaveType* leaveType, std::int32_t year) override;
};

} // namespace qmt_data
