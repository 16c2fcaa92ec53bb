/*
 * Runs the dialog that creates, copies, edits or shows an employee, with the main fields in the
 * dialog itself and the rest on child pages. The constructor makes a detached scratch employee for
 * the pages, creates them and loads the fields; OnInitDialog then stacks the page windows and
 * fills the page list. On OK the fields are read, PassesChecks asks its questions, and Save builds
 * a fresh employee item, lets each page add its changes and posts the document. Pages are
 * addressed by a fixed index and may be missing, so each use of one tests for null. m_loaded is
 * set only when an existing employee is open.
 */
#include "EmployeeDlg.h"

#include "EmployeeChildEmploymentPeriodsDlg.h"
#include "EmployeeChildMembershipsDlg.h"
#include "StaffSettings.h"

#include <ControlHelpers.h>
#include <ControlWrappers.h>
#include <DialogHelpers.h>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QStackedLayout>
#include <QtText.h>
#include <Questions.h>
#include <RequestResults.h>
#include <ResourceLibrary.h>
#include <ScheduleDataChanges.h>
#include <SmallDialogs.h>
#include <WaitCursor.h>
#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_data_transaction_log.h>
#include <qmt_data_users.h>
#include <qmt_data_working_times.h>
#include <qmt_rest_api.h>

