/*
 * Lets the user edit a working-time model through one dialog that holds a child page for each
 * basic type and shows the page of the chosen one. The pages start from the defaults in the
 * settings, and the page of an existing model's type is then loaded from the model. Controls and
 * page data meet in DoDataExchange, so a page has to run UpdateData(true) before its data is
 * applied. Saving goes from the dialog's own fields to the visible page and then to a scratch
 * model. The weekday table works apart from that, changing its page data as soon as a selection
 * ends. The list dialog at the end only supplies its setup and the in-use test.
 */
#include "WorkingTimeModelDlg.h"

#include <CheckBoxGroup.h>
#include <DialogHelpers.h>
#include <GridCtrl.h>
#include <InUse.h>
#include <NumericEdits.h>
#include <QAbstractButton>
#include <QComboBox>
#include <QVBoxLayout>
#include <QtText.h>
#include <ResourceImages.h>
#include <ResourceLibrary.h>
#include <UserFormats.h>
#include <qmt_data_working_times.h>
#include <qmt_settings.h>

namespace qmt_organisation {

namespace {

// Without settings the step is 0.25, the same quarter hour that serves as default for the stored
// value.
double HoursStep(qmt_settings::ISettings* settings)
{
    return settings != nullptr ? settings->GetSetting("HoursEditScrollValue", true)->GetDouble(0.25) : 0.25;
}

// Steps the decimal edit with its spin button by the hours step.
void SetUpHoursEdit(CDialog& page, int editId, int spinId, double step)
{
    if (auto* edit = page.Control<CDoubleEdit>(editId))
        edit->m_step = step;
    if (auto* spin = page.Control<CCustomSpinButtonCtrl>(spinId))
        spin->SetBuddy(page.GetDlgItem(editId));
}

} // namespace

// The page data holds defaults from construction on. CWorkingTimeModelDlg may replace it with a
// model's values, and does so before the page's controls are created.
CWorkingTimeModelDayPageDlg::CWorkingTimeModelDayPageDlg(int templateId, int basicType,
                                                         qmt_settings::ISettings* settings, QWidget* parent)
    : CDialog(templateId, parent), m_page(DefaultPage(basicType, ReadWorkingTimeDefaults(settings))),
      m_basicType(basicType), m_settings(settings)
{
}

// The first number is the edit, the second its spin button. A pair of zeros means that the page
// has daily hours only, so callers test the edit's id before using it.
std::pair<int, int> CWorkingTimeModelDayPageDlg::HoursControls() const
{
    switch (m_basicType) {
    case kWeeklyHoursFixed:
        return {1180, 1182};
    case kMonthlyHours:
        return {1047, 1048};
    case kTotalHours:
        return {1046, 1049};
    default:
        return {0, 0};
    }
}

bool CWorkingTimeModelDayPageDlg::OnInitDialog()
{
    const double step = HoursStep(m_settings);
    SetUpHoursEdit(*this, DailyHoursId, DailyHoursSpinId, step);
    const auto [hoursId, hoursSpinId] = HoursControls();
    if (hoursId != 0)
        SetUpHoursEdit(*this, hoursId, hoursSpinId, step);
    // The day group is filled here because DoDataExchange only reads it. Changing m_page.workdays
    // later and calling UpdateData(false) would therefore not update the check boxes.
    if (auto* group = Control<CCheckBoxGroup>(DaysId)) {
        std::uint8_t flags[8] = {};
        for (std::size_t day = 0; day < 8; ++day)
            flags[day] = m_page.workdays[day] ? 1 : 0;
        qmt_controls::ApplyDayOfWeekNames(*group, flags, HolidayStringId);
    }
    return CDialog::OnInitDialog();
}

void CWorkingTimeModelDayPageDlg::DoDataExchange(CDataExchange& dx)
{
    qmt_masterdata::DDX_DoubleEdit(dx, DailyHoursId, m_page.dailyHours);
    const int hoursId = HoursControls().first;
    if (hoursId != 0)
        qmt_masterdata::DDX_DoubleEdit(dx, hoursId, m_page.hours);
    // Day flags travel from the group to the page on saving only; the opposite direction is
    // handled once in OnInitDialog.
    if (dx.IsSaving()) {
        if (auto* group = Control<CCheckBoxGroup>(DaysId)) {
            std::uint8_t flags[8] = {};
            qmt_controls::GetWeekdayFlags(*group, flags, true);
            for (std::size_t day = 0; day < 8; ++day)
                m_page.workdays[day] = flags[day] != 0;
        }
    }
    // Other basic types leave subtractHolidays as it was loaded or defaulted.
    if (m_basicType == kWeeklyHoursFixed || m_basicType == kMonthlyHours)
        DDX_Check(dx, SubtractHolidaysId, m_page.subtractHolidays);
}

// Starts with the default hours for each weekday and puts the default weekday value in the edit,
// ready to be dragged across the table. The first day of the week is read once here, and header,
// texts and selection all rely on that one value.
CWorkingTimeModelWeeklyHoursVariableChildDlg::CWorkingTimeModelWeeklyHoursVariableChildDlg(
    qmt_settings::ISettings* settings, QWidget* parent)
    : CDialog(TemplateId, parent), m_settings(settings)
{
    const WorkingTimeDefaults defaults = ReadWorkingTimeDefaults(settings);
    m_page = DefaultPage(kWeeklyHoursVariable, defaults);
    m_value = defaults.variableWeekdayHours;
    m_firstDayOfWeek = qmt_toolkit::GetUserFirstDayOfWeek();
    OnCommand(GridId, qmt_controls::GN_SELECTIONDONE, [this] { OnGridSelectionDone(); });
    OnCommand(FormatButtonId, BN_CLICKED, [this] { OnFormatMenu(); });
}

// Asks the settings on each call instead of keeping a copy, so a format stored by
// SetDecimalDisplay takes effect at the next FillGrid. Without settings the answer is decimal.
bool CWorkingTimeModelWeeklyHoursVariableChildDlg::DecimalDisplay() const
{
    return m_settings == nullptr ||
           m_settings->GetSetting("WorkingTimeModelDlgVariableHoursDecimalFormat", true)->GetBool(true);
}

bool CWorkingTimeModelWeeklyHoursVariableChildDlg::OnInitDialog()
{
    const std::u16string separator = qmt_toolkit::GetUserDecimalSeparator();
    // The fallback keeps the separator non-empty, which front() below requires. The edit takes
    // just the first character, while the table texts use the whole string.
    m_separator = separator.empty() ? u"." : separator;
    if (auto* edit = Control<CDurationEdit>(ValueId)) {
        edit->m_step = HoursStep(m_settings);
        edit->m_decimalMode = DecimalDisplay();
        edit->m_decimalSeparator = m_separator.front();
        // Limits a single day to 0 to 24 hours. The limits, mode and separator are set before the
        // base OnInitDialog, so a value put into the edit during that call already meets them.
        edit->m_rangeActive = true;
        edit->m_minimum = 0;
        edit->m_maximum = 24;
    }
    if (auto* spin = Control<CCustomSpinButtonCtrl>(ValueSpinId))
        spin->SetBuddy(GetDlgItem(ValueId));
    m_precision =
        m_settings != nullptr
            ? m_settings->GetSetting("WorkingTimeModelDlgVariableHoursDecimalPrecision", true)->GetInt(2)
            : 2;
    const bool result = CDialog::OnInitDialog();
    qmt_platform::SetButtonIcon(Control<QAbstractButton>(FormatButtonId), FormatIconId);
    // The row has to exist before it is filled: FillGrid returns at once when the body is empty.
    BuildGrid();
    FillGrid();
    return result;
}

void CWorkingTimeModelWeeklyHoursVariableChildDlg::DoDataExchange(CDataExchange& dx)
{
    auto* edit = Control<CDurationEdit>(ValueId);
    if (edit == nullptr)
        return;
    // Text that does not validate fails the exchange and leaves m_value at its last good value,
    // which SetDecimalDisplay falls back on.
    if (!dx.IsSaving())
        edit->SetValue(m_value);
    else if (!edit->Validate())
        dx.Fail(ValueId);
    else
        m_value = edit->GetValue();
}

// Builds one header row and one body row of eight cells: the weekdays in the user's order, then
// the sum. Existing rows are cleared first, so a repeated call does not add a second row. The body
// cells stay without text until FillGrid runs.
void CWorkingTimeModelWeeklyHoursVariableChildDlg::BuildGrid()
{
    auto* grid = Control<CGridCtrl>(GridId);
    if (grid == nullptr)
        return;
    grid->m_headerRows.clear();
    grid->m_bodyRows.clear();
    grid->m_firstColumnFixed = false;
    grid->m_lastColumnFixed = true;
    grid->m_columnWeights.assign(8, 1.0);
    CGridRow header;
    CGridRow body;
    for (int column = 0; column < 8; ++column) {
        CGridCell cell;
        cell.alignment = 1;
        // The string id follows the weekday, not the column: weekday 2 takes string 1002 in
        // whichever column it lands.
        cell.text =
            column < kSumColumn
                ? qmt_platform::ResString(FirstWeekdayStringId + WeekdayOfColumn(column, m_firstDayOfWeek))
                : qmt_platform::ResString(SumStringId);
        header.push_back(cell);
        CGridCell value;
        value.alignment = 1;
        // The sum is derived from the days, so its cell cannot be selected to receive a value.
        value.selectable = column < kSumColumn;
        value.bold = column == kSumColumn;
        body.push_back(value);
    }
    grid->InsertRow(CGridCtrl::AreaHeader, 0, header);
    grid->InsertRow(CGridCtrl::AreaBody, 0, body);
    grid->RecalcLayout();
}

// Hours are stored by weekday but shown by column, so each lookup goes through WeekdayOfColumn, as
// in the header. The sum is formed from the stored hours and not from the formatted texts, so
// rounding in the cells does not enter it.
std::vector<std::u16string> CWorkingTimeModelWeeklyHoursVariableChildDlg::CellTexts() const
{
    const bool decimal = DecimalDisplay();
    std::vector<std::u16string> texts;
    for (int column = 0; column < kSumColumn; ++column)
        texts.push_back(HoursText(m_page.dayHours[std::size_t(WeekdayOfColumn(column, m_firstDayOfWeek))],
                                  decimal, m_precision, m_separator));
    texts.push_back(HoursText(WeekHours(m_page.dayHours), decimal, m_precision, m_separator));
    return texts;
}

void CWorkingTimeModelWeeklyHoursVariableChildDlg::FillGrid()
{
    auto* grid = Control<CGridCtrl>(GridId);
    if (grid == nullptr || grid->m_bodyRows.empty())
        return;
    const std::vector<std::u16string> texts = CellTexts();
    CGridRow& row = grid->m_bodyRows.front();
    // Stops at the shorter of row and texts, so neither is read past its end.
    for (std::size_t column = 0; column < row.size() && column < texts.size(); ++column)
        row[column].text = texts[column];
    grid->update();
}

// Takes the value from the edit first, then gives it to the selected days. If the edit does not
// validate, UpdateData fails and the hours stay unchanged. With 6 in the edit and columns 0 to 4
// selected, ApplyToColumns receives five columns and the value 6. The row of each cell is dropped
// because the table has a single body row.
void CWorkingTimeModelWeeklyHoursVariableChildDlg::OnGridSelectionDone()
{
    auto* grid = Control<CGridCtrl>(GridId);
    if (grid == nullptr || !UpdateData(true))
        return;
    std::vector<std::pair<int, int>> cells;
    grid->GetSelectedCells(cells);
    std::vector<int> columns;
    for (const auto& [row, column] : cells)
        columns.push_back(column);
    ApplyToColumns(m_page.dayHours, columns.data(), columns.size(), m_value, m_firstDayOfWeek);
    // Ends the selection by hand once it has been used; -1 is no valid row.
    grid->m_selecting = false;
    grid->m_selectionRow = -1;
    FillGrid();
}

void CWorkingTimeModelWeeklyHoursVariableChildDlg::SetDecimalDisplay(bool decimal)
{
    if (decimal == DecimalDisplay())
        return;
    // Stored before the table is refilled, since FillGrid learns the format by reading this
    // setting back.
    if (m_settings != nullptr)
        m_settings->SetBool("WorkingTimeModelDlgVariableHoursDecimalFormat", decimal);
    if (auto* edit = Control<CDurationEdit>(ValueId)) {
        // The value survives the switch even when the text does not parse.
        const double value = edit->Validate() ? edit->GetValue() : m_value;
        // The value was read above while the edit still had its old mode, because the text on
        // display is written in that format. Setting it again afterwards rewrites the text in the
        // new one.
        edit->m_decimalMode = decimal;
        edit->SetValue(value);
    }
    FillGrid();
}

void CWorkingTimeModelWeeklyHoursVariableChildDlg::OnFormatMenu()
{
    // Entry 0 hours and minutes, entry 1 decimal hours.
    const int chosen =
        qmt_masterdata::ChooseFromButtonMenu(*this, FormatButtonId,
                                             {qmt_platform::LoadResString(HoursAndMinutesCommandId),
                                              qmt_platform::LoadResString(DecimalCommandId)},
                                             DecimalDisplay() ? 1 : 0);
    // A negative result means no entry was chosen, and the format stays as it is.
    if (chosen >= 0)
        SetDecimalDisplay(chosen == 1);
}

const qmt_masterdata::ItemDialogTexts CWorkingTimeModelDlg::kTexts = {
    .titleNew = 7320,
    .titleEdit = 7321,
    .titleReadOnly = 7322,
    .createDescription = 7325,
    .updateDescription = 7326,
    .emptyName = 7330,
    .sameName = 7332,
    .emptyShortName = 0, // working-time models have no short name
    .conflictQuestion = 7333,
};

// Creates all pages up front with defaults, so that switching to another basic type shows usable
// values. Only the page matching an existing model's type is loaded from that model. Without a
// model the basic type comes from the defaults as well.
CWorkingTimeModelDlg::CWorkingTimeModelDlg(const qmt_masterdata::MasterDataServices& services,
                                           qmt_data::IWorkingTimeModel* model, bool copy, bool readOnly,
                                           QWidget* parent)
    : CMasterDataItemDlg(TemplateId, kTexts, parent), m_services(services),
      m_editor(services.data, model, copy, readOnly)
{
    const WorkingTimeDefaults defaults = ReadWorkingTimeDefaults(services.settings);
    m_basicType = defaults.basicType;
    m_dayPages[kDailyHours] = std::make_unique<CWorkingTimeModelDailyHoursChildDlg>(services.settings);
    m_dayPages[kWeeklyHoursFixed] =
        std::make_unique<CWorkingTimeModelWeeklyHoursFixedChildDlg>(services.settings);
    m_dayPages[kMonthlyHours] = std::make_unique<CWorkingTimeModelMonthlyHoursChildDlg>(services.settings);
    m_dayPages[kTotalHours] = std::make_unique<CWorkingTimeModelTotalHoursChildDlg>(services.settings);
    m_variablePage = std::make_unique<CWorkingTimeModelWeeklyHoursVariableChildDlg>(services.settings);
    if (model != nullptr) {
        m_name = m_editor.InitialName(qmt_platform::ResString(CopySuffixStringId), kMaxModelNameLength);
        const int type = model->GetBasicType();
        // A type the combo box does not offer shows no page; it is posted
        // back unchanged unless the user picks another one.
        m_basicType = type;
        m_hidden = model->IsHidden();
        if (CWorkingTimeModelDayPageDlg* page = DayPage(type))
            page->m_page = LoadPage(type, model, defaults);
        else if (type == kWeeklyHoursVariable)
            m_variablePage->m_page = LoadPage(type, model, defaults);
    }
    // The exchange has to come first: it moves the new combo selection into m_basicType, which
    // ShowPage then reads.
    OnCommand(BasicTypeId, CBN_SELCHANGE, [this] {
        UpdateData(true);
        ShowPage();
    });
}

CWorkingTimeModelDlg::~CWorkingTimeModelDlg() = default;

// Null for a type out of range, and also for one in range whose slot was never filled, such as the
// weekly variable type with its separate page. Callers have to test the result.
CWorkingTimeModelDayPageDlg* CWorkingTimeModelDlg::DayPage(int basicType) const
{
    if (basicType < 0 || basicType >= kBasicTypeCount)
        return nullptr;
    return m_dayPages[std::size_t(basicType)].get();
}

// Joins both kinds of page under their common base, so that creating, showing and validating need
// no case for the variable page.
CDialog* CWorkingTimeModelDlg::Page(int basicType) const
{
    if (basicType == kWeeklyHoursVariable)
        return m_variablePage.get();
    return DayPage(basicType);
}

bool CWorkingTimeModelDlg::OnInitDialog()
{
    // Entries are added in the order of the type numbers, because DoDataExchange uses the combo
    // index directly as the basic type. They are in place before the base OnInitDialog, so an
    // index set during that call finds its entry.
    if (auto* combo = Control<QComboBox>(BasicTypeId)) {
        for (int type = 0; type < kBasicTypeCount; ++type)
            combo->addItem(qmt_platform::LoadResString(FirstTypeStringId + type));
        combo->setEnabled(!m_editor.IsReadOnly());
    }
    CMasterDataItemDlg::OnInitDialog();
    InitItemDialog(m_editor.EditedId(), m_editor.IsReadOnly());
    if (QWidget* frame = GetDlgItem(PageFrameId)) {
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        // The frame's minimum from the template would win over what its
        // pages need (a widget's own minimum size hides its layout's), so
        // it grows to the largest page: the day names stay whole at any font.
        QSize needed = frame->minimumSize();
        for (int type = 0; type < kBasicTypeCount; ++type) {
            // A page that is null or cannot be created is left out of the layout and does not
            // affect the size.
            if (CDialog* page = Page(type); page != nullptr && page->CreateChild(frame)) {
                layout->addWidget(page);
                // Width and height grow separately: a frame minimum of 300 by 120 and a page of
                // 280 by 160 give 300 by 160.
                needed = needed.expandedTo(page->minimumSizeHint());
            }
        }
        frame->setMinimumSize(needed);
    }
    ShowPage();
    FocusControl(NameEditId);
    return true;
}

// Pages are hidden, not destroyed, so entries on one page are still there when the user switches
// away and back.
void CWorkingTimeModelDlg::ShowPage()
{
    for (int type = 0; type < kBasicTypeCount; ++type) {
        if (CDialog* page = Page(type))
            page->setVisible(type == m_basicType);
    }
}

void CWorkingTimeModelDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, NameEditId, m_name);
    DDV_MaxChars(dx, NameEditId, int(kMaxModelNameLength));
    // A local copy takes the index because the combo reports a negative one when nothing is
    // selected. On saving, such an index is ignored and m_basicType keeps its former value,
    // including a stored type that has no entry.
    int selected = m_basicType;
    DDX_CBIndex(dx, BasicTypeId, selected);
    if (!dx.IsSaving() || selected >= 0)
        m_basicType = selected;
    DDX_Check(dx, HiddenId, m_hidden);
}

