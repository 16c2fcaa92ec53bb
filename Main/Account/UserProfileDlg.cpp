/*
 * Shows the user's profile and sends the edited values as a single update. The constructor copies
 * the user's data into members, FillLists makes one combo box item per choice value in the same
 * order, and the exchange then works purely on indexes. OnOK reads the controls, checks them,
 * builds the body, sends it and turns the result into a message or the end of the dialog. The
 * e-mail section stays hidden until button 1455 is clicked; a new address is the one change that
 * needs the password.
 */
#include "UserProfileDlg.h"

#include "AccountControls.h"

#include <DayNumber.h>
#include <DialogHelpers.h>
#include <QComboBox>
#include <QLineEdit>
#include <QtText.h>
#include <RequestWait.h>
#include <ResourceLibrary.h>
#include <RestAPI.h>
#include <StringToolkit.h>
#include <Time.h>
#include <algorithm>
#include <qmt_rest_api.h>

using namespace qmt_platform;

namespace {

constexpr int UserProfileTemplateId = 1404;
constexpr int EmailTakenStringId = 6513;
constexpr int EmailBlockedStringId = 6514;
constexpr int EmailChangedStringId = 6520;
constexpr int EmailUnchangedStringId = 6521;
constexpr int kNameMaxChars = 200;
// These controls appear and disappear together. The password field 1017 is among them because it
// matters only for a new address.
constexpr int kEmailSection[] = {1457, 1456, 1458, 1017, 1429};

template <class Value> void DDX_Choice(CDataExchange& dx, int controlId, qmt_account::Choice<Value>& choice)
{
    // The exchange works on a copy, so an index of -1 for a box without a selection does not reach
    // the choice. Selected() indexes the values unchecked and relies on this.
    int index = choice.selected;
    DDX_CBIndex(dx, controlId, index);
    if (dx.IsSaving() && index >= 0 && index < int(choice.values.size()))
        choice.selected = index;
}

} // namespace

CUserProfileDlg::CUserProfileDlg(qmt_rest::CRestAPI* rest, QWidget* parent)
    : CPasswordConfirmationBaseDlg(UserProfileTemplateId, rest, parent)
{
    // The button hides itself, and the opened section then stays visible until the dialog closes.
    OnCommand(1455, BN_CLICKED, [this] {
        if (QWidget* button = GetDlgItem(1455))
            button->hide();
        ShowEmailChange(true);
        if (QWidget* edit = GetDlgItem(1456))
            edit->setFocus();
    });
    // Every list holds at least the user's value, so a selection always exists.
    m_choices = qmt_account::BuildProfileChoices({});
    qmt_rest_api::IApiUser* user = rest ? rest->GetUser() : nullptr;
    if (user == nullptr)
        return;
    qmt_account::ProfileValues values;
    values.dateFormat = user->GetDateFormat() ? user->GetDateFormat() : u"";
    values.timeFormat = user->GetTimeFormat() ? user->GetTimeFormat() : u"";
    values.firstDayOfWeek = user->GetFirstDayOfWeek();
    values.weekNumbering = user->GetWeekNumberingSystem() ? user->GetWeekNumberingSystem() : u"";
    values.decimalSeparator = user->GetDecimalSeparator();
    // Replaces the default choices from above. This has to be done before OnInitDialog, which
    // fills the boxes from m_choices.
    m_choices = qmt_account::BuildProfileChoices(values);
    m_currentEmail = user->GetEmail() ? user->GetEmail() : u"";
    m_name = user->GetName() ? user->GetName() : u"";
    m_allowCollaboration = user->IsCollaborationAllowed() ? 1 : 0;
}

void CUserProfileDlg::DoDataExchange(CDataExchange& dx)
{
    CPasswordConfirmationBaseDlg::DoDataExchange(dx);
    // The current address is shown but not read back, so OnOK can still compare the new one with
    // it.
    if (!dx.IsSaving())
        DDX_Text(dx, 1042, m_currentEmail);
    DDX_Text(dx, 1456, m_newEmail);
    DDX_Text(dx, 1041, m_name);
    DDX_Choice(dx, 1047, m_choices.dateFormats);
    DDX_Choice(dx, 1048, m_choices.timeFormats);
    DDX_Choice(dx, 1049, m_choices.firstDays);
    DDX_Choice(dx, 1050, m_choices.weekNumberings);
    DDX_Choice(dx, 1051, m_choices.decimalSeparators);
    DDX_Check(dx, 1423, m_allowCollaboration);
}