namespace qmt_staff {

namespace {

// Indexed by page number, so the order here must follow that of the page indexes.
constexpr int kEntryTexts[kEmployeePageCount] = {8290, 8288, 8289, 8284, 8291, 8283,
                                                 8285, 8286, 8280, 8282, 8281};
constexpr int kCopySuffixId = 3040;

// Turns a null text into an empty one, since a string must not be built from a null pointer.
std::u16string Text(const char16_t* text)
{
    return text != nullptr ? text : u"";
}

} // namespace

// For a copy, employee is the source of the values but m_loaded stays null. From then on a copy is
// treated as a new employee, and m_loaded tells editing from creating.
CEmployeeDlg::CEmployeeDlg(const EmployeeDlgServices& services, qmt_data::IEmployee* employee, bool createNew,
                           bool readOnly, QWidget* parent)
    : CDialog(qmt_controls::TemplateWithControls(TemplateId), parent), m_services(services),
      m_loaded(createNew ? nullptr : employee), m_mode(ModeOf(employee != nullptr, createNew)),
      m_readOnly(readOnly)
{
    qmt_data::IData* data = services.services.data;
    qmt_settings::ISettings* settings = services.services.settings;
    qmt_data::IEmployees* employees = data != nullptr ? data->GetEmployees() : nullptr;
    m_scratch = employees != nullptr ? employees->CreateItem() : nullptr;
    // Without a scratch employee the pages have nothing to work with. The dialog is marked
    // unusable and construction stops, with no pages and no commands connected.
    if (m_scratch == nullptr) {
        m_usable = false;
        return;
    }
    // When editing, the scratch employee carries the ID of the loaded one; for a new or copied
    // employee it is not set here.
    if (m_loaded != nullptr)
        m_scratch->SetID(m_loaded->GetID());

    const EmployeePageSetup setup{this, m_scratch, m_readOnly, services.services};
    for (int index = 0; index < kEmployeePageCount; ++index)
        m_pages[static_cast<std::size_t>(index)] = CreateEmployeePage(index, setup);

    if (employee != nullptr) {
        const std::u16string lastName = Text(employee->GetLastname());
        // Only a copy gets the changed last name, which sets it apart from its source.
        m_lastName = m_mode == EmployeeDlgMode::Copy
                         ? CopyLastName(lastName, qmt_platform::ResString(kCopySuffixId))
                         : lastName;
        m_firstName = Text(employee->GetFirstname());
        m_personnelNumber = Text(employee->GetPersonnelNumber());
        m_salutation = Text(employee->GetSalutation());
        // Any day at or below EmptyDayNumber counts as no birthday and is brought to that one
        // value; Save does the same on the way out.
        m_birthday = employee->GetBirthday() > EmptyDayNumber ? employee->GetBirthday() : EmptyDayNumber;
        m_function = Text(employee->GetFunction());
        for (int i = 0; i < kCustomFieldCount; ++i) {
            m_customNames[static_cast<std::size_t>(i)] =
                Text(employee->GetCustomFieldName(static_cast<std::uint32_t>(i)));
            m_customValues[static_cast<std::size_t>(i)] =
                Text(employee->GetCustomFieldValue(static_cast<std::uint32_t>(i)));
        }
        // The loop goes on after a failure, so the remaining pages are still loaded, but a single
        // failure makes the dialog unusable.
        for (auto& page : m_pages) {
            if (page != nullptr && !page->LoadFromEmployee(employee, m_mode == EmployeeDlgMode::Copy))
                m_usable = false;
        }
    } else {
        m_salutation = SettingText(settings, "EmployeeDlgDefaultSalutation", u"");
        m_function = SettingText(settings, "EmployeeDlgDefaultFunction", u"");
        for (int i = 0; i < kCustomFieldCount; ++i) {
            // Settings are numbered from 0, so field 3 reads EmployeeDlgDefaultCustomFieldName3. A
            // single character is built here, which works for indexes 0 to 9.
            const std::string digit(1, static_cast<char>('0' + i));
            m_customNames[static_cast<std::size_t>(i)] =
                SettingText(settings, ("EmployeeDlgDefaultCustomFieldName" + digit).c_str(), u"");
            m_customValues[static_cast<std::size_t>(i)] =
                SettingText(settings, ("EmployeeDlgDefaultCustomFieldValue" + digit).c_str(), u"");
        }
    }

    // A list row is not a page index, because missing pages have no row. If page 1 is missing, row
    // 1 stands for page 2, and m_listPages makes the translation.
    OnCommand(PageListId, CBN_SELCHANGE, [this] {
        if (auto* list = Control<QListWidget>(PageListId); list != nullptr && list->currentRow() >= 0)
            ShowPage(m_listPages[static_cast<std::size_t>(list->currentRow())]);
    });
    OnCommand(FieldNamesId, BN_CLICKED, [this] { OnFieldNames(); });
    OnCommand(CalendarId, BN_CLICKED, [this] { OnCalendar(); });
    OnCommand(PeriodButtonId, BN_CLICKED, [this] { OnPeriodButton(); });
    OnCommand(WorkingTimeButtonId, BN_CLICKED, [this] { OnWorkingTimeButton(); });
}

CEmployeeDlg::~CEmployeeDlg()
{
    // The pages release their working items before the scratch employee
    // whose collections made them goes.
    for (auto& page : m_pages)
        page.reset();
    if (m_scratch != nullptr)
        m_scratch->ReleaseIfDetached();
}

// Returns null both for an index out of range and for a page that was not created. The dialog
// keeps ownership of the page.
IEmployeePage* CEmployeeDlg::Page(int index) const
{
    if (index < 0 || index >= kEmployeePageCount)
        return nullptr;
    return m_pages[static_cast<std::size_t>(index)].get();
}

// Null when the page is missing or is of another type, so callers need one test for both.
CEmployeeChildEmploymentPeriodsDlg* CEmployeeDlg::PeriodsPage() const
{
    return dynamic_cast<CEmployeeChildEmploymentPeriodsDlg*>(Page(PageEmploymentPeriods));
}

CEmployeeChildMembershipsDlg* CEmployeeDlg::MembershipsPage() const
{
    return dynamic_cast<CEmployeeChildMembershipsDlg*>(Page(PageMemberships));
}

bool CEmployeeDlg::OnInitDialog()
{
    qmt_settings::ISettings* settings = m_services.services.settings;
    qmt_controls::SetDataItemDialogTitle(*this, 8200, 8201, 8202, m_loaded != nullptr ? m_loaded->GetID() : 0,
                                         m_readOnly);
    if (QWidget* calendar = GetDlgItem(CalendarId))
        calendar->setProperty("icon", QIcon(qmt_platform::ResourceEntryPath("icons", 333, "png")));
    // Each flag says whether PassesChecks still has to ask that question. The settings give the
    // starting values, and a question answered with yes clears its flag while the dialog stays
    // open.
    m_warnings.noPersonnelNumber = SettingBool(settings, "EmployeeDlgNoPersonnelNumberWarning", false);
    m_warnings.duplicatePersonnelNumber =
        SettingBool(settings, "EmployeeDlgCheckDuplicatePersonnelNumber", true);
    m_warnings.overlappingPeriods =
        SettingBool(settings, "EmployeeDlgOverlappingEmploymentPeriodsWarning", true);
    m_warnings.noFutureAccess = SettingBool(settings, "EmployeeDlgNoFutureAccessWarning", true);
    if (auto* salutation = Control<QComboBox>(SalutationId)) {
        salutation->addItem(qmt_platform::LoadResString(8210));
        salutation->addItem(qmt_platform::LoadResString(8211));
    }
    // An employee may have no birthday, so this edit has to accept a blank.
    if (auto* birthday = Control<CDateEdit>(BirthdayId))
        birthday->m_blankAllowed = true;
    CDialog::OnInitDialog();
    UpdateLabels();

    // The pages, in page-list order, stacked in the page frame.
    auto* list = Control<QListWidget>(PageListId);
    QWidget* frame = GetDlgItem(PageFrameId);
    auto* stack = frame != nullptr ? new QStackedLayout(frame) : nullptr;
    if (stack != nullptr)
        stack->setContentsMargins(0, 0, 0, 0);
    // The frame's minimum from the template would hide what its pages need
    // (a widget's own minimum hides its layout's): a blank widget of that
    // size, never shown, keeps it in the stack instead, so that the frame
    // follows the largest page, also when a page grows later.
    if (frame != nullptr && stack != nullptr) {
        auto* templateSize = new QWidget(frame);
        templateSize->setMinimumSize(frame->minimumSize());
        stack->addWidget(templateSize);
        frame->setMinimumSize(0, 0);
    }
    // A page whose window cannot be created is left out of both the stack and the list.
    // m_listPages grows with the list, so its positions stay equal to the row numbers.
    for (int index = 0; index < kEmployeePageCount; ++index) {
        IEmployeePage* page = Page(index);
        if (page == nullptr || frame == nullptr || !page->PageWindow()->CreateChild(frame))
            continue;
        m_listPages.push_back(index);
        stack->addWidget(page->PageWindow());
        if (list != nullptr)
            list->addItem(qmt_platform::LoadResString(kEntryTexts[index]));
    }
    if (list != nullptr) {
        qmt_controls::FitListToItems(*list, qmt_controls::kPageListMaximumUnits);
        // Passes the Qt signal on as the command the constructor connected to PageListId, so
        // choosing a row ends up in ShowPage.
        connect(list, &QListWidget::currentRowChanged, this,
                [this] { RouteCommand(PageListId, CBN_SELCHANGE); });
    }
    // The page that done stored when the dialog was last closed, or 0 when none has been stored.
    const int stored = SettingInt(settings, "EmployeeDlgLastChildWindow", 0);
    const int start = StartPage(stored, kEmployeePageCount);
    // A stored page that does not exist: the first one that does.
    ShowPage(Page(start) != nullptr ? start : (m_listPages.empty() ? -1 : m_listPages.front()));

    UpdateEmploymentInfo();
    UpdateWorkingTimeInfo();
    if (QWidget* ok = GetDlgItem(qmt_platform::IDOK))
        ok->setEnabled(!m_readOnly);
    UpdateData(true);
    if (QWidget* number = GetDlgItem(PersonnelNumberId))
        number->setFocus();
    // By the MFC convention, false tells the caller that the focus has already been set here.
    return false;
}

// Each length check directly follows the exchange of the same control. The names of the custom
// fields are not exchanged here, as they change only through OnFieldNames.
void CEmployeeDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, LastNameId, m_lastName);
    DDV_MaxChars(dx, LastNameId, static_cast<int>(kEmployeeTextLimit));
    DDX_Text(dx, FirstNameId, m_firstName);
    DDV_MaxChars(dx, FirstNameId, static_cast<int>(kEmployeeTextLimit));
    DDX_Text(dx, PersonnelNumberId, m_personnelNumber);
    DDV_MaxChars(dx, PersonnelNumberId, static_cast<int>(kEmployeeTextLimit));
    DDX_Text(dx, SalutationId, m_salutation);
    DDV_MaxChars(dx, SalutationId, static_cast<int>(kSalutationLimit));
    DDX_DayNumber(dx, BirthdayId, m_birthday);
    DDX_Text(dx, FunctionId, m_function);
    DDV_MaxChars(dx, FunctionId, static_cast<int>(kEmployeeTextLimit));
    for (int i = 0; i < kCustomFieldCount; ++i) {
        // The value controls need consecutive ids, since field i is found at FirstValueId + i.
        DDX_Text(dx, FirstValueId + i, m_customValues[static_cast<std::size_t>(i)]);
        DDV_MaxChars(dx, FirstValueId + i, static_cast<int>(kEmployeeTextLimit));
    }
}

