/*
 * Draws a scrollable table of groups and employees as a Qt widget and turns mouse, wheel, key and
 * command input into selection, scrolling, column resizing and dialogs. LoadSettings fills the
 * look and the stored widths, CreateFonts derives the pixel heights from them, BuildColumns turns
 * the selected kinds into columns, and UpdateScrollBars then fits the bars, so a change of
 * settings has to pass through them in that order. The rows belong to the shared selection state;
 * the window keeps an index into them and an id key with which the row is found again after the
 * rows change. Painting, hit testing and resizing take their column positions from ShownColumns
 * and their first row from FirstShownRow, which keeps a click on the cell that was drawn. Cell
 * texts are computed from the schedule data while painting and are not cached.
 */
#include "StaffListWnd.h"

#include "Collation.h"
#include "DialogBarInput.h"
#include "DrawBase.h"
#include "EmployeeLists.h"
#include "InsertTemplate.h"
#include "LeaveInput.h"
#include "PainterDC.h"
#include "PlanItemHelpers.h"
#include "PlanServices.h"
#include "ResourceLibrary.h"
#include "ScheduleTopGridBase.h"
#include "SelectionState.h"
#include "ViewWindows.h"
#include "WindowMessage.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <exception>
#include <qmt_app_api.h>
#include <qmt_data.h>
#include <qmt_filters.h>
#include <qmt_settings.h>
#include <qmt_shortcuts.h>

namespace {

// Sent to the main window. The four dialog messages carry the object's pointer as the first
// parameter, while showing a row in the other view carries the address of a row key as the second.
constexpr unsigned kShowInOtherViewMessage = 6135;
constexpr unsigned kGroupDialogMessage = 6226;
constexpr unsigned kEmployeeDialogMessage = 6227;
constexpr unsigned kShiftTypeDialogMessage = 6224;
constexpr unsigned kLeaveTypeDialogMessage = 6225;
// Registered by RegisterShortcuts and answered in event(), so both places have to use the same
// numbers.
constexpr int kAbsencesCommand = 1033;
constexpr int kShowInOtherViewCommand = 1034;

// std::to_string gives plain ASCII digits and perhaps a minus sign, so widening char by char is
// enough. No grouping or locale is applied.
std::u16string Decimal(long long value)
{
    std::u16string text;
    for (char c : std::to_string(value))
        text += char16_t(c);
    return text;
}

std::u16string Text(const char16_t* text)
{
    return text != nullptr ? std::u16string(text) : std::u16string();
}

// A per-schedule key is empty while no schedule is open.
bool IsKey(const char* key)
{
    return key != nullptr && *key != '\0';
}

// With null settings the result is null, which lets the Read helpers below fall back to their
// default without a check of their own.
qmt_settings::ISetting* Setting(qmt_settings::ISettings* settings, const char* key)
{
    return settings != nullptr ? settings->GetSetting(key, true) : nullptr;
}

int ReadInt(qmt_settings::ISettings* s, const char* key, int value)
{
    auto* setting = Setting(s, key);
    return setting != nullptr ? setting->GetInt(value) : value;
}

bool ReadBool(qmt_settings::ISettings* s, const char* key, bool value)
{
    auto* setting = Setting(s, key);
    return setting != nullptr ? setting->GetBool(value) : value;
}

// The text is copied into an own string. A setting that exists but hands out a null text reads as
// empty, not as the default.
std::u16string ReadString(qmt_settings::ISettings* s, const char* key, const std::u16string& value)
{
    auto* setting = Setting(s, key);
    return setting != nullptr ? Text(setting->GetString(value.c_str())) : value;
}

DayNumber ReadDate(qmt_settings::ISettings* s, const char* key, DayNumber value)
{
    auto* setting = Setting(s, key);
    return setting != nullptr ? DayNumber(setting->GetDate(int(value))) : value;
}

QColor ReadColour(qmt_settings::ISettings* s, const char* key, const QColor& value)
{
    auto* setting = Setting(s, key);
    return setting != nullptr ? QtColor(setting->GetColor(ColorOf(value))) : value;
}

// A border pen: a width below 1 draws the one-pixel line, as a pen of width
// 0 does.
QPen BorderPen(const QColor& colour, int width)
{
    QPen pen(colour);
    pen.setWidth(std::max(0, width));
    // A flat cap ends the line at its end points; the default square cap would let a wide line
    // reach past the table's edge by half its width.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// Makes a plain function taking a void pointer out of a member function, as the event list needs
// it. Each handler gives its own instantiation with its own address, and that address is what the
// destructor unsubscribes. The pointer has to come from a CStaffListWnd pointer, because the cast
// back adjusts nothing. A standard exception is logged here and does not reach the code that fired
// the event.
template <auto Handler> void Guarded(void* window)
{
    try {
        (static_cast<CStaffListWnd*>(window)->*Handler)();
    } catch (const std::exception& e) {
        qmt_plan::LogDrawingFailure(u"The staff list's reaction to an application event", e);
    }
}

} // namespace

// Both scroll bars are created first because the scrolling methods use them, and the settings are
// read before the fonts because the fonts are built from them. The columns are not built here;
// until BuildColumns has run, the list has none.
CStaffListWnd::CStaffListWnd(const ViewServices& services, qmt_toolkit::CSelectionState& selection)
    : m_services(services), m_selection(selection)
{
    setObjectName(QStringLiteral("VM6ViewsStaffListWnd"));
    setFocusPolicy(Qt::ClickFocus);
    // Qt then leaves the background alone, so paintEvent has to fill the whole clip area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves arrive without a pressed button too, which the resize cursor over the header borders
    // depends on.
    setMouseTracking(true);
    m_verticalBar = new QScrollBar(Qt::Vertical, this);
    m_verticalBar->setObjectName(QStringLiteral("VerticalScrollBar"));
    m_verticalBar->hide();
    // Reacts to the user moving the bar. The list's own changes of the bar's value run with its
    // signals blocked, so the two do not call each other in a circle.
    connect(m_verticalBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (value != m_scrollY)
            ScrollTo(value);
    });
    m_horizontalBar = new QScrollBar(Qt::Horizontal, this);
    m_horizontalBar->setObjectName(QStringLiteral("HorizontalScrollBar"));
    m_horizontalBar->hide();
    connect(m_horizontalBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (value != m_scrollX)
            OnHScroll(ScrollThumbTrack, value);
    });
    // Ends a column drag. The index is copied before it is reset, and checked against the columns
    // again because they may have been rebuilt during the drag.
    m_tracker.onEnd = [this](bool moved) {
        const int column = m_resizeColumn;
        m_resizeColumn = -1;
        update();
        if (!moved || column < 0 || column >= int(m_columns.size()))
            return;
        const StaffListColumn& resized = m_columns[std::size_t(column)];
        // The dragged line is the column's last pixel, hence the added 1: a left edge of 200 and a
        // line at 349 give a width of 150. The upper limit is applied here, the lower one by the
        // tracker's minimum from StartResize.
        const int width = std::min(m_maxWidth, m_tracker.m_position + 1 - m_resizeLeft);
        if (width == GetColumnWidth(resized))
            return;
        SetColumnWidth(resized, width);
        UpdateScrollBars();
        update();
    };
    LoadSettings();
    CreateFonts();
    // Also while the view is hidden: a schedule opened or closed starts the
    // list at its top left.
    if (qmt_app_api::IAppEvents* events = m_services.host.events) {
        events->Subscribe(qmt_app_api::AppEventScheduleClosing, &Guarded<&CStaffListWnd::OnScheduleClosing>, this,
                          qmt_app_api::AppEventPriorityDefault);
        events->Subscribe(qmt_app_api::AppEventScheduleOpened, &Guarded<&CStaffListWnd::OnScheduleOpened>, this,
                          qmt_app_api::AppEventPriorityDefault);
    }
}

// The handlers are named by the same template arguments as in the constructor, because the
// function address identifies the subscription. Without this the event list would keep a pointer
// to a destroyed window.
CStaffListWnd::~CStaffListWnd()
{
    if (qmt_app_api::IAppEvents* events = m_services.host.events) {
        events->Unsubscribe(qmt_app_api::AppEventScheduleClosing, &Guarded<&CStaffListWnd::OnScheduleClosing>);
        events->Unsubscribe(qmt_app_api::AppEventScheduleOpened, &Guarded<&CStaffListWnd::OnScheduleOpened>);
    }
}

// Empties the maps in memory only; the stored texts stay in the settings. Were the widths kept,
// type ids of the next schedule could pick up widths that belong to other types.
void CStaffListWnd::OnScheduleClosing()
{
    // The type columns' widths belong to the schedule that closes.
    m_leaveTypeWidths.clear();
    m_shiftTypeWidths.clear();
    ResetScrolling();
}

