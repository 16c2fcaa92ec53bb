/*
 * Lets the user choose a group and a year or a date, then builds and posts the leave changes for
 * all members of that group. Each OnOK reads the controls and hands CLeaveRunDlg::Run a question
 * and a collector; Run checks write access, asks, collects, posts and sorts the result. Only when
 * Run answers true does OnOK report success and close with IDOK. The choice is stored in the
 * settings once the question is confirmed, before the post, so it stays even when the run fails.
 */
#include "LeaveRunDlgs.h"

#include <CalendarDlg.h>
#include <ControlWrappers.h>
#include <DateTimeEdits.h>
#include <DialogHelpers.h>
#include <EmployeeLists.h>
#include <GroupDisplay.h>
#include <ItemEditor.h>
#include <NumericEdits.h>
#include <ProgressWnd.h>
#include <QtText.h>
#include <Questions.h>
#include <ResourceLibrary.h>
#include <ScheduleDataChanges.h>
#include <SelectionDialogs.h>
#include <WaitCursor.h>
#include <qmt_data.h>
#include <qmt_data_groups.h>
#include <qmt_settings.h>

namespace qmt_staff {

namespace {

// Without data or a group collection a null group stays null, and Run then refuses to start.
qmt_data::IGroup* GroupOrRoot(qmt_data::IData* data, qmt_data::IGroup* group)
{
    if (group != nullptr || data == nullptr || data->GetGroups() == nullptr)
        return group;
    return data->GetGroups()->GetRootGroup();
}

std::int32_t YearOf(DayNumber date)
{
    std::uint32_t month = 0, day = 0, year = 0;
    DayNumberToDate(date, month, day, year);
    return static_cast<std::int32_t>(year);
}

int MonthOf(DayNumber date)
{
    std::uint32_t month = 0, day = 0, year = 0;
    DayNumberToDate(date, month, day, year);
    return static_cast<int>(month);
}

} // namespace

CLeaveRunDlg::CLeaveRunDlg(int templateId, const qmt_masterdata::MasterDataServices& services,
                           qmt_data::IGroup* group, const RunTexts& texts, QWidget* parent)
    : CDialog(templateId, parent), m_services(services), m_group(GroupOrRoot(services.data, group)), m_texts(texts)
{
    OnCommand(GroupButtonId, BN_CLICKED, [this] { OnGroupButton(); });
}

// CAnnualLeaveStatementDlg calls this from its initialiser list, which works because the base
// class with m_services is complete by then.
bool CLeaveRunDlg::Setting(const char* key, bool defaultValue) const
{
    return m_services.settings == nullptr ? defaultValue
                                          : m_services.settings->GetSetting(key, true)->GetBool(defaultValue);
}

bool CLeaveRunDlg::OnInitDialog()
{
    // Built before the base class takes over, so that a data exchange started there already has
    // the text to show.
    UpdateGroupText();
    return CDialog::OnInitDialog();
}

void CLeaveRunDlg::UpdateGroupText()
{
    m_groupText = m_group != nullptr ? qmt_toolkit::FormatGroupDisplayName(
                                           m_group, qmt_masterdata::ListDisplayTemplate(m_services.settings))
                                     : std::u16string();
}

void CLeaveRunDlg::DoDataExchange(CDataExchange& dx)
{
    // The text only goes out to the control. The choice itself is m_group, so nothing is read back
    // when saving.
    if (!dx.IsSaving())
        DDX_Text(dx, GroupTextId, m_groupText);
}

void CLeaveRunDlg::OnGroupButton()
{
    // Takes over what has been typed first, since UpdateData(false) at the end writes the members
    // back over the controls and would undo an edited year or date. Input that fails the exchange
    // keeps the selection from opening.
    if (!UpdateData(true))
        return;
    CGroupSelectionDlg selection(m_texts.selectGroupTitle, true, {}, {}, this);
    if (m_group != nullptr)
        selection.m_groups.insert(m_group);
    // Cancelling and confirming an empty selection both keep the group as it was.
    if (selection.DoModal() != qmt_platform::IDOK || selection.m_groups.empty())
        return;
    m_group = *selection.m_groups.begin();
    UpdateGroupText();
    UpdateData(false);
}

bool CLeaveRunDlg::Run(
    const std::function<bool()>& confirm,
    const std::function<bool(const std::vector<qmt_data::IEmployee*>&, qmt_rest::CScheduleDataChanges&,
                             const std::function<void(std::size_t, std::size_t)>&)>& collect)
{
    const std::vector<qmt_data::IEmployee*> members = AllMembers(m_group);
    const QStringList groupArgument{qmt_platform::ToQString(m_groupText)};
    // A single read-only member stops the run before the question, as it covers the whole group or
    // nothing. A group without members passes, since none of them is read-only.
    if (m_group == nullptr || FirstReadOnlyMember(members) != nullptr) {
        MessageBox(m_texts.notWritable, qmt_platform::MessageIcon::Error, qmt_platform::MessageButtons::Ok,
                   groupArgument);
        // Puts the user on the button for choosing another group, unless the control is missing or
        // disabled.
        if (QWidget* button = GetDlgItem(GroupButtonId); button != nullptr && button->isEnabled())
            button->setFocus();
        return false;
    }
    // The callback also stores the dialog's choice, so it is called only after the access check
    // has passed.
    if (!confirm())
        return false;
    int result;
    {
        // The enclosing block ends the wait cursor before any failure message below is shown.
        qmt_platform::CWaitCursor wait;
        qmt_rest::CScheduleDataChanges changes(true);
        bool collected = false;
        {
            // Over a large group the window shows how far the run is.
            std::unique_ptr<CProgressWnd> progress;
            // For a smaller group progress stays null and the callback does nothing. The inner
            // block destroys the window before the post and before the early return.
            if (members.size() > kRunProgressFromMembers) {
                progress = std::make_unique<CProgressWnd>(windowTitle(), QString());
                progress->Show();
            }
            collected = collect(members, changes, [&](std::size_t done, std::size_t total) {
                if (progress != nullptr && total > 0) {
                    // Multiplied before dividing, as the integer quotient would otherwise stay 0
                    // until the end: 30 of 120 steps give 25.
                    progress->SetPos(static_cast<int>(done * 100 / total));
                    progress->PeekAndPump();
                }
            });
        }
        if (!collected)
            return false;
        result = qmt_masterdata::PostChanges(m_services.rest, changes, qmt_platform::ResString(m_texts.description));
    }
    const RunReaction reaction = ReactToRunResult(result);
    switch (reaction.outcome) {
    case RunOutcome::Succeeded:
        return true;
    case RunOutcome::EndDialog:
        // The dialog is closed here with the code from the rule. The answer is still false, so
        // OnOK returns without a success message or a second EndDialog.
        EndDialog(reaction.endCode);
        return false;
    case RunOutcome::ShowFailure:
        MessageBox(m_texts.failed, qmt_platform::MessageIcon::Error);
        return false;
    case RunOutcome::StayOpen:
        return false;
    }
    return false;
}

// The braces fill RunTexts in its order: selection title, not writable, description, failure.
// m_openingYear may be taken from m_year because m_year is declared, and so initialised, before
// it.
CAnnualLeaveStatementDlg::CAnnualLeaveStatementDlg(const qmt_masterdata::MasterDataServices& services,
                                                   qmt_data::IGroup* group, DayNumber today, QWidget* parent)
    : CLeaveRunDlg(TemplateId, services, group, {8702, 8710, 8704, 8706}, parent),
      m_year(DefaultStatementYear(YearOf(today), MonthOf(today))),
      m_sameEntitlements(Setting(SameEntitlementsKey, true)), m_openingYear(m_year)
{
}

bool CAnnualLeaveStatementDlg::OnInitDialog()
{
    // The limits must match the clamp in DoDataExchange.
    if (auto* year = Control<CIntEdit>(YearId))
        year->SetRange(1601, 9999);
    if (auto* spin = Control<CCustomSpinButtonCtrl>(YearSpinId))
        spin->SetBuddy(GetDlgItem(YearId));
    return CLeaveRunDlg::OnInitDialog();
}

void CAnnualLeaveStatementDlg::DoDataExchange(CDataExchange& dx)
{
    CLeaveRunDlg::DoDataExchange(dx);
    if (auto* year = Control<CIntEdit>(YearId)) {
        // The clamp holds the year to the edit's range when a number outside it is read: 1200
        // becomes 1601.
        if (!dx.IsSaving())
            year->SetValue(m_year);
        else // an emptied edit falls back to the year shown at opening
            m_year = year->text().isEmpty() ? m_openingYear : std::clamp(year->GetValue(), 1601, 9999);
    }
    DDX_Check(dx, SameEntitlementsId, m_sameEntitlements);
}

void CAnnualLeaveStatementDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    const auto confirm = [this] {
        // With the confirmation switched off the question is skipped, but the choice below is
        // still stored. For the year 2023 the question names 2023 and 2024.
        if (Setting("AnnualLeaveStatementDlgConfirm", true) &&
            !qmt_platform::AskQuestion(QuestionStringId, this,
                                             {qmt_platform::ToQString(m_groupText), QString::number(m_year),
                                              QString::number(m_year + 1)}))
            return false;
        if (m_services.settings != nullptr)
            m_services.settings->SetBool(SameEntitlementsKey, m_sameEntitlements);
        return true;
    };
    NotCarried notCarried;
    // A false answer from the collector makes Run drop its whole change document, including the
    // items already made for other members.
    const bool succeeded = Run(confirm, [&](const auto& members, auto& changes, const auto& progress) {
        CollectNextYearEntitlements(m_services.data, members, m_year, m_sameEntitlements, changes, progress,
                                    &notCarried);
        return notCarried.member == nullptr;
    });
    // Looked at before succeeded, because Run answers false here without a message of its own. The
    // dialog stays open afterwards, so another year or group can be tried.
    if (notCarried.member != nullptr) {
        // The format is null without settings, and the default template then takes its place in
        // the call below.
        const char16_t* format = m_services.settings != nullptr
                                     ? m_services.settings->GetSetting("DialogEmployeeFormat", true)
                                           ->GetString(qmt_toolkit::kDefaultEmployeeTemplate)
                                     : nullptr;
        const char16_t* leaveType = notCarried.leaveType->GetName();
        MessageBox(NotCarriedStringId, qmt_platform::MessageIcon::Error, qmt_platform::MessageButtons::Ok,
                   {qmt_platform::ToQString(qmt_toolkit::FormatEmployeeName(
                        notCarried.member, format != nullptr ? format : qmt_toolkit::kDefaultEmployeeTemplate,
                        qmt_toolkit::kDefaultEmployeeTemplate)),
                    qmt_platform::ToQString(leaveType != nullptr ? leaveType : u""),
                    QString::number(m_year + 1)});
        return;
    }
    if (!succeeded)
        return;
    // The setting only silences the message; the dialog ends with IDOK either way.
    if (Setting("AnnualLeaveStatementDlgShowSuccess", true))
        MessageBox(SuccessStringId, qmt_platform::MessageIcon::Information, qmt_platform::MessageButtons::Ok,
                   {qmt_platform::ToQString(m_groupText), QString::number(m_year)});
    EndDialog(qmt_platform::IDOK);
}

