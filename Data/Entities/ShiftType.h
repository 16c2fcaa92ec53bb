#pragma once
// Shift types (key "shift_type"): a top-level collection in insertion order.
// Each shift type holds eight day records (0 Monday to 6 Sunday, 7 holiday)
// with up to three time ranges and the hours one shift counts. Part counts
// are stored as read; every reader of parts takes at most the first three.

#include "DayIndex.h"
#include "DisplayItem.h"
#include "FieldTable.h"
#include "Item.h"
#include "VectorItems.h"
#include "qmt_data_shift_types.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qmt_data {

inline constexpr std::size_t MaxShiftParts = 3;

// One working minute range of a day; an end of 0 is midnight at the end of the
// day, an end not after the start lies on the next day.
struct WorkInterval
{
    std::uint8_t flag = 0;
    std::int32_t start = 0;
    std::int32_t end = 0;
    std::uint64_t tag = 0;
};

class CShiftType final : public CDisplayItem<IShiftType, IShiftTypes>
{
public:
    using CDisplayItem::CDisplayItem;

    const char16_t* GetTypeKey() override { return u"shift_type"; }
    std::int32_t GetPartCount(std::int32_t day) override;
    void SetPartCount(std::int32_t day, std::int32_t count) override;
    std::int32_t GetStartAt(std::int32_t day, std::int32_t part) override;
    void SetStartAt(std::int32_t day, std::int32_t part, std::int32_t minutes) override;
    std::int32_t GetEndAt(std::int32_t day, std::int32_t part) override;
    void SetEndAt(std::int32_t day, std::int32_t part, std::int32_t minutes) override;
    double GetActualHours(std::int32_t day) override;
    void SetActualHours(std::int32_t day, double hours) override;
    bool GetNoSurcharge() override { return m_noSurcharge; }
    void SetNoSurcharge(bool noSurcharge) override { m_noSurcharge = noSurcharge; }
    std::int32_t GetCategory() override { return m_category; }
    void SetCategory(std::int32_t category) override { m_category = category; }
    bool IsHidden() override { return m_hidden; }
    void SetHidden(bool hidden) override { m_hidden = hidden; }
    void CopyFrom(IShiftType* other) override;
    bool IsValidOnDay(std::int32_t day) override;
    bool IsValidOn(std::uint32_t date) override;

    // Appends one record per part of the day (at most three), in part order;
    // returns the list's size.
    std::size_t AppendDayIntervals(std::vector<WorkInterval>& list, std::int32_t day) const;
    // The number of parts of the day that readers use: the stored count
    // clamped to 0 to 3 (0 for an index outside 0 to 7).
    std::size_t UsedParts(std::int32_t day) const;

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override;

private:
    struct DayRecord
    {
        std::int32_t partCount = 0;
        std::array<std::int32_t, MaxShiftParts> startAt{};
        std::array<std::int32_t, MaxShiftParts> endAt{};
        double actualHours = 0.0;
    };
    static std::span<const codec::Field<CShiftType>> Fields();

    std::array<DayRecord, DayIndexCount> m_days{};
    bool m_noSurcharge = false;
    std::int32_t m_category = 0;
    bool m_hidden = false;
};

class CShiftTypes final : public CTopLevelItems<CShiftType, IShiftType, IShiftTypes>
{
public:
    using CTopLevelItems::CTopLevelItems;

protected:
    void RemoveDependants(CShiftType* shiftType) override;
};

} // namespace qmt_data
