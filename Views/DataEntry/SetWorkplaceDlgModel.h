#pragma once
// What the set-workplace dialog decides, without a widget: the workplaces
// it offers (an entry for "no workplace" only when some offered shift has
// one or when there is no workplace to offer), one ticked line per offered
// shift (name and times, and its workplace when it has one), and what OK
// sends: the chosen workplace for every ticked shift in one document.

#include "AccessChecks.h"

#include <string>
#include <utility>
#include <vector>

namespace qmt_data {
class IWorkplace;
}
struct DataDialogConfirmation;

class CSetWorkplaceDlgModel
{
public:
    static constexpr int kShiftListId = 1019;

    // The shifts of one employee on one date that the user may change; the
    // caller keeps them alive while the model lives.
    CSetWorkplaceDlgModel(DataEntryHost host, ScheduleItemVector items);

    std::u16string Caption() const;
    std::u16string DateText() const;
    const std::vector<std::pair<qmt_data::IWorkplace*, std::u16string>>& Workplaces() const { return m_workplaces; }
    int workplaceSelection = 0;

    struct Line
    {
        qmt_data::IScheduleItem* item = nullptr;
        std::u16string text;
        bool ticked = true;
    };
    std::vector<Line> lines;

    // Builds and sends the change for the ticked lines.
    DataDialogConfirmation Confirm();

private:
    DataEntryHost m_host;
    ScheduleItemVector m_items;
    std::vector<std::pair<qmt_data::IWorkplace*, std::u16string>> m_workplaces;
};
