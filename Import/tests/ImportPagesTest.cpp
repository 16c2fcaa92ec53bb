// The import page, the mapping grid and the list dialogs as widgets under
// the offscreen platform, built from their real templates and found by
// control id: the page as the host's import dialog drives it, the grid's
// keys, clicks, wheel and its commit or cancel of an edit, and the error
// list.

#include "ImportApp.h"
#include "Page/ImportKindPages.h"
#include "Page/ImportListDlgs.h"
#include "Page/ImportPageModel.h"

#include <CustomListCtrl.h>
#include <Data.h>
#include <Dialog.h>
#include <FakeHost.h>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <RestTestSupport.h>
#include <Settings.h>
#include <StandardErrorCapture.h>
#include <UnattendedMessageBox.h>
#include <WindowMessage.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

using namespace qmt_import;
using qmt_rest::test::EnsureApplication;
using qmt_rest::test::MessageRecorder;

namespace {

constexpr int HostTemplate = 1497; // the host's import dialog

std::intptr_t Send(QWidget* page, unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0)
{
    return qmt_controls::SendWindowMessage(page, message, wParam, lParam);
}

std::vector<int> Mapping(const CMapCtrl& grid)
{
    return grid.Model().Mapping();
}

// What a list dialog shows: the visible columns' captions and the rows'
// texts, from the first visible column on.
struct ListContents
{
    std::vector<QString> captions;
    std::vector<std::vector<QString>> rows;
    std::vector<std::vector<QString>> toolTips;
};
ListContents ReadList(CDialog& dialog)
{
    ListContents contents;
    auto* list = dialog.Control<CCustomListCtrl>(CImportListDlg::ListControl);
    if (list == nullptr) {
        ADD_FAILURE() << "no list in dialog " << dialog.GetTemplateId();
        return contents;
    }
    for (int column = 1; column < list->GetColumnCount(); ++column)
        contents.captions.push_back(list->headerItem()->text(column));
    for (int row = 0; row < list->GetItemCount(); ++row) {
        std::vector<QString> texts;
        for (int column = 1; column < list->GetColumnCount(); ++column)
            texts.push_back(list->GetItemText(row, column));
        contents.rows.push_back(std::move(texts));
        std::vector<QString> tips;
        for (int column = 1; column < list->GetColumnCount(); ++column)
            tips.push_back(list->topLevelItem(row)->toolTip(column));
        contents.toolTips.push_back(std::move(tips));
    }
    return contents;
}

template <typename Page> CImportChildBaseDlg* MakePage(ImportServicesFactory services)
{
    return new Page(std::move(services));
}

// The services of a page that has only these settings.
ImportServicesFactory SettingsOnly(CSettings& settings)
{
    return [&settings] {
        ImportServices services;
        services.settings = &settings;
        return services;
    };
}

void DeleteClosedWidgets()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class ImportPagesTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureApplication(); }

    ImportServicesFactory Services()
    {
        return [this] {
            ImportServices services;
            services.settings = &m_settings;
            services.readRows = [this](const std::u16string& path, char16_t delimiter, char16_t quotation,
                                       std::vector<ImportRow>& rows) {
                return ReadImportFile(&m_settings, path, delimiter, quotation, rows);
            };
            return services;
        };
    }

    CSettings m_settings;
};

} // namespace

