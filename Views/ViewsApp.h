#pragma once
// CViewsApp: the application object of the views plug-in VM6V. Besides the
// shared plug-in frame it runs the start-up callbacks that the plug-in's
// windows and dialogs register: each appends the save-settings callback that
// marks its keys (and the views settings pages register their setting sets).

#include "ViewRegistration.h"
#include "ViewServices.h"

#include <PluginApp.h>
#include <QPointer>
#include <memory>
#include <vector>

class DialogBarComboController;

class CViewsApp;

// A start-up callback: run once by VM6Plugin_Init, in list order.
using PluginInitCallback = void (*)(CViewsApp& app);
std::vector<PluginInitCallback>& GetPluginInitCallbacks();

class CViewsApp final : public qmt_app_api::CPluginApp
{
public:
    CViewsApp();
    ~CViewsApp() override;

    // The one application object of the plug-in.
    static CViewsApp& Get();

    // Sets the calendar control texts.
    int OnInitialized() override;
    // Keeps the host's dialog bar; its combo boxes are driven by the dialog
    // bar controller.
    int OnDialogBarInit(qmt_app_api::WindowHandle dialogBar);
    // Registers the views whose windows the view factory can make in the two
    // panes, handing them the host's services.
    int OnMainWindowInit(qmt_app_api::WindowHandle frame, qmt_app_api::WindowHandle upperPane,
                         qmt_app_api::WindowHandle lowerPane) override;

    // The kind of view the upper pane shows (0 none known, 1 not one of the
    // plug-in's plan views, 2 schedule, 3 roster, 4 calendar).
    int GetActiveViewKind() const;
    const CViewRegistry& GetViewRegistry() const { return m_views; }

    qmt_app_api::WindowHandle GetDialogBar() const { return m_dialogBar; }
    // The controller of the dialog bar's combos; null before the bar exists.
    DialogBarComboController* GetDialogBarController() const { return m_dialogBarController.get(); }

protected:
    int DescriptionStringId() const override { return 20000; }
    void AdoptResources(qmt_app_api::IResourceModule* resources) override;
    void RunRegistrations() override;
    const void* ModuleAddress() const override;

private:
    // The host's data, settings, texts, log, events, shortcuts and REST
    // client for the view windows; also installed as the plan services of
    // the plan drawing classes.
    ViewServices InstallViewServices();

    qmt_app_api::WindowHandle m_dialogBar = nullptr;
    CViewRegistry m_views;
    // The main window whose panes hold the views' frames; null once it is
    // gone. Its address alone does not tell: a new main window may be made
    // where a deleted one was.
    QPointer<QWidget> m_viewsMainWindow;
    std::unique_ptr<DialogBarComboController> m_dialogBarController;
};
