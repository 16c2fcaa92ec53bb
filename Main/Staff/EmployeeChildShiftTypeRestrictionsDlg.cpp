/*
 * Lets the user paint restriction values onto a grid of shift types and days. OnInitDialog loads
 * the value images, hands the sorted shift types to m_rules as rows, and then builds the grid from
 * the layout m_rules gives. m_rules holds the values and the grid merely displays them: a finished
 * selection goes into m_rules through Apply, and ShowValues then copies the values back as images.
 * Throughout, a value from 0 to 2 doubles as the index of its text, its combo entry and its image.
 */
#include "EmployeeChildShiftTypeRestrictionsDlg.h"

#include "StaffSettings.h"

#include <ControlHelpers.h>
#include <GridCtrl.h>
#include <ImageTextComboBox.h>
#include <MasterDataListDlg.h>
#include <QImage>
#include <ResourceLibrary.h>
#include <ShortForms.h>
#include <SortedLists.h>
#include <UserFormats.h>
#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_data_shift_types.h>

namespace qmt_staff {

namespace {

// The images of the values 0, 1 and 2, in this order so that an image's
// index is the value it stands for.
constexpr int kValueBitmaps[kRestrictionValues] = {348, 347, 346};
// In the same value order as kValueBitmaps, so one index picks matching text and image.
constexpr int kValueTexts[kRestrictionValues] = {8500, 8501, 8502};
constexpr int kShiftTypeHeader = 8510;
constexpr int kFirstWeekdayName = 1000; // 1000 Monday to 1006 Sunday
constexpr int kHolidayName = 1007;

// Gives an empty image when the resource has no path. The value must be a valid index into
// kValueBitmaps, as nothing checks it here.
QImage ValueBitmap(int value)
{
    const QString path = qmt_platform::ResourceEntryPath("bitmaps", kValueBitmaps[value], "png");
    return path.isEmpty() ? QImage() : QImage(path);
}

// The bitmap with its masked pixels (0xFF00FF) in the colour (0x00BBGGRR):
// the grid draws its images opaque.
QImage OnBackground(const QImage& bitmap, std::uint32_t colour)
{
    // This format has 32 bits per pixel, which is what allows each scan line to be read and
    // written as an array of QRgb below.
    QImage image = bitmap.convertToFormat(QImage::Format_RGB32);
    // Red sits in the lowest byte here, the reverse of QRgb: 0x00804020 becomes red 0x20, green
    // 0x40 and blue 0x80.
    const QRgb background = qRgb(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The top byte is masked off for the comparison, since an opaque magenta pixel reads
        // 0xFFFF00FF.
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0x00FFFFFF) == 0x00FF00FF)
                line[x] = background;
    }
    return image;
}

} // namespace

CEmployeeChildShiftTypeRestrictionsDlg::CEmployeeChildShiftTypeRestrictionsDlg(const EmployeePageSetup& setup)
    : CDialog(qmt_controls::TemplateWithControls(TemplateId)), m_readOnly(setup.readOnly),
      m_services(setup.services), m_rules(setup.scratch, qmt_toolkit::GetUserFirstDayOfWeek())
{
    // Values are applied when the grid reports a finished selection, not while cells are still
    // being selected.
    OnCommand(GridId, qmt_controls::GN_SELECTIONDONE, [this] { OnSelectionDone(); });
}

bool CEmployeeChildShiftTypeRestrictionsDlg::LoadFromEmployee(qmt_data::IEmployee* employee, bool asCopy)
{
    return m_rules.Load(employee, asCopy);
}

bool CEmployeeChildShiftTypeRestrictionsDlg::SaveChanges(qmt_rest::CScheduleDataChanges& changes,
                                                         qmt_data::IEmployee*)
{
    return m_rules.AddChanges(changes);
}

CGridCtrl* CEmployeeChildShiftTypeRestrictionsDlg::Grid() const
{
    return Control<CGridCtrl>(GridId);
}

// The order matters: the rows go into m_rules before BuildGrid asks for their count, and the grid
// has its body rows before ShowValues walks them.
bool CEmployeeChildShiftTypeRestrictionsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* combo = Control<CImageTextComboBox>(ValueId)) {
        combo->m_maskColor = 0xFF00FF;
        combo->ClearImages();
        // Images are added in value order after the old ones are cleared, so that each entry below
        // can name its image by its value.
        for (int value = 0; value < kRestrictionValues; ++value)
            combo->AddImage(ValueBitmap(value));
        combo->clear();
        for (int value = 0; value < kRestrictionValues; ++value) {
            const int index = combo->AddItem(qmt_platform::LoadResString(kValueTexts[value]));
            if (qmt_controls::ImageTextComboItem* record = combo->GetRecord(index))
                record->image = value;
        }
        combo->setCurrentIndex(0);
    }
    std::vector<qmt_data::IShiftType*> shiftTypes;
    m_rowTexts.clear();
    if (m_services.data != nullptr) {
        const std::u16string locale = qmt_masterdata::ListLocale(m_services.settings);
        // Both vectors grow together, so a row number finds the shift type in m_rules and its text
        // in m_rowTexts.
        for (const qmt_masterdata::ListEntry& entry : qmt_masterdata::SortedList<qmt_data::IShiftType>(
                 m_services.data->GetShiftTypes(),
                 SettingText(m_services.settings, "DialogListItemDisplayNameFormat", u"%1"), true,
                 locale.empty() ? nullptr : locale.c_str())) {
            shiftTypes.push_back(static_cast<qmt_data::IShiftType*>(entry.item));
            m_rowTexts.push_back(entry.text);
        }
    }
    m_rules.SetRows(std::move(shiftTypes));
    if (CGridCtrl* grid = Grid()) {
        // Added in value order, because ShowValues uses the value as the image index. The
        // background is mixed in here once, with the colour the grid has at this moment.
        for (int value = 0; value < kRestrictionValues; ++value)
            grid->AddImage(OnBackground(ValueBitmap(value), grid->m_bodyBackground));
    }
    BuildGrid();
    ShowValues();
    return true;
}