void CUserProfileDlg::FillLists()
{
    const auto fill = [this](int id, const auto& values, const auto& text) {
        auto* box = Control<QComboBox>(id);
        if (box == nullptr)
            return;
        box->clear();
        for (const auto& value : values)
            box->addItem(text(value));
    };
    std::uint32_t month = 0, day = 0, year = 0;
    DayNumberToDate(GetToday(), month, day, year);
    // The date formats are shown as a sample date. The last day of the year tells day from month,
    // as 31 cannot be a month: d/m/Y begins with 31 and m/d/Y with 12.
    const DayNumber lastDay = DateToDayNumber(12, 31, year);
    fill(1047, m_choices.dateFormats.values,
         [&](const std::u16string& format) { return ToQString(FormatDate(lastDay, format.c_str())); });
    qmt_date_time::TTime afternoon;
    // One in the afternoon tells the 12-hour formats from the 24-hour one, since H:i shows 13:00
    // there.
    afternoon.minutes = 13 * 60;
    afternoon.empty = false;
    fill(1048, m_choices.timeFormats.values,
         [&](const std::u16string& format) { return ToQString(afternoon.Format(format.c_str())); });
    fill(1049, m_choices.firstDays.values, [](std::int32_t value) {
        // A day outside 0 to 6 has no string and appears as its bare number, for example 9.
        const int id = qmt_account::FirstDayStringId(value);
        return id != 0 ? LoadResString(id) : QString::number(value);
    });
    fill(1050, m_choices.weekNumberings.values, [](const std::u16string& value) {
        const int id = qmt_account::WeekNumberingStringId(value);
        return id != 0 ? LoadResString(id) : ToQString(value);
    });
    fill(1051, m_choices.decimalSeparators.values, [](char16_t value) {
        const int id = qmt_account::DecimalSeparatorStringId(value);
        return id != 0 ? LoadResString(id) : ToQString(std::u16string(1, value));
    });
}

void CUserProfileDlg::ShowEmailChange(bool show)
{
    for (int id : kEmailSection)
        if (QWidget* control = GetDlgItem(id))
            control->setVisible(show);
    // The dialog is fitted again to the controls that are now visible.
    adjustSize();
}

bool CUserProfileDlg::OnInitDialog()
{
    CPasswordConfirmationBaseDlg::OnInitDialog();
    // The boxes must be filled before UpdateData(false), because an index can be selected only in
    // a box that already has its items.
    FillLists();
    ShowEmailChange(false);
    if (auto* name = Control<QLineEdit>(1041))
        name->setMaxLength(kNameMaxChars);
    UpdateData(false);
    return true;
}

bool CUserProfileDlg::OnUserUpdateError(const CRequestError* error, std::uint64_t context)
{
    // The context is the dialog pointer that OnOK handed to the hook; the callback has no object
    // of its own to work on.
    auto* dialog = reinterpret_cast<CUserProfileDlg*>(std::uintptr_t(context));
    // Only a blocked address is dealt with here. For other errors false reports that they were not
    // handled.
    if (dialog == nullptr || qmt_account::ServiceErrorCode(error) != u"email_address_blocked")
        return false;
    dialog->MessageBox(EmailBlockedStringId, MessageIcon::Error);
    if (QWidget* edit = dialog->GetDlgItem(1456); edit != nullptr && edit->isEnabled())
        edit->setFocus();
    return true;
}

void CUserProfileDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    // An address of blanks alone becomes empty and so counts as no change of address.
    stk::TrimString(m_newEmail, m_newEmail);
    qmt_account::ProfileUpdate update;
    update.name = m_name;
    update.values.dateFormat = m_choices.dateFormats.Selected();
    update.values.timeFormat = m_choices.timeFormats.Selected();
    update.values.firstDayOfWeek = m_choices.firstDays.Selected();
    update.values.weekNumbering = m_choices.weekNumberings.Selected();
    update.values.decimalSeparator = m_choices.decimalSeparators.Selected();
    update.allowCollaboration = m_allowCollaboration != 0;
    update.newEmail = m_newEmail;
    // The password is only examined, and sent, with a new address.
    if (!m_newEmail.empty())
        update.password = m_password;
    const qmt_account::ProfileProblem problem = qmt_account::CheckProfileInput(update);
    // Wiped before the message box, which would otherwise keep this copy in memory for as long as
    // it is open. The typed password remains in m_password.
    qmt_account::WipeSecret(update.password);
    if (problem.stringId != 0) {
        MessageBox(problem.stringId, MessageIcon::Error);
        if (QWidget* control = GetDlgItem(problem.controlId))
            control->setFocus();
        return;
    }
    // The copy was wiped after the check, so it has to be set again for the body.
    if (!m_newEmail.empty())
        update.password = m_password;
    std::u16string body = qmt_account::BuildProfileBody(update);
    qmt_account::WipeSecret(update.password);
    int result = 5;
    if (m_rest != nullptr) {
        // The hook lives only for this block, so the callback, which uses the dialog pointer, is
        // tied to this one request.
        qmt_account::CScopedRequestErrorHook hook(*m_rest, &OnUserUpdateError, this);
        qmt_rest::CWaitCursor wait;
        result = m_rest->UpdateUser(body.c_str());
    }
    // With a new address the body contains the password in plain text, so it is wiped as soon as
    // the request is over and before any further message.
    qmt_account::WipeSecret(body);
    if (qmt_controls::EndDialogOnRequestResult(*this, result, true))
        return;
    // Must be asked before the general test for a non-zero result, which returns without a
    // message. The dialog stays open with the focus on the new address.
    if (result == 4) {
        MessageBox(EmailTakenStringId, MessageIcon::Error);
        if (QWidget* edit = GetDlgItem(1456))
            edit->setFocus();
        return;
    }
    if (result != 0)
        return;
    // The comparison is exact, so an address that differs from the current one only in case is
    // reported as changed.
    if (!m_newEmail.empty())
        MessageBox(m_newEmail == m_currentEmail ? EmailUnchangedStringId : EmailChangedStringId,
                   MessageIcon::Information);
    EndDialog(IDOK);
}
