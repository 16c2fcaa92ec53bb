#pragma once
// CImportChildBaseDlg: the page of an import kind inside the host's import
// dialog. The user chooses the file (typing, browsing or dropping it on the
// host's dialog), says whether its first row is a header, and assigns a
// column of the file to each field of the kind in the mapping grid, by hand
// or by equal names. The host drives the page with its private messages:
// load the settings, save them, may the import run (the page checks the
// file and the required fields, saves, and runs the kind's check), the page
// shown, a dropped file, the preview, and the field names for a template.
//
// A kind's page supplies FillMapping, LoadPageSettings, SavePageSettings and
// CheckBeforeImport; everything else is here. The host's dialog owns the
// page's window, and the page goes with it.

#include "ImportBase.h"
#include "ImportPageModel.h"
#include "MapCtrl.h"

#include <Dialog.h>
#include <string>
#include <vector>

namespace qmt_settings {
class ISettings;
}

namespace qmt_import {

class CImportChildBaseDlg : public CDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1498;
    static constexpr int PathEdit = 1279;
    static constexpr int BrowseButton = 1074;
    static constexpr int HeaderCheck = 1281;
    static constexpr int AssignButton = 1282;
    static constexpr int HiddenButton = 1283;
    static constexpr int MapGrid = 1284;
    // The host dialog's buttons that the page enables.
    static constexpr int HostImportButton = 1;
    static constexpr int HostPreviewButton = 3;

    // The messages of the host's import dialog.
    static constexpr unsigned LoadMessage = 6074;
    static constexpr unsigned SaveMessage = 6075;
    static constexpr unsigned CheckMessage = 6076;
    static constexpr unsigned ActivateMessage = 6078;
    static constexpr unsigned SetFileMessage = 6274;
    static constexpr unsigned PreviewMessage = 6275;
    static constexpr unsigned TemplateHeaderMessage = 6276;

    explicit CImportChildBaseDlg(qmt_settings::ISettings* settings, QWidget* parent = nullptr);

    CMapCtrl* Grid() const;
    const std::u16string& Path() const { return m_path; }
    bool HeaderRow() const { return m_headerRow != 0; }

    // The handlers of the host's messages, also for tests.
    void OnImportLoad();
    void OnImportSave();
    bool OnImportCheck();
    void OnImportActivate(bool shown);
    void SetFile(const std::u16string& path);
    void OnImportPreview();
    std::u16string OnImportTemplateHeader() const;

protected:
    // Adds one grid target per column of the kind.
    virtual void FillMapping() = 0;
    // Reads the kind's path, header-row flag and (when asked) stored mapping
    // and shows them.
    virtual void LoadPageSettings() = 0;
    // Writes the kind's path, header-row flag and the grid's mapping.
    virtual void SavePageSettings() = 0;
    // The check pass of a fresh import object of the kind: true when it passes.
    virtual bool CheckBeforeImport() = 0;
    // The errors a fresh import object of the kind finds in the rows of the
    // file under the grid's mapping and the page's header flag, quietly.
    virtual std::vector<ImportError> RefusedCells(std::vector<ImportRow> rows) = 0;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    bool event(QEvent* event) override;

    // Reads the stored mapping from the key into the page (applied when the
    // sources are rebuilt), and stores the grid's mapping under it.
    void LoadGridMapping(const char* key);
    void SaveGridMapping(const char* key);
    // Whether a kind's page loads its stored mapping: the kind's key, else
    // the general one, else false.
    bool InitMappingWanted(const char* kindKey) const;
    void UpdateControls();
    bool FileExists();
    void OnPathChanged();
    // Reads the file's columns again when the file changed since they were
    // read (another size or time of its last change): a file rewritten
    // under the same path is not listed with its old columns. Called when
    // the page is shown, its window activated, before the assignment by
    // names, the grid's drop-down, the preview and the check.
    void ReadAgainIfTheFileChanged();
    void RebuildSourceColumns();

    qmt_settings::ISettings* m_settings;
    std::u16string m_path;
    int m_headerRow = 0;

private:
    // The first row of the file; false when it cannot be read.
    bool ReadHeaderRow(ImportRow& fields) const;
    void ShowPageMessage(int stringId, int controlId, const std::u16string& argument);
    void OnHeaderClicked();
    void OnAssignByNames();
    void OnBrowse();

    std::vector<std::u16string> m_sourceNames;
    // The file as it was when its columns were last read.
    ImportFileStamp m_readFile;
    std::vector<int> m_storedMapping;
    char16_t m_delimiter = u'\t';
    char16_t m_quotation = u'"';
};

} // namespace qmt_import
