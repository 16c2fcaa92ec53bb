/*
 * Runs the list of one year's holidays and the dialog that adds one. The list is filled from the
 * data by FillList, which also records the year shown, the selection and the state of the buttons;
 * a change of year, an added holiday and a deletion all lead back to it. CHolidayDlg turns its
 * fields into a change document and posts it, and ends only when the reaction to the result says
 * so. Its end code then tells the list whether to refill, stay or close too.
 */
#include "HolidaysDlg.h"

#include <ControlWrappers.h>
#include <CustomListCtrl.h>
#include <DateTimeEdits.h>
#include <DialogHelpers.h>
#include <ItemEditor.h>
#include <MasterDataItemDlg.h>
#include <NumericEdits.h>
#include <QComboBox>
#include <QDate>
#include <QtText.h>
#include <Questions.h>
#include <RequestResults.h>
#include <ResourceLibrary.h>
#include <UserFormats.h>
#include <WaitCursor.h>
#include <qmt_data.h>
#include <qmt_data_shift_types.h>
#include <qmt_settings.h>

namespace qmt_organisation {

namespace {

constexpr int kDateColumnStringId = 7000;
constexpr int kNameColumnStringId = 7001;
constexpr int kTimeColumnStringId = 7002;
constexpr int kFirstWeekdayStringId = 1000;
constexpr int kWholeDayStringId = 1100; // 1100 + time of day

qmt_data::IHolidays* HolidaysOf(const qmt_masterdata::MasterDataServices& services)
{
    // Null when there is no data; the list then stays empty and no names are suggested.
    return services.data != nullptr ? services.data->GetHolidays() : nullptr;
}

bool Flag(qmt_settings::ISettings* settings, const char* key, bool defaultValue)
{
    // The default serves twice: when there are no settings at all, and as the fallback handed to
    // the setting.
    return settings != nullptr ? settings->GetSetting(key, true)->GetBool(defaultValue) : defaultValue;
}

int Number(qmt_settings::ISettings* settings, const char* key, int defaultValue)
{
    return settings != nullptr ? settings->GetSetting(key, true)->GetInt(defaultValue) : defaultValue;
}

} // namespace

// ---- the holiday dialog

CHolidayDlg::CHolidayDlg(const qmt_masterdata::MasterDataServices& services, QWidget* parent)
    : CDialog(TemplateId, parent), m_date(GetToday()), m_services(services)
{
    OnCommand(CalendarId, BN_CLICKED, [this] { OnCalendar(); });
}

bool CHolidayDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* spin = Control<CCustomSpinButtonCtrl>(DateSpinId))
        spin->SetBuddy(GetDlgItem(DateId));
    if (auto* names = Control<QComboBox>(NameId)) {
        const std::u16string locale = qmt_masterdata::ListLocale(m_services.settings);
        // Adding the first item to an empty combo box selects it and changes the edit text. So the
        // text is saved here, the selection cleared after the loop and the text put back.
        const QString typed = names->currentText();
        for (const std::u16string& name :
             HolidayNameSuggestions(HolidaysOf(m_services), locale.empty() ? nullptr : locale.c_str()))
            names->addItem(qmt_platform::ToQString(name));
        names->setCurrentIndex(-1);
        names->setEditText(typed);
    }
    return true;
}

void CHolidayDlg::DoDataExchange(CDataExchange& dx)
{
    // Runs in both directions: it fills the controls from the members when the dialog opens and
    // reads them back when saving.
    DDX_Text(dx, NameId, m_name);
    DDV_MaxChars(dx, NameId, int(qmt_masterdata::CMasterDataItemDlg::kMaxNameLength));
    if (auto* date = Control<CDateEdit>(DateId)) {
        // When saving, an invalid or empty date fails the exchange and m_date keeps its former
        // value, so OnOK never computes dates from an empty day.
        if (!dx.IsSaving())
            date->SetDate(m_date);
        else if (!date->Validate() || date->GetDate() <= EmptyDayNumber)
            dx.Fail(DateId);
        else
            m_date = date->GetDate();
    }
    DDX_Check(dx, RecurrentId, m_recurrent);
    DDX_Radio(dx, WholeDayId, m_timeOfDay);
}

void CHolidayDlg::OnCalendar()
{
    if (auto* edit = Control<CDateEdit>(DateId))
        ::OpenCalendarPopup(*edit, this);
}

