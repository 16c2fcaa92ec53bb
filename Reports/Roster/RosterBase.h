#pragma once
// CReportRosterBase: the data side of the roster reports. The roster turns
// the schedule around: one block of lines per roster item (each shift type,
// the custom shifts, each leave type, the anonymised absences, the employees
// who do not work), one column per day, and in a cell the employees who have
// the item that day, one per line.
//
// The concrete report sets the range and calls BuildRoster once; the export,
// HTML and print outputs read the roster list, the grid rows and the notes.
// Every employee the current user has access to is listed, whatever the
// master-data visibility restriction (nobody without a current user), and a range longer than
// "ReportRosterMaximumDays" (default three years) is cut to that length, so
// one wrong stored date cannot load millions of days.

#include <ReportBase.h>
#include <RosterList.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qmt_data {
class INote;
}
namespace qmt_settings {
class ISettings;
}

namespace qmt_reports {

// The longest range a roster report covers unless "ReportRosterMaximumDays"
// says otherwise: three years, as every report over a free range.
inline constexpr std::int32_t kDefaultRosterMaximumDays = kDefaultMaximumReportDays;

// The export text of one roster entry: last name, separator, first name,
// separator, personnel number (each may be empty, the separators stay),
// then separator and the workplace when one is given.
std::u16string FormatRosterEntry(std::u16string_view lastName, std::u16string_view firstName,
                                 std::u16string_view personnelNumber, std::u16string_view workplace,
                                 std::u16string_view separator);

// One collected note with what it is sorted by.
struct RosterNote
{
    qmt_data::INote* note = nullptr;
    DayNumber date = 0;
    int staffPosition = 0; // index of its employee in the staff list
};

// Stable sort: by employee, notes of the same employee by date; or by date,
// notes of one date by staff position.
void SortRosterNotes(std::vector<RosterNote>& notes, bool byEmployee);

class CReportRosterBase : public CReportBase
{
public:
    CReportRosterBase(qmt_app_api::ReportOutputKind kind, std::string prefix, const ReportHost& host);
    ~CReportRosterBase() override;

    // The common keys, then the roster keys of the table below.
    void LoadRosterSettings();
    // Resolves the filter, caps the range, loads the staff and every day of
    // the range into the roster list and collects the notes when asked.
    void BuildRoster();

    // The lines of an item over the days (its fullest day; 1 for an empty
    // item, 0 while empty items are hidden).
    unsigned GetLineCount(const qmt_plan::CRosterListItem* item, DayNumber first, DayNumber last) const;
    // The grid rows over the days: the lines of all items.
    int GetTotalRows(DayNumber first, DayNumber last) const;
    // The item and its line that hold a grid row; false outside the rows.
    bool MapRow(int row, DayNumber first, DayNumber last, int& item, int& line) const;
    // Entry `line` of the item on the day, or null.
    const qmt_plan::CRosterCellData* GetEntry(int item, DayNumber day, int line) const;

    qmt_plan::CRosterList* GetRosterList() const { return m_rosterList.get(); }
    qmt_filters::IFilter* GetFilter() const { return m_filter.get(); }
    // The staff the roster lists, in display order.
    const std::vector<qmt_data::IEmployee*>& GetStaff() const { return m_staff; }
    // Whether the stored range was longer than allowed and cut.
    bool IsRangeCapped() const { return m_rangeCapped; }
    std::int32_t GetMaximumDays() const { return m_maximumDays; }
    // The selected groups and the union flag of the selection.
    const std::vector<qmt_data::IGroup*>& GetGroups() const { return m_groups; }
    bool GetGroupsUnion() const { return m_groupsUnion; }
    // Caption entries of print and HTML: groups and filter as the caption
    // flags say, and the note that the range was cut.
    std::vector<std::pair<std::u16string, std::u16string>> GetCaptionEntries() const;
    // The text that says the range was cut (string 55851 with the days).
    std::u16string FormatRangeCappedText() const;

    // Marks the keys the roster reports save (after the common report keys).
    static void AddRosterReportSettingKeys(qmt_settings::ISettings& settings, const std::string& prefix);

    DayNumber startDate = 0;
    DayNumber endDate = 0;
    bool activeMembersOnly = false;
    std::int32_t planType = 0;
    bool hideEmptyItems = false;
    bool showWorkplaces = false;
    bool listNotes = false;
    bool sortNotesByEmployee = true;
    std::u16string tableEmployeeNameFormat;
    std::int32_t filterSelection = 0;
    std::int32_t savedFilterId = -1;
    bool showGroupsInCaption = true;
    bool showFilterInCaption = true;

    // Collected notes in output order; print and HTML also get the table.
    std::vector<RosterNote> notes;
    std::vector<std::u16string> notesHeader;
    std::vector<std::vector<std::u16string>> notesRows;
    std::vector<int> notesColumnAlignments;

private:
    void CollectNotes();
    void LoadStaff();

    ReportFilter m_filter;
    std::unique_ptr<qmt_plan::CRosterList> m_rosterList;
    std::vector<qmt_data::IEmployee*> m_staff;
    std::vector<qmt_data::IGroup*> m_groups;
    bool m_groupsUnion = true;
    bool m_rangeCapped = false;
    std::int32_t m_maximumDays = kDefaultRosterMaximumDays;
};

} // namespace qmt_reports