void CEmployeeDlg::UpdateLabels()
{
    // The text handed to CustomFieldLabel along with the field's name and number. As with the
    // values, the label ids must be consecutive from FirstLabelId.
    const std::u16string unnamed = qmt_platform::ResString(8220);
    for (int i = 0; i < kCustomFieldCount; ++i) {
        if (auto* label = Control<QLabel>(FirstLabelId + i))
            label->setText(qmt_platform::ToQString(
                CustomFieldLabel(m_customNames[static_cast<std::size_t>(i)], i, unnamed)));
    }
}

// Brings a page to the front and marks its row in the list. A missing page changes nothing, so the
// page shown before stays and m_shownPage always names an existing one once set.
void CEmployeeDlg::ShowPage(int index)
{
    IEmployeePage* page = Page(index);
    if (page == nullptr)
        return;
    m_shownPage = index;
    QWidget* frame = GetDlgItem(PageFrameId);
    if (auto* stack = frame != nullptr ? qobject_cast<QStackedLayout*>(frame->layout()) : nullptr)
        stack->setCurrentWidget(page->PageWindow());
    if (auto* list = Control<QListWidget>(PageListId)) {
        // The reverse of the translation in the list's command: from the page index to its row.
        const auto row = std::find(m_listPages.begin(), m_listPages.end(), index) - m_listPages.begin();
        // Setting the row would otherwise emit currentRowChanged, which leads back into ShowPage.
        const QSignalBlocker blocker(list);
        list->setCurrentRow(static_cast<int>(row));
    }
}