void CEmployeeChildShiftTypeRestrictionsDlg::BuildGrid()
{
    CGridCtrl* grid = Grid();
    if (grid == nullptr)
        return;
    const CDayGrid& days = m_rules.Grid();
    grid->m_headerRows.clear();
    grid->m_bodyRows.clear();
    // The name column gets three times the weight of a day column: with eight day columns that is
    // 3 of 11 shares.
    grid->m_columnWeights.assign(static_cast<std::size_t>(days.ColumnCount()), 1.0);
    grid->m_columnWeights[0] = 3.0;
    grid->m_firstColumnFixed = true;

    CGridCell centred;
    centred.alignment = 1;
    CGridRow header(static_cast<std::size_t>(days.ColumnCount()), centred);
    header[0].alignment = 0;
    header[0].text = qmt_platform::ResString(kShiftTypeHeader);
    for (int column = 1; column < days.ColumnCount(); ++column) {
        // Columns are translated to days by the layout instead of by counting, since it was set up
        // with the user's first day of the week. Day 0 is Monday, so day 2 takes text 1002,
        // Wednesday.
        const int day = days.DayOfColumn(column);
        CGridCell& cell = header[static_cast<std::size_t>(column)];
        if (day == kHolidayDay) {
            cell.text = qmt_platform::ResString(kHolidayName);
            cell.textColor = SettingColor(m_services.settings, "DialogGridAbbreviatedHolidayNameTextColor", 128);
        } else {
            cell.text = qmt_platform::ResString(kFirstWeekdayName + day);
        }
        // Eight day columns beside the names leave little room on the page:
        // the day names shorten together where they do not fit.
        cell.shortForms = {qmt_toolkit::FirstCharacters(cell.text, 3),
                           qmt_toolkit::FirstCharacters(cell.text, 2)};
    }
    grid->InsertRow(CGridCtrl::AreaHeader, 0, header);

    for (int row = 0; row < days.RowCount(); ++row) {
        CGridRow cells(static_cast<std::size_t>(days.ColumnCount()), centred);
        cells[0].alignment = 0;
        cells[0].selectable = false;
        cells[0].text = m_rowTexts[static_cast<std::size_t>(row)];
        // Disabled cells cannot be selected, and neither can the name in column 0.
        for (int column = 1; column < days.ColumnCount(); ++column)
            cells[static_cast<std::size_t>(column)].selectable = days.IsEnabled(row, days.DayOfColumn(column));
        grid->InsertRow(CGridCtrl::AreaBody, static_cast<unsigned>(row), cells);
    }
    grid->RecalcLayout();
}

// Column 0 holds the name and is skipped. The grid's rows must match those of m_rules, which
// BuildGrid ensures.
void CEmployeeChildShiftTypeRestrictionsDlg::ShowValues()
{
    CGridCtrl* grid = Grid();
    if (grid == nullptr)
        return;
    for (std::size_t row = 0; row < grid->m_bodyRows.size(); ++row) {
        CGridRow& cells = grid->m_bodyRows[row];
        for (std::size_t column = 1; column < cells.size(); ++column)
        {
            // A stored value without an image of its own shows none.
            const int value = m_rules.CellValue(static_cast<int>(row), static_cast<int>(column));
            // With three values, 0 to 2 are their own image index, while a stored 3 gives -1.
            cells[column].image = value < kRestrictionValues ? value : -1;
        }
    }
    grid->update();
}

// The selected cells are read before the selection is reset below. Without a chosen value nothing
// is applied, but the selection still ends and the grid is redrawn.
void CEmployeeChildShiftTypeRestrictionsDlg::OnSelectionDone()
{
    CGridCtrl* grid = Grid();
    if (grid == nullptr)
        return;
    if (!m_readOnly) {
        auto* combo = Control<QComboBox>(ValueId);
        const int value = combo != nullptr ? combo->currentIndex() : -1;
        std::vector<std::pair<int, int>> cells;
        grid->GetSelectedCells(cells);
        if (value >= 0)
            m_rules.Apply(cells, value);
    }
    grid->m_selecting = false;
    grid->m_selectionRow = -1;
    ShowValues();
}

} // namespace qmt_staff
