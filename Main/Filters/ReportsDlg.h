#pragma once
// CReportsDlg: the reports dialog (template 1510). One page per registered
// report with a page factory, grouped in the tree by the folder its factory
// names; the output kind (print, export, HTML), the staff selection the
// report works on, printer setup and the report settings. The dialog does
// not make the report: Create (print: a preview) and Print store the choice
// in the settings ("ReportName", "ReportsOutput", "ReportsPrintOutputToPrinter"
// and for files the path and format) and end with 1; the main window then
// creates the report from the same settings (ReportCreation.h).
//
// DoModal: 1 with the choice stored, 2 on Cancel. The pages ask the dialog
// for the output kind, to edit the reports filter and to pick a saved filter.

#include "PageHost.h"
#include "ReportsDlgRules.h"

#include <SelectionState.h>
#include <TreeParentDialog.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPrinter;

namespace qmt_data {
class IData;
}
namespace qmt_rest_api {
class IRestAPI;
}
namespace qmt_settings {
class ISettings;
}

namespace vm_filters {

class CFilters;

// The program's printer for reports: chosen in the reports dialog's printer
// setup, used by every later print and preview of the run.
QPrinter& ReportsPrinter();

class CReportsDlg : public CTreeParentDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1510;
    static constexpr int CreateId = 1319;
    static constexpr int PrintId = 1320;
    static constexpr int SelectionCaptionId = 1321;
    static constexpr int SelectId = 1322;
    static constexpr int OutputPrintId = 1323; // 1324 export, 1325 HTML
    static constexpr int PrinterSetupId = 1326;
    static constexpr int ReportSettingsId = 1327;
    static constexpr int GroupLabelId = 1335;
    static constexpr int GroupTextId = 1336;
    static constexpr int EmployeeLabelId = 1337;
    static constexpr int EmployeeTextId = 1338;

    // What the dialog asks of the user besides its own controls; each may be
    // empty (the dialog then uses the standard dialogs). `askSavePath` gets
    // the title, the proposed path, the Qt name filters and the 1-based
    // filter to start with; it answers the path (empty: cancelled) and the
    // filter chosen.
    struct Prompts
    {
        std::function<std::u16string(const QString& title, const QString& proposed, const QStringList& filters,
                                     int& filterIndex)>
            askSavePath;
        // The report settings dialog; true on OK.
        std::function<bool()> reportSettings;
    };

    CReportsDlg(std::vector<qmt_app_api::ReportRegistration*> reports, qmt_settings::ISettings* settings,
                qmt_data::IData* data, CFilters* filters, qmt_rest_api::IRestAPI* rest, QWidget* parent = nullptr,
                Prompts prompts = {});
    ~CReportsDlg() override;

    // The report of the page shown, or null (a folder or nothing selected).
    qmt_app_api::ReportRegistration* CurrentReport() const;
    int GetOutputKind();
    // Chooses the output kind as the radio buttons do.
    void SetOutputKind(int kind);
    const qmt_toolkit::CSelectionState& Selection() const { return *m_selection; }

    // The Create and Print buttons' work: false when the dialog stays open.
    bool CreateReport();
    bool PrintNow();

protected:
    bool OnInitDialog() override;
    void OnPageChanged() override;
    bool event(QEvent* event) override;

private:
    void UpdateControls();
    void TakeOverControls();
    void UpdatePageData();
    bool MayCreate();
    void SaveChoice(bool toPrinter);
    std::u16string SuggestFileName();
    // Names the shared printer's document after the chosen report.
    void NamePrintDocument();
    std::u16string AskExportPath(std::int32_t& format);
    std::u16string AskHtmlPath();
    // The save dialog: each file type adds its own extension to a bare name
    // before the dialog asks whether to replace the file.
    std::u16string AskSavePath(const std::u16string& fileName, const std::vector<ExportFileType>& types,
                               const char* folderKey, int& filterIndex);
    void OnOutputKind();
    void OnSelectStaff();
    void OnPrinterSetup();
    void OnReportSettings();
    bool EditReportsFilter();
    void PickSavedFilter(std::int32_t& id);
    void FocusTree();

    std::vector<qmt_app_api::ReportRegistration*> m_reports;
    qmt_settings::ISettings* m_settings;
    qmt_data::IData* m_data;
    CFilters* m_filters;
    qmt_rest_api::IRestAPI* m_rest;
    Prompts m_prompts;
    std::unique_ptr<qmt_toolkit::CSelectionState> m_selection;
    int m_outputKind = qmt_app_api::ReportOutputPrint;
    std::vector<CreatedPage<qmt_app_api::ReportRegistration>> m_pages;
};

} // namespace vm_filters
