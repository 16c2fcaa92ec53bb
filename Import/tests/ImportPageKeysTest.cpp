// The page of every registered import kind shows the stored mapping of its
// kind as its own key "Import<kind>DlgInitMapping" says and, while that is
// unset, as the general key "ImportChildBaseDlgInitMapping" says; and every
// message of the engine shows its own text.

#include "Employees/ImportEmployees.h"
#include "Groups/ImportGroups.h"
#include "Holidays/ImportHolidays.h"
#include "LeaveEntitlements/ImportLeaveEntitlements.h"
#include "Page/ImportKindPages.h"

#include <Dialog.h>
#include <ImportBase.h>
#include <ResourceLibrary.h>
#include <RestTestSupport.h>
#include <Settings.h>
#include <WindowMessage.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace qmt_import;

// Two tests check what the user sees of the import pages: the mapping that a page opens with and
// the wording of the messages. The first crosses every registered kind with the table of key
// settings; each round fills new settings, opens a page under a host dialog, sends it the load
// message and reads the mapping back from the grid's model. The settings are complete before the
// page is created, and the page reaches them only through its services callback. The second test
// needs no page: it loads each string by its id and compares how the text begins.
TEST(ImportPageKeys, EveryKindsPageShowsTheStoredMappingAsItsOwnKeyOrElseTheGeneralKeySays)
{
    qmt_rest::test::EnsureApplication();
    struct Case
    {
        // An empty optional leaves the key unwritten, which is not the same as writing false: with
        // the general key on, an unset own key shows the mapping and an own key of false hides it.
        std::optional<bool> own;     // "Import<kind>DlgInitMapping"; unset: none
        std::optional<bool> general; // "ImportChildBaseDlgInitMapping"
        bool shown;
    };
    // With the own key unset the general key decides, and with neither set the mapping stays
    // hidden. The last two rows set the keys against each other, so a page that asked the general
    // key first, or joined the two by "and" or "or", would fail at least one of them.
    const Case cases[] = {
        {std::nullopt, std::nullopt, false},
        {std::nullopt, true, true},
        {std::nullopt, false, false},
        {false, true, false},
        {true, false, true},
    };
    // The loop cannot notice a kind that is missing from the registry, so the number is checked
    // first. Registering another kind means changing it here.
    ASSERT_EQ(GetImportKinds().size(), 9u);
    for (const ImportKind& kind : GetImportKinds()) {
        for (const Case& c : cases) {
            const std::string what = ImportSettingKey(kind.name, "DlgInitMapping") + " " +
                                     (c.own ? (*c.own ? "on" : "off") : "unset") + ", the general key " +
                                     (c.general ? (*c.general ? "on" : "off") : "unset");
            // Declared inside the loop, because the unset cases must not find a key that an
            // earlier case wrote.
            CSettings settings;
            settings.SetString(ImportSettingKey(kind.name, "Path").c_str(), u"data/names.txt");
            // Path and mapping are stored in each case, so only the two switches can make a
            // difference. The order 2,1 cannot be mistaken for columns that were simply assigned
            // from left to right.
            settings.SetString(ImportSettingKey(kind.name, "Mapping").c_str(), u"2,1");
            if (c.own)
                settings.SetBool(ImportSettingKey(kind.name, "DlgInitMapping").c_str(), *c.own);
            if (c.general)
                settings.SetBool("ImportChildBaseDlgInitMapping", *c.general);
            CDialog host(1497); // the host's import dialog
            // The callback holds a reference to settings, which therefore has to outlive the page.
            // The other services keep their default values.
            auto* page = new CImportKindDlg(kind, [&settings] {
                ImportServices services;
                services.settings = &settings;
                return services;
            });
            ASSERT_TRUE(page->CreateChild(&host)) << what;
            // The grid is read on the next line, so the page must have handled the message by the
            // time this call returns.
            qmt_controls::SendWindowMessage(page, CImportChildBaseDlg::LoadMessage, 0, 0);
            const std::vector<int> mapping = page->Grid()->Model().Mapping();
            // The range taken below needs two entries. Kinds with more targets may have further
            // ones, which are not compared.
            ASSERT_GE(mapping.size(), 2u) << what;
            // A 0 is a target without a source. A grid that has no sources at all would answer -1,
            // so the hidden case also requires that the sources were filled.
            const std::vector<int> expected = c.shown ? std::vector<int>{2, 1} : std::vector<int>{0, 0};
            EXPECT_EQ(std::vector<int>(mapping.begin(), mapping.begin() + 2), expected) << what;
        }
    }
}