void CStaffListWnd::OnScheduleOpened()
{
    ResetScrolling();
}

// Offsets and bar values are set together. The signals are blocked so that a bar returning to 0
// does not run through ScrollTo or OnHScroll; the ranges are left to UpdateScrollBars.
void CStaffListWnd::ResetScrolling()
{
    m_scrollX = 0;
    m_scrollY = 0;
    for (QScrollBar* bar : {m_verticalBar, m_horizontalBar}) {
        const QSignalBlocker quiet(bar);
        bar->setValue(0);
    }
    update();
}

// Reads all settings into members, each with a default that also applies when there are no
// settings at all. Nothing is measured or repainted here: fonts, columns and scroll bars have to
// be brought up to date afterwards by their own methods.
void CStaffListWnd::LoadSettings()
{
    qmt_settings::ISettings* s = m_services.plan.settings;
    std::uint32_t month = 0, day = 0, year = 0;
    DayNumberToDate(GetToday(), month, day, year);
    m_fontSize = Setting(s, "ScreenFontSize") != nullptr ? Setting(s, "ScreenFontSize")->GetDouble(9.0) : 9.0;
    const std::u16string screenFont = ReadString(s, "ScreenFontName", u"Arial");
    m_unusedSpace = ReadColour(s, "StaffListWndUnusedSpaceBkColor", palette().color(QPalette::Dark));
    m_headerFontName = QString::fromStdU16String(ReadString(s, "StaffListWndHeaderFontName", screenFont));
    // Ratios are percentages: 100 keeps the screen font size, while the height and indent ratios
    // further down refer to the height of a text line.
    m_headerFontSizeRatio = ReadInt(s, "StaffListWndHeaderFontSizeRatio", 100);
    m_headerBold = ReadBool(s, "StaffListWndHeaderBoldFont", false);
    m_headerItalic = ReadBool(s, "StaffListWndHeaderItalicFont", false);
    m_headerText = ReadColour(s, "StaffListWndHeaderTextColor", Qt::black);
    m_headerBackground = ReadColour(s, "StaffListWndHeaderBackgroundColor", QColor(192, 192, 192));
    m_headerVerticalBorder = ReadColour(s, "StaffListWndHeaderVerticalBorderColor", Qt::black);
    m_headerVerticalBorderWidth = ReadInt(s, "StaffListWndHeaderVerticalBorderWidth", 1);
    m_headerHorizontalBorder = ReadColour(s, "StaffListWndHeaderHorizontalBorderColor", Qt::black);
    m_headerHorizontalBorderWidth = ReadInt(s, "StaffListWndHeaderHorizontalBorderWidth", 1);
    m_headerAlign = ReadInt(s, "StaffListWndHeaderAlign", 0);
    m_fontName = QString::fromStdU16String(ReadString(s, "StaffListWndListRowFontName", screenFont));
    m_rowFontSizeRatio = ReadInt(s, "StaffListWndListRowFontSizeRatio", 100);
    m_rowItalic = ReadBool(s, "StaffListWndListRowItalicFont", false);
    m_rowVerticalBorder = ReadColour(s, "StaffListWndListRowVerticalBorderColor", Qt::black);
    m_rowVerticalBorderWidth = ReadInt(s, "StaffListWndListRowVerticalBorderWidth", 1);
    m_rowHorizontalBorder = ReadColour(s, "StaffListWndListRowHorizontalBorderColor", Qt::black);
    m_rowHorizontalBorderWidth = ReadInt(s, "StaffListWndListRowHorizontalBorderWidth", 1);
    m_groupText = ReadColour(s, "StaffListWndListRowGroupTextColor", Qt::black);
    m_groupBackground = ReadColour(s, "StaffListWndListRowGroupBackgroundColor", QColor(224, 224, 224));
    m_employeeText = ReadColour(s, "StaffListWndListRowEmployeeTextColor", Qt::black);
    m_employeeBackground = ReadColour(s, "StaffListWndListRowEmployeeBackgroundColor", Qt::white);
    m_selectedText = ReadColour(s, "StaffListWndListRowSelectedTextColor", Qt::white);
    m_selectedBackground = ReadColour(s, "StaffListWndListRowSelectedBackgroundColor", Qt::black);
    m_indentRatio = ReadInt(s, "StaffListWndColumnIndentRatio", 35);
    m_headerHeightRatio = ReadInt(s, "StaffListWndHeaderHeightRatio", 138);
    m_rowHeightRatio = ReadInt(s, "StaffListWndListRowHeightRatio", 138);
    m_rowsPerNotch = ReadInt(s, "StaffListWndRowsPerWheelNotch", 1);
    m_groupBold = ReadBool(s, "StaffListWndListRowGroupBoldText", true);
    m_employeeBold = ReadBool(s, "StaffListWndListRowEmployeeBoldText", false);
    m_customColors = ReadBool(s, "StaffListWndCustomColors", false);
    m_selectionFrameWidth = ReadInt(s, "StaffListWndCustomColorsSelectionFrameWidth", 2);
    // Never negative, because SkippedColumns converts the count to an unsigned index, where a
    // negative number would become a huge one and no column would be skipped.
    m_fixedColumns = std::max(0, ReadInt(s, "StaffListWndFixedColumnCount", 1));
    m_defaultWidth = ReadInt(s, "StaffListWndDefaultColumnWidth", 200);
    m_defaultPredefinedWidth = ReadInt(s, "StaffListWndDefaultPredefinedColumnWidth", 100);
    m_defaultShiftTypeWidth = ReadInt(s, "StaffListWndDefaultShiftTypeColumnWidth", 100);
    m_defaultLeaveTypeWidth = ReadInt(s, "StaffListWndDefaultLeaveTypeColumnWidth", 120);
    m_showEntitlement = ReadBool(s, "StaffListWndShowLeaveEntitlement", true);
    m_inDays = ReadBool(s, "DisplayAbsenceValuesInDays", true);
    m_hoursWithSuffix = ReadBool(s, "DisplayAbsenceValuesInHoursWithSuffix", true);
    m_hoursSuffix = ReadString(s, "HoursSuffix", u"h");
    m_entitlementFormat = ReadString(s, "StaffListWndFormatAbsenceValuesWithLeaveEntitlement", u"%1 / %3");
    m_headerFormat = ReadString(s, "StaffListWndHeaderItemDisplayNameFormat", u"%1");
    m_groupSeparator = ReadString(s, "StaffListWndGroupListSeparator", u", ");
    m_groupShortNames = ReadBool(s, "StaffListWndGroupListShortNames", true);
    m_filterUserTypes = ReadBool(s, "StaffListWndFilterUserSelectedtypes", false);
    m_planType = ReadInt(s, "StaffListWndPlanType", 0);
    // The plan type used for entering absences follows the one being evaluated unless it has its
    // own setting, so m_planType has to be read first.
    m_addDataPlanType = ReadInt(s, "StaffListWndAddDataPlanType", m_planType);
    // Without a stored period the current calendar year is evaluated, 1 January to 31 December.
    // That also meets the one-year condition under which LeaveCellText shows entitlements.
    m_periodStart = ReadDate(s, "ViewEvaluationPeriodStart", DateToDayNumber(1, 1, year));
    m_periodEnd = ReadDate(s, "ViewEvaluationPeriodEnd", DateToDayNumber(12, 31, year));
    m_hours =
        qmt_toolkit::CNumberFormatter(qmt_toolkit::GetUserDecimalSeparator(),
                                      ReadInt(s, "StaffListWndFloatingPointNumberFormatPrecision", 2), false);

    // The empty text yields the default set, which stands until a non-empty stored text replaces
    // it.
    m_selectedKinds = ParseStaffListColumns(u"");
    if (const std::u16string selected = ReadString(s, "StaffListWndSelectedColumns", u""); !selected.empty())
        m_selectedKinds = ParseStaffListColumns(selected);
    // Checks the keys only. The values are taken as they are: a sort position may be any number,
    // and a width is brought into range by GetColumnWidth.
    auto isKind = [](int kind) { return kind >= 0 && kind < kStaffColumnKindCount; };
    m_order = ParseStaffListPairs(ReadString(s, "StaffListWndColumnSortOrder", u""), isKind);
    m_kindWidths = ParseStaffListPairs(ReadString(s, "StaffListWndPredefinedColumnWidth", u""), isKind);
    // Emptied before the conditional reading below, so that without an open schedule no widths of
    // an earlier one remain.
    m_leaveTypeWidths.clear();
    m_shiftTypeWidths.clear();
    if (s != nullptr && m_services.plan.data != nullptr) {
        qmt_data::IData* data = m_services.plan.data;
        // The per-schedule keys exist only while a schedule is open (the
        // key is empty without one).
        if (const char* key = s->GetScheduleKey("StaffListWndLeaveTypeColumnWidth"); IsKey(key))
            m_leaveTypeWidths = ParseStaffListPairs(ReadString(s, key, u""), [data](int id) {
                // A width whose type the schedule no longer has is left out while reading, and so
                // disappears from the settings with the next SetColumnWidth, which writes the
                // whole map.
                return data->GetLeaveTypes() != nullptr && data->GetLeaveTypes()->GetByID(id) != nullptr;
            });
        if (const char* key = s->GetScheduleKey("StaffListWndShiftTypeColumnWidth"); IsKey(key))
            m_shiftTypeWidths = ParseStaffListPairs(ReadString(s, key, u""), [data](int id) {
                return data->GetShiftTypes() != nullptr && data->GetShiftTypes()->GetByID(id) != nullptr;
            });
    }
    // The distance in pixels on either side of a column border at which the mouse takes hold of
    // it. Stored values below 2 give 1, others stand as they are.
    const int capture = std::max(1, ReadInt(s, "StaffListWndBorderRangeCapture", 3) < 2
                                        ? 1
                                        : ReadInt(s, "StaffListWndBorderRangeCapture", 3));
    m_minWidth = ReadInt(s, "StaffListWndMinColumnWidth", 3);
    m_maxWidth = ReadInt(s, "StaffListWndMaxColumnWidth", 750);
    // A column may not be wider than the window less a catch zone at both sides, so that its
    // border stays within reach: 500 pixels and a capture of 3 lower a maximum of 750 to 494. The
    // window's width at the time of loading counts; resizeEvent does not work the limit out again.
    if (width() > 0)
        m_maxWidth = std::max(capture, std::min(m_maxWidth, width() - 2 * capture));
    // Keeps neighbouring borders far enough apart to be told from each other. With a capture of 3
    // the smallest width is 6, and the catch zones of two borders share no more than one pixel.
    m_minWidth = std::max(m_minWidth, 2 * capture);
    m_capture = capture;
}