// Shows either the note that there is no current period or the controls with its dates, never
// both. Without the periods page the note appears and the button is disabled.
void CEmployeeDlg::UpdateEmploymentInfo()
{
    CEmployeeChildEmploymentPeriodsDlg* page = PeriodsPage();
    qmt_data::IEmploymentPeriod* period = page != nullptr ? page->GetCurrentPeriod() : nullptr;
    if (QWidget* none = GetDlgItem(NoPeriodId))
        none->setVisible(period == nullptr);
    for (int id : {PeriodLabelId, PeriodStartId, PeriodToId, PeriodEndId})
        if (QWidget* control = GetDlgItem(id))
            control->setVisible(period != nullptr);
    if (period != nullptr) {
        if (auto* start = Control<QLabel>(PeriodStartId))
            start->setText(
                qmt_platform::ToQString(qmt_controls::FormatDateOrDefault(period->GetStart(), {})));
        if (auto* end = Control<QLabel>(PeriodEndId))
            end->setText(qmt_platform::ToQString(qmt_controls::FormatDateOrDefault(period->GetEnd(), {})));
    }
    if (QWidget* button = GetDlgItem(PeriodButtonId)) {
        // The button's text follows what OnPeriodButton will do: one text for editing the current
        // period, another for adding the first.
        button->setProperty("text", qmt_platform::LoadResString(period != nullptr ? 8241 : 8240));
        button->setEnabled(!m_readOnly && page != nullptr);
    }
}

