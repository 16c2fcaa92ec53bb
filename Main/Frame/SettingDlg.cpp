#include "SettingDlg.h"

#include <DialogHelpers.h>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <Settings.h>
#include <StringToolkit.h>

using namespace qmt_platform;

namespace {

constexpr int SettingTemplateId = 311;
constexpr int ShowValueTipStringId = 5001;
constexpr int CopyValueTipStringId = 5002;
constexpr int InvalidKeyStringId = 5020;

} // namespace

CSettingDlg::CSettingDlg(CSettings* settings, QWidget* parent)
    : CResizeDialog(SettingTemplateId, parent), m_settings(settings)
{
    // Every change of the key, typed or set, decides the buttons.
    if (auto* key = Control<QLineEdit>(1000))
        connect(key, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    OnCommand(1002, BN_CLICKED, [this] { OnShow(); });
    OnCommand(1003, BN_CLICKED, [this] { OnCopy(); });
}

void CSettingDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, 1000, m_key);
    DDX_Text(dx, 1001, m_value);
}

bool CSettingDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    RestoreSize(m_settings, "SettingDlgLastSize");
    if (auto* show = Control<QPushButton>(1002))
        show->setToolTip(LoadResString(ShowValueTipStringId));
    if (auto* copy = Control<QPushButton>(1003))
        copy->setToolTip(LoadResString(CopyValueTipStringId));
    if (m_settings != nullptr)
        m_key = m_settings->GetSetting("SettingDlgLastKey", true)->GetString(u"");
    if (!m_key.empty())
        LoadValue(m_key);
    UpdateData(false);
    UpdateButtons();
    return true;
}

void CSettingDlg::UpdateButtons()
{
    auto* key = Control<QLineEdit>(1000);
    const bool hasKey = key != nullptr && !key->text().isEmpty();
    if (auto* show = Control<QPushButton>(1002))
        show->setEnabled(hasKey);
    if (auto* ok = Control<QPushButton>(1))
        ok->setEnabled(hasKey);
    // A disabled button that held the focus leaves it nowhere: Cancel takes it.
    qmt_controls::FocusIfNoControlFocused(*this, IDCANCEL);
}

bool CSettingDlg::ValidateKey(const std::u16string& key)
{
    // The store's own key test: a key it would refuse must not close the
    // dialog as if the line had been applied.
    std::string narrow;
    bool valid = true;
    for (char16_t c : key) {
        // Only letters, digits, "-" and "_": a blank left after a leading "-"
        // or "+" would make the line name another key (" Foo", not "Foo").
        valid = valid && ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                          c == u'-' || c == u'_');
        narrow += static_cast<char>(c);
    }
    valid = valid && CSettings::IsValidKey(narrow);
    if (!valid) {
        MessageBox(InvalidKeyStringId, MessageIcon::Error);
        if (QWidget* field = GetDlgItem(1000))
            field->setFocus();
    }
    return valid;
}

void CSettingDlg::LoadValue(const std::u16string& key)
{
    std::u16string value;
    if (m_settings != nullptr) {
        const std::string narrow = ToQString(key).toStdString();
        value = m_settings->GetSetting(narrow.c_str(), false)->GetString(u"");
    }
    // Shown as a configuration line writes it, so that OK with the value
    // as shown stores it unchanged: blanks and quotes at its ends, carriage
    // returns and a literal "<nl>" survive.
    m_value = CSettings::EncodeConfigValue(value);
}

void CSettingDlg::OnShow()
{
    UpdateData(true);
    std::u16string key;
    stk::TrimString(key, m_key);
    if (!ValidateKey(key))
        return;
    LoadValue(key);
    UpdateData(false);
    if (m_settings != nullptr)
        m_settings->SetString("SettingDlgLastKey", key.c_str());
}

void CSettingDlg::OnCopy()
{
    UpdateData(true);
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(ToQString(m_value));
}

void CSettingDlg::OnOK()
{
    UpdateData(true);
    std::u16string key;
    stk::TrimString(key, m_key);
    if (!key.empty() && (key.front() == u'-' || key.front() == u'+'))
        key.erase(0, 1);
    if (!ValidateKey(key))
        return;
    if (m_settings != nullptr) {
        m_settings->ParseConfigLine(m_key + u"=" + m_value);
        m_settings->SetString("SettingDlgLastKey", key.c_str());
    }
    EndDialog(IDOK);
}

void CSettingDlg::done(int result)
{
    StoreSize(m_settings, "SettingDlgLastSize");
    CResizeDialog::done(result);
}

void MarkSettingDlgSettingsToSave(qmt_settings::ISettings* settings)
{
    if (settings != nullptr)
        settings->MarkKeyToSave("SettingDlgLastSize");
}
