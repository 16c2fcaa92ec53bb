/*
 * Points the plan drawing model's shared services at a report host, and leaves them alone when
 * data and settings already match.
 */
#include "PlanDrawingHost.h"

#include <PlanServices.h>

namespace qmt_reports {

const ReportHost& ServePlanDrawing(const ReportHost& host)
{
    const qmt_plan::PlanServices& current = qmt_plan::GetPlanServices();
    if (current.data == host.data && current.settings == host.settings)
        return host;
    qmt_plan::PlanServices services;
    services.data = host.data;
    services.settings = host.settings;
    services.loadString = [](int id) { return CReportBase::LoadResourceString(id); };
    // Without this line the new set would not carry the current log.
    services.log = current.log;
    qmt_plan::SetPlanServices(std::move(services));
    return host;
}

} // namespace qmt_reports