// Works like UpdateEmploymentInfo, but the page is reached through the IWorkingTimesPage interface
// and the model's name is shown as well.
void CEmployeeDlg::UpdateWorkingTimeInfo()
{
    auto* page = dynamic_cast<IWorkingTimesPage*>(Page(PageWorkingTimes));
    qmt_data::IIndividualWorkingTime* time = page != nullptr ? page->GetCurrentWorkingTime() : nullptr;
    if (QWidget* none = GetDlgItem(NoWorkingTimeId))
        none->setVisible(time == nullptr);
    for (int id : {WorkingTimeLabelId, WorkingTimeModelId, WorkingTimeFromId, WorkingTimeStartId,
                   WorkingTimeToId, WorkingTimeEndId})
        if (QWidget* control = GetDlgItem(id))
            control->setVisible(time != nullptr);
    if (time != nullptr) {
        qmt_data::IWorkingTimeModel* model = time->GetWorkingTimeModel();
        const std::u16string name = model != nullptr ? Text(model->GetName()) : std::u16string();
        if (auto* label = Control<QLabel>(WorkingTimeModelId)) {
            label->setText(qmt_platform::ToQString(name));
            // The tooltip repeats the name so that it can be read in full where the label has too
            // little room.
            label->setToolTip(qmt_platform::ToQString(name));
        }
        DayNumber start = 0;
        DayNumber end = 0;
        // The dates come from the page, which works out the range for this working time, and not
        // from the working time itself.
        page->GetValidityRange(time, start, end);
        if (auto* label = Control<QLabel>(WorkingTimeStartId))
            label->setText(qmt_platform::ToQString(qmt_controls::FormatDateOrDefault(start, {})));
        if (auto* label = Control<QLabel>(WorkingTimeEndId))
            label->setText(qmt_platform::ToQString(qmt_controls::FormatDateOrDefault(end, {})));
    }
    if (QWidget* button = GetDlgItem(WorkingTimeButtonId)) {
        button->setProperty("text", qmt_platform::LoadResString(time != nullptr ? 8241 : 8240));
        button->setEnabled(!m_readOnly && page != nullptr);
    }
}

// Edits the current period, or adds one when there is none. The page is shown first, so the user
// sees where the change lands.
void CEmployeeDlg::OnPeriodButton()
{
    CEmployeeChildEmploymentPeriodsDlg* page = PeriodsPage();
    if (page == nullptr || m_readOnly)
        return;
    ShowPage(PageEmploymentPeriods);
    qmt_data::IEmploymentPeriod* period = page->GetCurrentPeriod();
    if (period != nullptr) {
        // Selecting the period and then updating the buttons makes the page's state fit the item
        // about to be edited.
        page->SelectItem(period);
        page->UpdateButtons();
    }
    // The second argument asks for a new period, and is true exactly when there is none to edit.
    page->EditPeriod(period, period == nullptr);
}

// The same steps as in OnPeriodButton, for the working times: show the page, select the current
// item if there is one, then edit it or add a new one.
void CEmployeeDlg::OnWorkingTimeButton()
{
    auto* page = dynamic_cast<IWorkingTimesPage*>(Page(PageWorkingTimes));
    if (page == nullptr || m_readOnly)
        return;
    ShowPage(PageWorkingTimes);
    qmt_data::IIndividualWorkingTime* time = page->GetCurrentWorkingTime();
    if (time != nullptr) {
        page->SelectItem(time);
        page->UpdateButtons();
    }
    page->EditWorkingTime(time, time == nullptr);
}

void CEmployeeDlg::OnFieldNames()
{
    // The small dialog works on a copy of the names, so Cancel leaves m_customNames alone. The new
    // names reach the employee only in Save.
    CCustomFieldNamesDlg dialog(this);
    dialog.m_names = m_customNames;
    if (dialog.DoModal() != qmt_platform::IDOK)
        return;
    m_customNames = dialog.m_names;
    UpdateLabels();
}

void CEmployeeDlg::OnCalendar()
{
    if (auto* edit = Control<CDateEdit>(BirthdayId))
        ::OpenCalendarPopup(*edit, this);
}

