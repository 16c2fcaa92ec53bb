/*
 * Edits one shift cycle as a painted grid, and lists the cycles with a button that opens the
 * assignments dialog. In the edit dialog m_elements, keyed by day position from 0, is the working
 * state: painting and trimming change it, FillCells draws from it, and OnOK compares it with
 * m_stored to find what to write. A new length or unit passes through DoDataExchange,
 * TrimElements, BuildGrid and FillCells in that order, because the cells must exist before they
 * are filled. Picker entries and m_pickerTypes run in parallel, with entry 0 for freeing days.
 */
#include "ShiftCycleDlg.h"

#include "ShiftCycleAssignmentsDlg.h"

#include <ControlHelpers.h>
#include <DialogHelpers.h>
#include <EmployeeLists.h>
#include <GridCtrl.h>
#include <ImageTextComboBox.h>
#include <InUse.h>
#include <InsertTemplate.h>
#include <NumericEdits.h>
#include <QComboBox>
#include <QImage>
#include <QScreen>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <SortedLists.h>
#include <UserFormats.h>
#include <qmt_data_shift_cycles.h>
#include <qmt_data_shift_types.h>
#include <qmt_data_workplaces.h>

namespace qmt_organisation {

namespace {

constexpr int kDaysStringId = 7425;
constexpr int kWeeksStringId = 7426;
constexpr int kFreeStringId = 7428;
constexpr int kCornerStringId = 7430;
constexpr int kWeekHoursStringId = 7431;
constexpr int kAverageStringId = 7432;
// The weekday names have consecutive ids from here on: BuildGrid adds the day, 0 to 6, so the last
// one is 1006.
constexpr int kFirstWeekdayStringId = 1000;

// Cells can be selected unless the caller says otherwise; BuildGrid turns this off for headers,
// row numbers, hours and days past the end of the cycle.
CGridCell Cell(std::u16string text, int alignment, bool selectable = true)
{
    CGridCell cell;
    cell.text = std::move(text);
    cell.alignment = alignment;
    cell.selectable = selectable;
    return cell;
}

// Falls back both when there is no settings store and when the store returns null. The fallback
// itself must not be null, because a string is built from it.
std::u16string SettingText(qmt_settings::ISettings* settings, const char* key, const char16_t* fallback)
{
    const char16_t* text = settings != nullptr ? settings->GetSetting(key, true)->GetString(fallback) : fallback;
    return text != nullptr ? text : fallback;
}

} // namespace

const qmt_masterdata::ItemDialogTexts CShiftCycleDlg::kTexts = {
    .titleNew = 7420,
    .titleEdit = 7421,
    .titleReadOnly = 7422,
    .createDescription = 7423,
    .updateDescription = 7424,
    .emptyName = 7450,
    .sameName = 7452,
    .emptyShortName = 0, // cycles have no short name
    .conflictQuestion = 7453,
};

// Copies the cycle's values into the members, which the dialog works on from then on; the cycle
// itself is not changed here. Without a cycle the member defaults stand: one week, not hidden, no
// elements.
CShiftCycleDlg::CShiftCycleDlg(const qmt_masterdata::MasterDataServices& services, qmt_data::IShiftCycle* cycle,
                               bool copy, bool readOnly, QWidget* parent)
    : CMasterDataItemDlg(qmt_controls::TemplateWithControls(TemplateId), kTexts, parent, services.settings, "ShiftCycleDlgLastSize"),
      m_services(services), m_editor(services.data, cycle, copy, readOnly)
{
    // Has to come before the length is read below, as that is clamped to this limit. Without
    // settings the limit stays at kMaxCycleLength.
    if (services.settings != nullptr)
        m_maxLength = EffectiveMaxLength(services.settings->GetSetting("ShiftCycleDlgMaxLength", true)->GetInt(200));
    if (cycle != nullptr) {
        m_name = m_editor.InitialName(qmt_platform::ResString(CopySuffixStringId), kMaxNameLength);
        // A stored length outside the limit is shown clamped: under a limit of 100, a cycle of 120
        // opens as 100. OnInitDialog then trims the elements that no longer fit.
        m_length = std::clamp(cycle->GetLength(), 1, m_maxLength);
        // A unit other than weeks is treated as days, so m_unit holds one of the two known values.
        m_unit = cycle->GetUnit() == kUnitWeeks ? kUnitWeeks : kUnitDays;
        m_hidden = cycle->IsHidden();
        m_elements = ElementsOf(cycle);
        // The stored elements are what OnOK compares against. A copy leaves m_stored empty, so its
        // elements are all written as new ones instead of as changes to the source cycle.
        if (!copy) {
            qmt_data::IShiftCycleElements* elements = cycle->GetElements();
            for (std::uint32_t i = 0; elements != nullptr && elements->GetAt(i) != nullptr; ++i)
                m_stored.push_back(elements->GetAt(i));
        }
    }
    OnCommand(LengthId, EN_CHANGE, [this] { OnLengthOrUnitChanged(); });
    OnCommand(UnitId, CBN_SELCHANGE, [this] { OnLengthOrUnitChanged(); });
    OnCommand(GridId, qmt_controls::GN_SELECTIONDONE, [this] { OnGridSelectionDone(); });
}

// The cycle's length in days whatever its unit: 3 weeks give 21, 3 days give 3. Positions in
// m_elements run from 0 to one less than this.
int CShiftCycleDlg::Days() const
{
    return CycleDays(m_length, m_unit, m_maxLength);
}

bool CShiftCycleDlg::OnInitDialog()
{
    // The order of the entries matters, because DDX_CBIndex exchanges the entry's index as m_unit.
    // Entries and number range are set before the base class initialises, so that values put into
    // the controls later find them in place.
    if (auto* units = Control<QComboBox>(UnitId)) {
        units->addItem(qmt_platform::LoadResString(kDaysStringId));
        units->addItem(qmt_platform::LoadResString(kWeeksStringId));
    }
    if (auto* length = Control<CIntEdit>(LengthId))
        length->SetRange(1, m_maxLength);
    if (auto* spin = Control<CCustomSpinButtonCtrl>(LengthSpinId))
        spin->SetBuddy(GetDlgItem(LengthId));
    CMasterDataItemDlg::OnInitDialog();
    InitItemDialog(m_editor.EditedId(), m_editor.IsReadOnly());
    // Until this is set, BuildGrid and FillCells draw nothing, so a change notification that
    // arrives earlier does no harm to a missing grid.
    m_grid = Control<CGridCtrl>(GridId);
    FillPicker();
    // Stored elements beyond the length, or on a weekday their shift type does not allow, are
    // dropped before the first drawing, so the grid shows what OnOK would save.
    TrimElements(m_elements, Days(), m_unit == kUnitWeeks);
    BuildGrid();
    FillCells();
    return true;
}

// Serves UpdateData and is also called directly by OnLengthOrUnitChanged, so while the user types
// it must cope with half-finished input.
void CShiftCycleDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, NameEditId, m_name);
    DDV_MaxChars(dx, NameEditId, int(kMaxNameLength));
    if (auto* length = Control<CIntEdit>(LengthId)) {
        if (!dx.IsSaving())
            length->SetValue(m_length);
        else // an empty or unfinished text counts as 1
            m_length = std::clamp(length->text().isEmpty() ? 1 : length->GetValue(), 1, m_maxLength);
    }
    DDX_CBIndex(dx, UnitId, m_unit);
    // An index that is not the one for days becomes weeks, including the -1 of a combo box without
    // a selection.
    if (m_unit != kUnitDays)
        m_unit = kUnitWeeks;
    DDX_Check(dx, HiddenId, m_hidden);
}

