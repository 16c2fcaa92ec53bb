/*
 * Carries the staff list's columns, default widths and two options between the settings and the
 * dialog's controls. LoadSettings reads the members and pushes them into the controls;
 * SaveSettings pulls them back before it writes. Both directions pass through DoDataExchange. A
 * column kind is also its row number in the check list, so the two sides match by index alone.
 */
#include "StaffViewSettingsPage.h"

#include "CheckControls.h"
#include "NumericEdits.h"
#include "ResourceLibrary.h"
#include "StaffListColumns.h"

#include <QListWidgetItem>
#include <qmt_settings.h>

const int CViewSettingsChildStaffViewDlg::kTemplateId = 1468;

// Parsing an empty text gives the default columns, so the page has a valid choice before
// LoadSettings runs.
CViewSettingsChildStaffViewDlg::CViewSettingsChildStaffViewDlg(qmt_settings::ISettings* settings,
                                                               QWidget* parent)
    : CViewSettingsPage(kTemplateId, settings, parent), m_columns(ParseStaffListColumns(u""))
{
}

bool CViewSettingsChildStaffViewDlg::OnInitDialog()
{
    CViewSettingsPage::OnInitDialog();
    FillColumns();
    UpdateData(false);
    return true;
}

void CViewSettingsChildStaffViewDlg::FillColumns()
{
    auto* control = Control<CCheckListBoxCtrl>(1187);
    if (control == nullptr)
        return;
    CCustomCheckListBox& list = control->List();
    // The rows are added only once, in order of kind, so that row and kind stay equal. Later
    // calls, such as those from DoDataExchange, just renew the check marks.
    if (list.count() == 0) {
        for (int kind = 0; kind < kStaffColumnKindCount; ++kind) {
            const std::u16string caption = kind == kStaffColumnShiftTypes   ? qmt_platform::ResString(28030)
                                           : kind == kStaffColumnLeaveTypes ? qmt_platform::ResString(28031)
                                                                            : StaffColumnCaption(kind);
            list.AddItem(QString::fromStdU16String(caption), nullptr);
        }
    }
    for (int kind = 0; kind < list.count(); ++kind) {
        QListWidgetItem* item = list.item(kind);
        item->setCheckState(m_columns.count(kind) != 0 ? Qt::Checked : Qt::Unchecked);
        // The name column is always there.
        if (kind == kStaffColumnName)
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
}

void CViewSettingsChildStaffViewDlg::DoDataExchange(CDataExchange& dx)
{
    if (dx.IsSaving()) {
        // If the control is missing, m_columns keeps its value instead of being emptied.
        if (auto* control = Control<CCheckListBoxCtrl>(1187)) {
            m_columns.clear();
            CCustomCheckListBox& list = control->List();
            for (int kind = 0; kind < list.count(); ++kind)
                if (list.item(kind)->checkState() == Qt::Checked)
                    m_columns.insert(kind);
            // Added whatever its check mark says, so a saved set always holds the name column.
            m_columns.insert(kStaffColumnName);
        }
    } else {
        FillColumns();
    }
    ExchangeNumber(dx, 1199, m_predefinedWidth);
    ExchangeNumber(dx, 1200, m_shiftTypeWidth);
    ExchangeNumber(dx, 1202, m_leaveTypeWidth);
    ExchangeCheck(dx, 1186, m_customColors);
    ExchangeCheck(dx, 1185, m_periodStartEnd);
}

void CViewSettingsChildStaffViewDlg::LoadSettings()
{
    m_loadedColumns.clear();
    if (m_settings != nullptr)
        if (const char16_t* text =
                m_settings->GetSetting("StaffListWndSelectedColumns", true)->GetString(u""))
            m_loadedColumns = text;
    // With no stored text the set stays as it was, which on the first load is the constructor's
    // default.
    if (!m_loadedColumns.empty())
        m_columns = ParseStaffListColumns(m_loadedColumns);
    m_predefinedWidth = ReadInt("StaffListWndDefaultPredefinedColumnWidth", m_predefinedWidth);
    m_shiftTypeWidth = ReadInt("StaffListWndDefaultShiftTypeColumnWidth", m_shiftTypeWidth);
    m_leaveTypeWidth = ReadInt("StaffListWndDefaultLeaveTypeColumnWidth", m_leaveTypeWidth);
    m_customColors = ReadBool("StaffListWndCustomColors", m_customColors);
    m_periodStartEnd = ReadBool("StaffTitleWndPeriodStartEnd", m_periodStartEnd);
    // The controls receive the loaded values first; the number ranges, 3 to 750 unless set
    // otherwise, follow.
    UpdateData(false);
    const int minimum =
        m_settings != nullptr ? m_settings->GetSetting("StaffListWndMinColumnWidth", true)->GetInt(3) : 3;
    const int maximum =
        m_settings != nullptr ? m_settings->GetSetting("StaffListWndMaxColumnWidth", true)->GetInt(750) : 750;
    SetNumberRange(1199, 1201, minimum, maximum, m_predefinedWidth);
    SetNumberRange(1200, 1198, minimum, maximum, m_shiftTypeWidth);
    SetNumberRange(1202, 1203, minimum, maximum, m_leaveTypeWidth);
}

// Compares column sets rather than texts, so a stored text that is merely written differently is
// not replaced. If nothing was stored, choosing exactly the default columns writes nothing either.
void CViewSettingsChildStaffViewDlg::SaveSettings()
{
    // Has to come first, since until then the members hold the values from before the user's
    // edits.
    UpdateData(true);
    // The columns are written when the set differs from the one loaded (an
    // empty text stands for the default set).
    if (m_settings != nullptr && m_columns != ParseStaffListColumns(m_loadedColumns))
        m_settings->SetString("StaffListWndSelectedColumns", FormatStaffListColumns(m_columns).c_str());
    WriteInt("StaffListWndDefaultPredefinedColumnWidth", m_predefinedWidth);
    WriteInt("StaffListWndDefaultShiftTypeColumnWidth", m_shiftTypeWidth);
    WriteInt("StaffListWndDefaultLeaveTypeColumnWidth", m_leaveTypeWidth);
    WriteBool("StaffListWndCustomColors", m_customColors);
    WriteBool("StaffTitleWndPeriodStartEnd", m_periodStartEnd);
}
