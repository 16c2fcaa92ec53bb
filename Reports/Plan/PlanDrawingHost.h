#pragma once
// The plan drawing model reads data, settings and texts through its services
// (PlanServices.h). A plan report draws for the host that runs it, so its data
// class installs that host's services before the drawing model's bases are
// built.

#include <ReportBase.h>

namespace qmt_reports {

// Makes the host's data, settings and the plug-in's texts the drawing
// model's services, unless they already are; the log stays. Answers the host.
const ReportHost& ServePlanDrawing(const ReportHost& host);

} // namespace qmt_reports
