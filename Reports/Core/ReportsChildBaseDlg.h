#pragma once
// CReportsChildBaseDlg: the base of every report's settings page, a modeless
// child dialog that the host's reports dialog asks the report's registration
// record to create. The page is built from its dialog template; its parent
// (the host's dialog) owns it and destroys it with itself.
//
// The host drives the page with private messages (answered here, each with
// 1): load the settings, save them, may the report run, the page was shown or
// hidden, the output kind changed, exchange the data, propose a file name.
// The page asks its parent for the output kind and for the two filter
// dialogs. The base loads and saves what every report has (title and extra
// text, under the report's prefix), shows the embedded options dialog of the
// current output kind over the placeholder control and opens the extra-text
// editor; each page adds its own keys and controls.
//
// CReportsFilterChildBaseDlg adds the filter choice: none, the host's
// reports filter, the active view filter or a saved filter.

#include "ReportSelection.h"

#include <DayNumber.h>
#include <Dialog.h>
#include <qmt_app_api_host.h>

#include <cstdint>
#include <string>

namespace qmt_app_api {
class CPluginApp;
}
namespace qmt_filters {
class IFilters;
}
namespace qmt_settings {
class ISettings;
}

namespace qmt_reports {

// Messages from the host's reports dialog to a page.
enum ReportPageMessage : unsigned
{
    WM_REPORT_PAGE_LOAD = 6074,          // load the settings
    WM_REPORT_PAGE_SAVE = 6075,          // save them (wParam: bool*)
    WM_REPORT_PAGE_CAN_RUN = 6076,       // wParam: bool* answer; lParam: int32[2] groups, employees
    WM_REPORT_PAGE_SHOWN = 6078,         // wParam 1 shown, 0 hidden
    WM_REPORT_PAGE_OUTPUT_KIND = 6079,   // the output kind changed
    WM_REPORT_PAGE_EXCHANGE = 6080,      // wParam 1: controls to members
    WM_REPORT_PAGE_FILE_NAME = 6326,     // wParam: buffer size; lParam: char16_t buffer
    // From a page to its parent.
    WM_REPORT_GET_OUTPUT_KIND = 6325,    // answers the ReportOutputKind
    WM_REPORT_EDIT_REPORTS_FILTER = 6327, // wParam: bool* confirmed
    WM_REPORT_CHOOSE_SAVED_FILTER = 6328, // wParam: int32* saved filter id, in and out
};

// Control ids every page binds.
enum ReportPageControl : int
{
    IDC_REPORT_PLACEHOLDER = 1199,
    IDC_REPORT_TITLE = 1328,
    IDC_REPORT_SHOW_EXTRA_TEXT = 1329,
    IDC_REPORT_EXTRA_TEXT_BUTTON = 1330,
    IDC_REPORT_FILTER_COMBO = 1350,
    IDC_REPORT_FILTER_BUTTON = 1371,
    IDC_REPORT_FILTER_CAPTION = 1372,
};

class CReportsChildBaseDlg : public CDialog
{
    Q_OBJECT
public:
    // prefix: the report's settings prefix; titleStringId: the title a
    // report has until the user gives it another.
    CReportsChildBaseDlg(int templateId, qmt_app_api::CPluginApp& app, std::string prefix, int titleStringId);
    ~CReportsChildBaseDlg() override;

    // The page's own keys: read them and push them into the controls, and
    // write them. Nothing in the base.
    virtual void LoadSettings() {}
    virtual void SaveSettings() {}
    // Whether the report may run on the selection; true in the base.
    virtual bool IsSelectionValid(int groupCount, int employeeCount);
    virtual void OnOutputKindChanged() {}
    // Exchanges the data of the page, then of each embedded dialog present;
    // save: controls to members.
    virtual void UpdateDataAll(bool save);
    // Enables the extra-text button when show extra text is set; pages
    // extend it and call the base.
    virtual void UpdateControls();
    // A page's own file name proposal; empty: the title's.
    virtual std::u16string GetDefaultFileName() { return {}; }

