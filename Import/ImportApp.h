#pragma once
// CImportApp: the application object of the import plug-in VM6I. At
// initialisation it registers the nine import kinds with the host (each a
// static DataImportRegistration whose address the host keeps), appends their
// save-settings callbacks and fills the tables of resource ids that the
// import pages, the preview and error dialogs and the engine read.

#include <ImportBase.h>
#include <ImportKinds.h>
#include <ImportResultCode.h>
#include <PluginApp.h>
#include <ResourceIdTable.h>
#include <memory>
#include <string>
#include <vector>

class CImportApp;

// An import registration function, appended by a static initialiser.
using ImportRegistrar = void (*)(CImportApp& app);
std::vector<ImportRegistrar>& GetPluginRegistrars();

struct ImportResourceIds
{
    qmt_app_api::CResourceIdTable page;      // the import page base
    qmt_app_api::CResourceIdTable preview;   // the preview dialog
    qmt_app_api::CResourceIdTable errorList; // the error dialog
    qmt_app_api::CResourceIdTable messages;  // the import engine
};

class CImportApp final : public qmt_app_api::CPluginApp
{
public:
    CImportApp() : CPluginApp(u"VM6I") {}

    static CImportApp& Get();

    ImportResourceIds& GetResourceIds() { return m_resourceIds; }

protected:
    int DescriptionStringId() const override { return 40000; }
    void AdoptResources(qmt_app_api::IResourceModule* resources) override;
    void RunRegistrations() override;
    const void* ModuleAddress() const override;

private:
    ImportResourceIds m_resourceIds;
};
