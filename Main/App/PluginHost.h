#pragma once
// What the 18 host exports ("VM6App_*", HostExports.cpp) answer with: the
// running application installs itself here; tests install a fake. The
// exports answer with null or the failure value while nothing is installed.

#include "PluginRegistries.h"

#include <qmt_app_api_host.h>

class IPluginHost
{
public:
    virtual ~IPluginHost() = default;

    virtual qmt_data::IData* GetData() = 0;
    virtual qmt_rest_api::IRestAPI* GetRestAPI() = 0;
    virtual qmt_settings::ISettings* GetSettings() = 0;
    virtual qmt_shortcuts::IShortcuts* GetShortcuts() = 0;
    virtual qmt_app_api::IAppEvents* GetAppEvents() = 0;
    virtual qmt_filters::IFilters* GetFilters() = 0;
    virtual qmt_app_api::WindowHandle GetActiveViewWnd(bool upper) = 0;
    virtual bool OnRequestResult(int result) = 0;
    virtual bool OnDataDialogResult(int endCode) = 0;
    virtual void CreateReport() = 0;
    virtual void LogMessage(const char16_t* text) = 0;
    virtual CRegistries& GetRegistries() = 0;
};

void SetPluginHost(IPluginHost* host);
IPluginHost* GetPluginHost();
