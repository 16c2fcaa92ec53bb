/*
 * Supplies steps the group reports share: it turns a selection into a sorted list without repeats,
 * words captions and colours, and assembles an HTML page. The functions keep no state between
 * calls; WriteGroupPage changes the HTML object it is given and ends by writing that object's
 * files.
 */
#include "GroupReportKit.h"

#include <HtmlElements.h>
#include <PlanItemHelpers.h>
#include <ReportHtmlBase.h>
#include <cstdio>
#include <qmt_data_groups.h>
#include <set>

namespace qmt_reports {

namespace {

constexpr int kOneGroupLabel = 51200;
constexpr int kGroupsLabel = 51201;

} // namespace

std::vector<qmt_data::IGroup*> GroupsToList(const std::vector<qmt_data::IGroup*>& selected,
                                            bool withChildGroups)
{
    std::vector<qmt_data::IGroup*> groups;
    std::set<qmt_data::IGroup*> seen;
    const auto take = [&](qmt_data::IGroup* group) {
        // Null pointers are dropped here, and insert reports false for a group already met, so a
        // group that is both selected and below another selected one is kept once.
        if (group != nullptr && seen.insert(group).second)
            groups.push_back(group);
    };
    for (qmt_data::IGroup* group : selected) {
        if (!withChildGroups || group == nullptr) {
            take(group);
            continue;
        }
        qmt_data::IGroupIterator* walk = group->CreateIterator(nullptr);
        if (walk == nullptr) {
            take(group);
            continue;
        }
        for (qmt_data::IGroup* below = walk->GetCurrent(); below != nullptr; below = walk->Next())
            take(below);
        walk->Release();
    }
    // Sorted last, because up to here the groups stand in selection order, one walk after another.
    qmt_plan::SortGroupsByHierarchy(groups);
    return groups;
}

std::u16string GroupSelectionLabel(std::size_t selectedCount)
{
    return CReportBase::LoadResourceString(selectedCount > 1 ? kGroupsLabel : kOneGroupLabel) + u":";
}

std::u16string FormatColourText(std::uint32_t colour)
{
    // Holds seven characters and the terminator, which the returned string leaves out. Colour
    // 0x00FF8040 has red 0x40, green 0x80 and blue 0xFF, giving #4080FF; the top byte is ignored.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour & 0xFFu, (colour >> 8) & 0xFFu,
                  (colour >> 16) & 0xFFu);
    return std::u16string(text, text + 7);
}

int WriteGroupPage(CReportHtmlBase& html, const CReportBase& data, const std::u16string& contents)
{
    html.CheckOutputPath();
    std::u16string body;
    if (!data.GetTitle().empty()) {
        htk::CHtmlHeading heading(1);
        heading.text = htk::EscapeMultilineText(data.GetTitle());
        body += heading.ToString(html.IsPretty()) + u"\n";
    }
    // Added as it comes, unlike the title, so callers must escape their own text first.
    body += contents;
    if (data.GetShowExtraText())
        body += html.FormatExtraText(data.GetExtraText());
    if (html.GetFooterFlag())
        body += html.FormatFooter();
    html.m_outputFiles[html.GetHtmlPath()] = html.FormatDocument(data.GetTitle(), body);
    html.WriteFiles();
    return qmt_app_api::ReportResultWritten;
}

} // namespace qmt_reports
