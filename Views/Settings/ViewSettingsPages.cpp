/*
 * Moves view settings between a settings store and dialog controls, with member variables in
 * between. The base class supplies the shared parts: message dispatch, reads that remember what
 * was loaded, writes that compare against it, and exchange helpers keyed by control id. Loading
 * goes from store to members to controls; saving goes back the other way, so each SaveSettings
 * starts with UpdateData(true). A page with a list or number fields sets them up in OnInitDialog
 * before its own UpdateData(false). The store pointer may be null: reads then give the defaults
 * and writes do nothing.
 */
#include "ViewSettingsPages.h"

#include "ControlHelpers.h"
#include "DrawBase.h"
#include "NumericEdits.h"
#include "QtText.h"
#include "ResourceLibrary.h"
#include "WindowMessage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <algorithm>
#include <exception>
#include <qmt_app_api.h>
#include <qmt_settings.h>

namespace {

// These buttons are enabled or disabled together. m_itemsShown holds a position in the same order,
// so 1262 stands for 1.
constexpr int kRosterItemsShown[] = {1261, 1262, 1263};
// Used by both the roster and the schedule page. Their m_widthSelection is the position in this
// order: 1257 is 0 and 1260 is 3, the one choice that enables the custom width field. The exchange
// code spells the same ids out, so a change here has to be made there too.
constexpr int kWidthSelection[] = {1257, 1258, 1259, 1260};

} // namespace

// The comma expression runs RegisterControlClasses before the base constructor, which a call in
// the body could not do. The store is kept as a plain pointer and not deleted here, so it must
// outlive the page's use of it.
CViewSettingsPage::CViewSettingsPage(int templateId, qmt_settings::ISettings* settings, QWidget* parent)
    : CDialog((qmt_controls::RegisterControlClasses(), templateId), parent), m_settings(settings)
{
}

// Only the three page messages are dealt with here; other events and other message numbers go on
// to CDialog unchanged.
bool CViewSettingsPage::event(QEvent* event)
{
    if (event->type() != qmt_controls::CWindowMessageEvent::EventType())
        return CDialog::event(event);
    auto* message = static_cast<qmt_controls::CWindowMessageEvent*>(event);
    // Nothing may escape into the host's message loop.
    try {
        switch (message->message) {
        case kPageLoadMessage:
            LoadSettings();
            break;
        case kPageMayApplyMessage:
            // wParam carries the address of the caller's bool, and the answer goes there rather
            // than into result. With a zero wParam, MayApply is not called at all.
            if (message->wParam != 0)
                *reinterpret_cast<bool*>(message->wParam) = MayApply();
            break;
        case kPageSaveMessage:
            SaveSettings();
            break;
        default:
            return CDialog::event(event);
        }
    } catch (const std::exception& e) {
        qmt_plan::LogDrawingFailure(u"A view settings page", e);
    }
    // Reached after a logged exception as well, so the result 1 means that the page took the
    // message, not that loading or saving succeeded.
    message->result = 1;
    message->accept();
    return true;
}

// The value is remembered as 1 or 0 because m_loaded holds ints for both kinds of setting. A
// default that was returned is remembered like a stored value, which is how an unset key stays
// unset when the user leaves it alone.
bool CViewSettingsPage::ReadBool(const char* key, bool defaultValue)
{
    const bool value =
        m_settings != nullptr ? m_settings->GetSetting(key, true)->GetBool(defaultValue) : defaultValue;
    m_loaded[key] = value ? 1 : 0;
    return value;
}

int CViewSettingsPage::ReadInt(const char* key, int defaultValue)
{
    const int value =
        m_settings != nullptr ? m_settings->GetSetting(key, true)->GetInt(defaultValue) : defaultValue;
    m_loaded[key] = value;
    return value;
}