// Works on the fields, so UpdateData must have run before. A missing last name always refuses; the
// other checks are questions the user may answer with yes. After a yes the flag is cleared, so a
// later OK, for example after a failed post, does not ask again. The first no stops the checks and
// keeps the dialog open.
bool CEmployeeDlg::PassesChecks()
{
    if (m_lastName.empty()) {
        MessageBox(8260, qmt_platform::MessageIcon::Error);
        if (QWidget* edit = GetDlgItem(LastNameId); edit != nullptr && edit->isEnabled())
            edit->setFocus();
        return false;
    }
    // The number as stored before this edit, empty for a new or copied employee. Both number
    // checks get it, so they can tell a changed number from one that was already there.
    const std::u16string stored =
        m_loaded != nullptr ? Text(m_loaded->GetPersonnelNumber()) : std::u16string();
    if (m_warnings.noPersonnelNumber && LacksPersonnelNumber(m_personnelNumber, m_loaded, stored)) {
        if (!qmt_platform::AskQuestion(8273, this))
            return false;
        m_warnings.noPersonnelNumber = false;
    }
    qmt_data::IData* data = m_services.services.data;
    if (m_warnings.duplicatePersonnelNumber &&
        DuplicatesPersonnelNumber(m_personnelNumber, m_loaded != nullptr, stored,
                                  data != nullptr ? data->GetEmployees() : nullptr)) {
        if (!qmt_platform::AskQuestion(8270, this)) {
            if (QWidget* edit = GetDlgItem(PersonnelNumberId))
                edit->setFocus();
            return false;
        }
        m_warnings.duplicatePersonnelNumber = false;
    }
    CEmployeeChildEmploymentPeriodsDlg* periods = PeriodsPage();
    // Overlaps are looked for only when the periods were changed, so periods left as they were
    // raise no question. The page is shown before asking, so the periods are in view.
    if (m_warnings.overlappingPeriods && periods != nullptr && periods->IsModified() &&
        periods->HasOverlappingPeriods()) {
        ShowPage(PageEmploymentPeriods);
        if (!qmt_platform::AskQuestion(8271, this))
            return false;
        m_warnings.overlappingPeriods = false;
    }
    if (m_warnings.noFutureAccess) {
        // Without the memberships page the employee's stored memberships
        // stay as they are, so the question is asked about them.
        CEmployeeChildMembershipsDlg* memberships = MembershipsPage();
        std::vector<qmt_data::IMembership*> working;
        // With the page, its working items count, including changes not saved yet.
        if (memberships != nullptr) {
            working = memberships->Memberships().Working();
        } else if (m_loaded != nullptr) {
            working.resize(m_loaded->GetMemberships()->GetCount());
            working.resize(m_loaded->GetMemberships()->GetItems(working.data()));
        }
        // The employee compared against comes from the same source as the memberships: from the
        // page if it exists, else the loaded one.
        if (LosesFutureAccess(data, memberships != nullptr ? memberships->LoadedEmployee() : m_loaded,
                              working)) {
            ShowPage(PageMemberships);
            if (!qmt_platform::AskQuestion(8272, this))
                return false;
            m_warnings.noFutureAccess = false;
        }
    }
    return true;
}

// Builds the change document from the fields and pages and posts it. Returns -1 when a page
// refuses, with that page shown and nothing posted; otherwise a result code, which is
// kOtherFailure when there is no data or no client.
int CEmployeeDlg::Save()
{
    qmt_data::IData* data = m_services.services.data;
    qmt_data::IEmployees* employees = data != nullptr ? data->GetEmployees() : nullptr;
    if (employees == nullptr)
        return qmt_results::kOtherFailure;
    qmt_rest::CScheduleDataChanges changes(true);
    qmt_data::IEmployee* item = employees->CreateItem();
    if (item == nullptr)
        return qmt_results::kOtherFailure;
    // Decides between the updated and the created part of the document. A copy goes to the created
    // part, as m_loaded is null for it.
    const bool editing = m_loaded != nullptr;
    // The document owns the item from here, also when a page fails.
    qmt_rest::CScheduleDataChanges::AddItem(editing ? changes.updated : changes.created, item);
    // Has to come before the setters: copied later, the stored values would overwrite what the
    // user entered.
    if (editing)
        item->CopyFrom(m_loaded);
    item->SetLastname(m_lastName.c_str());
    item->SetFirstname(m_firstName.c_str());
    item->SetPersonnelNumber(m_personnelNumber.c_str());
    item->SetSalutation(m_salutation.c_str());
    item->SetBirthday(m_birthday > EmptyDayNumber ? m_birthday : EmptyDayNumber);
    item->SetFunction(m_function.c_str());
    for (int i = 0; i < kCustomFieldCount; ++i)
        item->SetCustomFieldName(static_cast<std::uint32_t>(i),
                                 m_customNames[static_cast<std::size_t>(i)].c_str());
    for (int i = 0; i < kCustomFieldCount; ++i)
        item->SetCustomFieldValue(static_cast<std::uint32_t>(i),
                                  m_customValues[static_cast<std::size_t>(i)].c_str());
    // The pages come after the item has its own fields, and each adds its part to the same
    // document. The first refusal ends the save.
    for (int index = 0; index < kEmployeePageCount; ++index) {
        IEmployeePage* page = Page(index);
        if (page != nullptr && !page->SaveChanges(changes, item)) {
            ShowPage(index);
            return -1;
        }
    }
    // Only a new or copied employee is given a position, worked out from the employees that exist
    // now.
    if (!editing)
        item->SetPosition(NextEmployeePosition(employees));

    std::u16string json;
    changes.ToJSON(json);
    const std::u16string description = qmt_platform::ResString(editing ? 8251 : 8250);
    qmt_data::ITransactionLog* log = nullptr;
    // Remains the answer when there is no client to post with.
    int result = qmt_results::kOtherFailure;
    if (m_services.services.rest != nullptr) {
        // Lives until the end of this block, so the wait cursor covers just the request.
        qmt_platform::CWaitCursor wait;
        result = m_services.services.rest->PostScheduleData(json.c_str(), description.c_str(), &log);
    }
    // The log belongs to the undo entry the client made of the description.
    if (result == qmt_results::kSuccess && m_mode != EmployeeDlgMode::Edit)
        m_newEmployeeId = NewEmployeeId(log);
    return result;
}

