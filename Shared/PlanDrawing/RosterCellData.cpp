/*
 * Releases the schedule item a cell owns when it is destroyed.
 */
#include "RosterCellData.h"

#include "qmt_data.h"

namespace qmt_plan {

CRosterCellData::~CRosterCellData()
{
    if (scheduleItem != nullptr)
        scheduleItem->Release();
}

} // namespace qmt_plan