void CViewSettingsPage::WriteBool(const char* key, bool value)
{
    if (m_settings == nullptr)
        return;
    const auto loaded = m_loaded.find(key);
    // The remembered value decides if there is one. A key that was not read, as when a page saves
    // without loading first, is compared with the store instead: it must exist there, and the
    // opposite of value is passed as the default so that a default coming back cannot pass for a
    // match.
    const bool same =
        loaded != m_loaded.end()
            ? loaded->second == (value ? 1 : 0)
            : m_settings->Exists(key, true) && m_settings->GetSetting(key, true)->GetBool(!value) == value;
    if (!same)
        m_settings->SetBool(key, value);
}

// Follows the rule of WriteBool for numbers: with 90 loaded, passing 90 writes nothing and passing
// 91 calls SetInt.
void CViewSettingsPage::WriteInt(const char* key, int value)
{
    if (m_settings == nullptr)
        return;
    const auto loaded = m_loaded.find(key);
    const bool same =
        loaded != m_loaded.end()
            ? loaded->second == value
            : m_settings->Exists(key, true) && m_settings->GetSetting(key, true)->GetInt(value + 1) == value;
    if (!same)
        m_settings->SetInt(key, value);
}

// Call this before values are exchanged, since ExchangeNumber relies on the field's range and on
// m_blankValue. The spin button is optional, but without the edit field nothing is set up.
void CViewSettingsPage::SetNumberRange(int editId, int spinId, int minimum, int maximum, int defaultValue)
{
    auto* edit = Control<CIntEdit>(editId);
    if (edit == nullptr)
        return;
    // A maximum below the minimum is raised to it, so limits of 15 and 10 from the store become
    // the range 15 to 15.
    edit->SetRange(minimum, std::max(minimum, maximum));
    edit->m_blankValue = defaultValue;
    if (auto* spin = Control<CCustomSpinButtonCtrl>(spinId))
        spin->SetBuddy(edit);
}

// The result is a position in ids, not a control id: with 1259 checked, {1257, 1258, 1259, 1260}
// gives 2. A button missing from the dialog still takes up its position, so the numbers of the
// later ones do not shift. The pages turn -1 into 0 with std::max.
int CViewSettingsPage::GetRadio(std::initializer_list<int> ids) const
{
    int index = 0;
    for (int id : ids) {
        if (auto* button = Control<QRadioButton>(id); button != nullptr && button->isChecked())
            return index;
        ++index;
    }
    return -1;
}

// Counts positions just as GetRadio does, so the two must be given the same list. An index outside
// the list checks no button.
void CViewSettingsPage::SetRadio(std::initializer_list<int> ids, int index)
{
    int at = 0;
    for (int id : ids) {
        if (auto* button = Control<QRadioButton>(id))
            button->setChecked(at == index);
        ++at;
    }
}

// Without the control, value stays as it is in both directions, so a later save passes on what was
// loaded.
void CViewSettingsPage::ExchangeCheck(CDataExchange& dx, int id, bool& value)
{
    if (auto* box = Control<QCheckBox>(id)) {
        if (dx.IsSaving())
            value = box->isChecked();
        else
            box->setChecked(value);
    }
}

// The member is written in both directions: when showing a value, it takes over what SetValue
// returns, so it agrees with the field afterwards. An empty field counts as the default given to
// SetNumberRange, for example 90 for the roster's custom width.
void CViewSettingsPage::ExchangeNumber(CDataExchange& dx, int id, int& value)
{
    if (auto* edit = Control<CIntEdit>(id)) {
        if (dx.IsSaving())
            // The value within the field's range, as the field then shows it.
            value = edit->SetValue(edit->text().isEmpty() ? edit->m_blankValue : edit->GetValue());
        else
            value = edit->SetValue(value);
    }
}