// Opens with the date stored by the last confirmed run, or with today when there are no settings
// or no stored date.
CRemainingLeaveEntitlementExpirationDlg::CRemainingLeaveEntitlementExpirationDlg(
    const qmt_masterdata::MasterDataServices& services, qmt_data::IGroup* group, DayNumber today, QWidget* parent)
    : CLeaveRunDlg(TemplateId, services, group, {8732, 8740, 8734, 8736}, parent),
      m_date(services.settings == nullptr
                 ? today
                 : static_cast<DayNumber>(services.settings->GetSetting(DateKey, true)->GetDate(int(today))))
{
    OnCommand(CalendarId, BN_CLICKED, [this] {
        if (auto* edit = Control<CDateEdit>(DateId))
            ::OpenCalendarPopup(*edit, this);
    });
}

bool CRemainingLeaveEntitlementExpirationDlg::OnInitDialog()
{
    if (auto* spin = Control<CCustomSpinButtonCtrl>(DateSpinId))
        spin->SetBuddy(GetDlgItem(DateId));
    return CLeaveRunDlg::OnInitDialog();
}

void CRemainingLeaveEntitlementExpirationDlg::DoDataExchange(CDataExchange& dx)
{
    CLeaveRunDlg::DoDataExchange(dx);
    if (auto* edit = Control<CDateEdit>(DateId)) {
        // A date that does not validate, or that is not after EmptyDayNumber, fails the exchange
        // and leaves m_date unchanged. OnOK and the group button both stop then.
        if (!dx.IsSaving())
            edit->SetDate(m_date);
        else if (!edit->Validate() || edit->GetDate() <= EmptyDayNumber)
            dx.Fail(DateId);
        else
            m_date = edit->GetDate();
    }
}

void CRemainingLeaveEntitlementExpirationDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    // Made once after the exchange, so the question and the success message show the same date.
    const std::u16string dateText = qmt_controls::FormatDateOrDefault(m_date, {});
    const auto confirm = [&] {
        // The last argument is the year before the cut: a date in March 2024 gives 2023.
        if (Setting("RemainingLeaveEntitlementExpirationDlgConfirm", true) &&
            !qmt_platform::AskQuestion(QuestionStringId, this,
                                             {qmt_platform::ToQString(m_groupText), qmt_platform::ToQString(dateText),
                                              QString::number(YearOf(m_date) - 1)}))
            return false;
        if (m_services.settings != nullptr)
            m_services.settings->SetDate(DateKey, int(m_date));
        return true;
    };
    // This collector never stops the run; a false answer comes from the access check, the question
    // or the result of the post.
    const bool succeeded = Run(confirm, [this](const auto& members, auto& changes, const auto& progress) {
        CollectExpiredRemainingLeave(m_services.data, members, m_date, changes, progress);
        return true;
    });
    if (!succeeded)
        return;
    if (Setting("RemainingLeaveEntitlementExpirationDlgShowSuccess", true))
        MessageBox(SuccessStringId, qmt_platform::MessageIcon::Information, qmt_platform::MessageButtons::Ok,
                   {qmt_platform::ToQString(m_groupText), qmt_platform::ToQString(dateText)});
    EndDialog(qmt_platform::IDOK);
}

void MarkLeaveRunSettingsToSave(qmt_settings::ISettings* settings)
{
    if (settings != nullptr)
        settings->MarkKeyToSave(CAnnualLeaveStatementDlg::SameEntitlementsKey);
}

} // namespace qmt_staff