TEST_F(ImportPagesTest, ThePageAsTheHostDrivesIt)
{
    m_settings.SetString("ImportFileDelimiter", u";");
    m_settings.SetBool("ImportHolidaysColumnHeader", true);
    m_settings.SetBool("ImportHolidaysDlgInitMapping", true);
    m_settings.SetString("ImportHolidaysMapping", u"2,1");
    MessageRecorder messages;
    CDialog host(HostTemplate);
    auto* page = new CImportHolidaysDlg(Services());
    ASSERT_TRUE(page->CreateChild(&host));

    auto* path = page->Control<QLineEdit>(CImportChildBaseDlg::PathEdit);
    auto* header = page->Control<QCheckBox>(CImportChildBaseDlg::HeaderCheck);
    auto* assign = page->Control<QPushButton>(CImportChildBaseDlg::AssignButton);
    CMapCtrl* grid = page->Grid();
    ASSERT_TRUE(path && header && assign && grid && page->Control<QPushButton>(CImportChildBaseDlg::BrowseButton));
    ASSERT_TRUE(page->GetDlgItem(CImportChildBaseDlg::HiddenButton));
    ASSERT_EQ(grid->Model().TargetCount(), 2);
    EXPECT_EQ(grid->Model().Targets()[0].caption, u"Name");
    EXPECT_TRUE(grid->Model().Targets()[1].required);

    // Loaded without a file: nothing can be chosen, the host cannot run.
    EXPECT_EQ(Send(page, CImportChildBaseDlg::LoadMessage), 1);
    EXPECT_TRUE(header->isChecked());
    EXPECT_TRUE(page->GetDlgItem(CImportChildBaseDlg::HiddenButton)->isHidden());
    for (QWidget* control : {static_cast<QWidget*>(header), static_cast<QWidget*>(grid),
                             static_cast<QWidget*>(assign), host.GetDlgItem(1), host.GetDlgItem(3)})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();

    // A dropped file: its header row becomes the sources, the stored mapping
    // is applied and the folder remembered.
    std::u16string file = u"data/holidays-de.csv";
    Send(page, CImportChildBaseDlg::SetFileMessage, 0, reinterpret_cast<std::intptr_t>(file.c_str()));
    EXPECT_EQ(path->text(), QStringLiteral("data/holidays-de.csv"));
    EXPECT_EQ(grid->Model().Sources(), (std::vector<std::u16string>{u"", u"Datum", u"Feiertag"}));
    EXPECT_EQ(Mapping(*grid), (std::vector<int>{2, 1}));
    for (QWidget* control : {static_cast<QWidget*>(header), static_cast<QWidget*>(grid),
                             static_cast<QWidget*>(assign), host.GetDlgItem(1), host.GetDlgItem(3)})
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_EQ(std::u16string(m_settings.GetSetting("ImportLastDirectory", true)->GetString(u"")), u"data");

    char16_t names[4096] = {};
    Send(page, CImportChildBaseDlg::TemplateHeaderMessage, std::size(names), reinterpret_cast<std::intptr_t>(names));
    EXPECT_EQ(std::u16string(names), u"Name\nDate");

    // Without the header row the columns are numbered and every assignment,
    // the stored one too, is gone.
    header->click();
    EXPECT_FALSE(header->isChecked());
    EXPECT_EQ(grid->Model().Sources(), (std::vector<std::u16string>{u"", u"Column 1", u"Column 2"}));
    EXPECT_EQ(Mapping(*grid), (std::vector<int>{0, 0}));
    EXPECT_FALSE(assign->isEnabled());

    // A required field without a column stops the import with its message.
    bool allowed = true;
    Send(page, CImportChildBaseDlg::CheckMessage, reinterpret_cast<std::uintptr_t>(&allowed));
    EXPECT_FALSE(allowed);
    ASSERT_FALSE(messages.ids.empty());
    EXPECT_EQ(messages.ids.back(), 42060);
    EXPECT_TRUE(messages.texts.back().contains(QStringLiteral("Name")));

    // The user assigns the columns in the grid and looks at the preview.
    header->click();
    ASSERT_TRUE(header->isChecked());
    grid->ShowInPlaceCombo(0);
    ASSERT_NE(grid->InPlaceCombo(), nullptr);
    grid->InPlaceCombo()->setCurrentIndex(2);
    QTest::keyClick(grid->InPlaceCombo(), Qt::Key_Return);
    grid->ShowInPlaceCombo(1);
    ASSERT_NE(grid->InPlaceCombo(), nullptr);
    grid->InPlaceCombo()->setCurrentIndex(1);
    QTest::keyClick(grid->InPlaceCombo(), Qt::Key_Tab);
    DeleteClosedWidgets();
    EXPECT_EQ(Mapping(*grid), (std::vector<int>{2, 1}));

    ListContents preview;
    {
        qmt_platform::CModalScript script({[&](CDialog& dialog) {
            EXPECT_EQ(dialog.GetTemplateId(), CImportPreviewDlg::TemplateId);
            preview = ReadList(dialog);
            // The preview's columns fill its list.
            if (auto* list = dialog.Control<CCustomListCtrl>(CImportListDlg::ListControl)) {
                dialog.show();
                QApplication::processEvents();
                int sum = 0;
                for (int column = 1; column < list->GetColumnCount(); ++column)
                    sum += list->columnWidth(column);
                EXPECT_EQ(sum, list->viewport()->width());
                if (const char* folder = std::getenv("VM_SCREENSHOT_DIR"))
                    dialog.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/import-preview.png"));
            }
            return int(qmt_platform::IDOK);
        }});
        Send(page, CImportChildBaseDlg::PreviewMessage);
        EXPECT_EQ(script.Remaining(), 0u);
    }
    EXPECT_EQ(preview.captions, (std::vector<QString>{"Row", "Name", "Date"}));
    ASSERT_EQ(preview.rows.size(), 4u);
    EXPECT_EQ(preview.rows[0], (std::vector<QString>{"2", "Neujahr", "01.01.2027"}));
    EXPECT_EQ(preview.rows[1], (std::vector<QString>{"3", "Tag der Deutschen Einheit; bundesweit", "03.10.2027"}));
    EXPECT_EQ(preview.toolTips[1][1], "Tag der Deutschen Einheit; bundesweit") << "a cut text is read whole";
    EXPECT_FALSE(std::u16string(m_settings.GetSetting("ImportPreviewDlgLastSize", true)->GetString(u"")).empty());

    // Saving writes the kind's keys.
    Send(page, CImportChildBaseDlg::SaveMessage);
    EXPECT_EQ(std::u16string(m_settings.GetSetting("ImportHolidaysPath", true)->GetString(u"")),
              u"data/holidays-de.csv");
    EXPECT_EQ(std::u16string(m_settings.GetSetting("ImportHolidaysMapping", true)->GetString(u"")), u"2,1");

    // A path that names no file switches everything off without a word.
    const std::size_t shownMessages = messages.ids.size();
    file = u"data/no such file.csv";
    Send(page, CImportChildBaseDlg::SetFileMessage, 0, reinterpret_cast<std::intptr_t>(file.c_str()));
    EXPECT_FALSE(grid->isEnabled());
    EXPECT_FALSE(host.GetDlgItem(1)->isEnabled());
    allowed = true;
    Send(page, CImportChildBaseDlg::CheckMessage, reinterpret_cast<std::uintptr_t>(&allowed));
    EXPECT_FALSE(allowed);
    EXPECT_EQ(messages.ids.size(), shownMessages);
}

