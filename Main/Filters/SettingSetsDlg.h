#pragma once
// CSettingSetsDlg: a tree of setting pages beside the page area, with no
// page of its own: the view settings dialog (CViewSettingsDlg) and the
// report settings dialog share it and differ in their template, their
// records and the keys that remember the last page.
//
// OK asks every page in the order made whether it agrees (the first refusal
// keeps the dialog open and nothing is saved), then tells every page to save
// and ends with 1. Cancel ends with 2 and no page saves.

#include "PageHost.h"

#include <TreeParentDialog.h>
#include <map>
#include <string>
#include <vector>

namespace qmt_settings {
class ISettings;
}

namespace vm_filters {

class CSettingSetsDlg : public CTreeParentDialog
{
    Q_OBJECT
public:
    struct Keys
    {
        const char* lastPage;         // the set name of the page to open on
        const char* rememberLastPage; // whether closing writes it
    };

    CSettingSetsDlg(int templateId, std::vector<qmt_app_api::SettingSetRegistration*> records,
                    qmt_settings::ISettings* settings, Keys keys, QWidget* parent = nullptr);

    // The record of the page shown, or null (a folder, or no page).
    qmt_app_api::SettingSetRegistration* CurrentRecord() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void done(int result) override;

private:
    std::vector<qmt_app_api::SettingSetRegistration*> m_records;
    qmt_settings::ISettings* m_settings;
    Keys m_keys;
    std::vector<CreatedPage<qmt_app_api::SettingSetRegistration>> m_pages;
};

// The view settings: the host's pages and those the plug-ins registered.
class CViewSettingsDlg : public CSettingSetsDlg
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 357;
    CViewSettingsDlg(std::vector<qmt_app_api::SettingSetRegistration*> records, qmt_settings::ISettings* settings,
                     QWidget* parent = nullptr);
};

// The settings of all reports: the host's general pages and those the
// reports plug-in registered.
class CReportsSettingsDlg : public CSettingSetsDlg
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1503;
    CReportsSettingsDlg(std::vector<qmt_app_api::SettingSetRegistration*> records,
                        qmt_settings::ISettings* settings, QWidget* parent = nullptr);
};

} // namespace vm_filters