void CHolidayDlg::OnOK()
{
    // The members hold what was typed only after this call, and everything below reads the
    // members.
    if (!UpdateData(true))
        return;
    // An empty name keeps the dialog open and puts the focus back on the name, before anything is
    // posted.
    if (m_name.empty()) {
        MessageBox(EmptyNameStringId, qmt_platform::MessageIcon::Error);
        if (QWidget* name = GetDlgItem(NameId); name != nullptr && name->isEnabled())
            name->setFocus();
        return;
    }
    // Without settings a recurring holiday is created for its own year and the 5 following ones.
    const std::vector<DayNumber> dates =
        HolidayDates(m_date, m_recurrent, Number(m_services.settings, "HolidayDlgRecurrentYearCount", 5));
    qmt_rest::CScheduleDataChanges changes(true);
    // A negative value, when no button is chosen, becomes 0, the whole day.
    AddHolidayChanges(changes, HolidaysOf(m_services), m_name, dates, std::max(0, m_timeOfDay));
    int result;
    {
        // The inner block ends the wait cursor before the result is handled.
        qmt_platform::CWaitCursor wait;
        result = qmt_masterdata::PostChanges(m_services.rest, changes, qmt_platform::ResString(DescriptionStringId));
    }
    // Only success ends the dialog as saved; a failure keeps what the
    // planner typed so that the planner can try again or cancel.
    const qmt_masterdata::SaveReaction reaction = qmt_masterdata::ReactToSaveResult(result);
    if (reaction.outcome == qmt_masterdata::SaveOutcome::End)
        EndDialog(reaction.endCode);
}

// ---- the list

CHolidaysDlg::CHolidaysDlg(const qmt_masterdata::MasterDataServices& services, bool readOnly, QWidget* parent)
    : CResizeDialog(TemplateId, parent), m_services(services), m_readOnly(readOnly)
{
    OnCommand(CloseId, BN_CLICKED, [this] { EndDialog(qmt_platform::IDOK); });
    OnCommand(AddId, BN_CLICKED, [this] { OnAdd(); });
    OnCommand(DeleteId, BN_CLICKED, [this] { OnDelete(); });
    // Setting the year in OnInitDialog can already raise this notification, which is why
    // OnYearChanged ignores it while the edit is not visible.
    OnCommand(YearId, EN_CHANGE, [this] { OnYearChanged(); });
}

bool CHolidaysDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    RestoreSize(m_services.settings, "HolidaysDlgLastSize");
    setWindowTitle(qmt_platform::LoadResString(TitleStringId));
    m_yearEdit = Control<CIntEdit>(YearId);
    if (m_yearEdit != nullptr) {
        m_yearEdit->SetRange(kFirstHolidayYear, kLastHolidayYear);
        m_yearEdit->SetValue(QDate::currentDate().year());
    }
    if (auto* spin = Control<CCustomSpinButtonCtrl>(YearSpinId))
        spin->SetBuddy(m_yearEdit);
    m_list = Control<CCustomListCtrl>(ListId);
    if (m_list != nullptr) {
        m_list->DeleteAllColumns();
        // The column numbers 1 to 4 must match those FillList writes to: weekday, date, name and
        // time. The weekday column has no title.
        m_list->InsertColumn(1, QString(), Qt::AlignLeft, 100);
        m_list->InsertColumn(2, qmt_platform::LoadResString(kDateColumnStringId), Qt::AlignRight, 100);
        m_list->InsertColumn(3, qmt_platform::LoadResString(kNameColumnStringId), Qt::AlignLeft, 100);
        m_list->InsertColumn(4, qmt_platform::LoadResString(kTimeColumnStringId), Qt::AlignLeft, 100);
        // Clearing and refilling the list changes the current item too. The flag holds these
        // signals back, and FillList updates the buttons once at its end.
        connect(m_list, &QTreeWidget::currentItemChanged, this, [this] {
            if (!m_filling)
                UpdateButtons();
        });
    }
    FillList(0, 0);
    return true;
}

void CHolidaysDlg::done(int code)
{
    // The size is stored here so that it is kept whatever code the dialog ends with.
    StoreSize(m_services.settings, "HolidaysDlgLastSize");
    CResizeDialog::done(code);
}

// Rebuilds the list and chooses the current row: a holiday on the date to select wins, otherwise
// the given index counts. A date of 0 means no wish.
void CHolidaysDlg::FillList(DayNumber select, int index)
{
    const int year = EditYear();
    // Row i of the list shows element i of this vector. SelectedIndex and OnDelete rely on that,
    // so both are always rebuilt together.
    m_holidays = HolidaysOf(m_services) != nullptr ? HolidaysOfYear(HolidaysOf(m_services), year)
                                                   : std::vector<qmt_data::IHoliday*>{};
    m_filling = true;
    if (m_list != nullptr) {
        m_list->setUpdatesEnabled(false);
        m_list->DeleteAllItems();
        const std::u16string format = qmt_toolkit::GetUserDateFormat();
        const std::u16string displayTemplate = qmt_masterdata::ListDisplayTemplate(m_services.settings);
        for (std::size_t i = 0; i < m_holidays.size(); ++i) {
            qmt_data::IHoliday* holiday = m_holidays[i];
            const int row = m_list->InsertItem(int(i));
            m_list->SetItemData(row, holiday);
            // A value outside 0 to 2 is shown as the nearest known one, so that the string id
            // stays within 1100 to 1102.
            const int timeOfDay = std::clamp(holiday->GetTimeOfDay(), 0, 2);
            const std::u16string name = holiday->GetName() != nullptr ? holiday->GetName() : u"";
            m_list->SetItemText(row, 1, qmt_platform::LoadResString(kFirstWeekdayStringId + int(GetWeekday(holiday->GetDate()))));
            m_list->SetItemText(row, 2, qmt_platform::ToQString(FormatDate(holiday->GetDate(), format.c_str())));
            m_list->SetItemText(row, 3, qmt_platform::ToQString(
                                            qmt_masterdata::DisplayText(displayTemplate, name, holiday->GetID())));
            m_list->SetItemText(row, 4, qmt_platform::LoadResString(kWholeDayStringId + timeOfDay));
            if (select != 0 && holiday->GetDate() == select)
                index = row;
        }
        m_list->AutoSizeColumns();
        m_list->FitColumnsToClient();
        // A negative index becomes the first row. If a holiday was added in another year than the
        // one shown, no date matches and the first row is chosen as well; an empty list gets no
        // current row.
        const int row = std::max(index, 0);
        if (row < m_list->GetItemCount()) {
            m_list->setCurrentItem(m_list->topLevelItem(row));
            m_list->scrollToItem(m_list->topLevelItem(row));
        }
        m_list->setUpdatesEnabled(true);
    }
    m_filling = false;
    // Remembered so that OnYearChanged can tell whether the edit now means another year.
    m_year = year;
    UpdateButtons();
}