// One setting switches both shortcuts off. The command numbers given here are the ones event()
// answers.
void CStaffListWnd::RegisterShortcuts()
{
    if (ReadBool(m_services.plan.settings, "StaffListWndIgnoreShortcuts", false))
        return;
    AddShortcut(m_services.host, qmt_shortcuts::ModifierCtrl, 13, kAbsencesCommand, this);
    AddShortcut(m_services.host, qmt_shortcuts::ModifierCtrl | qmt_shortcuts::ModifierShift, 'H',
                kShowInOtherViewCommand, this);
}

// Opens the absences dialog for the employees behind the current row, as of today. The evaluation
// period plays no part, and neither does m_planType directly: the dialog gets m_addDataPlanType.
void CStaffListWnd::OpenAbsencesForCurrentRow()
{
    if (m_currentRow < 0 || m_currentRow >= RowCount())
        return;
    const qmt_toolkit::SelectionRow& row = *m_selection.m_rows[std::size_t(m_currentRow)];
    const DataEntryHost host = m_services.dataEntry;
    const DayNumber today = GetToday();
    SelectionRow entryRow;
    // The id 0 stands for "not this kind of row". An employee listed below a group sets the
    // employee id only, so the dialog gets that employee and not the whole group.
    entryRow.groupId = row.group != nullptr ? row.group->GetID() : 0;
    entryRow.employeeId = row.group == nullptr && row.employee != nullptr ? row.employee->GetID() : 0;
    const EmployeeVector employees = GetRowEmployees(host, entryRow, today, today);
    // Stays null unless filtering is switched on, even when a filter is selected.
    qmt_filters::IFilter* filter = nullptr;
    if (ReadBool(m_services.plan.settings, "ViewFilterActive", false) && m_services.host.filters != nullptr)
        filter = m_services.host.filters->GetActiveFilter();
    OpenAbsencesDialog(host, employees, m_addDataPlanType, -1, filter, nullptr, today, today);
}

// The first message parameter tells a call by shortcut (1) from other calls (0).
void CStaffListWnd::ShowCurrentRowInOtherView(bool fromShortcut)
{
    QWidget* main = m_services.host.mainWindow;
    if (main == nullptr || m_currentRow < 0 || m_currentRow >= RowCount())
        return;
    const qmt_toolkit::SelectionRow& row = *m_selection.m_rows[std::size_t(m_currentRow)];
    // The key lives on the stack, so its address is good only until this method returns. A
    // receiver that wants to keep the row has to copy the key during the call.
    qmt_plan::ScheduleRowKey key{row.group, row.employee, row.rowGroup};
    qmt_controls::SendWindowMessage(main, kShowInOtherViewMessage, fromShortcut ? 1 : 0, std::intptr_t(&key));
}

// Rebuilds the columns in three steps: take the selected kinds, remove what the user may not see,
// then sort and expand them. The type kinds become one column per type. The columns hold raw
// pointers to the shift and leave types, so they have to be rebuilt before those objects go away.
// The scroll ranges are not touched; UpdateScrollBars has to follow.
void CStaffListWnd::BuildColumns()
{
    m_columns.clear();
    qmt_data::IData* data = m_services.plan.data;
    std::vector<int> kinds(m_selectedKinds.begin(), m_selectedKinds.end());
    qmt_data::IUserPermit* user = data != nullptr ? data->GetCurrentUser() : nullptr;
    // Without a user there is nobody whose rights could be checked, and GetCellText returns empty
    // texts. The single columns keep their headers; the type columns are dropped.
    if (user == nullptr) {
        std::erase_if(kinds, [](int kind) { return kind >= kStaffColumnShiftTypes; });
    } else if (user->GetStaffTableMinimized()) {
        kinds = {kStaffColumnName};
    } else {
        const bool readOnly = data->IsCurrentUserReadOnly();
        const int masterData = user->GetEmployeeMasterDataVisibilityRestriction();
        const int statistics = user->GetStatisticsRestriction();
        // Level 2 removes the columns for everyone it applies to, level 1 only for a user who may
        // write nothing at all. A level 1 user with some write access keeps the columns, and
        // GetCellText decides cell by cell through MasterDataAllowed. Name, id and personnel
        // number (0 to 2) are not restricted.
        if (masterData == 2 || (masterData == 1 && readOnly))
            std::erase_if(kinds, [](int kind) { return kind >= 3 && kind <= 18; });
        if (statistics == 2 || (statistics == 1 && readOnly))
            std::erase_if(kinds, [](int kind) { return kind >= 19; });
        // For a user with partial write access the column stays, and GetCellText leaves out the
        // cells of employees that user may not write.
        if (readOnly && user->GetReadOnlyAbsencesDisplay() != 0)
            std::erase(kinds, kStaffColumnLeaveTypes);
    }
    if (!m_order.empty()) {
        // A kind without a stored position uses its own number. With only "19:1" stored, kind 19
        // shares position 1 with kind 1; the stable sort keeps the ascending order of the set, so
        // the result is 0, 1, 19, 2 and so on.
        auto order = [this](int kind) {
            const auto it = m_order.find(kind);
            return it != m_order.end() ? it->second : kind;
        };
        std::stable_sort(kinds.begin(), kinds.end(), [&](int a, int b) { return order(a) < order(b); });
    }
    // A type kind whose list is not available matches no branch and gives no column.
    for (int kind : kinds) {
        if (kind == kStaffColumnShiftTypes && data != nullptr && data->GetShiftTypes() != nullptr) {
            AddTypeColumns(kind, *data->GetShiftTypes(), "CustomShiftTypeFilter");
        } else if (kind == kStaffColumnLeaveTypes && data != nullptr && data->GetLeaveTypes() != nullptr) {
            AddTypeColumns(kind, *data->GetLeaveTypes(), "CustomLeaveTypeFilter");
        } else if (kind < kStaffColumnShiftTypes) {
            m_columns.push_back({kind, nullptr, nullptr, StaffColumnCaption(kind)});
        }
    }
}