    const std::u16string& GetTitle() const { return m_title; }
    const std::u16string& GetExtraText() const { return m_extraText; }
    bool GetShowExtraText() const { return m_showExtraText; }
    bool GetShowExtraTextOnEachPage() const { return m_showExtraTextOnEachPage; }
    CDialog* GetPrintOptionsDialog() const { return m_printOptions; }

protected:
    bool event(QEvent* event) override;
    void DoDataExchange(CDataExchange& dx) override;

    // The output kind the host's dialog has chosen (print when the parent
    // does not answer).
    qmt_app_api::ReportOutputKind QueryOutputKind() const;
    // Makes the dialog a child of the page over the placeholder; the page
    // owns it. The dialog must not have been created yet.
    void EmbedPrintOptions(CDialog* dialog) { m_printOptions = Embed(dialog); }
    void EmbedExportOptions(CDialog* dialog) { m_exportOptions = Embed(dialog); }
    void EmbedHtmlOptions(CDialog* dialog) { m_htmlOptions = Embed(dialog); }
    // Shows only the embedded dialog of the output kind.
    void ShowEmbeddedDialogForOutputKind();

    std::string Key(const char* name) const { return m_prefix + name; }
    qmt_settings::ISettings* Settings() const { return m_settings; }
    qmt_app_api::CPluginApp& App() const { return m_app; }
    const std::string& Prefix() const { return m_prefix; }

    qmt_app_api::CPluginApp& m_app;
    qmt_filters::IFilters* m_filters = nullptr;
    qmt_settings::ISettings* m_settings = nullptr;
    std::u16string m_htmlFileNamePattern;
    std::u16string m_fileNamePattern;
    std::u16string m_extraText;
    bool m_showExtraTextOnEachPage;
    std::u16string m_title;
    bool m_showExtraText = false;

private:
    CDialog* Embed(CDialog* dialog);
    void LoadCommonSettings();
    void SaveCommonSettings();
    void ProposeFileName(std::size_t size, char16_t* buffer);
    void OnExtraTextButton();

    std::string m_prefix;
    int m_titleStringId;
    CDialog* m_printOptions = nullptr;
    CDialog* m_exportOptions = nullptr;
    CDialog* m_htmlOptions = nullptr;
};

class CReportsFilterChildBaseDlg : public CReportsChildBaseDlg
{
    Q_OBJECT
public:
    CReportsFilterChildBaseDlg(int templateId, qmt_app_api::CPluginApp& app, std::string prefix, int titleStringId);

    // The filter choice: 0 none, 1 the reports filter, 2 the active view
    // filter, 3 the saved filter of GetSavedFilterId.
    int GetFilterChoice() const { return m_filterChoice; }
    std::int32_t GetSavedFilterId() const { return m_savedFilterId; }
    // How saved filters are found by id and name: through the host's filters
    // (none found without them).
    SavedFilterLookup m_savedFilters;

    // The base's, then the filter caption and button.
    void UpdateControls() override;

protected:
    bool OnInitDialog() override;
    // The base's controls and the filter choice.
    void DoDataExchange(CDataExchange& dx) override;
    // Exchanges the filter choice of combo box 1350.
    virtual void FilterDataExchange(CDataExchange& dx);
    virtual void FillFilterCombo();
    // The filter's name in the caption; the button only for choices 1 and 3.
    void UpdateFilterCaption();

    std::int32_t m_savedFilterId = -1;
    int m_filterChoice = 0;

private:
    void OnFilterChoiceChanged();
    void OnFilterButton();
};

// Writes the texts of the two string ids into the host's buffer: the group
// name at character 0, the page name at character 256, each cut to 255.
void WriteReportPageNames(char16_t names[512], int groupStringId, int pageStringId);

// Creates the page as a child of parent and writes its names; null (and no
// page left behind) when the page cannot be built from its template.
template <typename Page>
qmt_app_api::WindowHandle CreateReportPage(qmt_app_api::CPluginApp& app, qmt_app_api::WindowHandle parent,
                                           char16_t names[512], int groupStringId, int pageStringId)
{
    auto* page = new Page(app);
    if (!page->CreateChild(static_cast<QWidget*>(parent))) {
        delete page;
        return nullptr;
    }
    if (names != nullptr)
        WriteReportPageNames(names, groupStringId, pageStringId);
    return static_cast<QWidget*>(page);
}

} // namespace qmt_reports