// Takes ownership of page: on failure it is deleted here, and the caller must not use it again.
// The parent handle has to come from a QWidget pointer, as it is cast straight back to one. On
// failure, names is left untouched.
qmt_app_api::WindowHandle MakeViewSettingsPage(CViewSettingsPage* page, qmt_app_api::WindowHandle parent,
                                               char16_t* names, int folderCaption, int pageCaption)
{
    if (page == nullptr || parent == nullptr || !page->CreateChild(static_cast<QWidget*>(parent))) {
        delete page;
        return nullptr;
    }
    if (names != nullptr) {
        // The cast gives CopyToField an array type that carries the field's size of 256. The page
        // caption starts at offset 256, so names must have room for 512 characters.
        qmt_app_api::CopyToField(*reinterpret_cast<char16_t(*)[256]>(names),
                                 qmt_platform::ResString(folderCaption).c_str());
        qmt_app_api::CopyToField(*reinterpret_cast<char16_t(*)[256]>(names + 256),
                                 qmt_platform::ResString(pageCaption).c_str());
    }
    return page;
}

// ---- roster view

const int CViewSettingsChildRosterViewDlg::kTemplateId = 1493;

CViewSettingsChildRosterViewDlg::CViewSettingsChildRosterViewDlg(qmt_settings::ISettings* settings,
                                                                 QWidget* parent)
    : CViewSettingsPage(kTemplateId, settings, parent)
{
    // A click on any of the four width buttons can turn the custom width on or off, so all of them
    // are connected.
    for (int id : kWidthSelection)
        OnCommand(id, BN_CLICKED, [this] { UpdateCustomWidth(); });
}

bool CViewSettingsChildRosterViewDlg::OnInitDialog()
{
    CViewSettingsPage::OnInitDialog();
    // The enabled state set from this flag also matters later: SaveSettings looks at it and leaves
    // the three settings alone when the buttons are disabled. Without a store the choice stays
    // available.
    const bool selectable =
        m_settings == nullptr ||
        m_settings->GetSetting("ViewSettingsChildRosterViewDlgEnableDataSelection", true)->GetBool(true);
    for (int id : kRosterItemsShown)
        if (QWidget* button = GetDlgItem(id))
            button->setEnabled(selectable);
    const int low = m_settings != nullptr
                        ? m_settings->GetSetting("RosterWndMinCustomDayColumnWidth", true)->GetInt(15)
                        : 15;
    const int high = m_settings != nullptr
                         ? m_settings->GetSetting("RosterWndMaxCustomDayColumnWidth", true)->GetInt(1000)
                         : 1000;
    // The limits come from the store, with 15 and 1000 as fallbacks, and 90 is what an emptied
    // field counts as. This has to precede UpdateData(false), which puts m_customWidth through the
    // range.
    SetNumberRange(1203, 1204, low, high, 90);
    UpdateData(false);
    return true;
}

void CViewSettingsChildRosterViewDlg::DoDataExchange(CDataExchange& dx)
{
    // With no button checked, GetRadio gives -1 and the first choice, 0, is taken.
    if (dx.IsSaving())
        m_itemsShown = std::max(0, GetRadio({1261, 1262, 1263}));
    else
        SetRadio({1261, 1262, 1263}, m_itemsShown);
    ExchangeCheck(dx, 1274, m_hideEmptyItems);
    ExchangeCheck(dx, 1186, m_employeeCustomColors);
    ExchangeCheck(dx, 1276, m_showWorkplaces);
    if (dx.IsSaving())
        m_widthSelection = std::max(0, GetRadio({1257, 1258, 1259, 1260}));
    else
        SetRadio({1257, 1258, 1259, 1260}, m_widthSelection);
    ExchangeNumber(dx, 1203, m_customWidth);
}

// Reads all controls first, because m_widthSelection still holds the previous choice when a button
// has just been clicked. Position 3 is button 1260.
void CViewSettingsChildRosterViewDlg::UpdateCustomWidth()
{
    UpdateData(true);
    if (QWidget* edit = GetDlgItem(1203))
        edit->setEnabled(m_widthSelection == 3);
    if (QWidget* spin = GetDlgItem(1204))
        spin->setEnabled(m_widthSelection == 3);
}