TEST_F(ImportPagesTest, EachKindsPageListsItsColumnsAndKeepsItsKeys)
{
    using Make = CImportChildBaseDlg* (*)(ImportServicesFactory);
    struct Case
    {
        const char* stem; // of the keys
        Make make;
    };
    const Case cases[] = {
        {"ActualHoursBookings", &MakePage<CImportActualHoursBookingsDlg>},
        {"TargetHoursBookings", &MakePage<CImportTargetHoursBookingsDlg>},
        {"Employees", &MakePage<CImportEmployeesDlg>},
        {"Groups", &MakePage<CImportGroupsDlg>},
        {"Holidays", &MakePage<CImportHolidaysDlg>},
        {"LeaveEntitlements", &MakePage<CImportLeaveEntitlementsDlg>},
        {"ScheduleAbsences", &MakePage<CImportScheduleAbsencesDlg>},
        {"ScheduleFixedShifts", &MakePage<CImportScheduleFixedShiftsDlg>},
        {"ScheduleNotes", &MakePage<CImportScheduleNotesDlg>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem);
        const std::string stem = std::string("Import") + c.stem;
        CSettings settings;
        settings.SetString("ImportFileDelimiter", u";");
        settings.SetString((stem + "Path").c_str(), u"data/holidays-de.csv");
        settings.SetBool((stem + "ColumnHeader").c_str(), true);
        const ImportServicesFactory services = [&settings] {
            ImportServices held;
            held.settings = &settings;
            return held;
        };
        CDialog host(HostTemplate);
        CImportChildBaseDlg* page = c.make(services);
        ASSERT_TRUE(page->CreateChild(&host));
        // The grid lists the kind's columns in order, required ones marked.
        const std::u16string name = u"DataImport" + std::u16string(c.stem, c.stem + std::strlen(c.stem));
        const std::unique_ptr<CImportBase> import = ImportKindNamed(name).create(false, services());
        ASSERT_EQ(page->Grid()->Model().TargetCount(), static_cast<int>(import->GetColumns().size()));
        for (std::size_t i = 0; i < import->GetColumns().size(); ++i) {
            EXPECT_EQ(page->Grid()->Model().Targets()[i].caption, import->GetColumns()[i].caption);
            EXPECT_EQ(page->Grid()->Model().Targets()[i].required, import->GetColumns()[i].required);
        }
        // It loads its own path and header flag and writes them back with
        // the grid's mapping under its own keys.
        Send(page, CImportChildBaseDlg::LoadMessage);
        EXPECT_EQ(page->Path(), u"data/holidays-de.csv");
        EXPECT_TRUE(page->HeaderRow());
        page->Grid()->Model().SetSource(0, 2);
        settings.SetString((stem + "Path").c_str(), u"");
        Send(page, CImportChildBaseDlg::SaveMessage);
        EXPECT_EQ(std::u16string(settings.GetSetting((stem + "Path").c_str(), true)->GetString(u"")),
                  u"data/holidays-de.csv");
        std::u16string expected = u"2";
        for (std::size_t i = 1; i < import->GetColumns().size(); ++i)
            expected += u",0";
        EXPECT_EQ(std::u16string(settings.GetSetting((stem + "Mapping").c_str(), true)->GetString(u"")), expected);
    }
}

