/*
 * Collects what the drawn plan cells show and turns it into captioned sample cells. CollectItems
 * runs once per employee day and records distinct types, shifts, periods and state flags; the
 * report may also set the public flags itself. The first GetItems or IsEmpty call runs BuildItems,
 * which sorts the collections and creates the items in their final order. Collecting therefore has
 * to be finished by then, since later additions no longer reach the legend.
 */
#include "ReportPlanLegend.h"

#include <CellContentCreator.h>
#include <Collation.h>
#include <ReportBase.h>
#include <ScheduleDateData.h>
#include <UserFormats.h>
#include <algorithm>
#include <qmt_data.h>
#include <utility>

namespace qmt_reports {

using qmt_plan::COLORREF;

namespace {

std::u16string Text(const char16_t* text)
{
    return text ? std::u16string(text) : std::u16string();
}

} // namespace

// The creator is kept by reference and its colours and formats are read again in BuildItems, so it
// has to live at least until the items are built.
CReportPlanLegend::CReportPlanLegend(int mode, const qmt_plan::CCellContentCreator& creator, int itemsPerCell,
                                     qmt_settings::ISettings* settings)
    : m_creator(creator), m_mode(mode), m_itemsPerCell(itemsPerCell),
      m_localeName(qmt_toolkit::GetConfiguredLocaleNameW())
{
    m_anonymizedAbsenceName = ReadSettingText(settings, "AnonymizedAbsenceName",
                                              CReportBase::LoadResourceString(LegendAnonymizedAbsenceStringId));
    // The default of -1 means no limit; 0 would keep every custom shift out.
    m_customShiftLimit = ReadSettingInt(settings, "ReportsPlanLegendMaxCustomShiftCount", -1);
}

CReportPlanLegend::~CReportPlanLegend() = default;

// Tells whether a listed custom shift can stand for this one, comparing only what the format f
// makes relevant. Names and, outside export, background colours must agree in every format. Format
// 0 adds short name, text colour and bold, format 1 adds the bar colour, format 2 adds all of
// these, and format 3 adds nothing.
bool CReportPlanLegend::MatchesListed(qmt_data::ICustomShift* shift, bool collectMode) const
{
    const int creatorFormat = m_creator.shiftItemFormat;
    // Outside collect mode, a creator format of 0 or 2 is compared as 1, so shifts that differ
    // only in short name or text colour merge; format 3 stays 3.
    const int f = collectMode || creatorFormat == 3 ? creatorFormat : 1;
    const bool withShortName = f == 0 || f == 2;
    for (qmt_data::ICustomShift* listed : m_customShifts) {
        if (Text(listed->GetName()) != Text(shift->GetName()))
            continue;
        if (withShortName && Text(listed->GetShortName()) != Text(shift->GetShortName()))
            continue;
        // In export mode colours are not compared: the same name, plus the same short name in
        // formats 0 and 2, is enough to merge.
        if (m_mode == qmt_app_api::ReportOutputExport)
            return true;
        if (listed->GetColorBk() != shift->GetColorBk())
            continue;
        if ((f == 0 || f == 2) &&
            (listed->GetColorText() != shift->GetColorText() || listed->GetBoldText() != shift->GetBoldText()))
            continue;
        if ((f == 1 || f == 2) && listed->GetColorBar() != shift->GetColorBar())
            continue;
        return true;
    }
    return false;
}

void CReportPlanLegend::CollectItems(const qmt_plan::CEmployeeScheduleDateData& day, bool collectMode)
{
    int taken = 0;
    for (qmt_data::IScheduleItem* item : day.scheduleItems) {
        // With two items per cell, the third item of a day ends the loop. Export mode ignores the
        // limit and takes them all.
        if (m_mode != qmt_app_api::ReportOutputExport && m_itemsPerCell >= 0 && taken >= m_itemsPerCell)
            break; // what the cell does not show stays out of the legend
        // Counts every item, including one that adds nothing new to the legend, because it still
        // takes up a place in the cell.
        ++taken;
        if (item->IsAbsence()) {
            // Either switch is enough. The leave type is then not recorded, so this absence does
            // not reveal it in the legend.
            if (m_creator.anonymizeAbsences || day.anonymizedAbsences) {
                m_anonymizedAbsence = true;
            } else if (qmt_data::IAbsence* absence = item->GetAbsence(); absence && absence->GetLeaveType()) {
                m_leaveTypes.insert(absence->GetLeaveType());
            }
        } else if (item->IsCustomShift()) {
            qmt_data::ICustomShift* shift = item->GetCustomShift();
            // The sign is tested first because -1 cast to size_t would be a huge number. With a
            // limit of 5, a sixth distinct shift is dropped without notice.
            const bool room = m_customShiftLimit < 0 ||
                              m_customShifts.size() < static_cast<std::size_t>(m_customShiftLimit);
            if (shift != nullptr && room && !MatchesListed(shift, collectMode))
                m_customShifts.push_back(shift);
        } else if (qmt_data::IShiftType* type = item->GetShiftType()) {
            m_shiftTypes.insert(type);
        }
    }
    // The flags are only ever raised here, so a single day in a state is enough. This part runs
    // even when the item limit ended the loop early.
    if (!day.employed)
        m_notEmployed = true;
    if (m_creator.formatNoGroupMembership && !day.member)
        m_noGroupMembership = true;
    if (!day.leaveBans.empty())
        m_leaveBan = true;
    for (qmt_data::ISpecialPeriod* period : day.specialPeriods)
        AddSpecialPeriod(period);
}

void CReportPlanLegend::AddSpecialPeriod(qmt_data::ISpecialPeriod* period)
{
    if (period == nullptr)
        return;
    for (qmt_data::ISpecialPeriod* listed : m_specialPeriods)
        if (listed == period || (Text(listed->GetName()) == Text(period->GetName()) &&
                                 listed->GetColor() == period->GetColor()))
            return;
    // The first period of a name and colour stands for later ones, and its dates decide its place
    // in BuildItems.
    m_specialPeriods.push_back(period);
}

void CReportPlanLegend::AddColourItem(int captionStringId, COLORREF colour)
{
    auto item = std::make_unique<CReportPlanLegendItem>();
    item->caption = CReportBase::LoadResourceString(captionStringId);
    item->sample = std::make_unique<qmt_plan::CCellContent>();
    // Both halves get the same colour and no entry is added, so the sample is a plain coloured
    // cell.
    item->sample->firstHalfColor = item->sample->secondHalfColor = colour;
    m_items.push_back(std::move(item));
}

void CReportPlanLegend::AddTextItem(std::u16string caption, COLORREF background, int format, std::u16string shortName,
                                    COLORREF text, COLORREF bar, bool bold)
{
    auto item = std::make_unique<CReportPlanLegendItem>();
    item->caption = std::move(caption);
    item->sample = std::make_unique<qmt_plan::CCellContent>();
    item->sample->firstHalfColor = item->sample->secondHalfColor = background;
    qmt_plan::CCellContentEntry& entry = item->sample->AddEntry();
    // One format serves both the full and the compact kind, so the sample does not depend on which
    // of them is used.
    entry.fullKind = entry.compactKind = format;
    entry.text = std::move(shortName);
    entry.textColor = text;
    entry.barColor = bar;
    entry.backgroundColor = background;
    entry.bold = bold;
    m_items.push_back(std::move(item));
}

// Appends to m_items without clearing it, so a second run would double the legend; m_built in
// GetItems prevents that.
void CReportPlanLegend::BuildItems()
{
    const bool exportMode = m_mode == qmt_app_api::ReportOutputExport;
    const char16_t* locale = m_localeName.empty() ? nullptr : m_localeName.c_str();
    // Returning true only for a result below zero makes equal names compare as not less, which the
    // sort requires.
    auto byName = [locale](auto* a, auto* b) {
        return qmt_collation::CompareIgnoreCase(locale, Text(a->GetName()), Text(b->GetName())) < 0;
    };
    if (!exportMode) {
        if (m_notEmployed)
            AddColourItem(LegendNotEmployedStringId, m_creator.notEmployedBackgroundColor);
        if (m_noGroupMembership)
            AddColourItem(LegendNoGroupMembershipStringId, m_creator.noGroupMembershipBackgroundColor);
    }
    // The set is ordered by pointer, which says nothing to a reader, so the types are copied out
    // and sorted by name. They are distinct by pointer only: two types with the same name give two
    // items.
    std::vector<qmt_data::IShiftType*> types(m_shiftTypes.begin(), m_shiftTypes.end());
    std::stable_sort(types.begin(), types.end(), byName);
    for (qmt_data::IShiftType* type : types)
        AddTextItem(Text(type->GetName()), type->GetColorBk(), m_creator.shiftItemFormat, Text(type->GetShortName()),
                    type->GetColorText(), type->GetColorBar(), type->GetBoldText());
    std::vector<qmt_data::ICustomShift*> custom = m_customShifts;
    // Custom shifts sort by short name first and by name only on a tie: "Late" with short name A
    // comes before "Early" with short name B.
    std::stable_sort(custom.begin(), custom.end(), [locale](qmt_data::ICustomShift* a, qmt_data::ICustomShift* b) {
        const int shortOrder =
            qmt_collation::CompareIgnoreCase(locale, Text(a->GetShortName()), Text(b->GetShortName()));
        if (shortOrder != 0)
            return shortOrder < 0;
        return qmt_collation::CompareIgnoreCase(locale, Text(a->GetName()), Text(b->GetName())) < 0;
    });
    for (qmt_data::ICustomShift* shift : custom)
        AddTextItem(Text(shift->GetName()), shift->GetColorBk(), m_creator.shiftItemFormat,
                    Text(shift->GetShortName()), shift->GetColorText(), shift->GetColorBar(), shift->GetBoldText());
    std::vector<qmt_data::ILeaveType*> leaveTypes(m_leaveTypes.begin(), m_leaveTypes.end());
    std::stable_sort(leaveTypes.begin(), leaveTypes.end(), byName);
    // Leave types are drawn in the absence format, not in the shift format used for the two groups
    // above.
    for (qmt_data::ILeaveType* type : leaveTypes)
        AddTextItem(Text(type->GetName()), type->GetColorBk(), m_creator.absenceFormat, Text(type->GetShortName()),
                    type->GetColorText(), type->GetColorBar(), type->GetBoldText());
    // One item covers all anonymised absences, and it appears in export mode too.
    if (m_anonymizedAbsence)
        AddTextItem(m_anonymizedAbsenceName, m_creator.anonymizedAbsenceBackgroundColor, m_creator.absenceFormat,
                    m_creator.anonymizedAbsenceShortName, m_creator.anonymizedAbsenceTextColor,
                    m_creator.anonymizedAbsenceBarColor, m_creator.anonymizedAbsenceBoldText);
    // Export stops here, so special periods are left out along with the remaining cell states.
    if (exportMode)
        return;
    if (m_leaveBan)
        AddColourItem(LegendLeaveBanStringId, m_creator.leaveBanBackgroundColor);
    // This state and the next share one background colour and differ only in caption. CollectItems
    // sets none of the three staffing flags; they have to be set from outside.
    if (m_understaffedGroupCell)
        AddColourItem(LegendUnderstaffedGroupCellStringId, m_creator.understaffedBackgroundColor);
    if (m_understaffed)
        AddColourItem(LegendUnderstaffedStringId, m_creator.understaffedBackgroundColor);
    if (m_overstaffed)
        AddColourItem(LegendOverstaffedStringId, m_creator.overstaffedBackgroundColor);
    std::vector<qmt_data::ISpecialPeriod*> periods = m_specialPeriods;
    // Orders by start, then end, then name, so of two periods starting on the same day the shorter
    // comes first.
    std::stable_sort(periods.begin(), periods.end(), [&](qmt_data::ISpecialPeriod* a, qmt_data::ISpecialPeriod* b) {
        if (a->GetStart() != b->GetStart())
            return a->GetStart() < b->GetStart();
        if (a->GetEnd() != b->GetEnd())
            return a->GetEnd() < b->GetEnd();
        return byName(a, b);
    });
    for (qmt_data::ISpecialPeriod* period : periods) {
        auto item = std::make_unique<CReportPlanLegendItem>();
        item->caption = Text(period->GetName());
        item->sample = std::make_unique<qmt_plan::CCellContent>();
        item->sample->firstHalfColor = item->sample->secondHalfColor = period->GetColor();
        m_items.push_back(std::move(item));
    }
}

std::size_t CReportPlanLegend::GetItems(std::vector<const CReportPlanLegendItem*>& items)
{
    if (!m_built) {
        BuildItems();
        m_built = true;
    }
    // Appends without clearing: a list that already holds 2 entries and a legend of 3 items give a
    // list of 5, but the answer is 3. The pointers stay valid only as long as the legend lives.
    for (const auto& item : m_items)
        items.push_back(item.get());
    return m_items.size();
}

// Not a mere query: it builds the items if that has not happened yet, so calling it before
// collecting ends would freeze the legend early.
bool CReportPlanLegend::IsEmpty()
{
    std::vector<const CReportPlanLegendItem*> items;
    return GetItems(items) == 0;
}

} // namespace qmt_reports