// Checks run from the dialog to the page: its own fields, then the name, then the page of the
// chosen type. The first failure returns before anything is saved. Hidden pages are not validated,
// so a bad entry left on one of them does not block the save.
void CWorkingTimeModelDlg::OnOK()
{
    if (m_editor.IsReadOnly() || !UpdateData(true))
        return;
    if (ShowNameProblem(m_editor.CheckNames(m_name)))
        return;
    CDialog* page = Page(m_basicType);
    // A type without a page is accepted here; its name, type and hidden flag are still saved.
    if (page != nullptr && !page->UpdateData(true))
        return;
    SaveItem(m_editor, m_services.rest, [this](qmt_data::IWorkingTimeModel* scratch) {
        scratch->SetName(m_name.c_str());
        scratch->SetBasicType(m_basicType);
        scratch->SetHidden(m_hidden);
        // The variable page is not in m_dayPages, so it needs its own branch. Values on the pages
        // of other types are not written.
        if (m_basicType == kWeeklyHoursVariable)
            ApplyPage(m_basicType, m_variablePage->m_page, scratch);
        else if (CWorkingTimeModelDayPageDlg* dayPage = DayPage(m_basicType))
            ApplyPage(m_basicType, dayPage->m_page, scratch);
    });
}

// The in-use variant of the delete question goes with the IsWorkingTimeModelInUse test that the
// constructor passes on.
const qmt_masterdata::ListDialogSetup CWorkingTimeModelsDlg::kSetup = {
    .templateId = TemplateId,
    .titleId = 7319,
    .sizeKey = "WorkingTimeModelsDlgLastSize",
    .showHiddenKey = "WorkingTimeModelsDlgShowHidden",
    .confirmDeleteKey = "WorkingTimeModelsDlgConfirmDelete",
    .deleteQuestionId = 7300,
    .deleteQuestionHasInUseVariant = true,
    .deleteDescriptionId = 7312,
};

// Shares its show-hidden key with the list above, so both dialogs use one stored choice, while
// each has its own size key.
const qmt_masterdata::SortDialogSetup CWorkingTimeModelsDlg::kSortSetup = {
    .titleId = 7360,
    .labelId = 7361,
    .descriptionId = 7363,
    .sizeKey = "SortWorkingTimeModelsDlgLastSize",
    .showHiddenKey = "WorkingTimeModelsDlgShowHidden",
};

CWorkingTimeModelsDlg::CWorkingTimeModelsDlg(const qmt_masterdata::MasterDataServices& services,
                                             bool readOnly, QWidget* parent)
    : TKindListDlg(kSetup, kSortSetup, qmt_masterdata::IsWorkingTimeModelInUse, services, readOnly, parent)
{
}

} // namespace qmt_organisation
