#pragma once
// CSettingDlg: reads and changes one setting of the running program by key,
// in the line syntax of configuration files: OK applies "key=value" as if
// the line had been read from a file ("+key" appends to a list, "-key"
// removes the setting). The caller notifies the settings' subscribers after
// OK.

#include <ResizeDialog.h>
#include <string>

class CSettings;

class CSettingDlg : public CResizeDialog
{
    Q_OBJECT
public:
    explicit CSettingDlg(CSettings* settings, QWidget* parent = nullptr);

    std::u16string m_key;
    std::u16string m_value;

    // A key that the store takes (ASCII letters, digits, "-" and "_" only,
    // no blank, not beginning with "-"); otherwise message 5020, the focus in the key
    // field and false.
    bool ValidateKey(const std::u16string& key);
    // The key's current value, encoded as a configuration line writes it
    // (line feeds as "<nl>", list separators as "<|>", in quotes when blanks
    // or quotes stand at its ends), so that OK stores it unchanged.
    void LoadValue(const std::u16string& key);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;
    void done(int result) override;

private:
    void UpdateButtons();
    void OnShow();
    void OnCopy();

    CSettings* m_settings;
};

// The save-settings callback of the dialog's size.
void MarkSettingDlgSettingsToSave(qmt_settings::ISettings* settings);