// Adds one column for each visible type, sorted by name. The same code serves shift types and
// leave types; the element type is taken from what GetAt returns.
template <class Types> void CStaffListWnd::AddTypeColumns(int kind, Types& types, const char* filterKey)
{
    qmt_settings::ISettings* s = m_services.plan.settings;
    // The user's own choice of types, when asked for and made.
    std::set<int> chosen;
    // The choice counts only if it was stored at all, so a user who never made one sees all types.
    // Once it exists, just the listed ids pass.
    const bool filtered = m_filterUserTypes && s != nullptr && s->Exists(filterKey, true);
    if (filtered)
        for (const std::u16string& id : qmt_toolkit::SplitStoredList(ReadString(s, filterKey, u"")))
            chosen.insert(QString::fromStdU16String(id).trimmed().toInt());
    using Type = std::remove_pointer_t<decltype(types.GetAt(0))>;
    std::vector<Type*> list;
    for (std::int32_t i = 0; i < types.GetCount(); ++i)
        if (Type* type = types.GetAt(i);
            type != nullptr && !type->IsHidden() && (!filtered || chosen.count(type->GetID()) != 0))
            list.push_back(type);
    const std::u16string locale = qmt_toolkit::GetConfiguredLocaleNameW();
    std::stable_sort(list.begin(), list.end(), [&](Type* a, Type* b) {
        // Names are compared by the configured locale without regard to case. Types with equal
        // names keep their order from the schedule's list.
        return qmt_collation::CompareIgnoreCase(locale.c_str(), Text(a->GetName()), Text(b->GetName())) < 0;
    });
    for (Type* type : list) {
        // The template receives the name as its first and the id as its second value, so a header
        // format can show both.
        StaffListColumn column{kind, nullptr, nullptr,
                               qmt_toolkit::ExpandMessageTemplateOr(m_headerFormat, u"%1",
                                                                    {Text(type->GetName()), type->GetID()})};
        // Decided at compile time, since the assignment to the other pointer would not compile.
        // The other pointer stays null, and later code tests the pointer that fits the kind before
        // using it.
        if constexpr (std::is_same_v<Type, qmt_data::IShiftType>)
            column.shiftType = type;
        else
            column.leaveType = type;
        m_columns.push_back(std::move(column));
    }
}

// Derives fonts and pixel sizes from the settings, so it has to run after LoadSettings and before
// UpdateScrollBars or painting. Heights are percentages of a text line, cut to whole pixels: a
// line of 16 pixels with a ratio of 138 gives a row height of 22, and an indent ratio of 35 gives
// 5.
void CStaffListWnd::CreateFonts()
{
    m_headerFont = QFont(m_headerFontName);
    // Qt accepts only point sizes above 0, so a ratio of 0 or less still yields 1 point.
    m_headerFont.setPointSizeF(std::max(1.0, m_fontSize * m_headerFontSizeRatio / 100.0));
    m_headerFont.setBold(m_headerBold);
    m_headerFont.setItalic(m_headerItalic);
    m_rowFont = QFont(m_fontName);
    m_rowFont.setPointSizeF(std::max(1.0, m_fontSize * m_rowFontSizeRatio / 100.0));
    m_rowFont.setItalic(m_rowItalic);
    // Copied after size and italic are set, so that the two row fonts differ in weight alone.
    m_boldRowFont = m_rowFont;
    m_boldRowFont.setBold(true);
    const int headerLine = QFontMetrics(m_headerFont).height() + QFontMetrics(m_headerFont).leading();
    // Measured with the bold font for all rows. One common height is what lets rows be found by a
    // plain division.
    const int rowLine = QFontMetrics(m_boldRowFont).height() + QFontMetrics(m_boldRowFont).leading();
    m_headerHeight = headerLine * m_headerHeightRatio / 100;
    m_headerIndent = headerLine * m_indentRatio / 100;
    m_rowHeight = rowLine * m_rowHeightRatio / 100;
    m_indent = rowLine * m_indentRatio / 100;
}

// Decides which bars are needed, sets their ranges and brings both offsets back into range. It has
// to run after each change of the columns, their widths, the number of rows, the fonts or the
// window's size.
void CStaffListWnd::UpdateScrollBars()
{
    // Measured as if neither bar were shown.
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    int fixedWidth = 0, totalWidth = 0;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const int w = GetColumnWidth(m_columns[i]);
        totalWidth += w;
        if (int(i) < m_fixedColumns)
            fixedWidth += w;
    }
    const int rowsHeight = RowCount() * m_rowHeight;
    int availableWidth = width();
    int availableHeight = height();
    // Each bar takes room from the other, so the vertical need is tested twice. With a height of
    // 300, a header of 20 and 270 pixels of rows, no bar is needed at first (280 are free); if the
    // columns then call for a horizontal bar of 16, only 264 remain and the vertical bar appears
    // after all.
    const bool vertical = availableHeight - m_headerHeight < rowsHeight;
    if (vertical)
        availableWidth -= barWidth;
    const bool horizontal = availableWidth - fixedWidth < totalWidth - fixedWidth;
    if (horizontal)
        availableHeight -= barWidth;
    availableHeight -= m_headerHeight;
    const bool verticalShown = availableHeight < rowsHeight;
    {
        // A new range can change the bar's value. The blocker keeps that from calling ScrollTo
        // while the sizes are only half updated.
        const QSignalBlocker quiet(m_verticalBar);
        m_verticalBar->setRange(0,
                                verticalShown ? std::max(0, rowsHeight - std::max(0, availableHeight)) : 0);
        m_verticalBar->setPageStep(std::max(1, availableHeight));
        m_verticalBar->setSingleStep(std::max(1, m_rowHeight));
        m_verticalBar->setGeometry(width() - barWidth, 0, barWidth, height() - (horizontal ? barWidth : 0));
        m_verticalBar->setVisible(verticalShown);
    }
    {
        const QSignalBlocker quiet(m_horizontalBar);
        const int page = std::max(0, availableWidth - fixedWidth);
        m_horizontalBar->setRange(0, horizontal ? std::max(0, totalWidth - fixedWidth - page) : 0);
        m_horizontalBar->setPageStep(std::max(1, page));
        m_horizontalBar->setGeometry(0, height() - barWidth, width() - (verticalShown ? barWidth : 0),
                                     barWidth);
        m_horizontalBar->setVisible(horizontal);
    }
    // Comes after both bars have been shown or hidden, because GetHorizontalMaximum and ScrollTo
    // work with ClientWidth and ClientHeight, which depend on that state.
    m_scrollX = std::clamp(m_scrollX, 0, GetHorizontalMaximum());
    ScrollTo(m_scrollY);
    update();
}

// The width left of the vertical bar. isHidden is asked rather than isVisible, because a child of
// a window not yet shown counts as not visible even when it is going to be shown.
int CStaffListWnd::ClientWidth() const
{
    return width() - (m_verticalBar->isHidden() ? 0 : m_verticalBar->width());
}

int CStaffListWnd::ClientHeight() const
{
    return height() - (m_horizontalBar->isHidden() ? 0 : m_horizontalBar->height());
}

// The largest horizontal offset. Fixed columns do not scroll and are taken off both the content
// and the page: 200 fixed of 900 in total in a client width of 600 leave 700 to scroll in a page
// of 400, so the maximum is 300.
int CStaffListWnd::GetHorizontalMaximum() const
{
    if (m_horizontalBar->isHidden())
        return 0;
    int fixedWidth = 0, totalWidth = 0;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const int w = GetColumnWidth(m_columns[i]);
        totalWidth += w;
        if (int(i) < m_fixedColumns)
            fixedWidth += w;
    }
    // The last position at which the page still ends with the last column.
    return std::max(0, totalWidth - fixedWidth - std::max(0, ClientWidth() - fixedWidth));
}

// The number of scrollable columns hidden at the current offset. Columns are hidden whole: with
// widths of 100 an offset of 100 hides one and an offset of 150 already two. At 0 the loop does
// not start.
int CStaffListWnd::SkippedColumns() const
{
    int skipped = 0;
    int sum = 0;
    for (std::size_t i = std::size_t(m_fixedColumns); i < m_columns.size() && m_scrollX > 0; ++i) {
        sum += GetColumnWidth(m_columns[i]);
        ++skipped;
        if (sum >= m_scrollX)
            break;
    }
    return skipped;
}

// Pairs of column index and left edge, the fixed columns first and the scrollable ones directly
// after them from the first one not skipped. The last entry may reach beyond the window's right
// edge.
std::vector<std::pair<int, int>> CStaffListWnd::ShownColumns() const
{
    std::vector<std::pair<int, int>> shown;
    int x = 0;
    const int count = int(m_columns.size());
    const int fixed = std::min(m_fixedColumns, count);
    for (int i = 0; i < fixed; ++i) {
        shown.emplace_back(i, x);
        x += GetColumnWidth(m_columns[std::size_t(i)]);
    }
    // Starts behind the skipped columns, so the first scrollable column is drawn from its left
    // edge and never cut off there.
    for (int i = fixed + SkippedColumns(); i < count && x < width(); ++i) {
        shown.emplace_back(i, x);
        x += GetColumnWidth(m_columns[std::size_t(i)]);
    }
    return shown;
}

