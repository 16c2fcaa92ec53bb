#pragma once
// What the group reports share: the groups a report lists (the selection,
// with every group below it when asked, in the order of the group tree), the
// label of the selection in captions, and the settings page with the paper
// orientation that every group report has.

#include <ReportBase.h>
#include <string>
#include <vector>

namespace qmt_data {
class IGroup;
}

namespace qmt_reports {

class CReportHtmlBase;

// The selected groups alone, or with every group below them; each group
// once, in the order of the group tree.
std::vector<qmt_data::IGroup*> GroupsToList(const std::vector<qmt_data::IGroup*>& selected,
                                            bool withChildGroups);

// "Group:" for one selected group (or none), "Groups:" for more.
std::u16string GroupSelectionLabel(std::size_t selectedCount);

// A text of the data module, empty for none.
inline std::u16string GroupText(const char16_t* text)
{
    return text ? std::u16string(text) : std::u16string();
}

// "#RRGGBB" of a COLORREF (red in the lowest byte).
std::u16string FormatColourText(std::uint32_t colour);

// Writes a page of the report to the HTML path: the title as level-1
// heading (when there is one), the contents, the extra text when shown and
// the footer when on. Answers the result code.
int WriteGroupPage(CReportHtmlBase& html, const CReportBase& data, const std::u16string& contents);

} // namespace qmt_reports
