#pragma once
// CScheduleChangeLogDlg: the change log of the open schedule, newest first,
// read page by page from the service, for its owner and admins. Rows can be
// copied as delimited text and the shown page saved to a text file. Only a
// page the service answered with result 0 moves the dialog; a page that
// failed keeps the shown one. DoModal answers 2 when closed or when the
// first page could not be read, or 1001 to 1003 when a request lost the
// login, the schedule or asks to reopen it.

#include "ChangeLogRules.h"

#include <ResizeDialog.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCustomListCtrl;
namespace qmt_data {
class IData;
}
namespace qmt_rest {
class CRestAPI;
}
namespace qmt_rest_api {
class IApiScheduleCollaborator;
}
namespace qmt_settings {
class ISettings;
}

class CScheduleChangeLogDlg : public CResizeDialog
{
    Q_OBJECT
public:
    // The collaborators name who made each change; they stay the caller's.
    CScheduleChangeLogDlg(qmt_rest::CRestAPI* rest, qmt_settings::ISettings* settings, qmt_data::IData* data,
                          std::vector<qmt_rest_api::IApiScheduleCollaborator*> collaborators,
                          QWidget* parent = nullptr);
    ~CScheduleChangeLogDlg() override;

    const qmt_account::ChangeLogPaging& Paging() const { return m_paging; }
    // The cells of a shown row from the first visible column on.
    std::vector<std::u16string> RowTexts(int row) const;
    std::vector<std::u16string> HeaderTexts() const;
    int RowCount() const;

    void OnPreviousPage();
    void OnNextPage();
    // The header (when configured) and the selected rows as delimited text.
    std::u16string CopyText() const;
    void OnCopy();
    // Writes the shown page to the path; false (and a message) when the file
    // could not be written, the old file kept.
    bool SaveTo(const std::u16string& path);
    void OnSave();

    // Asks for the file to save to, proposing the path; empty when
    // cancelled. By default the save-file chooser; tests replace it.
    std::function<std::u16string(const std::u16string& proposed)> chooseFile;

protected:
    bool OnInitDialog() override;
    void done(int result) override;

private:
    void InitColumns();
    void LoadPage(std::int32_t offset);
    void FillPage();
    void UpdateButtons();
    std::u16string FormatRow(const std::vector<std::u16string>& cells) const;
    std::u16string SaveText() const;

    qmt_rest::CRestAPI* m_rest;
    qmt_settings::ISettings* m_settings;
    qmt_data::IData* m_data;
    std::vector<qmt_rest_api::IApiScheduleCollaborator*> m_collaborators;
    std::vector<qmt_account::ChangeLogEntry> m_entries; // owns the records
    qmt_account::ChangeLogPaging m_paging;
    std::u16string m_dateFormat;
    std::u16string m_timeFormat;
    bool m_utc = false;
    std::u16string m_utcSuffix;
    std::unique_ptr<qmt_account::CChangeLogDescriber> m_describer;
    bool m_filling = false;
    CCustomListCtrl* m_list = nullptr;
};

// The save-settings callback of the dialog's keys.
void MarkChangeLogSettingsToSave(qmt_settings::ISettings* settings);