// Returns an index into m_columns, or -1. With border set it looks for a right edge near x: a
// column from 0 with a width of 100 ends at 99, and with a capture of 3 it is found from 96 to
// 102. Where two zones meet, the left column wins. Otherwise x has to lie within the column.
int CStaffListWnd::ColumnAt(int x, bool border) const
{
    for (const auto& [column, left] : ShownColumns()) {
        const int right = left + GetColumnWidth(m_columns[std::size_t(column)]) - 1;
        if (border ? (right - m_capture <= x && x <= right + m_capture) : (left <= x && x <= right))
            return column;
    }
    return -1;
}

// Moves the horizontal offset for one scroll code and tells whether it changed. Line steps end on
// a column border, page steps and the thumb may stop anywhere; SkippedColumns then turns the
// offset into whole columns.
bool CStaffListWnd::OnHScroll(int code, int trackPosition)
{
    const int maximum = GetHorizontalMaximum();
    const int p = m_scrollX;
    const int skipped = SkippedColumns();
    const int first = std::min(m_fixedColumns, int(m_columns.size()));
    // The summed width of the first n scrollable columns.
    auto widthOf = [&](int n) {
        int sum = 0;
        for (int i = first; i < first + n && i < int(m_columns.size()); ++i)
            sum += GetColumnWidth(m_columns[std::size_t(i)]);
        return sum;
    };
    int fixedWidth = widthOf(0);
    for (int i = 0; i < first; ++i)
        fixedWidth += GetColumnWidth(m_columns[std::size_t(i)]);
    const int page = std::max(0, ClientWidth() - fixedWidth);
    int next = p;
    switch (code) {
    case ScrollLineUp:
        // Shows one more column. With widths of 100 an offset of 150 hides two columns, and the
        // step goes to 100, which hides one.
        if (p > 0 && skipped > 0)
            next = widthOf(skipped - 1);
        break;
    case ScrollLineDown:
        // Hides one more column: from an offset of 100 with one hidden column the step goes to
        // 200. The clamp below stops it at the maximum.
        if (p < maximum && first + skipped < int(m_columns.size()))
            next = widthOf(skipped + 1);
        break;
    case ScrollPageUp:
        next = p - page;
        break;
    case ScrollPageDown:
        next = p + page;
        break;
    case ScrollTop:
        next = 0;
        break;
    case ScrollBottom:
        next = maximum;
        break;
    case ScrollThumbPosition:
    case ScrollThumbTrack:
        next = trackPosition;
        break;
    default:
        break;
    }
    next = std::clamp(next, 0, maximum);
    if (next == p)
        return false;
    m_scrollX = next;
    {
        // The offset is already set, so the bar only has to follow without reporting back.
        const QSignalBlocker quiet(m_horizontalBar);
        m_horizontalBar->setValue(m_scrollX);
    }
    // The fixed columns do not move, so the area to their right is all that needs repainting.
    update(QRect(fixedWidth, 0, std::max(0, width() - fixedWidth), height()));
    return true;
}

// Keeps a new width in the map that belongs to the column and writes that whole map to its
// setting. Single columns are keyed by kind in one common setting, type columns by type id in a
// setting of the open schedule. With widths of 250 for the name and 80 for the id the stored text
// is "0:250,1:80".
void CStaffListWnd::SetColumnWidth(const StaffListColumn& column, int width)
{
    qmt_settings::ISettings* s = m_services.plan.settings;
    std::map<int, int>* map = &m_kindWidths;
    int key = column.kind;
    const char* settingKey = "StaffListWndPredefinedColumnWidth";
    if (column.kind == kStaffColumnShiftTypes && column.shiftType != nullptr) {
        map = &m_shiftTypeWidths;
        key = column.shiftType->GetID();
        settingKey = s != nullptr ? s->GetScheduleKey("StaffListWndShiftTypeColumnWidth") : nullptr;
    } else if (column.kind == kStaffColumnLeaveTypes && column.leaveType != nullptr) {
        map = &m_leaveTypeWidths;
        key = column.leaveType->GetID();
        settingKey = s != nullptr ? s->GetScheduleKey("StaffListWndLeaveTypeColumnWidth") : nullptr;
    }
    (*map)[key] = width;
    // The per-schedule keys exist only while a schedule is open.
    if (s != nullptr && IsKey(settingKey))
        s->SetString(settingKey, FormatStaffListPairs(*map).c_str());
}

int CStaffListWnd::RowCount() const
{
    return int(m_selection.m_rows.size());
}

// Rounds up, so drawing starts with a whole row. With 10 rows of 20 pixels and a page of 90 the
// largest offset is 110: rounding up starts at row 6 and shows rows 6 to 9 in 80 pixels, whereas
// rounding down would start at row 5 and cut off the last row.
int CStaffListWnd::FirstShownRow() const
{
    return m_rowHeight > 0 ? (m_scrollY + m_rowHeight - 1) / m_rowHeight : 0;
}

// Counts only rows that fit completely below the header; a partly visible last row does not count
// as shown.
int CStaffListWnd::PageRows() const
{
    return m_rowHeight > 0 ? std::max(0, ClientHeight() - m_headerHeight) / m_rowHeight : 0;
}

int CStaffListWnd::MaxScroll() const
{
    return std::max(0, RowCount() * m_rowHeight - std::max(0, ClientHeight() - m_headerHeight));
}

// Brings the position into range and sets offset and bar together. The signals are blocked because
// the bar's own change handler calls this method.
void CStaffListWnd::ScrollTo(int position)
{
    m_scrollY = std::clamp(position, 0, MaxScroll());
    if (m_verticalBar != nullptr) {
        const QSignalBlocker quiet(m_verticalBar);
        m_verticalBar->setValue(m_scrollY);
    }
    update();
}

// Scrolls only as far as needed and tells whether it did; true means that a repaint has already
// been requested.
bool CStaffListWnd::EnsureRowVisible(int index)
{
    if (index < 0 || index >= RowCount())
        return false;
    const int first = FirstShownRow();
    const int last = first + PageRows() - 1;
    if (index < first)
        ScrollTo(index * m_rowHeight);
    else if (index > last)
        ScrollTo(m_scrollY + (index - last) * m_rowHeight);
    else
        return false;
    return true;
}

// The width used wherever a column is measured. A type column looks in the map of its own types,
// and a column without a stored width takes the default for its sort.
int CStaffListWnd::GetColumnWidth(const StaffListColumn& column) const
{
    int width = 0;
    auto stored = [](const std::map<int, int>& map, int key, int fallback) {
        const auto it = map.find(key);
        return it != map.end() ? it->second : fallback;
    };
    if (column.kind == kStaffColumnShiftTypes && column.shiftType != nullptr)
        width = stored(m_shiftTypeWidths, column.shiftType->GetID(), m_defaultShiftTypeWidth);
    else if (column.kind == kStaffColumnLeaveTypes && column.leaveType != nullptr)
        width = stored(m_leaveTypeWidths, column.leaveType->GetID(), m_defaultLeaveTypeWidth);
    else
        width = stored(m_kindWidths, column.kind,
                       column.kind == kStaffColumnName ? m_defaultWidth : m_defaultPredefinedWidth);
    // The maximum is applied last and wins if a narrow window has pushed it below the minimum.
    // std::clamp is not allowed with such limits.
    return std::min(std::max(width, m_minWidth), m_maxWidth);
}

// Notes the current row by ids rather than by pointer or index, since both may change when the
// rows are rebuilt. A parent id of -1 means that the employee is not listed below a group. Without
// a valid current row the key is reset.
void CStaffListWnd::Remember()
{
    m_remembered = {};
    if (m_currentRow < 0 || m_currentRow >= RowCount())
        return;
    const qmt_toolkit::SelectionRow& row = *m_selection.m_rows[std::size_t(m_currentRow)];
    if (row.group != nullptr) {
        m_remembered = {true, row.group->GetID(), -1};
    } else if (row.employee != nullptr) {
        m_remembered = {false, row.employee->GetID(), row.rowGroup != nullptr ? row.rowGroup->GetID() : -1};
    }
}

// The way the current row is changed: it limits the index, notes the row's key, scrolls to it and
// then fires the selection event, so listeners find the state complete. With 10 rows an index of
// 12 selects row 9; an empty list gives -1. The event is fired even if the row stays the same, so
// callers that do not want that compare first.
int CStaffListWnd::SelectRow(int index)
{
    const int count = RowCount();
    m_currentRow = count == 0 ? -1 : std::clamp(index, 0, count - 1);
    Remember();
    // A scroll has already asked for the repaint; without one the changed highlight still needs
    // it.
    if (!EnsureRowVisible(m_currentRow))
        update();
    if (m_services.host.events != nullptr)
        m_services.host.events->Fire(qmt_app_api::AppEventStaffSelectionChanged, false);
    return m_currentRow;
}