namespace {

int IntSetting(qmt_settings::ISettings* settings, const char* key, int fallback)
{
    return settings != nullptr ? settings->GetSetting(key, true)->GetInt(fallback) : fallback;
}

// The images of the picker: one size for all, the free entry's image (bitmap
// 367 centred on the background colour), and what the shift types' short
// names are drawn with.
struct PickerImages
{
    // Null when the picker is a plain combo box; the functions below then skip all image work.
    CImageTextComboBox* combo = nullptr;
    int textHeight = 0;
    QSize size;
    // Index of the free entry's image in the combo box; -1 stands for no image.
    int free = -1;
    qmt_draw::LOGFONT font{};
    qmt_draw::COLORREF window = 0xFFFFFF;
    qmt_draw::COLORREF windowText = 0;
};

PickerImages StartPickerImages(QComboBox* picker, qmt_settings::ISettings* settings)
{
    PickerImages images;
    images.combo = qobject_cast<CImageTextComboBox*>(picker);
    if (images.combo == nullptr)
        return images; // a plain combo box shows the texts alone
    images.combo->ClearImages();
    images.textHeight = images.combo->GetTextHeight();
    const QString path = qmt_platform::ResourceEntryPath("bitmaps", 367, "png");
    const QImage bitmap = path.isEmpty() ? QImage() : QImage(path);
    // The ratios are percent of the text height, taken in 64 bits; an image
    // is never larger than the screen, so that a mistyped ratio neither
    // overflows nor asks for images of gigabytes.
    const QSize screen = picker->screen() != nullptr ? picker->screen()->availableGeometry().size() : QSize(4096, 4096);
    // The larger of the ratio's share and the bitmap's side wins, up to the screen's side. A text
    // height of 16 at 150 percent gives 24, but a bitmap 32 wide raises it to 32. A bitmap that
    // was not found has side 0 and leaves the ratio to decide, and the result is at least 1.
    const auto side = [&](const char* key, int defaultRatio, int bitmapSide, int screenSide) {
        const std::int64_t wanted = std::int64_t(images.textHeight) * IntSetting(settings, key, defaultRatio) / 100;
        return int(std::clamp<std::int64_t>(std::max<std::int64_t>(wanted, bitmapSide), 1, std::max(screenSide, 1)));
    };
    images.size = QSize(side("ImageTextComboBoxMinImageWidthRatio", 150, bitmap.width(), screen.width()),
                        side("ImageTextComboBoxMinImageHeightRatio", 100, bitmap.height(), screen.height()));
    QImage free;
    // A colour setting: "#RRGGBB", "r, g, b" or a number, as the store reads colours.
    const qmt_draw::COLORREF background =
        settings != nullptr ? settings->GetSetting("ImageTextComboBoxScaledImageBkColor", true)->GetColor(0xFFFFFF)
                            : 0xFFFFFF;
    qmt_controls::CreateColorBitmap(free, images.size.width(), images.size.height(), background);
    images.free = images.combo->AddImage(free);
    images.font = qmt_controls::ToLogFont(images.combo->font());
    images.window = qmt_controls::GetSysColour(*images.combo, qmt_controls::SysColour::Window);
    images.windowText = qmt_controls::GetSysColour(*images.combo, qmt_controls::SysColour::WindowText);
    return images;
}

// The shift type's short name in the window text colour on the window
// colour, clipped to the image; -1 without images.
int ShortNameImage(const PickerImages& images, qmt_data::IShiftType* shiftType)
{
    if (images.combo == nullptr || shiftType == nullptr)
        return -1;
    const char16_t* shortName = shiftType->GetShortName();
    return images.combo->AddImage(qmt_controls::CreateTypeBarImage(
        0, {images.window, images.windowText, images.window}, shortName != nullptr ? shortName : u"",
        images.font, 0, 0, images.size));
}

// Adds the text and attaches the image to the new entry's record. A plain combo box gets the text
// alone, so the number of entries is the same in both cases and m_pickerTypes still matches.
void AddPickerEntry(QComboBox* picker, const QString& text, int image)
{
    auto* combo = qobject_cast<CImageTextComboBox*>(picker);
    if (combo == nullptr) {
        picker->addItem(text);
        return;
    }
    const int index = combo->AddItem(text);
    if (qmt_controls::ImageTextComboItem* record = combo->GetRecord(index))
        record->image = image;
}

// The indents from their ratios, and as many entries shown when dropped as
// "ShiftCycleDlgShiftTypeComboHeight" asks (one more for the free entry).
void FinishPickerImages(QComboBox* picker, const PickerImages& images, qmt_settings::ISettings* settings)
{
    if (images.combo != nullptr) {
        // Whole-number percentages of the text height: 16 at 25 percent gives an indent of 4, and
        // 16 at 30 percent gives a vertical margin of 4, since 4.8 is cut off. With images 24
        // high, each item is then 24 + 2 * 4 = 32 high.
        const int indent =
            images.textHeight * IntSetting(settings, "ImageTextComboBoxLeftIndentRatio", 25) / 100;
        images.combo->m_leftMargin = indent;
        images.combo->m_imageGap = indent;
        images.combo->m_verticalMargin =
            images.textHeight * IntSetting(settings, "ImageTextComboBoxVerticalIndentRatio", 30) / 100;
        images.combo->SetItemHeight(images.size.height() + 2 * images.combo->m_verticalMargin);
    }
    // A setting of -1 or less leaves no positive count, and the combo box then keeps the number it
    // already has.
    const int shown = IntSetting(settings, "ShiftCycleDlgShiftTypeComboHeight", 30) + 1;
    if (shown > 0)
        picker->setMaxVisibleItems(shown);
}

} // namespace