// Each message of the import engine and of its kinds shows its own text: an id moved by one
// shows the planner another message's words.
TEST(ImportPageKeys, EachMessageIdShowsItsOwnText)
{
    qmt_rest::test::EnsureApplication();
    const struct
    {
        int id;
        // Only the start of the text has to match: "This row has" accepts whatever words follow
        // it.
        const char* begins;
    } messages[] = {
        {ImportPathEmptyStringId, "No import file is given."},
        {ImportFileNotFoundStringId, "The import file cannot be found:"},
        {ImportFileUnreadableStringId, "The import file cannot be read:"},
        {ImportFileRefusedStringId, "The import file cannot be read:"},
        {ImportFileTooLargeStringId, "It is larger than"},
        {ImportFileUnclosedQuoteStringId, "Row"},
        {ImportFileZeroByteStringId, "Row"},
        {ImportFileUtf32StringId, "It is UTF-32 text, which the import does not read: save it as UTF-8, or as UTF-16 with its byte-order mark."},
        {ImportFileMarkInsideStringId, "Row"},
        {ImportFileCutCharacterStringId, "It ends in the middle of a character: the file seems to be cut short."},
        {ImportNotAllowedStringId, "You are not allowed to run this import."},
        {ImportCellRequiredStringId, "This column must not be empty."},
        {ImportTooLongStringId, "The text is longer than this field allows."},
        {ImportDateInvalidStringId, "This is not a date from the years 1601 to 9999 in the format"},
        {ImportNoWriteAccessStringId, "You may not change the data of this employee."},
        {ImportEmployeeUnknownStringId, "No employee has this personnel number."},
        {ImportNumberInvalidStringId, "This is not a number: write digits with at most one decimal point or comma."},
        {ImportHoursInvalidStringId, "This is not a number of hours: write a decimal number or hours and minutes as h:mm."},
        {ImportKeyRepeatedStringId, "An earlier row of the file names the same item."},
        {ImportControlCharacterStringId, "This cell holds the control character"},
        {ImportHeaderRepeatedStringId, "This row repeats the header row: another file seems to be appended here."},
        {ImportRowLongerThanHeaderStringId, "This row has"},
        {ImportRowShorterThanHeaderStringId, "This row has"},
        {ImportRowCutStringId, "The file ends inside this row, which has fewer cells than the row before: the file seems to be cut short."},
        {ImportShiftTypeUnknownStringId, "No shift type has this name or short name."},
        {ImportLeaveTypeUnknownStringId, "No leave type has this name or short name."},
        {ImportCategoryNotAllowedStringId, "You may not plan items of this category."},
        {ImportSucceededStringId, "The import is finished:"},
        {ImportSucceededOneStringId, "The import is finished: 1 row was imported."},
        {ImportReplacedRowStringId, "Row"},
        {ImportReplacedRowsStringId, "Rows"},
        {ImportMoreRowsStringId, ""},
        // The kinds' own.
        {CImportEmployees::ColorInvalidStringId, "This is not a colour"},
        {CImportEmployees::NumberRepeatedStringId, "This personnel number appears more than once in the file."},
        {CImportEmployees::NumberHeldStringId, "An employee of the schedule already has this personnel number."},
        {CImportGroups::ParentUnknownStringId, "No group has this name or abbreviation."},
        {CImportGroups::GroupExistsStringId, "A group of this name exists already under this parent group."},
        {CImportHolidays::NameTooLongStringId, "The text is longer than this field allows."},
        {CImportHolidays::DateInvalidStringId, "This is not a date from the years 1601 to 9999 in the format"},
        {CImportLeaveEntitlements::YearInvalidStringId, "This is not a year from 1601 to 9999."},
        {CImportLeaveEntitlements::NotEntitledStringId, "This leave type does not count against an entitlement."},
        {CImportLeaveEntitlements::NoDailyHoursStringId, "The employee"},
    };
    // EXPECT lets the loop run on, so ids that moved together are all reported in one run, each
    // with the text it really shows.
    for (const auto& m : messages)
        EXPECT_TRUE(qmt_platform::LoadResString(m.id).startsWith(QString::fromUtf8(m.begins)))
            << m.id << ": " << qmt_platform::LoadResString(m.id).toStdString();
}
