// The table of reports: every report's registration function, in the order
// in which the host lists the reports and saves their settings. A report
// joins by adding its entry here (see Core/ReportEntry.h); one list keeps
// the order fixed, which static initialisers spread over files would not.

#include "ReportsApp.h"

std::vector<ReportRegistrar> ReportTable()
{
    return {};
}