// Refills the picker from the start: the free entry first, then the shift types in sorted order,
// reduced to the user's own selection when that filter is on.
void CShiftCycleDlg::FillPicker()
{
    auto* picker = Control<QComboBox>(PickerId);
    if (picker == nullptr)
        return;
    picker->clear();
    // The null pairs with the free entry. From here on each added entry needs its push into
    // m_pickerTypes, or OnGridSelectionDone would paint the wrong type.
    m_pickerTypes = {nullptr};
    PickerImages images = StartPickerImages(picker, m_services.settings);
    AddPickerEntry(picker, qmt_platform::LoadResString(kFreeStringId), images.free);
    std::vector<std::int32_t> filter;
    qmt_settings::ISettings* settings = m_services.settings;
    // The filter applies when it is switched on and a list is stored. If the stored list holds no
    // usable id, no shift type passes and the free entry stands alone.
    const bool filtered = settings != nullptr &&
                          settings->GetSetting("ShiftCycleDlgFilterUserSelectedTypes", true)->GetBool(false) &&
                          settings->Exists("CustomShiftTypeFilter", true);
    if (filtered) {
        const QStringList ids =
            qmt_platform::ToQString(SettingText(settings, "CustomShiftTypeFilter", u"")).split(u',');
        // Ids may have blanks around them, and parts that are not numbers are ignored: "3, x,7"
        // lets 3 and 7 through.
        for (const QString& id : ids) {
            bool ok = false;
            const int value = id.trimmed().toInt(&ok);
            if (ok)
                filter.push_back(value);
        }
    }
    const std::u16string locale = qmt_masterdata::ListLocale(settings);
    for (const qmt_masterdata::ListEntry& entry : qmt_masterdata::SortedList<qmt_data::IShiftType>(
             m_services.data != nullptr ? m_services.data->GetShiftTypes() : nullptr,
             qmt_masterdata::ListDisplayTemplate(settings), true, locale.empty() ? nullptr : locale.c_str())) {
        if (filtered && std::find(filter.begin(), filter.end(), entry.id) == filter.end())
            continue;
        auto* shiftType = static_cast<qmt_data::IShiftType*>(entry.item);
        AddPickerEntry(picker, qmt_platform::ToQString(entry.text), ShortNameImage(images, shiftType));
        m_pickerTypes.push_back(shiftType);
    }
    // Margins and item height depend on the image size fixed at the start, so this works on the
    // same PickerImages value.
    FinishPickerImages(picker, images, m_services.settings);
    picker->setCurrentIndex(0);
}

