// The reports plug-in answers the common entry points of the host binding
// (PluginExports.cpp) with its application object.

#include "ReportsApp.h"

qmt_app_api::CPluginApp& qmt_app_api::GetPluginApp()
{
    return CReportsApp::Get();
}
