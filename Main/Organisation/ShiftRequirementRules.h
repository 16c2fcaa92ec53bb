#pragma once
// The shift requirements as their dialog edits them, without a widget: the
// stored requirements of every group and the working values beside them,
// the rule that applies a minimum or a maximum to a cell, the cell texts,
// and the one change document that carries the edits of all groups.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace qmt_data {
class IData;
class IGroup;
class IShiftRequirement;
class IShiftType;
} // namespace qmt_data

namespace qmt_rest {
class CScheduleDataChanges;
}

namespace qmt_organisation {

// A group, a shift type and a day index (0 Monday ... 6 Sunday, 7 holiday).
struct RequirementKey
{
    qmt_data::IGroup* group = nullptr;
    qmt_data::IShiftType* shiftType = nullptr;
    int day = 0;
    auto operator<=>(const RequirementKey&) const = default;
};

// A requirement's numbers: a minimum (0 none) and a maximum (below 0 none).
struct RequirementValue
{
    int minimum = 0;
    int maximum = -1;
    bool operator==(const RequirementValue&) const = default;
};

enum class RequirementMode
{
    Minimum = 0,
    Maximum = 1,
};

// The cell's new value when the user applies `value` in the mode: the
// minimum mode raises a smaller maximum to the new minimum, the maximum mode
// (no maximum when noMaximum) lowers a larger minimum to the new maximum.
// None when the cell ends with neither a minimum nor a maximum (the
// requirement is dropped).
std::optional<RequirementValue> ApplyRequirement(const std::optional<RequirementValue>& current,
                                                 RequirementMode mode, int value, bool noMaximum);

// The day index of a grid column: columns 1 to 7 are the weekdays from the
// first day of the week on, column 8 the holiday; -1 for any other column.
int RequirementDayOfColumn(int column, int firstDayOfWeek);

// The cell texts' formats (from the settings, expanded by the one safe
// template expander).
struct RequirementFormats
{
    std::u16string minMax = u"%1 / %2";
    std::u16string minOnly = u"%1";
    std::u16string noMaximum = u"-";
};
std::u16string RequirementCellText(const RequirementValue& value, bool showMaximum,
                                   const RequirementFormats& formats);
inline bool RequirementCellBold(const RequirementValue& value)
{
    return value.minimum > 0 || value.maximum >= 0;
}

// The requirements of every group as loaded, and the user's edits.
class CRequirementTable
{
public:
    // Every group's requirements, depth first from the root group; of two
    // requirements with the same key only the first counts.
    void Load(qmt_data::IData* data);

    std::optional<RequirementValue> Working(const RequirementKey& key) const;
    void Apply(const RequirementKey& key, RequirementMode mode, int value, bool noMaximum);

    // Fills the document: stored requirements without a working value go to
    // "d", those whose numbers changed to "u" (a copy with the stored id),
    // working values without a stored requirement to "c". The number of
    // items filed.
    int FillChanges(qmt_rest::CScheduleDataChanges& changes) const;

private:
    std::map<RequirementKey, qmt_data::IShiftRequirement*> m_stored;
    std::map<RequirementKey, RequirementValue> m_working;
};

} // namespace qmt_organisation
