#pragma once
// What the plug-ins register with the host through its exports: commands
// (copied, ids 61000 to 61500), views of the two panes, view and report
// settings pages, reports and data imports (kept by address), in
// registration order. The host's front ends read them; a plug-in whose
// initialisation fails has its registrations taken back (Mark and RollBack).

#include <cstddef>
#include <qmt_app_api_host.h>
#include <vector>

class CRegistries
{
public:
    // The sizes of every registry at one moment.
    struct Mark
    {
        std::size_t commands, upperViews, lowerViews, viewSettingSets, reportSettingSets, reports,
            dataImports;
    };

    // 0 for null; -1 when the id would pass 61500; else the new id.
    int RegisterCommand(const qmt_app_api::CommandRegistration* command);
    // 0 for null, a null window, an empty name or description, a name
    // equivalent to one in the same pane's set, or a (non-empty) identifier
    // that another view already uses; else 1.
    int RegisterView(qmt_app_api::ViewRegistration* view);
    int RegisterViewSettingSet(qmt_app_api::SettingSetRegistration* set);
    int RegisterReportsSettingSet(qmt_app_api::SettingSetRegistration* set);
    int RegisterReport(qmt_app_api::ReportRegistration* report);
    int RegisterDataImport(qmt_app_api::DataImportRegistration* dataImport);

    Mark GetMark() const;
    // Removes everything registered after the mark.
    void RollBack(const Mark& mark);
    void Clear();

    // The command record of a handed-out id, or null.
    const qmt_app_api::CommandRegistration* FindCommand(int commandId) const;
    // Runs the command's handler; false for an id that was not handed out.
    bool RunCommand(int commandId, qmt_app_api::WindowHandle mainWindow) const;
    // The command's state bits (1 disabled, 2 checked); 0 without an update
    // function or for an id that was not handed out.
    int UpdateCommand(int commandId, qmt_app_api::WindowHandle mainWindow) const;

    const std::vector<qmt_app_api::CommandRegistration>& GetCommands() const { return m_commands; }
    const std::vector<qmt_app_api::ViewRegistration*>& GetViews(bool upper) const
    {
        return upper ? m_upperViews : m_lowerViews;
    }
    const std::vector<qmt_app_api::SettingSetRegistration*>& GetViewSettingSets() const
    {
        return m_viewSettingSets;
    }
    const std::vector<qmt_app_api::SettingSetRegistration*>& GetReportsSettingSets() const
    {
        return m_reportSettingSets;
    }
    const std::vector<qmt_app_api::ReportRegistration*>& GetReports() const { return m_reports; }
    const std::vector<qmt_app_api::DataImportRegistration*>& GetDataImports() const { return m_dataImports; }

private:
    bool IsViewIdentifierTaken(const char16_t* identifier) const;
    bool IsViewNameTaken(const qmt_app_api::ViewRegistration& view) const;

    std::vector<qmt_app_api::CommandRegistration> m_commands;
    std::vector<qmt_app_api::ViewRegistration*> m_upperViews;
    std::vector<qmt_app_api::ViewRegistration*> m_lowerViews;
    std::vector<qmt_app_api::SettingSetRegistration*> m_viewSettingSets;
    std::vector<qmt_app_api::SettingSetRegistration*> m_reportSettingSets;
    std::vector<qmt_app_api::ReportRegistration*> m_reports;
    std::vector<qmt_app_api::DataImportRegistration*> m_dataImports;
};