// The user rewrites the file while the page lists its columns: when the page
// is shown again, its window is activated again, the planner asks to assign
// by names or opens the grid's drop-down, it reads the columns anew once the
// file's size or time of change differs; a file that is the same in both is
// not read again.
TEST_F(ImportPagesTest, AFileRewrittenUnderItsPathIsReadAgain)
{
    using namespace std::chrono_literals;
    enum class Again
    {
        Shown,         // the host shows the page again
        Activated,     // its window becomes the active one again
        AssignByNames, // the planner asks to assign by names, the dialog still active
        DropDown,      // the planner opens the grid's drop-down of the first field
    };
    struct Case
    {
        const char* what;
        const char* rewritten;
        std::filesystem::file_time_type::duration moved; // the time of change, from the first version's
        Again again;
        std::vector<std::u16string> sources;
        std::vector<int> mapping; // after the step, the fields Name and Date
    };
    const Case cases[] = {
        {"a column more",
         "Name;Date;Region\nFeast;01.01.2027;all\n",
         0s,
         Again::Shown,
         {u"", u"Name", u"Date", u"Region"},
         {0, 0}},
        {"a column more, the window activated",
         "Name;Date;Region\nFeast;01.01.2027;all\n",
         0s,
         Again::Activated,
         {u"", u"Name", u"Date", u"Region"},
         {0, 0}},
        {"other names of the same length, a later time",
         "Nome;Data\nFeast;01.01.2027\n",
         2s,
         Again::Shown,
         {u"", u"Nome", u"Data"},
         {0, 0}},
        {"other names, size and time as before",
         "Nome;Data\nFeast;01.01.2027\n",
         0s,
         Again::Shown,
         {u"", u"Name", u"Date"},
         {0, 0}},
        {"the columns swapped, assigned by names",
         "Region;Date;Name\nall;01.01.2027;Feast\n",
         0s,
         Again::AssignByNames,
         {u"", u"Region", u"Date", u"Name"},
         {3, 2}},
        {"a column more, the drop-down opened",
         "Name;Date;Region\nFeast;01.01.2027;all\n",
         0s,
         Again::DropDown,
         {u"", u"Name", u"Date", u"Region"},
         {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QTemporaryDir folder;
        const std::filesystem::path file = folder.filePath("rewritten.csv").toStdString();
        const auto write = [&file](const char* text) {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << text;
        };
        write("Name;Date\nFeast;01.01.2027\n");
        const auto first = std::filesystem::last_write_time(file);
        CSettings settings;
        settings.SetString("ImportFileDelimiter", u";");
        settings.SetBool("ImportFileColumnHeader", true);
        CDialog host(HostTemplate);
        auto* page = new CImportHolidaysDlg(SettingsOnly(settings));
        ASSERT_TRUE(page->CreateChild(&host));
        host.show();
        Send(page, CImportChildBaseDlg::LoadMessage);
        const std::u16string path = file.u16string();
        Send(page, CImportChildBaseDlg::SetFileMessage, 0, reinterpret_cast<std::intptr_t>(path.c_str()));
        ASSERT_EQ(page->Grid()->Model().Sources(), (std::vector<std::u16string>{u"", u"Name", u"Date"}));

        write(c.rewritten);
        std::filesystem::last_write_time(file, first + c.moved);
        switch (c.again) {
        case Again::Shown:
            Send(page, CImportChildBaseDlg::ActivateMessage, 0);
            Send(page, CImportChildBaseDlg::ActivateMessage, 1);
            break;
        case Again::Activated: {
            QEvent activated(QEvent::WindowActivate);
            QApplication::sendEvent(page, &activated);
            break;
        }
        case Again::AssignByNames:
            EXPECT_TRUE(page->ClickControl(CImportChildBaseDlg::AssignButton));
            break;
        case Again::DropDown: {
            page->Grid()->ShowInPlaceCombo(0);
            CInPlaceComboBox* combo = page->Grid()->InPlaceCombo();
            ASSERT_NE(combo, nullptr);
            std::vector<std::u16string> offered;
            for (int index = 0; index < combo->count(); ++index)
                offered.push_back(qmt_platform::FromQString(combo->itemText(index)));
            EXPECT_EQ(offered, c.sources) << "the drop-down offers the file's columns as they are now";
            combo->hidePopup();
            QTest::keyClick(combo, Qt::Key_Escape);
            break;
        }
        }
        EXPECT_EQ(page->Grid()->Model().Sources(), c.sources);
        EXPECT_EQ(Mapping(*page->Grid()), c.mapping);
        if (const char* folder = std::getenv("VM_SCREENSHOT_DIR");
            folder != nullptr && c.again == Again::AssignByNames)
            host.grab().save(QString::fromLocal8Bit(folder) +
                             QStringLiteral("/import-page-assigned-by-new-names.png"));
    }
}

TEST_F(ImportPagesTest, AStoredMappingIsShownOnlyWhenAsked)
{
    struct Case
    {
        const char* kindKey;     // "ImportHolidaysDlgInitMapping", or null for none
        bool kindValue;
        const char* generalKey;  // "ImportChildBaseDlgInitMapping", or null
        std::vector<int> mapping;
    };
    const Case cases[] = {
        {nullptr, false, nullptr, {0, 0}},
        {nullptr, false, "ImportChildBaseDlgInitMapping", {2, 1}},
        {"ImportHolidaysDlgInitMapping", false, "ImportChildBaseDlgInitMapping", {0, 0}},
        {"ImportHolidaysDlgInitMapping", true, nullptr, {2, 1}},
    };
    for (const Case& c : cases) {
        CSettings settings;
        settings.SetString("ImportFileDelimiter", u";");
        settings.SetBool("ImportHolidaysColumnHeader", true);
        settings.SetString("ImportHolidaysPath", u"data/holidays-de.csv");
        settings.SetString("ImportHolidaysMapping", u"2,1");
        if (c.kindKey != nullptr)
            settings.SetBool(c.kindKey, c.kindValue);
        if (c.generalKey != nullptr)
            settings.SetBool(c.generalKey, true);
        CDialog host(HostTemplate);
        auto* page = new CImportHolidaysDlg(SettingsOnly(settings));
        ASSERT_TRUE(page->CreateChild(&host));
        Send(page, CImportChildBaseDlg::LoadMessage);
        EXPECT_EQ(Mapping(*page->Grid()), c.mapping) << (c.kindKey ? c.kindKey : "-") << c.kindValue;
    }
}

TEST_F(ImportPagesTest, GridKeysClicksAndWheel)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* grid = new CMapCtrl(&window);
    auto* other = new QLineEdit(&window);
    layout->addWidget(grid);
    layout->addWidget(other);
    window.resize(320, 240);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (int i = 0; i < 30; ++i)
        grid->Model().AddTarget(u"Field " + std::u16string(1, static_cast<char16_t>(u'A' + i)), i == 0);
    RebuildSources(grid->Model(), {u"first", u"second"}, {});
    grid->UpdateScrollInfo();
    grid->setFocus();
    const int rowHeight = grid->Model().RowHeight();
    const int sourceX = grid->viewport()->width() - 5;

    // Escape keeps the previous source; Tab, Enter and a click elsewhere
    // store the chosen entry.
    QTest::keyClick(grid, Qt::Key_F4);
    ASSERT_NE(grid->InPlaceCombo(), nullptr);
    grid->InPlaceCombo()->setCurrentIndex(2);
    EXPECT_EQ(grid->Model().Targets()[0].source, 0) << "choosing in the list is no commit";
    QTest::keyClick(grid->InPlaceCombo(), Qt::Key_Escape);
    DeleteClosedWidgets();
    EXPECT_EQ(grid->InPlaceCombo(), nullptr);
    EXPECT_EQ(grid->Model().Targets()[0].source, 0);
    EXPECT_FALSE(grid->Model().IsEditing());

    QTest::keyClick(grid, Qt::Key_Down, Qt::AltModifier);
    ASSERT_NE(grid->InPlaceCombo(), nullptr);
    grid->InPlaceCombo()->setCurrentIndex(2);
    QTest::keyClick(grid->InPlaceCombo(), Qt::Key_Tab);
    DeleteClosedWidgets();
    EXPECT_EQ(grid->Model().Targets()[0].source, 2);

    // A click on the second row's source cell selects it and opens the list;
    // the list closes and the user clicks into another field.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(sourceX, 2 * rowHeight + 2));
    EXPECT_EQ(grid->Model().CurrentRow(), 1);
    ASSERT_NE(grid->InPlaceCombo(), nullptr);
    grid->InPlaceCombo()->setCurrentIndex(1);
    grid->InPlaceCombo()->hidePopup();
    other->setFocus();
    QApplication::processEvents();
    DeleteClosedWidgets();
    EXPECT_EQ(grid->InPlaceCombo(), nullptr);
    EXPECT_EQ(grid->Model().Targets()[1].source, 1);

    // A click on a caption selects without a list; keys move the row.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, rowHeight + 2));
    EXPECT_EQ(grid->Model().CurrentRow(), 0);
    EXPECT_EQ(grid->InPlaceCombo(), nullptr);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_End);
    EXPECT_EQ(grid->Model().CurrentRow(), 29);
    EXPECT_EQ(grid->Model().GetLastVisibleRow(), 29);
    QTest::keyClick(grid, Qt::Key_Home);
    EXPECT_EQ(grid->Model().ScrollPosition(), 0);

    // Whole wheel notches scroll a line each; half a notch nothing.
    const auto wheel = [&](int delta) {
        const QPointF at(10, 3 * rowHeight);
        QWheelEvent event(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &event);
    };
    wheel(-60);
    EXPECT_EQ(grid->Model().ScrollPosition(), 0);
    wheel(-240);
    EXPECT_EQ(grid->Model().ScrollPosition(), 2 * rowHeight);
    wheel(120);
    EXPECT_EQ(grid->Model().ScrollPosition(), rowHeight);

    // Disabled, the grid ignores keys and opens nothing.
    grid->setEnabled(false);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_F4);
    EXPECT_EQ(grid->Model().CurrentRow(), 0);
    EXPECT_EQ(grid->InPlaceCombo(), nullptr);
}

