#pragma once
// What the absences dialog decides, without a widget: the leave types it
// offers (first the entry that deletes absences), the preset from the
// opener and the remembered input, which controls are enabled, and what OK
// sends: absences of the chosen leave type for the employees over the range
// (whole day, a half or a time range), optionally with a note on every
// employed day, or the deletion of the absences in the range.

#include "AccessChecks.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qmt_data {
class ILeaveType;
}
namespace qmt_filters {
class IFilter;
}
struct DataDialogConfirmation;

class CAbsencesDlgModel
{
public:
    static constexpr int kOkId = 1;
    static constexpr int kLeaveTypeId = 1228;
    static constexpr int kMaxNoteLength = 500;

    // timeOfDay -1 takes the remembered one; initialLeaveType may be null.
    CAbsencesDlgModel(DataEntryHost host, EmployeeVector employees, std::int32_t planType,
                      std::int32_t timeOfDay, qmt_filters::IFilter* filter,
                      qmt_data::ILeaveType* initialLeaveType);

    // Set by the opener (either order of the dates); a time left unset takes
    // the remembered one.
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::optional<std::int32_t> start;
    std::optional<std::int32_t> end;

    // Resolves the remembered input and fills the choices and the selection.
    void Open();

    const DataEntryHost& Host() const { return m_host; }
    std::u16string Caption() const;
    // (leave type, text); the first is (null, the delete entry's text).
    const std::vector<std::pair<qmt_data::ILeaveType*, std::u16string>>& Choices() const { return m_choices; }
    int Selection() const { return m_selection; }
    qmt_data::ILeaveType* SelectedLeaveType() const;
    // The delete entry puts the time of day back to the whole day.
    void Select(int index);
    std::int32_t TimeOfDay() const { return m_timeOfDay; }
    void SetTimeOfDay(std::int32_t timeOfDay);
    std::int32_t StartMinutes() const { return m_start; }
    std::int32_t EndMinutes() const { return m_end; }
    void SetTimes(std::int32_t startMinutes, std::int32_t endMinutes);
    std::u16string note;

    // The half-day radios and the note need a leave type, the times a time range.
    struct Enabling
    {
        bool halfDays = false;
        bool note = false;
        bool times = false;
    };
    Enabling Enabled() const;

    // Builds and sends the change; remembers the input after a change that
    // went through.
    DataDialogConfirmation Confirm();

private:
    DataEntryHost m_host;
    EmployeeVector m_employees;
    std::int32_t m_planType;
    qmt_filters::IFilter* m_filter;
    qmt_data::ILeaveType* m_initialLeaveType;
    std::vector<std::pair<qmt_data::ILeaveType*, std::u16string>> m_choices;
    int m_selection = 0;
    std::int32_t m_timeOfDay;
    std::int32_t m_start = 480;
    std::int32_t m_end = 1020;
};