// Finds a row by ids and selects it; false leaves the selection as it was.
bool CStaffListWnd::SelectRowByKey(const StaffRowKey& key)
{
    const auto& rows = m_selection.m_rows;
    auto find = [&](auto match) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (match(*rows[i])) {
                SelectRow(int(i));
                return true;
            }
        return false;
    };
    if (key.isGroup)
        return find([&](const qmt_toolkit::SelectionRow& row) {
            return row.group != nullptr && row.group->GetID() == key.id;
        });
    auto isEmployee = [&](const qmt_toolkit::SelectionRow& row) {
        return row.group == nullptr && row.employee != nullptr && row.employee->GetID() == key.id;
    };
    // An employee can be listed below several groups. The row below the remembered group is
    // preferred, and if there is none any row of the employee will do. The second search runs only
    // when the first has selected nothing.
    return find([&](const qmt_toolkit::SelectionRow& row) {
               return isEmployee(row) &&
                      (row.rowGroup != nullptr ? row.rowGroup->GetID() : -1) == key.parentId;
           }) ||
           find(isEmployee);
}

// Meant for the time after the rows were rebuilt, when m_currentRow may point to a different row
// or past the end. The remembered key is looked up, and if it is gone the first row is selected.
// An empty list sets -1 and thereby also resets the remembered key.
void CStaffListWnd::RestoreCurrentRow()
{
    if (RowCount() == 0) {
        SelectRow(-1);
        return;
    }
    if (m_remembered.id < 0 || !SelectRowByKey(m_remembered))
        SelectRow(0);
}

// Looks for the next row matching the text and selects it. A list without rows or without a
// current row finds nothing.
bool CStaffListWnd::FindRow(const QString& text, bool prefix, bool personnelNumber)
{
    const int count = RowCount();
    if (count == 0 || m_currentRow < 0)
        return false;
    const QString search = FoldForStaffFind(text);
    for (int step = 1; step <= count; ++step) {
        // Starts behind the current row, wraps around and tests the current row last: with 5 rows
        // and row 3 current the order is 4, 0, 1, 2, 3. Repeated calls thus walk through all
        // matches.
        const int index = (m_currentRow + step) % count;
        const qmt_toolkit::SelectionRow& row = *m_selection.m_rows[std::size_t(index)];
        bool match = StaffFindMatches(FoldForStaffFind(QString::fromStdU16String(row.text)), search, prefix);
        // The personnel number is a second chance for employee rows, tried when the displayed text
        // does not match.
        if (!match && personnelNumber && row.group == nullptr && row.employee != nullptr)
            match = StaffFindMatches(
                FoldForStaffFind(QString::fromStdU16String(Text(row.employee->GetPersonnelNumber()))), search,
                prefix);
        if (!match)
            continue;
        SelectRow(index);
        if (QWidget* main = m_services.host.mainWindow) {
            // The other pane's view moves to the same group or employee.
            qmt_plan::ScheduleRowKey key{row.group, row.employee, row.rowGroup};
            qmt_controls::SendWindowMessage(main, kShowInOtherViewMessage, 0, std::intptr_t(&key));
        }
        return true;
    }
    return false;
}

// The rule for one employee, used for the master data and the statistics restriction alike: 2
// refuses, 1 allows only employees to whom the user has access level 2, any other value allows.
// With restriction 1 and no data the answer is no.
bool CStaffListWnd::MasterDataAllowed(qmt_data::IEmployee* employee, int restriction) const
{
    qmt_data::IData* data = m_services.plan.data;
    if (restriction == 2)
        return false;
    return restriction != 1 || (data != nullptr && data->GetEmployeeAccessLevel(employee) == 2);
}

// Gathers the figures of one leave cell and leaves the wording to FormatStaffLeaveCell. The data,
// the user and both pointers have to be there; GetCellText checks them before it calls.
std::u16string CStaffListWnd::LeaveCellText(qmt_data::IEmployee* employee,
                                            qmt_data::ILeaveType* leaveType) const
{
    StaffLeaveFigures figures;
    figures.inDays = m_inDays;
    figures.takenInDays = employee->GetLeaveTakenInDays(leaveType, m_periodStart, m_periodEnd, m_planType);
    figures.takenInHours = employee->GetLeaveTakenInHours(leaveType, m_periodStart, m_periodEnd, m_planType);
    qmt_data::IUserPermit* user = m_services.plan.data->GetCurrentUser();
    // Entitlements are asked for by year, so they are compared with the leave taken only if the
    // evaluation period is exactly one calendar year. The employee's master data must be visible
    // too, although the cell itself falls under the statistics restriction.
    if (m_showEntitlement && IsStaffPeriodOneYear(m_periodStart, m_periodEnd) && leaveType->GetEntitled() &&
        MasterDataAllowed(employee, user->GetEmployeeMasterDataVisibilityRestriction())) {
        std::uint32_t month = 0, day = 0, year = 0;
        DayNumberToDate(m_periodStart, month, day, year);
        figures.withEntitlement = true;
        figures.entitlement = employee->GetLeaveEntitlement(leaveType, std::int32_t(year), nullptr, nullptr,
                                                            &figures.entitlementInDays);
        // The days of the year's entitlement in that year's hours.
        figures.averageDailyHours =
            qmt_toolkit::AverageDailyHoursOfYear(employee, std::int32_t(year)).value_or(0);
    }
    StaffLeaveFormat format;
    format.number = [this](double value) { return m_hours.Format(value); };
    format.hoursWithSuffix = m_hoursWithSuffix;
    format.hoursSuffix = m_hoursSuffix;
    format.withEntitlement = m_entitlementFormat;
    return FormatStaffLeaveCell(figures, format);
}