// Creates the rows and empty cells for the current length and unit; FillCells has to follow to put
// in the texts and hours.
void CShiftCycleDlg::BuildGrid()
{
    // Remembers what the grid is built for, even when there is no grid, so that
    // OnLengthOrUnitChanged can tell a real change from a repeated notification.
    m_shownLength = m_length;
    m_shownUnit = m_unit;
    if (m_grid == nullptr)
        return;
    const bool weekly = m_unit == kUnitWeeks;
    const CycleGrid grid = GridOf(Days(), weekly);
    m_grid->m_headerRows.clear();
    m_grid->m_bodyRows.clear();
    m_grid->m_footerRows.clear();
    // One weight for the row number and seven for the days; weekly cycles get a ninth column for
    // the hours.
    m_grid->m_columnWeights = {1.5, 1, 1, 1, 1, 1, 1, 1};
    if (weekly)
        m_grid->m_columnWeights.push_back(1.5);
    CGridRow header{Cell(qmt_platform::ResString(kCornerStringId), 1, false)};
    // A weekly cycle starts on a fixed weekday and shows the day names. A cycle in days can start
    // on any weekday, so its columns are just numbered 1 to 7.
    for (int day = 0; day < 7; ++day)
        header.push_back(Cell(weekly ? qmt_platform::ResString(kFirstWeekdayStringId + day)
                                     : std::u16string(1, char16_t(u'1' + day)),
                              1, false));
    if (weekly)
        header.push_back(Cell(qmt_platform::ResString(kWeekHoursStringId), 1, false));
    m_grid->InsertRow(CGridCtrl::AreaHeader, 0, header);
    for (int row = 0; row < grid.rows; ++row) {
        CGridRow body{Cell(qmt_platform::FromQString(QString::number(row + 1)), 1, false)};
        // Days past the end of the cycle keep a cell that cannot be selected. For 10 days the
        // second row has daysInLastRow 3, so its first three cells can be painted and the other
        // four cannot.
        for (int day = 0; day < 7; ++day)
            body.push_back(Cell(u"", 1, row + 1 < grid.rows || day < grid.daysInLastRow));
        if (weekly)
            body.push_back(Cell(u"", 2, false));
        m_grid->InsertRow(CGridCtrl::AreaBody, unsigned(row), body);
    }
    if (weekly) {
        CGridCell label = Cell(qmt_platform::ResString(kAverageStringId), 2, false);
        // Covers the row number and the seven days, which puts the average in the hours column,
        // where FillCells reaches it as the last cell of the row.
        label.span = 8;
        m_grid->InsertRow(CGridCtrl::AreaFooter, 0, {label, Cell(u"", 2, false)});
    }
    m_grid->RecalcLayout();
}

