/*
 * Answers filter questions without looking at the item or type passed in: a CFilter holds one
 * flag, and its tests and rule getters return that flag or the 1 or 0 made from it. CTestFilters
 * owns its filters as members and hands out plain pointers to them, so a pointer is good for as
 * long as the CTestFilters object lives.
 */
#pragma once
// The host's filters of the report tests: the reports filter hides every
// schedule item, the active filter none; one saved filter, id 7, named
// "Saved", hides everything.

#include <qmt_filters.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace report_test {

class CTestFilters final : public qmt_filters::IFilters
{
public:
    class CFilter final : public qmt_filters::IFilter
    {
    public:
        CFilter(bool hides, std::u16string name, std::int32_t id = -1)
            : m_hides(hides), m_name(std::move(name)), m_id(id)
        {
        }
        bool TestItem(qmt_data::IScheduleItem*, bool) override { return m_hides; }
        bool IsShiftTypeHidden(qmt_data::IShiftType*) override { return m_hides; }
        bool IsLeaveTypeHidden(qmt_data::ILeaveType*) override { return m_hides; }
        std::int32_t GetShiftTypeRule() override { return m_hides ? 1 : 0; }
        std::int32_t GetLeaveTypeRule() override { return m_hides ? 1 : 0; }
        std::int32_t GetOvertimeRule() override { return m_hides ? 1 : 0; }
        const char16_t* GetDisplayName() override { return m_name.c_str(); }
        std::int32_t GetID() const override { return m_id; }
        // Does nothing because the filter is a member of CTestFilters; a delete here would free
        // memory that was not allocated on its own.
        void Release() override {}

    private:
        bool m_hides;
        std::u16string m_name;
        std::int32_t m_id;
    };
    qmt_filters::IFilter* GetActiveFilter() override { return &active; }
    qmt_filters::IFilter* GetReportsFilter() override { return &reports; }
    qmt_filters::IFilter* GetByID(std::int32_t id) override { return id == 7 ? &saved : nullptr; }
    qmt_filters::IFilter* GetByName(const char16_t* name) override
    {
        // Null is tested first, as a string_view must not be built from it.
        return name != nullptr && std::u16string_view(name) == u"Saved" ? &saved : nullptr;
    }

    CFilter active{false, u"Everything"};
    CFilter reports{true, u"Nothing"};
    CFilter saved{true, u"Saved", 7};
};

} // namespace report_test