// What the grid draws: each row's caption in its row, a required field's in
// bold, and the column assigned to it in the row's own source cell (nothing
// there for a field without one).
TEST_F(ImportPagesTest, GridDrawsEachRowInItsCells)
{
    CMapCtrl grid;
    grid.resize(320, 240);
    struct Row
    {
        const char16_t* caption;
        bool required;
        int source; // into first, second
    };
    const Row rows[] = {
        {u"Date", false, 0}, // the current row, highlighted
        {u"Name", true, 1},  {u"Name", false, 1}, {u"Region", false, 0},
        {u"Note", false, 2}, {u"Type", true, 0},
    };
    for (const Row& row : rows)
        grid.Model().AddTarget(row.caption, row.required);
    RebuildSources(grid.Model(), {u"first", u"second"}, {});
    for (std::size_t i = 0; i < std::size(rows); ++i)
        grid.Model().SetSource(static_cast<int>(i), rows[i].source);
    grid.show();
    grid.UpdateScrollInfo();
    ASSERT_EQ(grid.Model().GetLastVisibleRow(), static_cast<int>(std::size(rows)) - 1);

    const QImage image = grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int rowHeight = grid.Model().RowHeight();
    const int split = grid.Model().TargetColumnWidth();
    // The pixels of a cell (its lines and the focus frame left out) that
    // differ from its background.
    const auto ink = [&image](const QRect& cell) {
        const QRect inside = cell.adjusted(2, 2, -2, -2);
        const QRgb background = image.pixel(inside.right(), inside.center().y());
        int count = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                count += image.pixel(x, y) != background ? 1 : 0;
        return count;
    };
    std::vector<int> captionInk;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const int top = (static_cast<int>(i) + 1) * rowHeight;
        captionInk.push_back(ink(QRect(0, top, split, rowHeight)));
        EXPECT_GT(captionInk.back(), 0) << "row " << i << " shows no caption";
        EXPECT_EQ(ink(QRect(split, top, image.width() - split, rowHeight)) > 0, rows[i].source != 0)
            << "row " << i << "'s source cell";
    }
    EXPECT_GT(captionInk[1], captionInk[2]) << "a required field's caption is bold";
}