// Reads the controls, runs the checks, saves, and then acts on the result: close after success,
// close with another code, or show a message and stay open. The conditions are tested in this
// order because the checks need the fields that UpdateData fills.
void CEmployeeDlg::OnOK()
{
    if (m_readOnly || !UpdateData(true) || !PassesChecks())
        return;
    // Taken before Save, so that nothing afterwards has to go through m_loaded. 0 stands for a new
    // or copied employee.
    const std::int32_t editedId = m_loaded != nullptr ? m_loaded->GetID() : 0;
    const int result = Save();
    // A page has refused and is already in front, so the dialog just stays open.
    if (result < 0)
        return;
    const EmployeeSaveReaction reaction = ReactToEmployeeSave(result);
    if (reaction.saved) {
        // The answer has been applied: the employee is looked up again.
        qmt_data::IData* data = m_services.services.data;
        qmt_data::IUserPermit* user = data != nullptr ? data->GetCurrentUser() : nullptr;
        // For a restricted user, an entry in the undo list may describe a step the user's rights
        // no longer cover.
        if (user != nullptr && user->IsRestricted()) {
            const std::int32_t id = editedId != 0 ? editedId : m_newEmployeeId;
            qmt_data::IEmployee* saved = data->GetEmployees()->GetByID(id);
            const bool isNew = editedId == 0;
            // The list is cleared when the saved employee cannot be found, when it is not fully
            // writable for the user, or when it is new and the user may not delete employees,
            // since undoing a creation means deleting. An edited employee with read and write
            // access keeps the list.
            if ((saved == nullptr || saved->GetAccessLevel() != qmt_data::AccessReadWrite ||
                 (isNew && !user->GetDeleteEmployees())) &&
                m_services.clearUndoList)
                m_services.clearUndoList();
        }
        EndDialog(qmt_platform::IDOK);
        return;
    }
    // Some results end the dialog without a save; the code tells the caller which way it ended.
    if (reaction.endCode != 0) {
        EndDialog(reaction.endCode);
        return;
    }
    // The result number is handed to the message only where its text has a place for it. The
    // dialog stays open afterwards, so the entries are not lost.
    if (reaction.messageId != 0)
        MessageBox(reaction.messageId, qmt_platform::MessageIcon::Error, qmt_platform::MessageButtons::Ok,
                   reaction.messageHasCode ? QStringList{QString::number(result)} : QStringList{});
}

// Stores the last shown page whichever way the dialog ends, unless the setting turns this off. A
// negative m_shownPage means that no page was shown, and the stored value is then kept.
void CEmployeeDlg::done(int code)
{
    qmt_settings::ISettings* settings = m_services.services.settings;
    if (settings != nullptr && m_shownPage >= 0 &&
        SettingBool(settings, "EmployeeDlgRememberLastChildWindow", true))
        settings->SetInt("EmployeeDlgLastChildWindow", m_shownPage);
    CDialog::done(code);
}

} // namespace qmt_staff
