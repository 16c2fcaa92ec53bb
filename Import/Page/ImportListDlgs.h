#pragma once
// The two list dialogs of the imports: CImportPreviewDlg shows the rows of
// an import file as the page's mapping would import them, before anything
// is sent; CImportErrorDlg lists the errors a check found, ordered by row.
// Both are resizable and come back at the size they were last closed at.

#include "ImportBase.h"

#include <ResizeDialog.h>
#include <string>
#include <vector>

namespace qmt_settings {
class ISettings;
}

namespace qmt_import {

// A resizable dialog with one list: a row-number column (right-aligned)
// first, then the other columns, sized to their contents; the last one (the
// messages, the reasons) takes the room left and wraps its texts.
class CImportListDlg : public CResizeDialog
{
    Q_OBJECT
public:
    static constexpr int ListControl = 1019;

    // Runs the dialog modally and remembers its size.
    int Run();
    // Shows the dialog without waiting (an unattended run): it deletes
    // itself when it is closed, remembering its size, and never keeps the
    // program running.
    void ShowWithoutWaiting();

    std::vector<std::u16string> m_captions;
    std::vector<std::vector<std::u16string>> m_rows;

protected:
    CImportListDlg(int templateId, qmt_settings::ISettings* settings, const char* sizeKey, QWidget* parent);
    bool OnInitDialog() override;

    qmt_settings::ISettings* m_settings;

private:
    const char* m_sizeKey;
};

class CImportPreviewDlg final : public CImportListDlg
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1499;
    static constexpr const char* SizeKey = "ImportPreviewDlgLastSize";

    // The page fills the captions and rows before it runs the dialog.
    explicit CImportPreviewDlg(qmt_settings::ISettings* settings, QWidget* parent = nullptr);

    // Beside the rows, cell by cell: why the import refuses the cell, empty
    // where it takes it. A refused cell is drawn in the error colours with
    // the reason as its tool tip.
    std::vector<std::vector<std::u16string>> m_refusals;

protected:
    bool OnInitDialog() override;
};

class CImportErrorDlg final : public CImportListDlg
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1500;
    static constexpr int IconControl = 1285;
    static constexpr const char* SizeKey = "ImportErrorDlgLastSize";

    CImportErrorDlg(qmt_settings::ISettings* settings, const std::vector<ImportError>& errors,
                    QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
};

// Shows the errors of a check in the error dialog. In an unattended run
// (UnattendedMessageBox.h) every error also goes to standard error, one a
// line, and the dialog does not wait.
void ShowImportErrors(qmt_settings::ISettings* settings, const std::vector<ImportError>& errors);

// An error as a line of text: "Row 3, Date "30.2.2026": ..." (string 42254);
// an error of the whole row "Row 3: ..." (42255).
QString ImportErrorLine(const std::vector<std::u16string>& errorRow);

} // namespace qmt_import