// A key or a click that moves the current row draws the grid again, so that
// the highlight follows it.
TEST_F(ImportPagesTest, GridRedrawsWhenTheRowMoves)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* grid = new CMapCtrl(&window);
    layout->addWidget(grid);
    window.resize(320, 240);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const char16_t* caption : {u"Date", u"Name", u"Region"})
        grid->Model().AddTarget(caption, false);
    grid->UpdateScrollInfo();
    grid->setFocus();
    const int rowHeight = grid->Model().RowHeight();
    struct CountPaints : QObject
    {
        QObject* watched = nullptr;
        int count = 0;
        bool eventFilter(QObject* receiver, QEvent* event) override
        {
            if (receiver == watched && event->type() == QEvent::Paint)
                ++count;
            return false;
        }
    } paints;
    paints.watched = grid->viewport();
    struct Step
    {
        const char* what;
        std::function<void()> act;
        int row; // the current row after it
    };
    const Step steps[] = {
        {"the Down key", [&] { QTest::keyClick(grid, Qt::Key_Down); }, 1},
        {"the End key", [&] { QTest::keyClick(grid, Qt::Key_End); }, 2},
        {"a click on the first caption",
         [&] { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, rowHeight + 2)); }, 0},
    };
    for (const Step& step : steps) {
        QCoreApplication::processEvents(); // whatever was still to be drawn
        qApp->installEventFilter(&paints);
        paints.count = 0;
        step.act();
        QCoreApplication::processEvents(); // the repaints the step asked for
        qApp->removeEventFilter(&paints);
        EXPECT_EQ(grid->Model().CurrentRow(), step.row) << step.what;
        EXPECT_GT(paints.count, 0) << step.what << " left the grid as it was drawn";
    }
}

