// The import plug-in answers the common entry points of the host binding
// (PluginExports.cpp) with its application object.

#include "ImportApp.h"

qmt_app_api::CPluginApp& qmt_app_api::GetPluginApp()
{
    return CImportApp::Get();
}