// Redraws all texts from m_elements. It relies on BuildGrid having run for the current unit,
// because for weekly cycles it writes the hours into the last cell of each row.
void CShiftCycleDlg::FillCells()
{
    if (m_grid == nullptr)
        return;
    const std::u16string withWorkplace = SettingText(m_services.settings, "FormatScheduleItemShiftTypeWorkplace", u"%1/%2");
    const std::u16string withoutWorkplace = SettingText(m_services.settings, "FormatScheduleItemShiftType", u"%s");
    // Freed days have no entry in m_elements, so old texts have to be cleared first. Columns 1 to
    // 7 are the days; the row number in column 0 stays.
    for (CGridRow& row : m_grid->m_bodyRows) {
        for (std::size_t column = 1; column <= 7 && column < row.size(); ++column)
            row[column].text.clear();
    }
    for (const auto& [position, element] : m_elements) {
        // Position 9 is row 1, column 3: 9 / 7 = 1 and 9 % 7 + 1 = 3, the added 1 stepping over
        // the row number.
        const std::size_t row = std::size_t(position / 7);
        const std::size_t column = std::size_t(position % 7) + 1;
        if (row >= m_grid->m_bodyRows.size() || element.shiftType == nullptr)
            continue;
        const std::u16string shiftName = element.shiftType->GetShortName() != nullptr ? element.shiftType->GetShortName() : u"";
        std::u16string text;
        if (element.workplace != nullptr) {
            const std::u16string placeName = element.workplace->GetShortName() != nullptr ? element.workplace->GetShortName() : u"";
            text = qmt_toolkit::ExpandMessageTemplateOr(withWorkplace, u"%1/%2", {shiftName, placeName});
        } else {
            text = qmt_toolkit::ExpandPrintfTemplateOr(withoutWorkplace, u"%s", {shiftName});
        }
        m_grid->m_bodyRows[row][column].text = text;
    }
    if (m_unit == kUnitWeeks) {
        const int precision = m_services.settings != nullptr
                                  ? m_services.settings->GetSetting("ShiftCycleDlgFormatWeekHoursPrecision", true)->GetInt(2)
                                  : 2;
        const qmt_toolkit::CNumberFormatter format(qmt_toolkit::GetUserDecimalSeparator(), precision, false);
        // Asks for as many weeks as there are body rows, so each result has a row to go into.
        const std::vector<double> hours = WeekHours(m_elements, int(m_grid->m_bodyRows.size()));
        for (std::size_t week = 0; week < hours.size(); ++week)
            m_grid->m_bodyRows[week].back().text = format.Format(hours[week]);
        if (!m_grid->m_footerRows.empty())
            m_grid->m_footerRows[0].back().text = format.Format(AverageHours(hours));
    }
    m_grid->update();
}