TEST_F(ImportPagesTest, ErrorListByRowWithItsIconAndSize)
{
    const std::vector<ImportError> errors{
        {6, u"Date", u"32.01.2027", ImportDateInvalidStringId, {u"DD.MM.YYYY", u"31.12.2026"}},
        {1, u"Name", u"", ImportCellRequiredStringId},
        {4, u"Date", u"1.1.", ImportDateInvalidStringId, {u"DD.MM.YYYY", u"31.12.2026"}},
        {0, u"Name", u"Holiday", ImportCellRequiredStringId},
    };
    ListContents shown;
    bool icon = false;
    bool messagesInside = false;
    int shortRow = 0;
    int longRow = 0;
    {
        qmt_platform::CModalScript script({[&](CDialog& dialog) {
            EXPECT_EQ(dialog.GetTemplateId(), CImportErrorDlg::TemplateId);
            auto* label = dialog.Control<QLabel>(CImportErrorDlg::IconControl);
            icon = label != nullptr && !label->pixmap().isNull();
            shown = ReadList(dialog);
            // A long message widens its column; the messages are read whole
            // without scrolling sideways: their column ends inside the list
            // and a long one wraps onto more lines.
            if (auto* list = dialog.Control<CCustomListCtrl>(CImportListDlg::ListControl)) {
                EXPECT_GT(list->columnWidth(4), 100);
                dialog.show();
                QApplication::processEvents();
                int sum = 0;
                for (int column = 0; column < list->GetColumnCount(); ++column)
                    sum += list->columnWidth(column);
                messagesInside = sum <= list->viewport()->width();
                shortRow = list->visualItemRect(list->topLevelItem(0)).height();
                longRow = list->visualItemRect(list->topLevelItem(2)).height();
            }
            if (const char* folder = std::getenv("VM_SCREENSHOT_DIR")) {
                dialog.show();
                QApplication::processEvents();
                dialog.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/import-errors.png"));
            }
            dialog.resize(700, 480);
            return int(qmt_platform::IDOK);
        }});
        ShowImportErrors(&m_settings, errors);
        EXPECT_EQ(script.Remaining(), 0u);
    }
    EXPECT_TRUE(icon);
    EXPECT_TRUE(messagesInside) << "the message column ends inside the list";
    EXPECT_GT(longRow, shortRow) << "a long message wraps";
    EXPECT_EQ(shown.captions, (std::vector<QString>{"Row", "Column", "Value", "Message"}));
    ASSERT_EQ(shown.rows.size(), 4u);
    EXPECT_EQ(shown.rows[0], (std::vector<QString>{"1", "Name", "Holiday", "This column must not be empty."}));
    std::vector<QString> rows;
    for (const auto& row : shown.rows)
        rows.push_back(row[0]);
    EXPECT_EQ(rows, (std::vector<QString>{"1", "2", "5", "7"}));
    // Every message is there whole, also where its column cuts it.
    ASSERT_EQ(shown.toolTips.size(), 4u);
    for (std::size_t row = 0; row < shown.rows.size(); ++row)
        EXPECT_EQ(shown.toolTips[row][3], shown.rows[row][3]) << "row " << row;
    EXPECT_TRUE(shown.toolTips[2][3].contains("for example")) << shown.toolTips[2][3].toStdString();
    EXPECT_EQ(std::u16string(m_settings.GetSetting(CImportErrorDlg::SizeKey, true)->GetString(u"")), u"700 480");

    // It comes back at that size.
    int width = 0;
    qmt_platform::CModalScript again({[&](CDialog& dialog) {
        width = dialog.width();
        return int(qmt_platform::IDOK);
    }});
    ShowImportErrors(&m_settings, errors);
    EXPECT_EQ(width, 700);
}