int CHolidaysDlg::EditYear() const
{
    return ClampHolidayYear(m_yearEdit != nullptr && !m_yearEdit->IsBlank() ? m_yearEdit->GetValue()
                                                                            : kFirstHolidayYear);
}

int CHolidaysDlg::SelectedIndex() const
{
    if (m_list == nullptr)
        return -1;
    const int row = m_list->GetSelectedIndex();
    // Checked against the vector as well, since the callers use the result as an index into it. -1
    // means nothing usable is selected.
    return row >= 0 && row < int(m_holidays.size()) ? row : -1;
}

void CHolidaysDlg::UpdateButtons()
{
    if (QWidget* add = GetDlgItem(AddId))
        add->setEnabled(!m_readOnly);
    if (QWidget* remove = GetDlgItem(DeleteId))
        remove->setEnabled(!m_readOnly && SelectedIndex() >= 0);
    // Disabling the button that has the focus can leave the dialog without a focused control, so
    // Close takes it then.
    qmt_controls::FocusIfNoControlFocused(*this, CloseId);
}

// Entries that clamp to the same year, such as 5 and 50, both meaning 1601, do not fill the list
// again.
void CHolidaysDlg::OnYearChanged()
{
    // An emptied edit stands for 1601: the list follows it rather than keep
    // the holidays of the year that was erased.
    if (m_yearEdit != nullptr && m_yearEdit->isVisible() && EditYear() != m_year)
        FillList(0, 0);
}

void CHolidaysDlg::OnAdd()
{
    if (m_readOnly)
        return;
    CHolidayDlg dialog(m_services, this);
    const int endCode = dialog.DoModal();
    // The dialog object outlives its window, so the date of the new holiday can still be read and
    // selected. Other end codes leave the list alone, unless the follow-up says that it has to end
    // with the same code.
    if (endCode == qmt_platform::IDOK)
        FillList(dialog.m_date, 0);
    else if (qmt_masterdata::FollowUpForItemDialog(endCode) == qmt_masterdata::FollowUp::EndList)
        EndDialog(endCode);
}

void CHolidaysDlg::OnDelete()
{
    const int selected = SelectedIndex();
    if (selected < 0 || m_readOnly)
        return;
    qmt_data::IHoliday* holiday = m_holidays[std::size_t(selected)];
    // The count and the date are taken before the post. The refill replaces the vector, and
    // nothing reads the holiday itself once the deletion has been posted.
    const int countBefore = int(m_holidays.size());
    const DayNumber date = holiday->GetDate();
    // The question is asked unless the setting turns it off; any answer but agreement leaves
    // everything as it is.
    if (Flag(m_services.settings, "HolidaysDlgConfirmDelete", true)) {
        const QString name = qmt_platform::ToQString(holiday->GetName() != nullptr ? holiday->GetName() : u"");
        if (!qmt_platform::AskQuestion(DeleteQuestionStringId, this, {name}))
            return;
    }
    int result;
    {
        qmt_platform::CWaitCursor wait;
        result = qmt_masterdata::PostDeletion(m_services.rest, holiday,
                                              qmt_platform::ResString(DeleteDescriptionStringId));
    }
    if (result == qmt_results::kSuccess) {
        // The next selection is worked out from the old position and the old count, as the list
        // has already lost a row.
        FillList(0, qmt_masterdata::SelectionAfterDeletion(selected, countBefore));
        return;
    }
    // This call may end the dialog. An end code of 0 below means that it is still open, and only
    // then is the list filled again.
    qmt_controls::EndDialogOnRequestResult(*this, result, true);
    if (GetEndCode() == 0)
        FillList(date, selected); // still there: it stays selected
}

} // namespace qmt_organisation
