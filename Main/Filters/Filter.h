#pragma once
// CFilter: one plan filter. It decides item by item whether a shift (by its
// shift type, its workplace, or because it is a custom shift), an absence (by
// its leave type) or an overtime is hidden, and it reads and writes its JSON
// text, the value of a saved filter's user setting:
//
//     {"a": {"id": [3],"rule": 2},"meta": {"name": "Nights"},"o": {"rule": 1},
//      "s": {"rule": 1},"w": {"id": [7, 9],"rule": 3}}
//
// (one line; members in key order, each present only when its rule is not 0,
// "id" only when the rule reads the list and the list is not empty).
//
// Rules: shift 0 none, 1 every shift hidden, 2 shifts of a shift type hidden,
// 3 custom shifts hidden, 4 only shifts of a listed shift type shown;
// workplace 0 none, 1 shifts without a workplace hidden, 2 shifts with one
// hidden, 3 only shifts at a listed workplace shown; absence 0 none, 1 all
// hidden, 2 only listed leave types shown; overtime 0 shown, 1 hidden. A rule
// value outside these is kept and written back as it stands; the tests then
// treat it like the last rule of its kind. A list counts only while its rule
// reads it; otherwise it is kept but neither tested, compared nor written.
//
// The lists hold borrowed pointers into the data module: the store that made
// the filter refreshes or resets its working filters when the data change,
// and every other filter is short-lived. Filters are made only by the store
// (CFilters), which also hands them the texts, the data object and the log.
//
// Reading is lenient, writing exact: malformed members, ids of deleted items
// and numbers outside the 32-bit range are skipped (and logged); FromJSON
// fails only for text that is not a JSON object. Never throws.

#include <qmt_filters.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qmt_data {
class ICustomShift;
class IFixedShift;
class IModifiedShift;
class IShiftCycleElement;
class IAbsence;
class IOvertime;
class IWorkplace;
} // namespace qmt_data

namespace qmt_json {
class CJSONObject;
}

namespace vm_filters {

class CFilters;

// The values of the four rules.
enum ShiftRule : std::int32_t
{
    ShiftRuleNone = 0,
    ShiftRuleHideAll = 1,
    ShiftRuleHideShiftTypes = 2,
    ShiftRuleHideCustom = 3,
    ShiftRuleListed = 4,
};
enum WorkplaceRule : std::int32_t
{
    WorkplaceRuleNone = 0,
    WorkplaceRuleHideWithout = 1,
    WorkplaceRuleHideWith = 2,
    WorkplaceRuleListed = 3,
};
enum AbsenceRule : std::int32_t
{
    AbsenceRuleNone = 0,
    AbsenceRuleHideAll = 1,
    AbsenceRuleListed = 2,
};
enum OvertimeRule : std::int32_t
{
    OvertimeRuleShown = 0,
    OvertimeRuleHidden = 1,
};

// Texts of the rules and of the description, by resource id.
enum FilterTextId : int
{
    TextNoRestrictions = 1200,
    TextNoShiftTypeListed = 1210,
    TextNoWorkplaceListed = 1211,
    TextNoLeaveTypeListed = 1212,
    TextShiftRuleFirst = 1220, // 1220 to 1224: shift rules 0 to 4
    TextWorkplaceRuleFirst = 1230, // 1230 to 1233
    TextAbsenceRuleFirst = 1240, // 1240 to 1242
};

class CFilter final : public qmt_filters::IFilter
{
public:
    // The owner must outlive the filter.
    explicit CFilter(CFilters& owner, bool owned = false);
    ~CFilter() override;
    CFilter(const CFilter&) = delete;
    CFilter& operator=(const CFilter&) = delete;

    CFilters& GetOwner() const { return m_owner; }

    std::int32_t GetID() const override { return m_id; }
    const std::string& GetKey() const { return m_key; }
    // Saved: id > 0.
    bool IsSaved() const { return m_id > 0; }
    // The store sets them for a filter read from a user setting.
    void SetSavedAs(std::int32_t id, std::string key);

    std::int32_t GetShiftRule() const { return m_shiftRule; }
    void SetShiftRule(std::int32_t rule) { m_shiftRule = rule; }
    std::int32_t GetWorkplaceRule() const { return m_workplaceRule; }
    void SetWorkplaceRule(std::int32_t rule) { m_workplaceRule = rule; }
    std::int32_t GetAbsenceRule() const { return m_absenceRule; }
    void SetAbsenceRule(std::int32_t rule) { m_absenceRule = rule; }
    void SetOvertimeRule(std::int32_t rule) { m_overtimeRule = rule; }

    const std::u16string& GetName() const { return m_name; }
    void SetName(std::u16string_view name) { m_name = name; }

