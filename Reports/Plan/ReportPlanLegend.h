#pragma once
// CReportPlanLegend: what the plan reports' legend explains. While a report
// walks the cells it draws, it hands each employee day to the legend, which
// keeps the distinct shift types, custom shifts, leave types and special
// periods shown and flags the cell states shown (not employed, no group
// membership, leave ban, understaffing, overstaffing, anonymised absence).
// At the end the legend yields its items, each a caption with a cell sample
// in the plan's own colours and formats. In export mode the fixed cell
// states are left out and custom shifts of one name merge.

#include <CellContent.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qmt_data {
class ICustomShift;
class ILeaveType;
class IShiftType;
class ISpecialPeriod;
} // namespace qmt_data
namespace qmt_settings {
class ISettings;
}
namespace qmt_plan {
class CCellContentCreator;
class CEmployeeScheduleDateData;
} // namespace qmt_plan

namespace qmt_reports {

struct CReportPlanLegendItem
{
    std::u16string caption;
    std::unique_ptr<qmt_plan::CCellContent> sample; // both halves one colour; at most one entry
};

class CReportPlanLegend
{
public:
    // mode: the report's output kind (1, export, leaves out the fixed cell
    // states); itemsPerCell: how many items of a day a cell shows, negative
    // for all. Reads "AnonymizedAbsenceName" and
    // "ReportsPlanLegendMaxCustomShiftCount" (null settings: the defaults).
    CReportPlanLegend(int mode, const qmt_plan::CCellContentCreator& creator, int itemsPerCell,
                      qmt_settings::ISettings* settings);
    ~CReportPlanLegend();
    CReportPlanLegend(const CReportPlanLegend&) = delete;
    CReportPlanLegend& operator=(const CReportPlanLegend&) = delete;

    // Takes what one employee's cell of one day shows. collectMode: the
    // custom shifts merge by the creator's own shift format (else by bars).
    void CollectItems(const qmt_plan::CEmployeeScheduleDateData& day, bool collectMode);
    // A special period, unless one of the same name and colour is there.
    void AddSpecialPeriod(qmt_data::ISpecialPeriod* period);

    // Builds the items on the first call and appends them all to the list
    // (not owned by the caller); answers their number.
    std::size_t GetItems(std::vector<const CReportPlanLegendItem*>& items);
    bool IsEmpty();

    // Cell states the report flags from its own rows.
    bool m_notEmployed = false;
    bool m_noGroupMembership = false;
    bool m_leaveBan = false;
    bool m_understaffedGroupCell = false;
    bool m_understaffed = false;
    bool m_overstaffed = false;
    bool m_anonymizedAbsence = false;

private:
    bool MatchesListed(qmt_data::ICustomShift* shift, bool collectMode) const;
    void BuildItems();
    void AddColourItem(int captionStringId, qmt_plan::COLORREF colour);
    void AddTextItem(std::u16string caption, qmt_plan::COLORREF background, int format, std::u16string shortName,
                     qmt_plan::COLORREF text, qmt_plan::COLORREF bar, bool bold);

    const qmt_plan::CCellContentCreator& m_creator;
    int m_mode;
    int m_itemsPerCell;
    std::set<qmt_data::IShiftType*> m_shiftTypes;
    std::vector<qmt_data::ICustomShift*> m_customShifts;
    std::set<qmt_data::ILeaveType*> m_leaveTypes;
    std::vector<qmt_data::ISpecialPeriod*> m_specialPeriods;
    std::vector<std::unique_ptr<CReportPlanLegendItem>> m_items;
    bool m_built = false;
    std::u16string m_anonymizedAbsenceName;
    std::int32_t m_customShiftLimit = -1;
    std::u16string m_localeName;
};

// String ids of the legend's fixed captions.
enum ReportPlanLegendCaption : int
{
    LegendNotEmployedStringId = 51450,
    LegendNoGroupMembershipStringId = 51451,
    LegendAnonymizedAbsenceStringId = 890,
    LegendLeaveBanStringId = 51455,
    LegendUnderstaffedGroupCellStringId = 51462,
    LegendUnderstaffedStringId = 51460,
    LegendOverstaffedStringId = 51461,
};

} // namespace qmt_reports