// Runs on each change of the length text or the unit, and rebuilds the grid when the resulting
// numbers differ from what it shows.
void CShiftCycleDlg::OnLengthOrUnitChanged()
{
    CDataExchange dx(*this, true);
    DoDataExchange(dx);
    if (m_length == m_shownLength && m_unit == m_shownUnit)
        return;
    // What is trimmed here leaves the working state for good: going from 3 weeks to 1 and back to
    // 3 shows two empty weeks.
    TrimElements(m_elements, Days(), m_unit == kUnitWeeks);
    BuildGrid();
    FillCells();
}

void CShiftCycleDlg::OnGridSelectionDone()
{
    if (m_grid == nullptr || m_editor.IsReadOnly())
        return;
    auto* picker = Control<QComboBox>(PickerId);
    // Entry 0, no selection and an index out of range all give a null type, which makes PaintCells
    // free the selected days.
    const int entry = picker != nullptr ? picker->currentIndex() : 0;
    qmt_data::IShiftType* picked =
        entry > 0 && entry < int(m_pickerTypes.size()) ? m_pickerTypes[std::size_t(entry)] : nullptr;
    std::vector<std::pair<int, int>> cells;
    m_grid->GetSelectedCells(cells);
    PaintCells(m_elements, cells, picked, m_unit == kUnitWeeks, Days());
    m_grid->m_selecting = false;
    // Painting changes m_elements alone; this brings the cells, the weekly hours and the average
    // up to date.
    FillCells();
}