void CViewSettingsChildRosterViewDlg::LoadSettings()
{
    // The current members serve as defaults, so both reads must come before m_itemsShown is
    // assigned below. With the initial 0, both default to true.
    const bool shifts = ReadBool("RosterViewShowShiftTypeShifts", m_itemsShown == 0 || m_itemsShown == 1);
    const bool absences = ReadBool("RosterViewShowAbsences", m_itemsShown == 0 || m_itemsShown == 2);
    // Turns two flags into one choice: both on gives 0, shifts alone gives 1, and without shifts
    // it is 2.
    m_itemsShown = shifts && absences ? 0 : shifts ? 1 : 2;
    // Written together with the shifts; read so that an unchanged choice
    // writes nothing. Unset, it is on (the roster's default), whatever the
    // shifts: a choice without shifts then switches it off.
    ReadBool("RosterViewShowCustomShifts", true);
    m_hideEmptyItems = ReadBool("RosterViewHideEmptyItems", m_hideEmptyItems);
    m_employeeCustomColors = ReadBool("RosterGridEmployeeCustomColors", m_employeeCustomColors);
    m_showWorkplaces = ReadBool("RosterGridShowWorkplaces", m_showWorkplaces);
    m_widthSelection = ReadInt("RosterWndDayColumnWidthSelection", m_widthSelection);
    m_customWidth = ReadInt("RosterWndCustomDayColumnWidth", m_customWidth);
    // Through the controls and back, so that the number keeps its range.
    UpdateData(false);
    // Only the members change here, while m_loaded keeps the numbers as they were read. A width
    // brought into range therefore counts as changed when it is saved.
    UpdateData(true);
    UpdateCustomWidth();
}

void CViewSettingsChildRosterViewDlg::SaveSettings()
{
    UpdateData(true);
    const QWidget* first = GetDlgItem(1261);
    // Button 1261 stands for all three, since OnInitDialog enables and disables them together.
    if (first == nullptr || first->isEnabled()) {
        // Choice 1 gives true, true and false for these three settings, and choice 2 gives false,
        // false and true.
        WriteBool("RosterViewShowShiftTypeShifts", m_itemsShown == 0 || m_itemsShown == 1);
        WriteBool("RosterViewShowCustomShifts", m_itemsShown == 0 || m_itemsShown == 1);
        WriteBool("RosterViewShowAbsences", m_itemsShown == 0 || m_itemsShown == 2);
    }
    WriteBool("RosterViewHideEmptyItems", m_hideEmptyItems);
    WriteBool("RosterGridEmployeeCustomColors", m_employeeCustomColors);
    WriteBool("RosterGridShowWorkplaces", m_showWorkplaces);
    WriteInt("RosterWndDayColumnWidthSelection", m_widthSelection);
    // With another width choice the stored custom width is left alone, even if the field held a
    // different number.
    if (m_widthSelection == 3)
        WriteInt("RosterWndCustomDayColumnWidth", m_customWidth);
}

// ---- schedule view

const int CViewSettingsChildScheduleViewDlg::kTemplateId = 1490;

CViewSettingsChildScheduleViewDlg::CViewSettingsChildScheduleViewDlg(qmt_settings::ISettings* settings,
                                                                     QWidget* parent)
    : CViewSettingsPage(kTemplateId, settings, parent)
{
    // In this page 1490 is also the id of the check box behind m_showUtilizationPane, besides
    // being the template id.
    OnCommand(1490, BN_CLICKED, [this] { UpdateCustomWidth(); });
    for (int id : kWidthSelection)
        OnCommand(id, BN_CLICKED, [this] { UpdateCustomWidth(); });
}

bool CViewSettingsChildScheduleViewDlg::OnInitDialog()
{
    CViewSettingsPage::OnInitDialog();
    if (auto* rows = Control<QComboBox>(1256)) {
        rows->clear();
        // The position in this list is the number that is stored, so 28054 is 1 and 28051 is 2.
        // Reordering the entries would change the meaning of values already saved.
        for (int id : {28050, 28054, 28051, 28052, 28053})
            rows->addItem(qmt_platform::LoadResString(id));
    }
    const auto setting = [this](const char* key, int defaultValue) {
        return m_settings != nullptr ? m_settings->GetSetting(key, true)->GetInt(defaultValue) : defaultValue;
    };
    SetNumberRange(1201, 1202, setting("ScheduleViewMinAdditionalEmptyRowCount", 0),
                   setting("ScheduleViewMaxAdditionalEmptyRowCount", 9999), 0);
    SetNumberRange(1196, 1197, setting("ScheduleViewFieldEntryMinCount", 1),
                   setting("ScheduleViewFieldEntryMaxCount", 9999), 1);
    SetNumberRange(1203, 1204, setting("ScheduleWndMinCustomDayColumnWidth", 15),
                   setting("ScheduleWndMaxCustomDayColumnWidth", 1000), 45);
    UpdateData(false);
    return true;
}