    const std::vector<qmt_data::IShiftType*>& GetShiftTypes() const { return m_shiftTypes; }
    void SetShiftTypes(std::vector<qmt_data::IShiftType*> items) { m_shiftTypes = std::move(items); }
    const std::vector<qmt_data::IWorkplace*>& GetWorkplaces() const { return m_workplaces; }
    void SetWorkplaces(std::vector<qmt_data::IWorkplace*> items) { m_workplaces = std::move(items); }
    const std::vector<qmt_data::ILeaveType*>& GetLeaveTypes() const { return m_leaveTypes; }
    void SetLeaveTypes(std::vector<qmt_data::ILeaveType*> items) { m_leaveTypes = std::move(items); }

    // Takes over id, key, name, the four rules and the three lists.
    void CopyFrom(const CFilter& other);
    // After the data module changed: a saved filter takes over its stored
    // version by id, or becomes unsaved and unnamed (rules kept) when that is
    // gone; then the lists keep only items that still exist, each once.
    void Refresh();
    // Unsaved, unnamed, every rule 0, the lists empty.
    void Reset();

    // Any of the four rules is not 0.
    bool HasRestrictions() const;
    // Equal rules, equal sets in the lists the rules read, and (unless
    // ignoreName) equal names, letter case counting.
    bool Equals(const CFilter& other, bool ignoreName) const;
    // The restrictions in words, or the text for none. The overtime rule
    // adds nothing, so a filter that hides only overtimes describes itself
    // as an empty text.
    std::u16string GetDescription() const;
    // The name, or the description when the name is empty.
    std::u16string GetDisplayText() const;

    // Each test is true when the item is hidden; a null item is hidden.
    bool TestOvertime(qmt_data::IOvertime* overtime) const;
    bool TestAbsence(qmt_data::IAbsence* absence, bool restrictAbsences) const;
    bool TestShiftCycleShift(qmt_data::IShiftCycleElement* element) const;
    bool TestCustomShift(qmt_data::ICustomShift* shift) const;
    bool TestModifiedShift(qmt_data::IModifiedShift* shift) const;
    bool TestFixedShift(qmt_data::IFixedShift* shift) const;
    // A null workplace stands for a shift without one.
    bool TestWorkplace(qmt_data::IWorkplace* workplace) const;
    bool TestLeaveType(qmt_data::ILeaveType* leaveType) const;
    bool TestShiftType(qmt_data::IShiftType* shiftType) const;

    // Reads a filter's JSON text; false for an empty text, malformed JSON or
    // a top level that is not an object. The filter is reset first in any
    // case, so it leaves unsaved.
    // source names the text in log lines (the setting's key), if given.
    bool FromJSON(std::u16string_view text, std::string_view source = {});
    std::u16string ToJSON() const;

    // qmt_filters::IFilter, for the plug-ins.
    bool TestItem(qmt_data::IScheduleItem* item, bool restrictAbsences) override;
    bool IsShiftTypeHidden(qmt_data::IShiftType* shiftType) override { return TestShiftType(shiftType); }
    bool IsLeaveTypeHidden(qmt_data::ILeaveType* leaveType) override { return TestLeaveType(leaveType); }
    std::int32_t GetShiftTypeRule() override { return m_shiftRule; }
    std::int32_t GetLeaveTypeRule() override { return m_absenceRule; }
    std::int32_t GetOvertimeRule() override { return m_overtimeRule; }
    // Valid until the next call on this filter or a change of it.
    const char16_t* GetDisplayName() override;
    // Frees a filter the store made for a plug-in (IFilters::GetByID and
    // GetByName); the store's working filters ignore it. Never for a filter
    // held by a std::unique_ptr.
    void Release() override;

    // The working filters of the store are owned by it.
    bool IsOwned() const { return m_owned; }

private:
    bool TestShift(qmt_data::IWorkplace* workplace, qmt_data::IShiftType* shiftType) const;
    void ReadRuleMember(const qmt_json::CJSONObject& root, std::u16string_view key, std::int32_t& rule,
                        std::vector<std::int32_t>* ids) const;
    void Log(std::u16string_view text) const;

    CFilters& m_owner;
    std::int32_t m_id = -1;
    std::int32_t m_shiftRule = 0;
    std::int32_t m_workplaceRule = 0;
    std::int32_t m_absenceRule = 0;
    std::int32_t m_overtimeRule = 0;
    std::u16string m_name;
    std::string m_key;
    std::vector<qmt_data::IShiftType*> m_shiftTypes;
    std::vector<qmt_data::IWorkplace*> m_workplaces;
    std::vector<qmt_data::ILeaveType*> m_leaveTypes;
    bool m_owned = false;
    std::u16string m_displayName; // GetDisplayName's buffer
    std::string m_source;         // what FromJSON reads, for its log lines
};

} // namespace vm_filters