// In an unattended run the error list does not wait: every error goes to
// standard error as a line, in the list's order, and the list is shown as a
// window that is not modal and never keeps the program running; closed, it
// goes and keeps its size.
TEST_F(ImportPagesTest, AnUnattendedErrorListSaysItsErrorsAndDoesNotWait)
{
    const std::vector<ImportError> errors{
        {4, u"Date", u"1.1.", ImportDateInvalidStringId, {u"DD.MM.YYYY", u"31.12.2026"}},
        {0, u"Name", u"", ImportCellRequiredStringId},
    };
    qmt_platform::CModalScript none({}); // a modal list would ask it for a step
    QString written;
    {
        CStandardErrorCapture standardError;
        qmt_platform::CUnattendedRun unattended;
        ShowImportErrors(&m_settings, errors);
        written = standardError.Text();
    }
    EXPECT_EQ(none.Overruns(), 0) << "no modal list";
    const QStringList lines = written.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << written.toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(": Row 1, Name \"\": This column must not be empty.")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral(": Row 5, Date \"1.1.\": This is not a date")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("DD.MM.YYYY, for example 31.12.2026"))) << lines[1].toStdString();
    QPointer<CImportErrorDlg> shown;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<CImportErrorDlg*>(window); dialog != nullptr && dialog->isVisible())
            shown = dialog;
    ASSERT_FALSE(shown.isNull()) << "the list is shown";
    EXPECT_FALSE(shown->isModal());
    EXPECT_FALSE(shown->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_EQ(ReadList(*shown).rows.size(), 2u);
    shown->resize(640, 400);
    shown->close();
    DeleteClosedWidgets();
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(std::u16string(m_settings.GetSetting(CImportErrorDlg::SizeKey, true)->GetString(u"")), u"640 400");
}

// The host's import dialog asks every kind's registration for its page: a
// user without the kind's rights gets none, and a page names its folder and
// itself for the dialog's tree.
TEST_F(ImportPagesTest, TheFactoryGivesAPageOnlyWithTheKindsRights)
{
    qmt_data::CData data;
    ASSERT_TRUE(data.Load(u"{}", false, nullptr, nullptr));
    fake_host::Reset();
    fake_host::Host().settings = &m_settings;
    fake_host::Host().data = &data;
    ASSERT_EQ(CImportApp::Get().Init(qmt_platform::CurrentResources(), 0, nullptr, fake_host::Resolver()), 1);
    const auto registration = [](std::u16string_view name) -> qmt_app_api::DataImportRegistration* {
        for (qmt_app_api::DataImportRegistration* record : fake_host::Host().dataImports)
            if (name == record->name)
                return record;
        return nullptr;
    };
    struct Case
    {
        std::int32_t rights;
        const char16_t* kind;
        int category, title; // 0: no page
    };
    const Case cases[] = {
        {qmt_data::RightsFull, u"DataImportGroups", 43500, 44200},
        {qmt_data::RightsReadOnly, u"DataImportGroups", 0, 0},
        {qmt_data::RightsFull, u"DataImportActualHoursBookings", 43501, 44500},
        {qmt_data::RightsReadOnly, u"DataImportActualHoursBookings", 0, 0},
        {qmt_data::RightsFull, u"DataImportScheduleNotes", 43503, 44700},
        {qmt_data::RightsFull, u"DataImportEmployees", 43501, 44301},
        {qmt_data::RightsFull, u"DataImportHolidays", 43502, 44000},
        {qmt_data::RightsFull, u"DataImportLeaveEntitlements", 43501, 44400},
        {qmt_data::RightsFull, u"DataImportScheduleAbsences", 43503, 44800},
        {qmt_data::RightsFull, u"DataImportScheduleFixedShifts", 43503, 44750},
        {qmt_data::RightsFull, u"DataImportTargetHoursBookings", 43501, 44520},
    };
    for (const Case& c : cases) {
        const std::string name = qmt_platform::ToQString(c.kind).toStdString();
        data.SetCurrentUser(1, false, c.rights);
        qmt_app_api::DataImportRegistration* record = registration(c.kind);
        ASSERT_NE(record, nullptr) << name;
        QWidget dialog;
        char16_t names[512] = {};
        QWidget* page = static_cast<QWidget*>(record->createPage(&dialog, 0, 0, names));
        EXPECT_EQ(page != nullptr, c.category != 0) << name << " rights " << c.rights;
        if (page == nullptr) {
            EXPECT_EQ(names[0], 0) << name;
            continue;
        }
        EXPECT_EQ(page->parentWidget(), &dialog) << name;
        EXPECT_EQ(std::u16string(names), qmt_platform::ResString(c.category)) << name;
        EXPECT_EQ(std::u16string(names + 256), qmt_platform::ResString(c.title)) << name;
    }
    fake_host::Reset();
}