void CViewSettingsChildScheduleViewDlg::DoDataExchange(CDataExchange& dx)
{
    ExchangeCheck(dx, 1490, m_showUtilizationPane);
    ExchangeCheck(dx, 1200, m_showStatisticsColumn);
    if (auto* rows = Control<QComboBox>(1256)) {
        // A combo box without a selection reports -1, which becomes 0. In the other direction the
        // five entries allow 0 to 4, so a stored 7 selects the last one. The inner std::max keeps
        // the upper bound from falling below 0 when the list is empty, as std::clamp requires.
        if (dx.IsSaving())
            m_predefinedRows = std::max(0, rows->currentIndex());
        else
            rows->setCurrentIndex(std::clamp(m_predefinedRows, 0, std::max(0, rows->count() - 1)));
    }
    ExchangeNumber(dx, 1201, m_emptyRows);
    ExchangeNumber(dx, 1196, m_fieldEntries);
    if (dx.IsSaving())
        m_widthSelection = std::max(0, GetRadio({1257, 1258, 1259, 1260}));
    else
        SetRadio({1257, 1258, 1259, 1260}, m_widthSelection);
    ExchangeNumber(dx, 1203, m_customWidth);
}

void CViewSettingsChildScheduleViewDlg::UpdateCustomWidth()
{
    // Brings m_widthSelection up to date before it decides whether field and spin button are
    // enabled.
    UpdateData(true);
    for (int id : {1203, 1204})
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(m_widthSelection == 3);
}

void CViewSettingsChildScheduleViewDlg::LoadSettings()
{
    m_showUtilizationPane = ReadBool("ScheduleWndShowScheduleBottomWindow", m_showUtilizationPane);
    m_showStatisticsColumn = ReadBool("ScheduleTopWndShowStatisticsWindow", m_showStatisticsColumn);
    m_predefinedRows = ReadInt("ScheduleViewPredefinedEmployeeRowsSelection", m_predefinedRows);
    m_emptyRows = ReadInt("ScheduleViewAdditionalEmptyRowCount", m_emptyRows);
    m_fieldEntries = ReadInt("ScheduleViewFieldEntryCount", m_fieldEntries);
    m_widthSelection = ReadInt("ScheduleWndDayColumnWidthSelection", m_widthSelection);
    m_customWidth = ReadInt("ScheduleWndCustomDayColumnWidth", m_customWidth);
    UpdateData(false);
    // Custom rows replace the predefined ones: neither is offered then.
    const bool customRows =
        m_settings != nullptr && m_settings->Exists("ScheduleViewCustomEmployeeRows", true);
    // SaveSettings tests these enabled states, so disabling the controls also keeps their settings
    // from being written. The state is set anew on every load.
    for (int id : {1256, 1201, 1202})
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(!customRows);
    UpdateData(true);
    UpdateCustomWidth();
}

