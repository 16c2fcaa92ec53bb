/*
 * Edits the times at which a shift type applies on each weekday and the holiday, and lists the
 * shift types. The shift type dialog keeps its whole state in m_fields, which is filled from the
 * stored item or the settings and written back only when OK passes its checks. Adding or editing
 * times runs the times dialog, whose answer ApplyTimes puts into m_fields.days; the days are then
 * regrouped into m_groups and the list is rebuilt from them. List entries and m_groups share their
 * index, so a change to the days must be followed by RebuildTimesList and UpdateControls.
 */
#include "ShiftTypeDlg.h"

#include "ItemLookExchange.h"

#include <CheckBoxGroup.h>
#include <ControlHelpers.h>
#include <Dialog.h>
#include <DialogHelpers.h>
#include <FlexListCtrl.h>
#include <InUse.h>
#include <NumericEdits.h>
#include <Questions.h>
#include <ResourceLibrary.h>
#include <ShortForms.h>
#include <Time.h>
#include <UserFormats.h>
#include <WaitCursor.h>
#include <qmt_data_shift_types.h>

namespace qmt_organisation {

namespace {

constexpr int kTimesHeaderStringId = 7650;
constexpr int kDaysHeaderStringId = 7651;
constexpr int kHoursHeaderStringId = 7652;
constexpr int kStartHeaderStringId = 7653;
constexpr int kEndHeaderStringId = 7654;
// The day index is added to this ID: Monday (0) gives 1000 and Sunday (6) gives 1006. The holiday
// is named through its own constant below.
constexpr int kFirstWeekdayStringId = 1000;
constexpr int kHolidayNameStringId = 1007;

// Reads a default time from the settings. Without settings the fallback text is parsed instead, so
// "8:00" becomes 480 minutes. A text that yields no time gives an empty ShiftTime, not an error.
qmt_controls::ShiftTime SettingTime(qmt_settings::ISettings* settings, const char* key, const char16_t* fallback)
{
    const char16_t* text = settings != nullptr ? settings->GetSetting(key, true)->GetString(fallback) : fallback;
    qmt_date_time::TTime time;
    time.Parse(text != nullptr ? text : u"");
    // A text without any digit is no time here, not midnight.
    const std::u16string_view view = text != nullptr ? text : u"";
    const bool hasDigit = std::any_of(view.begin(), view.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    if (time.empty || !hasDigit)
        return {0, true};
    return {time.minutes, false};
}

// Builds one cell for the header or an entry line. The spans of a line have to add up to the
// number of list columns, with a cell of span 8 covering all day columns.
CFlexListCell Cell(std::u16string text, int alignment, bool bold = false, int span = 1, bool ellipsis = true)
{
    CFlexListCell cell;
    cell.text = std::move(text);
    cell.alignment = alignment;
    cell.bold = bold;
    cell.span = span;
    cell.endEllipsis = ellipsis;
    return cell;
}

// Goes through TTime so that the user's time format applies; the empty flag is passed on with the
// minutes.
std::u16string FormatPartTime(const PartTime& time, const std::u16string& format)
{
    qmt_date_time::TTime value;
    value.minutes = time.minutes;
    value.empty = time.empty;
    return value.Format(format.c_str());
}

} // namespace

// ---- the times dialog

CShiftTypeTimesDlg::CShiftTypeTimesDlg(qmt_settings::ISettings* settings, QWidget* parent)
    : CShiftTimesBaseDlg(TemplateId, parent)
{
    // Only the first range gets defaults. OnEditTimes later overwrites all three ranges and the
    // hours, so these values matter just for newly added times.
    m_ranges[0].start = SettingTime(settings, "DefaultShiftTimesStartTime", u"8:00");
    m_ranges[0].end = SettingTime(settings, "DefaultShiftTimesEndTime", u"16:00");
    // The actual hours from the settings, else the base's 8 hours.
    if (settings != nullptr)
        m_hours = settings->GetSetting("DefaultShiftTimesActualHours", true)->GetDouble(m_hours);
    // The two mode buttons have consecutive IDs, and the offset from the first is the value of
    // m_mode.
    OnCommand(NoTimesModeId, BN_CLICKED, [this] { UpdateControls(); });
    OnCommand(NoTimesModeId + 1, BN_CLICKED, [this] { UpdateControls(); });
}

bool CShiftTypeTimesDlg::OnInitDialog()
{
    CShiftTimesBaseDlg::OnInitDialog();
    // The check boxes get their state here, because DoDataExchange only reads them back and never
    // sets them.
    if (auto* group = Control<CCheckBoxGroup>(DaysId)) {
        std::uint8_t flags[kDayCount] = {};
        for (int day = 0; day < kDayCount; ++day)
            flags[day] = m_days[std::size_t(day)] ? 1 : 0;
        qmt_controls::ApplyDayOfWeekNames(*group, flags, HolidayStringId);
    }
    // The focus goes to the button of the current mode: m_mode 1 selects NoTimesModeId + 1,
    // anything else the first button.
    if (QWidget* radio = GetDlgItem(NoTimesModeId + (m_mode == 1 ? 1 : 0)))
        radio->setFocus();
    UpdateControls();
    return false;
}

void CShiftTypeTimesDlg::DoDataExchange(CDataExchange& dx)
{
    // The mode has to be exchanged first, since the condition at the end uses the fresh m_mode to
    // decide whether the times are read.
    DDX_Radio(dx, NoTimesModeId, m_mode);
    if (dx.IsSaving()) {
        if (auto* group = Control<CCheckBoxGroup>(DaysId)) {
            std::uint8_t flags[kDayCount] = {};
            qmt_controls::GetWeekdayFlags(*group, flags, true);
            for (int day = 0; day < kDayCount; ++day)
                m_days[std::size_t(day)] = flags[day] != 0;
        }
    }
    // The times count only in mode 1: in mode 0 a half-typed time must not
    // stop the dialog.
    if (!dx.IsSaving() || m_mode == 1)
        CShiftTimesBaseDlg::DoDataExchange(dx);
}

// Enables the three time ranges, the hours and the compute button only while the marked days are
// to receive times.
void CShiftTypeTimesDlg::UpdateControls()
{
    // Reads the mode alone through its own exchange. A full UpdateData would also read the time
    // edits in mode 1, where an unfinished entry could get in the way of a mere click.
    CDataExchange dx(*this, true);
    DDX_Radio(dx, NoTimesModeId, m_mode);
    const bool times = m_mode == 1;
    for (int range = 0; range < 3; ++range) {
        for (int id : {qmt_controls::StartEditId(range), qmt_controls::EndEditId(range)}) {
            if (QWidget* edit = GetDlgItem(id))
                edit->setEnabled(times);
        }
    }
    for (int id : {HoursEditId, ComputeButtonId}) {
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(times);
    }
}

void CShiftTypeTimesDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    // At least one day must be marked in both modes, because without one the answer would change
    // nothing.
    if (std::none_of(m_days.begin(), m_days.end(), [](bool day) { return day; })) {
        MessageBox(NoDayStringId, qmt_platform::MessageIcon::Error);
        if (QWidget* group = GetDlgItem(DaysId); group != nullptr && group->isEnabled())
            group->setFocus();
        return;
    }
    // SaveTimes runs in mode 1 only, as clearing days needs no ranges. If it returns false, the
    // dialog stays open.
    if (m_mode == 1 && !SaveTimes())
        return;
    EndDialog(qmt_platform::IDOK);
}

// ---- the shift type dialog

const qmt_masterdata::ItemDialogTexts CShiftTypeDlg::kTexts = {
    .titleNew = 7630,
    .titleEdit = 7631,
    .titleReadOnly = 7632,
    .createDescription = 7635,
    .updateDescription = 7636,
    .emptyName = 7680,
    .sameName = 7685,
    .emptyShortName = 7681,
    .conflictQuestion = 7686,
};

// A null shiftType means a new item, which starts with the default look and no times. Otherwise
// the stored fields are loaded, and the editor supplies the name to start with, given the copy
// suffix and the length limit.
CShiftTypeDlg::CShiftTypeDlg(const qmt_masterdata::MasterDataServices& services, qmt_data::IShiftType* shiftType,
                             bool copy, bool readOnly, QWidget* parent)
    : CMasterDataItemDlg(qmt_controls::TemplateWithControls(TemplateId), kTexts, parent, services.settings, "ShiftTypeDlgLastSize"),
      m_services(services), m_editor(services.data, shiftType, copy, readOnly),
      m_firstDayOfWeek(qmt_toolkit::GetUserFirstDayOfWeek())
{
    if (shiftType == nullptr) {
        m_fields = NewShiftTypeFields(services.settings);
    } else {
        m_fields = FieldsOf(shiftType);
        m_fields.name = m_editor.InitialName(qmt_platform::ResString(CopySuffixStringId), kMaxNameLength);
    }
    OnCommand(AddTimesId, BN_CLICKED, [this] { OnAddTimes(); });
    OnCommand(EditTimesId, BN_CLICKED, [this] { OnEditTimes(); });
    OnCommand(DeleteTimesId, BN_CLICKED, [this] { OnDeleteTimes(); });
    OnCommand(HasCategoryId, BN_CLICKED, [this] { UpdateControls(); });
    // A double click on the header or the empty area adds times, and one on an entry edits them.
    // These paths bypass the buttons, so the handlers repeat the checks that otherwise disable the
    // buttons.
    OnCommand(TimesListId, qmt_controls::FLN_HEADERDBLCLK, [this] { OnAddTimes(); });
    OnCommand(TimesListId, qmt_controls::FLN_EMPTYDBLCLK, [this] { OnAddTimes(); });
    OnCommand(TimesListId, qmt_controls::FLN_DBLCLK, [this] { OnEditTimes(); });
    OnCommand(TimesListId, qmt_controls::FLN_SELCHANGE, [this] { UpdateControls(); });
}

// The precision, the time format and m_list have to be set before RebuildTimesList, which uses all
// three to fill the list. UpdateControls comes last because it depends on the selection made
// there.
bool CShiftTypeDlg::OnInitDialog()
{
    CMasterDataItemDlg::OnInitDialog();
    InitItemDialog(m_editor.EditedId(), m_editor.IsReadOnly());
    if (auto* category = Control<CIntEdit>(CategoryId)) {
        // ApplyFields clamps the category to the same range of 1 to 20 when saving; the two limits
        // must stay in step.
        category->SetRange(1, 20);
        category->SetValue(m_fields.category);
    }
    if (auto* spin = Control<CCustomSpinButtonCtrl>(CategorySpinId))
        spin->SetBuddy(GetDlgItem(CategoryId));
    m_precision = m_services.settings != nullptr
                      ? m_services.settings->GetSetting("ShiftTypeDlgActualHoursPrecision", true)->GetInt(2)
                      : 2;
    m_timeFormat = qmt_toolkit::GetUserTimeFormat();
    m_list = Control<CFlexListCtrl>(TimesListId);
    SetupTimesList();
    RebuildTimesList(-1);
    UpdateControls();
    return true;
}

void CShiftTypeDlg::DoDataExchange(CDataExchange& dx)
{
    ExchangeLook(dx, m_fields);
    DDX_Check(dx, NoSurchargeId, m_fields.noSurcharge);
    DDX_Check(dx, HasCategoryId, m_fields.hasCategory);
    qmt_masterdata::DDX_IntEdit(dx, CategoryId, m_fields.category);
    DDX_Check(dx, HiddenId, m_fields.hidden);
}

void CShiftTypeDlg::SetupTimesList()
{
    if (m_list == nullptr)
        return;
    // Eleven columns: eight days of weight 1, then hours, start and end of weight 2.5 each. Both
    // header lines fill them, the first with spans 8 + 1 + 2 and the second with 8 + 1 + 1 + 1.
    m_list->m_columnWeights = {1, 1, 1, 1, 1, 1, 1, 1, 2.5, 2.5, 2.5};
    m_list->AddHeaderEntry({Cell(u"", 1, false, 8), Cell(u"", 1),
                            Cell(qmt_platform::ResString(kTimesHeaderStringId), 1, true, 2)});
    m_list->AddHeaderEntry({Cell(qmt_platform::ResString(kDaysHeaderStringId), 1, true, 8),
                            Cell(qmt_platform::ResString(kHoursHeaderStringId), 1, true),
                            Cell(qmt_platform::ResString(kStartHeaderStringId), 1),
                            Cell(qmt_platform::ResString(kEndHeaderStringId), 1)});
}

// Regroups the days and fills the list anew, one entry per group and one line per part of the day.
// The entry containing selectDay is selected afterwards; a day is passed instead of an index
// because a changed day may move to another group and shift the entries.
void CShiftTypeDlg::RebuildTimesList(int selectDay)
{
    m_groups = GroupDays(m_fields.days, m_firstDayOfWeek);
    if (m_list == nullptr)
        return;
    m_list->m_items.clear();
    m_list->SetCurSel(-1);
    const qmt_toolkit::CNumberFormatter hours(qmt_toolkit::GetUserDecimalSeparator(), m_precision, false);
    // The first entry is the fallback when selectDay is -1 or belongs to no group; an empty list
    // has no selection.
    int select = m_groups.empty() ? -1 : 0;
    for (std::size_t g = 0; g < m_groups.size(); ++g) {
        const std::vector<int>& group = m_groups[g];
        // All days of a group have equal times, so the first one can stand for the whole entry.
        const DayTimes& times = m_fields.days[std::size_t(group.front())];
        CFlexListEntry entry;
        for (int part = 0; part < times.parts; ++part) {
            CFlexListLine line;
            for (int column = 0; column < kDayCount; ++column) {
                // Columns follow the user's first day of the week. If that is Sunday (6), column 0
                // shows day 6, column 1 shows day 0, and column 7 is still the holiday.
                const int day = DayOfColumn(column, m_firstDayOfWeek);
                // Day names appear on the first line of an entry only, so a day with three parts
                // gets two further lines that hold nothing but start and end.
                const bool shown = part == 0 && std::find(group.begin(), group.end(), day) != group.end();
                const int nameId = day == kHolidayIndex ? kHolidayNameStringId : kFirstWeekdayStringId + day;
                line.push_back(Cell(shown ? qmt_platform::ResString(nameId) : u"", 1, false, 1, true));
                // Eight day columns beside three wide ones leave a day name
                // little room: the list shows the names whole where they
                // fit, else all as three or two letters (whole as tool tips).
                if (shown)
                    line.back().shortForms = {qmt_toolkit::FirstCharacters(line.back().text, 3),
                                              qmt_toolkit::FirstCharacters(line.back().text, 2)};
            }
            // The actual hours belong to the day and not to a part, so they too stand on the first
            // line only.
            line.push_back(Cell(part == 0 ? hours.Format(times.actualHours) : u"", 2, false, 1, false));
            line.push_back(Cell(FormatPartTime(times.starts[std::size_t(part)], m_timeFormat), 2, false, 1, false));
            line.push_back(Cell(FormatPartTime(times.ends[std::size_t(part)], m_timeFormat), 2, false, 1, false));
            entry.push_back(std::move(line));
        }
        m_list->AddItem(entry);
        if (std::find(group.begin(), group.end(), selectDay) != group.end())
            select = int(g);
    }
    m_list->SetCurSel(select);
    m_list->UpdateScrollBar();
}

// Returns an index into m_groups, or -1. The range check matters because RebuildTimesList replaces
// m_groups before it resets the list's selection, so an old index could lie past the new end.
int CShiftTypeDlg::SelectedGroup() const
{
    if (m_list == nullptr)
        return -1;
    const int selected = m_list->m_selectedItem;
    return selected >= 0 && selected < int(m_groups.size()) ? selected : -1;
}

void CShiftTypeDlg::UpdateControls()
{
    // The controls are read first so that the category states below follow the check box as it is
    // now, not as it was at the last exchange.
    UpdateData(true);
    const bool writable = !m_editor.IsReadOnly();
    const std::pair<int, bool> states[] = {
        {AddTimesId, writable && AnyDayWithoutTimes(m_fields.days)},
        {EditTimesId, writable && SelectedGroup() >= 0},
        {DeleteTimesId, writable && SelectedGroup() >= 0},
        {CategoryId, m_fields.hasCategory},
        {CategorySpinId, m_fields.hasCategory},
        {qmt_platform::IDOK, writable},
    };
    for (const auto& [id, enabled] : states) {
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(enabled);
    }
    qmt_controls::FocusIfNoControlFocused(*this, qmt_platform::IDCANCEL);
}

// Shared end of adding and editing. Unless the times dialog returns IDOK, m_fields.days stays as
// it was.
void CShiftTypeDlg::RunTimesDialog(CShiftTypeTimesDlg& dialog)
{
    if (dialog.DoModal() != qmt_platform::IDOK)
        return;
    // In mode 0 no day is set and the result is -1, so the rebuilt list selects its first entry.
    const int last = ApplyTimes(m_fields.days, dialog.m_days, dialog.m_mode, dialog.m_ranges, dialog.m_hours);
    RebuildTimesList(last);
    UpdateControls();
}

void CShiftTypeDlg::OnAddTimes()
{
    if (m_editor.IsReadOnly() || !AnyDayWithoutTimes(m_fields.days))
        return;
    CShiftTypeTimesDlg dialog(m_services.settings, this);
    // Marks every day that has no times yet, the holiday included. With times on Monday to Friday,
    // the marks are on days 5, 6 and 7.
    for (int day = 0; day < kDayCount; ++day)
        dialog.m_days[std::size_t(day)] = m_fields.days[std::size_t(day)].parts == 0;
    RunTimesDialog(dialog);
}

// Opens the times dialog with the selected entry's days marked and its times filled in. The user
// may change the marks: a day unmarked there keeps its old times, since ApplyTimes skips it, and
// then forms an entry apart from the changed days.
void CShiftTypeDlg::OnEditTimes()
{
    const int selected = SelectedGroup();
    if (m_editor.IsReadOnly() || selected < 0)
        return;
    const std::vector<int>& group = m_groups[std::size_t(selected)];
    CShiftTypeTimesDlg dialog(m_services.settings, this);
    for (int day : group)
        dialog.m_days[std::size_t(day)] = true;
    const DayTimes& times = m_fields.days[std::size_t(group.front())];
    // All three ranges are written, and the unused ones reset, so that no default from the
    // dialog's constructor remains.
    for (int part = 0; part < 3; ++part) {
        qmt_controls::ShiftRange& range = dialog.m_ranges[std::size_t(part)];
        if (part < times.parts) {
            const PartTime& start = times.starts[std::size_t(part)];
            const PartTime& end = times.ends[std::size_t(part)];
            range.start = {start.empty ? 0 : start.minutes, start.empty};
            range.end = {end.empty ? 0 : end.minutes, end.empty};
        } else {
            range = {};
        }
    }
    dialog.m_hours = times.actualHours;
    RunTimesDialog(dialog);
}

void CShiftTypeDlg::OnDeleteTimes()
{
    const int selected = SelectedGroup();
    if (m_editor.IsReadOnly() || selected < 0)
        return;
    ClearDays(m_fields.days, m_groups[std::size_t(selected)]);
    RebuildTimesList(-1);
    // Keeps the selection at the same place instead of the first entry chosen by the rebuild.
    // After deleting entry 2 of 0 to 2, two entries are left and min(2, 1) selects entry 1.
    if (m_list != nullptr)
        m_list->SetCurSel(m_groups.empty() ? -1 : std::min(selected, int(m_groups.size()) - 1));
    UpdateControls();
}

// The checks run from the fields to the names, then the times, and the question comes last, so the
// user is asked only about input that could be saved. Each failed check leaves the dialog open
// with its edits.
void CShiftTypeDlg::OnOK()
{
    if (m_editor.IsReadOnly() || !UpdateData(true))
        return;
    if (ShowNameProblem(m_editor.CheckNames(m_fields.name, &m_fields.shortName)))
        return;
    // Single days may lack times, but a shift type without times on any day is refused.
    if (!AnyDayWithTimes(m_fields.days)) {
        MessageBox(NoTimesStringId, qmt_platform::MessageIcon::Error);
        FocusControl(AddTimesId);
        return;
    }
    // The warning is on unless the setting turns it off, also when there are no settings at all.
    const bool warn = m_services.settings == nullptr ||
                      m_services.settings->GetSetting("ShiftTypeDlgShowDroppedWeekdaysWarning", true)->GetBool(true);
    // Asks when a day that has parts in the stored item has none now, for example when Saturday
    // was deleted from the list. Merely changed times raise no question, and declining returns to
    // the dialog.
    if (warn && FirstDroppedDay(m_editor.Edited(), m_fields.days) >= 0 &&
        !qmt_platform::AskQuestion(DroppedDaysStringId, this))
        return;
    // The fields reach the data through the callback alone, which writes them to the scratch item
    // that SaveItem hands over.
    SaveItem(m_editor, m_services.rest, [this](qmt_data::IShiftType* scratch) { ApplyFields(m_fields, scratch); });
}

// ---- the list

const qmt_masterdata::ListDialogSetup CShiftTypesDlg::kSetup = {
    .templateId = TemplateId,
    .titleId = 7599,
    .sizeKey = "ShiftTypesDlgLastSize",
    .showHiddenKey = "ShiftTypesDlgShowHidden",
    .confirmDeleteKey = "ShiftTypesDlgConfirmDelete",
    .deleteQuestionId = 7600,
    .deleteQuestionHasInUseVariant = true,
    .deleteDescriptionId = 7602,
};

// Uses the same show-hidden key as the list dialog's setup, so both dialogs share that one
// setting.
const qmt_masterdata::SortDialogSetup CShiftTypesDlg::kSortSetup = {
    .titleId = 7700,
    .labelId = 7701,
    .descriptionId = 7703,
    .sizeKey = "SortShiftTypesDlgLastSize",
    .showHiddenKey = "ShiftTypesDlgShowHidden",
};

// The in-use test passed here belongs with deleteQuestionHasInUseVariant in kSetup, which is set
// for this list.
CShiftTypesDlg::CShiftTypesDlg(const qmt_masterdata::MasterDataServices& services, bool readOnly, QWidget* parent)
    : TKindListDlg(kSetup, kSortSetup, qmt_masterdata::IsShiftTypeInUse, services, readOnly, parent)
{
}

} // namespace qmt_organisation
