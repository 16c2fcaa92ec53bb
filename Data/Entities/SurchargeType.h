/*
 * Holds the settings of a surcharge type and declares the interval calculation that uses them.
 * Setters store numbers unchecked; their meaning arises when GetSurchargeIntervals combines them.
 * HasDate decides there whether the single date or the weekdays and holiday rule apply.
 */
#pragma once
// Surcharge types (key "surcharge_type"): the window of the day in which work
// earns a surcharge, with its weekdays, holiday rule or single date. A
// top-level collection in document order; nothing refers to a surcharge type.

#include "Item.h"
#include "VectorItems.h"
#include "qmt_data_surcharges.h"

#include <array>
#include <cstdint>
#include <string>

namespace qmt_data {

class CSurchargeType final : public CItem<ISurchargeType, ISurchargeTypes>
{
public:
    using CItem::CItem;

    const char16_t* GetTypeKey() override { return u"surcharge_type"; }
    using CItem::ToJSONString;
    // Mode 1 gives the short form made from the position; other modes go to the overload without
    // arguments. The using declaration keeps that overload visible, since this override would
    // otherwise hide it.
    const char16_t* ToJSONString(std::int32_t mode) override
    {
        return mode == 1 ? ShortFormJSON(m_position) : ToJSONString();
    }

    std::int32_t GetPosition() override { return m_position; }
    void SetPosition(std::int32_t position) override { m_position = position; }
    const char16_t* GetName() override { return m_name.c_str(); }
    void SetName(const char16_t* name) override { m_name = name ? name : u""; }
    std::int32_t GetStartAt() override { return m_startAt; }
    void SetStartAt(std::int32_t minutes) override { m_startAt = minutes; }
    std::int32_t GetEndAt() override { return m_endAt; }
    // An end of 0 means 24:00. An end before the start runs past midnight, and one equal to the
    // start covers the whole day.
    void SetEndAt(std::int32_t minutes) override { m_endAt = minutes; }
    bool IsOnDay(std::int32_t weekday) override;
    void SetOnDay(std::int32_t weekday, bool on) override;
    std::int32_t GetHolidayRule() override { return m_holidayRule; }
    // 0 skips the holiday lookup, 1 requires a holiday and 2 leaves out whole holidays.
    void SetHolidayRule(std::int32_t rule) override { m_holidayRule = rule; }
    std::uint32_t GetDate() override { return m_date; }
    void SetDate(std::uint32_t date) override { m_date = date; }
    bool IsHidden() override { return m_hidden; }
    void SetHidden(bool hidden) override { m_hidden = hidden; }
    std::int32_t GetSurchargeIntervals(std::int32_t* starts, std::int32_t* ends, std::uint32_t date,
                                       std::int32_t from, std::int32_t to,
                                       bool ignoreHolidayTimeOfDay) override;
    void CopyFrom(ISurchargeType* other) override;
    // Day numbers 0 and 1 both mean that no date is set.
    bool HasDate() override { return m_date >= 2; }

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override;

private:
    std::int32_t m_position = 0;
    std::u16string m_name;
    std::int32_t m_startAt = 0;
    std::int32_t m_endAt = 0;
    // Index 0 is Monday. With start and end both 0, a new type covers the full day on all
    // weekdays.
    std::array<bool, 7> m_onDays{true, true, true, true, true, true, true};
    std::int32_t m_holidayRule = 0;
    std::uint32_t m_date = 1;
    bool m_hidden = false;
};

class CSurchargeTypes final : public CTopLevelItems<CSurchargeType, ISurchargeType, ISurchargeTypes>
{
public:
    using CTopLevelItems::CTopLevelItems;
};

} // namespace qmt_data