// Computes the text of one cell and sets align to 0 for left or 2 for right. An empty text means
// that paintEvent draws nothing but the background. The checks run from general to special: user,
// kind of row, unrestricted columns, restrictions, then the value.
std::u16string CStaffListWnd::GetCellText(const qmt_toolkit::SelectionRow& row, const StaffListColumn& column,
                                          int& align) const
{
    align = 0;
    qmt_data::IData* data = m_services.plan.data;
    qmt_data::IUserPermit* user = data != nullptr ? data->GetCurrentUser() : nullptr;
    if (user == nullptr)
        return {};
    const int kind = column.kind;
    if (kind == 1)
        align = 2;
    // A group row fills the name and id columns only. A row with neither group nor employee shows
    // just its text.
    if (row.group != nullptr || row.employee == nullptr) {
        if (kind == kStaffColumnName)
            return row.text;
        return kind == 1 && row.group != nullptr ? Decimal(row.group->GetID()) : std::u16string();
    }
    qmt_data::IEmployee* e = row.employee;
    if (kind >= 13)
        align = 2;
    if (kind == kStaffColumnName)
        return row.text;
    if (kind == 1)
        return Decimal(e->GetID());
    if (kind == 2)
        return Text(e->GetPersonnelNumber());
    // Kinds 0 to 2 have returned by now, so this covers 3 to 18 and the next check 19 and above.
    // BuildColumns removes columns for the user as a whole, while here each employee is judged
    // separately.
    if (kind <= 18 && !MasterDataAllowed(e, user->GetEmployeeMasterDataVisibilityRestriction()))
        return {};
    if (kind >= 19 && !MasterDataAllowed(e, user->GetStatisticsRestriction()))
        return {};
    const DayNumber today = GetToday();
    switch (kind) {
    case 3: {
        // Sized by the count first and then cut to the number actually delivered, so no unfilled
        // pointer reaches the sorting.
        std::vector<qmt_data::IGroup*> groups(e->GetGroupCount());
        groups.resize(e->GetGroups(groups.data()));
        qmt_plan::SortGroupsByHierarchy(groups);
        std::u16string text;
        for (qmt_data::IGroup* group : groups) {
            if (!text.empty())
                text += m_groupSeparator;
            const std::u16string shortName = Text(group->GetShortName());
            // A group without a short name appears with its full name even when short names are
            // asked for.
            text += m_groupShortNames && !shortName.empty() ? shortName : Text(group->GetName());
        }
        return text;
    }
    case 4:
        return Text(e->GetFunction());
    case 13:
    case 14:
    case 15:
    case 16: {
        // The model valid today counts, not the one of the evaluation period. Each of the four
        // columns is filled only for the model types it fits, otherwise it stays empty.
        qmt_data::IIndividualWorkingTimes* times = e->GetIndividualWorkingTimes();
        qmt_data::IWorkingTimeModel* model = times != nullptr ? times->GetWorkingTimeModelAt(today) : nullptr;
        if (model == nullptr)
            return {};
        const int type = model->GetBasicType();
        if (kind == 13 && (type == qmt_data::BasicTypeDaily || type == qmt_data::BasicTypeWeekly ||
                           type == qmt_data::BasicTypeMonthly || type == qmt_data::BasicTypeTotal))
            return m_hours.Format(model->GetDailyHours());
        if (kind == 14 && type == qmt_data::BasicTypeWeekly)
            return m_hours.Format(model->GetWeeklyHours());
        // A model by weekdays has no weekly figure of its own, so the seven days are added up:
        // five days of 8 hours and two of 0 give 40.
        if (kind == 14 && type == qmt_data::BasicTypeWeekdays) {
            double week = 0;
            for (std::int32_t weekday = 0; weekday < 7; ++weekday)
                week += model->GetDayHours(weekday);
            return m_hours.Format(week);
        }
        if (kind == 15 && type == qmt_data::BasicTypeMonthly)
            return m_hours.Format(model->GetMonthlyHours());
        if (kind == 16 && type == qmt_data::BasicTypeTotal)
            return m_hours.Format(model->GetTotalHours());
        return {};
    }
    case 17:
    case 18: {
        std::uint32_t start = 0, end = 0;
        qmt_data::IEmploymentPeriods* periods = e->GetEmploymentPeriods();
        // The employment interval that contains today supplies both dates. Without one both cells
        // are empty; a date that is not set within the interval shows a resource text instead.
        if (periods == nullptr || !periods->GetIntervalAt(&start, &end, today))
            return {};
        const DayNumber date = kind == 17 ? start : end;
        return date > EmptyDayNumber ? FormatDate(date, qmt_toolkit::GetUserDateFormat().c_str())
                                     : qmt_platform::ResString(950);
    }
    case 19:
    case 20:
    case 21:
    case 22:
    case 23: {
        double shiftHours = 0, absenceHours = 0;
        const double planned =
            e->GetPlannedHours(m_periodStart, m_periodEnd, m_planType, &shiftHours, &absenceHours);
        // Asked for only by the two columns that use it, since this runs for each cell painted.
        const double target = kind == 20 || kind == 21 ? e->GetTargetHours(m_periodStart, m_periodEnd) : 0;
        // The order has to follow the kinds 19 to 23. With 170 hours planned and a target of 160,
        // kind 21 picks the third entry and shows a difference of 10.
        const double values[] = {planned, target, planned - target, shiftHours, absenceHours};
        return m_hours.Format(values[kind - 19]);
    }
    case 32:
        return Decimal(e->GetCustomShiftCount(m_periodStart, m_periodEnd, m_planType));
    case kStaffColumnShiftTypes:
        return column.shiftType != nullptr
                   ? Decimal(e->GetShiftCountOfType(column.shiftType, m_periodStart, m_periodEnd, m_planType))
                   : std::u16string();
    case kStaffColumnLeaveTypes:
        if (column.leaveType == nullptr)
            return {};
        // Absences that the user sees read-only (anonymised or not at all)
        // are not counted for an employee the user may not write.
        if (data->GetEmployeeAccessLevel(e) != qmt_data::AccessReadWrite &&
            user->GetReadOnlyAbsencesDisplay() != 0)
            return {};
        return LeaveCellText(e, column.leaveType);
    default:
        // The column ranges map to indexes from 0: kinds 5 to 12 to the custom fields 0 to 7,
        // kinds 24 to 31 to the day indexes 0 to 7. Kind 9 is therefore custom field 4.
        if (kind >= 5 && kind <= 12)
            return Text(e->GetCustomFieldValue(std::uint32_t(kind - 5)));
        if (kind >= 24 && kind <= 31)
            return Decimal(e->GetShiftDayCount(kind - 24, m_periodStart, m_periodEnd, m_planType));
        return {};
    }
}

// Undoes the layout of paintEvent. With a header of 22, rows of 20 and row 2 shown first, y = 65
// lies 43 pixels below the header and gives row 4. The header and the space below the last row
// give -1.
int CStaffListWnd::RowAt(int y) const
{
    if (m_rowHeight <= 0 || y < m_headerHeight)
        return -1;
    const int index = FirstShownRow() + (y - m_headerHeight) / m_rowHeight;
    return index < RowCount() ? index : -1;
}

// Paints in layers from back to front: unused space, cells, row lines, header, then the line of a
// running resize. Later layers cover earlier ones, so the order matters.
void CStaffListWnd::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect clip = event->rect();
    painter.fillRect(clip, m_unusedSpace);
    // The x of each shown column: the fixed ones, then the scrollable ones.
    const std::vector<std::pair<int, int>> shown = ShownColumns(); // column index, left
    const int right =
        shown.empty() ? 0 : shown.back().second + GetColumnWidth(m_columns[std::size_t(shown.back().first)]);
    int bottom = m_headerHeight;
    // Skipped when only the header needs painting. The check of the row height also protects the
    // loop over the horizontal lines, which would never end with a step of 0.
    if (clip.bottom() >= m_headerHeight && m_rowHeight > 0) {
        const int first = FirstShownRow();
        const auto& rows = m_selection.m_rows;
        for (int index = first; index < RowCount(); ++index) {
            const int top = m_headerHeight + (index - first) * m_rowHeight;
            if (top > clip.bottom())
                break;
            const qmt_toolkit::SelectionRow& row = *rows[std::size_t(index)];
            const bool groupRow = row.group != nullptr;
            QColor background = groupRow ? m_groupBackground : m_employeeBackground;
            QColor foreground = groupRow ? m_groupText : m_employeeText;
            bool bold = groupRow ? m_groupBold : m_employeeBold;
            // With custom colours a row takes the name colours of its group
            // or employee; the current row shows them inside a frame of the
            // selection colour in its first cell.
            QColor ownBackground = background;
            QColor ownForeground = foreground;
            if (m_customColors && (row.group != nullptr || row.employee != nullptr)) {
                ownBackground =
                    QtColor(groupRow ? row.group->GetColorNameBk() : row.employee->GetColorNameBk());
                ownForeground =
                    QtColor(groupRow ? row.group->GetColorNameFg() : row.employee->GetColorNameFg());
                bold = groupRow ? row.group->GetBoldText() : row.employee->GetBoldText();
                background = ownBackground;
                foreground = ownForeground;
            }
            // Applied after the custom colours, so the current row is recognisable in any case.
            // Its own colours survive in ownBackground and ownForeground for the frame.
            if (index == m_currentRow) {
                background = m_selectedBackground;
                foreground = m_selectedText;
            }
            painter.setFont(bold ? m_boldRowFont : m_rowFont);
            for (const auto& [column, left] : shown) {
                const int w = GetColumnWidth(m_columns[std::size_t(column)]);
                if (left + w < clip.left())
                    continue;
                const QRect cell(left, top, w, m_rowHeight);
                painter.fillRect(cell, background);
                QColor textColour = foreground;
                if (column == shown.front().first && index == m_currentRow && m_customColors) {
                    const int frame = m_selectionFrameWidth;
                    // Leaves a border of the selection colour around the row's own colour. The
                    // bottom loses one pixel more because the row line is drawn there: a cell of
                    // 100 by 22 with a frame of 2 keeps an inner area of 96 by 17.
                    painter.fillRect(cell.adjusted(frame, frame, -frame, -1 - frame), ownBackground);
                    textColour = ownForeground;
                }
                int align = 0;
                const std::u16string text = GetCellText(row, m_columns[std::size_t(column)], align);
                if (text.empty())
                    continue;
                painter.setPen(textColour);
                painter.drawText(cell.adjusted(m_indent, 0, -m_indent, 0),
                                 Qt::AlignVCenter | (align == 2 ? Qt::AlignRight : Qt::AlignLeft),
                                 QString::fromStdU16String(text));
            }
            bottom = top + m_rowHeight;
        }
        // Lines follow after all cells, because filling a cell would paint over the line of its
        // neighbour. They sit on the last pixel of column and row, where ColumnAt looks for a
        // border.
        painter.setPen(BorderPen(m_rowVerticalBorder, m_rowVerticalBorderWidth));
        for (const auto& [column, left] : shown) {
            const int edge = left + GetColumnWidth(m_columns[std::size_t(column)]) - 1;
            painter.drawLine(edge, m_headerHeight, edge, bottom - 1);
        }
        painter.setPen(BorderPen(m_rowHorizontalBorder, m_rowHorizontalBorderWidth));
        for (int y = m_headerHeight + m_rowHeight - 1; y < bottom; y += m_rowHeight)
            painter.drawLine(0, y, right - 1, y);
    }
    if (clip.top() < m_headerHeight) {
        // Drawn over the rows, so that wide row lines stop at the header.
        painter.setFont(m_headerFont);
        const Qt::Alignment align =
            m_headerAlign == 1 ? Qt::AlignHCenter : m_headerAlign == 2 ? Qt::AlignRight : Qt::AlignLeft;
        for (const auto& [column, left] : shown) {
            const int w = GetColumnWidth(m_columns[std::size_t(column)]);
            const QRect cell(left, 0, w, m_headerHeight);
            painter.fillRect(cell, m_headerBackground);
            painter.setPen(m_headerText);
            painter.drawText(cell.adjusted(m_headerIndent, 0, -m_headerIndent, 0), Qt::AlignVCenter | align,
                             QString::fromStdU16String(m_columns[std::size_t(column)].header));
        }
        painter.setPen(BorderPen(m_headerHorizontalBorder, m_headerHorizontalBorderWidth));
        painter.drawLine(0, m_headerHeight - 1, right - 1, m_headerHeight - 1);
        painter.setPen(BorderPen(m_headerVerticalBorder, m_headerVerticalBorderWidth));
        for (const auto& [column, left] : shown) {
            const int edge = left + GetColumnWidth(m_columns[std::size_t(column)]) - 1;
            painter.drawLine(edge, 0, edge, m_headerHeight - 1);
        }
    }
    if (m_tracker.IsTracking()) {
        qmt_draw::CPainterDC dc(painter);
        m_tracker.DrawLine(dc);
    }
}