void CViewSettingsChildScheduleViewDlg::SaveSettings()
{
    UpdateData(true);
    WriteBool("ScheduleWndShowScheduleBottomWindow", m_showUtilizationPane);
    WriteBool("ScheduleTopWndShowStatisticsWindow", m_showStatisticsColumn);
    // A control that is missing counts as enabled, so the value is still passed on and compared
    // with what was loaded.
    if (const QWidget* rows = GetDlgItem(1256); rows == nullptr || rows->isEnabled())
        WriteInt("ScheduleViewPredefinedEmployeeRowsSelection", m_predefinedRows);
    if (const QWidget* empty = GetDlgItem(1201); empty == nullptr || empty->isEnabled())
        WriteInt("ScheduleViewAdditionalEmptyRowCount", m_emptyRows);
    WriteInt("ScheduleViewFieldEntryCount", m_fieldEntries);
    WriteInt("ScheduleWndDayColumnWidthSelection", m_widthSelection);
    if (m_widthSelection == 3)
        WriteInt("ScheduleWndCustomDayColumnWidth", m_customWidth);
}

// ---- general

const int CViewSettingsChildViewGeneralDlg::kTemplateId = 1494;

CViewSettingsChildViewGeneralDlg::CViewSettingsChildViewGeneralDlg(qmt_settings::ISettings* settings,
                                                                   QWidget* parent)
    : CViewSettingsPage(kTemplateId, settings, parent)
{
}

void CViewSettingsChildViewGeneralDlg::DoDataExchange(CDataExchange& dx)
{
    ExchangeCheck(dx, 1198, m_showNotesBar);
    ExchangeCheck(dx, 1199, m_calendarWeek);
}

// Each member is the default for its own setting, so an unset key keeps the value the page already
// has.
void CViewSettingsChildViewGeneralDlg::LoadSettings()
{
    m_showNotesBar = ReadBool("ViewShowNotesBar", m_showNotesBar);
    m_calendarWeek = ReadBool("ViewTimeBarCalendarWeek", m_calendarWeek);
    UpdateData(false);
}

void CViewSettingsChildViewGeneralDlg::SaveSettings()
{
    UpdateData(true);
    WriteBool("ViewShowNotesBar", m_showNotesBar);
    WriteBool("ViewTimeBarCalendarWeek", m_calendarWeek);
}

// ---- calendar view

const int CViewSettingsChildCalendarViewDlg::kTemplateId = 1472;

CViewSettingsChildCalendarViewDlg::CViewSettingsChildCalendarViewDlg(qmt_settings::ISettings* settings,
                                                                     QWidget* parent)
    : CViewSettingsPage(kTemplateId, settings, parent)
{
}

bool CViewSettingsChildCalendarViewDlg::OnInitDialog()
{
    CViewSettingsPage::OnInitDialog();
    const auto setting = [this](const char* key, int defaultValue) {
        return m_settings != nullptr ? m_settings->GetSetting(key, true)->GetInt(defaultValue) : defaultValue;
    };
    // Must come before UpdateData(false), so that m_fieldEntries is shown within the limits; an
    // emptied field counts as 1.
    SetNumberRange(1196, 1197, setting("CalendarViewFieldEntryMinCount", 1),
                   setting("CalendarViewFieldEntryMaxCount", 9999), 1);
    UpdateData(false);
    return true;
}

void CViewSettingsChildCalendarViewDlg::DoDataExchange(CDataExchange& dx)
{
    if (dx.IsSaving())
        m_dayOrder = std::max(0, GetRadio({1194, 1195}));
    else
        SetRadio({1194, 1195}, m_dayOrder);
    ExchangeNumber(dx, 1196, m_fieldEntries);
}

void CViewSettingsChildCalendarViewDlg::LoadSettings()
{
    // The stored flag and the position run opposite ways: true is position 0, button 1194, and
    // false is position 1, button 1195. SaveSettings turns it back with m_dayOrder == 0.
    m_dayOrder = ReadBool("CalendarViewDayOrder", m_dayOrder == 0) ? 0 : 1;
    m_fieldEntries = ReadInt("CalendarViewFieldEntryCount", m_fieldEntries);
    // One pass is enough here, because ExchangeNumber also updates m_fieldEntries while showing
    // it.
    UpdateData(false);
}

void CViewSettingsChildCalendarViewDlg::SaveSettings()
{
    UpdateData(true);
    WriteBool("CalendarViewDayOrder", m_dayOrder == 0);
    WriteInt("CalendarViewFieldEntryCount", m_fieldEntries);
}