// Checks come first: a read-only dialog, a failed exchange or a name problem returns before
// anything is created, and the dialog stays open.
void CShiftCycleDlg::OnOK()
{
    if (m_editor.IsReadOnly() || !UpdateData(true))
        return;
    if (ShowNameProblem(m_editor.CheckNames(m_name)))
        return;
    // The exchange above may just have read a new length or unit, so the elements are fitted once
    // more before they are compared with the stored ones.
    TrimElements(m_elements, Days(), m_unit == kUnitWeeks);
    // The new values go into this scratch item, not into the cycle being shown. It can be null,
    // which is why the elements callback below checks it again.
    qmt_data::IShiftCycle* scratch = m_editor.CreateScratch();
    if (scratch != nullptr) {
        scratch->SetName(m_name.c_str());
        scratch->SetLength(m_length);
        scratch->SetUnit(m_unit);
        scratch->SetHidden(m_hidden);
    }
    int result;
    {
        qmt_platform::CWaitCursor wait;
        result = m_editor.Save(m_services.rest, scratch, qmt_platform::ResString(kTexts.createDescription),
                               qmt_platform::ResString(kTexts.updateDescription),
                               [&](qmt_rest::CScheduleDataChanges& changes) {
                                   // For a new cycle or a copy m_stored is empty, so each element
                                   // is created in the scratch item's collection. For an edited
                                   // cycle the differences from m_stored are written, in the same
                                   // set of changes as the cycle.
                                   AddElementChanges(m_stored, m_elements,
                                                     scratch != nullptr ? scratch->GetElements() : nullptr, changes);
                               });
    }
    FinishSave(result);
}

const qmt_masterdata::ListDialogSetup CShiftCyclesDlg::kSetup = {
    .templateId = TemplateId,
    .titleId = 7399,
    .sizeKey = "ShiftCyclesDlgLastSize",
    .showHiddenKey = "ShiftCyclesDlgShowHidden",
    .confirmDeleteKey = "ShiftCyclesDlgConfirmDelete",
    .deleteQuestionId = 7400,
    .deleteQuestionHasInUseVariant = true,
    .deleteDescriptionId = 7412,
};

// Uses the same showHiddenKey as kSetup, so the list and the sort dialog share one stored choice
// about hidden cycles.
const qmt_masterdata::SortDialogSetup CShiftCyclesDlg::kSortSetup = {
    .titleId = 7460,
    .labelId = 7461,
    .descriptionId = 7463,
    .sizeKey = "SortShiftCyclesDlgLastSize",
    .showHiddenKey = "ShiftCyclesDlgShowHidden",
};

// Hands IsShiftCycleInUse to the base list, whose setup above has a separate form of the delete
// question for cycles in use.
CShiftCyclesDlg::CShiftCyclesDlg(const qmt_masterdata::MasterDataServices& services, bool readOnly, QWidget* parent)
    : TKindListDlg(kSetup, kSortSetup, qmt_masterdata::IsShiftCycleInUse, services, readOnly, parent)
{
    OnCommand(AssignmentsId, BN_CLICKED, [this] { OnAssignments(); });
}

void CShiftCyclesDlg::UpdateExtraButtons()
{
    QWidget* button = GetDlgItem(AssignmentsId);
    if (button == nullptr)
        return;
    qmt_data::IData* data = m_services.data;
    auto* cycle = static_cast<qmt_data::IShiftCycle*>(SelectedItem());
    // The order matters: data and cycle are tested for null before they are used. The last test
    // asks whether this user may use the selected cycle, so the button has to be updated with the
    // selection.
    button->setEnabled(data != nullptr && !data->IsCurrentUserReadOnlyRights() && cycle != nullptr &&
                       qmt_toolkit::CurrentUserMayUseShiftCycle(data, cycle));
}

// Checks the button's state again, so the rules in UpdateExtraButtons also hold if this is reached
// in another way than by a click.
void CShiftCyclesDlg::OnAssignments()
{
    auto* cycle = static_cast<qmt_data::IShiftCycle*>(SelectedItem());
    QWidget* button = GetDlgItem(AssignmentsId);
    if (cycle == nullptr || button == nullptr || !button->isEnabled())
        return;
    // Taken before the dialog runs, so that FollowUpAfter gets the name of the cycle that was
    // selected when it was opened.
    const std::u16string name = SelectedName();
    CShiftCycleAssignmentsDlg dialog(m_services, cycle, this);
    FollowUpAfter(dialog.DoModal(), name);
}

} // namespace qmt_organisation