// Begins dragging a column's right border. A column that is not shown has no left edge to measure
// from, so nothing happens.
void CStaffListWnd::StartResize(int column, int x)
{
    const std::vector<std::pair<int, int>> shown = ShownColumns();
    const auto it =
        std::find_if(shown.begin(), shown.end(), [column](const auto& c) { return c.first == column; });
    if (it == shown.end())
        return;
    // Column and left edge are set before tracking starts, since the handler from the constructor
    // computes the new width from them.
    m_resizeColumn = column;
    m_resizeLeft = it->second;
    m_tracker.m_vertical = true;
    // The line cannot go left of the smallest width: a column starting at 200 with a minimum of 6
    // stops it at 206.
    m_tracker.m_minimum = m_resizeLeft + m_minWidth;
    m_tracker.m_maximum = -1;
    // If tracking does not start, the column is reset so that no resize appears to be under way.
    if (!m_tracker.Track(this, x, 0, ClientHeight(), QCursor(Qt::SizeHorCursor), 1))
        m_resizeColumn = -1;
}

void CStaffListWnd::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // During a drag the tracker has its own cursor, so it is left alone. The cursor changes just
    // where a press would start a resize.
    if (!m_tracker.IsTracking())
        setCursor(at.y() >= 0 && at.y() < m_headerHeight && ColumnAt(at.x(), true) >= 0 ? Qt::SizeHorCursor
                                                                                        : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

// A press on the header can only start a resize; below it, the left and the right button both
// select the row under the mouse. Points beside the columns or below the rows do nothing.
void CStaffListWnd::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (at.y() < m_headerHeight) {
        // Only a border of the header starts anything: the resizing.
        if (event->button() == Qt::LeftButton)
            if (const int column = ColumnAt(at.x(), true); column >= 0)
                StartResize(column, at.x());
        return;
    }
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return;
    const int index = RowAt(at.y());
    if (index < 0 || ColumnAt(at.x(), false) < 0)
        return;
    // A click on the current row brings it fully into view but does not fire the selection event
    // again.
    if (index == m_currentRow)
        EnsureRowVisible(index);
    else
        SelectRow(index);
}

// Leaves the dialog to the main window, which gets the group or employee as a pointer. The group
// is tested first; a row with neither opens nothing.
void CStaffListWnd::OpenRowDialog()
{
    if (m_currentRow < 0 || m_currentRow >= RowCount() || m_services.host.mainWindow == nullptr)
        return;
    const qmt_toolkit::SelectionRow& row = *m_selection.m_rows[std::size_t(m_currentRow)];
    if (row.group != nullptr)
        qmt_controls::SendWindowMessage(m_services.host.mainWindow, kGroupDialogMessage,
                                        std::uintptr_t(row.group), 0);
    else if (row.employee != nullptr)
        qmt_controls::SendWindowMessage(m_services.host.mainWindow, kEmployeeDialogMessage,
                                        std::uintptr_t(row.employee), 0);
}

void CStaffListWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (at.y() >= 0 && at.y() < m_headerHeight) {
        // A shift-type or leave-type column's header opens that type's
        // dialog; the other headers open nothing.
        const int index = ColumnAt(at.x(), false);
        QWidget* main = m_services.host.mainWindow;
        if (index < 0 || main == nullptr)
            return;
        const StaffListColumn& column = m_columns[std::size_t(index)];
        if (column.kind == kStaffColumnShiftTypes && column.shiftType != nullptr)
            qmt_controls::SendWindowMessage(main, kShiftTypeDialogMessage, std::uintptr_t(column.shiftType), 0);
        else if (column.kind == kStaffColumnLeaveTypes && column.leaveType != nullptr)
            qmt_controls::SendWindowMessage(main, kLeaveTypeDialogMessage, std::uintptr_t(column.leaveType), 0);
        return;
    }
    if (RowAt(at.y()) >= 0 && ColumnAt(at.x(), false) >= 0)
        OpenRowDialog();
}

void CStaffListWnd::wheelEvent(QWheelEvent* event)
{
    // Qt reports 120 units for one notch of a common wheel, positive when turned away from the
    // user, which is why the offset is reduced. A delta of -240 with one row per notch and rows of
    // 20 moves the list down by 40 pixels.
    const int notches = event->angleDelta().y() / 120;
    // The setting -1 stands for a whole page per notch instead of a number of rows.
    if (m_rowsPerNotch == -1)
        ScrollTo(m_scrollY - notches * std::max(0, ClientHeight() - m_headerHeight));
    else
        ScrollTo(m_scrollY - m_rowsPerNotch * notches * m_rowHeight);
    event->accept();
}

// The horizontal keys scroll and leave the row alone; the vertical ones work out a target row that
// is selected at the end. Page steps move by at least one row even if the window is too low for a
// whole one.
void CStaffListWnd::keyPressEvent(QKeyEvent* event)
{
    const int last = RowCount() - 1;
    const int page = std::max(1, PageRows());
    int target = m_currentRow;
    switch (event->key()) {
    case Qt::Key_Left:
        OnHScroll(ScrollLineUp);
        return;
    case Qt::Key_Right:
        OnHScroll(ScrollLineDown);
        return;
    case Qt::Key_Up:
        target = m_currentRow < 0 ? 0 : std::max(0, m_currentRow - 1);
        break;
    case Qt::Key_Down:
        target = m_currentRow < 0 ? 0 : std::min(last, m_currentRow + 1);
        break;
    case Qt::Key_PageUp:
        target = std::max(0, m_currentRow - page);
        break;
    case Qt::Key_PageDown:
        target = std::min(last, m_currentRow + page);
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = last;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With a modifier held, Enter opens nothing here, but the key still counts as handled
        // because the base class is not called.
        if (event->modifiers() == Qt::NoModifier)
            OpenRowDialog();
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Selecting only on a real change avoids needless selection events at either end of the list.
    // In an empty list last is -1 and nothing is selected.
    if (target != m_currentRow && last >= 0)
        SelectRow(target);
}

void CStaffListWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateScrollBars();
}

// Takes the two commands sent as window messages and passes all other events on to QWidget, which
// calls the paint, mouse and key handlers above. Exceptions from those handlers therefore end here
// too: Qt does not support them passing through its event loop, so they are logged and the event
// counts as handled.
bool CStaffListWnd::event(QEvent* event)
{
    try {
        const bool message = DispatchWindowMessage(
            event, u"A command to the staff list",
            [this](unsigned id, std::uintptr_t wParam, std::intptr_t) -> std::optional<std::intptr_t> {
                // An empty result marks the message as not handled, so event() goes on to QWidget
                // with it.
                if (id != kCommandMessage)
                    return std::nullopt;
                if (wParam == kAbsencesCommand) {
                    OpenAbsencesForCurrentRow();
                    return 1;
                }
                if (wParam == kShowInOtherViewCommand) {
                    ShowCurrentRowInOtherView(true);
                    return 1;
                }
                return std::nullopt;
            });
        if (message)
            return true;
        return QWidget::event(event);
    } catch (const std::exception& e) {
        qmt_plan::LogDrawingFailure(u"The staff list", e);
        return true;
    }
}
