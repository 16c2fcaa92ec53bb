#pragma once
// CImportDlg: one page per import kind (from the registered imports with a
// page factory) beside the tree; OK runs the import of the current page,
// Preview asks the page for its preview, Template writes an empty import
// file with the page's column names, and a dropped file goes to the page.
// The pages enable OK and Preview themselves once their file exists.
//
// DoModal: 1 after an import the service accepted, 2 on Cancel, 1001 to 1003
// when the post ended with a lost login, a missing schedule or a schedule to
// reopen.

#include "ImportDlgRules.h"
#include "PageHost.h"

#include <TreeParentDialog.h>
#include <memory>
#include <string>
#include <vector>

namespace qmt_settings {
class ISettings;
}

namespace qmt_controls {
class CProgressRun;
}

namespace vm_filters {

class CImportDlg : public CTreeParentDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1497;
    static constexpr int PreviewId = 3;
    static constexpr int TemplateButtonId = 4;

    CImportDlg(std::vector<qmt_app_api::DataImportRegistration*> records, qmt_settings::ISettings* settings,
               QWidget* parent = nullptr);

    // The record of the page shown, or null.
    qmt_app_api::DataImportRegistration* CurrentRecord() const;
    // Hands the first of the dropped files to the current page.
    void DropFiles(const std::vector<std::u16string>& paths);
    // Writes the template of the current page to the path; false (with the
    // message shown) when it could not be written, or without columns.
    bool WriteTemplate(const std::u16string& path);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnPageChanged() override;
    void done(int result) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void UpdateControls();
    void OnTemplate();
    // The progress window of the check or the run, with its Cancel.
    std::unique_ptr<qmt_controls::CProgressRun> WatchImport(int textId);

    std::vector<qmt_app_api::DataImportRegistration*> m_records;
    qmt_settings::ISettings* m_settings;
    std::vector<CreatedPage<qmt_app_api::DataImportRegistration>> m_pages;
};

} // namespace vm_filters
