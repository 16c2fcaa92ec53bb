// The import engine through the tests' own kind: settings and mapping, the
// check pass with its refusals and messages, and the run that posts.

#include "TestNamesImport.h"

#include "Employees/ImportEmployees.h"

#include <WorkProgress.h>
#include <AppEvents.h>
#include <QCursor>
#include <QGuiApplication>
#include <Clock.h>
#include <DayNumber.h>
#include <DialogTestApplication.h>
#include <FakeHost.h>
#include <ImportApp.h>
#include <MessageBox.h>
#include <UnattendedMessageBox.h>
#include <Settings.h>
#include <Unicode.h>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace qmt_import;
using test_import::CTestNamesImport;

namespace {

// Tab-separated lines of a fixture file (no quotation), as the reader would
// give them.
bool ReadFixture(const std::u16string& path, char16_t delimiter, char16_t, std::vector<ImportRow>& rows)
{
    // The path is relative, so the fixtures are found only when the tests run in the directory
    // that holds "data".
    std::ifstream file(qmt_unicode_lib::WideToUtf8(path, false));
    // The runs on "data/none.txt" don't rely on this answer: the engine looks for the file first,
    // as the wait cursor test shows, where such a run records a message but no read.
    if (!file)
        return false;
    std::string line;
    // An empty line gives a row without cells and is still handed on, because dropping such rows
    // is the engine's work and part of what the tests check.
    while (std::getline(file, line)) {
        ImportRow row;
        std::stringstream fields(line);
        std::string field;
        // The cast to one byte is enough for an ASCII delimiter such as the TAB. The quotation
        // character is not looked at, so a fixture read here must not rely on quoted cells.
        while (std::getline(fields, field, static_cast<char>(delimiter)))
            row.push_back(qmt_unicode_lib::Utf8ToWide(field));
        // std::getline gives nothing for the empty field behind a final delimiter. For a line of a
        // single TAB the loop finds one empty cell and this adds the second, so the row has the
        // two empty fields that the fixture means.
        if (!line.empty() && line.back() == static_cast<char>(delimiter))
            row.push_back(u"");
        rows.push_back(row);
    }
    return true;
}

// Records the message boxes shown: their ids, whether each came in an
// unattended run, and the text of the last.
struct RecordedBoxes
{
    // The hook's callback writes through this, so an object must stay where it was built and must
    // not be copied or moved while the hook is in force.
    RecordedBoxes()
        : hook([this](const qmt_platform::MessageBoxRequest& request) {
              ids.push_back(request.stringId);
              // Asked while the box is being shown, because the unattended state ends with the run
              // and would read false afterwards.
              unattended.push_back(qmt_platform::IsUnattendedRun());
              text = request.text;
              // Answering for the user lets the run go on without anybody at the screen.
              return qmt_platform::IDOK;
          })
    {
    }
    std::vector<int> ids;
    std::vector<bool> unattended;
    QString text;
    // Declared last on purpose: members are built in this order and destroyed in reverse, so the
    // vectors and the text exist for as long as the hook can write to them.
    qmt_platform::CScopedMessageBoxHook hook;
};

// Wires the services to members of the fixture, so that a test arranges a run by changing
// m_settings or m_postResult and reads the result from m_posts, m_fired and m_lastText. A test
// that needs another reader or sink replaces that one entry before it builds its import, on
// m_services or on a copy.
class ImportEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureDialogTestApplication();
        m_services.settings = &m_settings;
        m_services.events = &m_events;
        m_services.readRows = &ReadFixture;
        // Captures the fixture and not the values, so a copy of the services also records into
        // m_posts and answers with whatever m_postResult holds at the moment of the call. The post
        // is recorded before it is answered, so a refused one counts too.
        m_services.post = [this](const std::u16string& changes, const std::u16string& description) {
            m_posts.push_back(changes + u" / " + description);
            return m_postResult;
        };
        m_settings.SetString("ImportTestNamesPath", u"data/names.txt");
        m_settings.SetBool("ImportTestNamesColumnHeader", true);
        // Entries are field numbers counted from 1, one for each column of the kind: Number comes
        // from the first field and Name from the second. A 0 means that the column has no field in
        // the file.
        m_settings.SetString("ImportTestNamesMapping", u"1,2");
        // Both events raise the same counter, so a conversion that began and ended adds exactly 2
        // and an odd value would reveal one left open.
        for (int event : {qmt_app_api::AppEventImportBegins, qmt_app_api::AppEventImportEnded})
            m_events.Subscribe(event, &ImportEngineTest::Record, &m_fired, 0);
    }
    // Subscribe takes a plain function with a user pointer, so the handlers are static and get
    // their target, here the counter, through that pointer.
    static void Record(void* user) { ++*static_cast<int*>(user); }
    static void Note(void* user) { static_cast<std::vector<std::string>*>(user)->push_back("begins"); }
    static void NoteEnd(void* user) { static_cast<std::vector<std::string>*>(user)->push_back("ended"); }

    // Runs the body with message boxes answered and recorded.
    template <typename Body> std::vector<int> Messages(Body&& body)
    {
        std::vector<int> ids;
        // In force only until this method returns, so the run to be observed has to happen inside
        // the body.
        qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest& request) {
            ids.push_back(request.stringId);
            // Not cleared between calls: after a body that shows no box it still holds the text of
            // an earlier one.
            m_lastText = request.text;
            return qmt_platform::IDOK;
        });
        body();
        return ids;
    }

    CSettings m_settings;
    CAppEvents m_events;
    // Holds the addresses of m_settings and m_events, which are declared before it and therefore
    // outlive it.
    ImportServices m_services;
    std::vector<std::u16string> m_posts;
    // What the service answers to a post: 0 accepts it, any other value is a refusal whose code
    // the run hands on through its request argument.
    int m_postResult = 0;
    int m_fired = 0;
    QString m_lastText;
};

} // namespace

// Two stages are told apart here: ParseIntegerList returns just what the text holds, and the kind
// then fits that list to its number of columns, which is two for the tests' kind.
TEST(ImportMapping, TextIsReadAsCommaSeparatedIntegersCutOrPaddedToTheColumns)
{
    struct Case
    {
        std::u16string text;
        std::vector<int> parsed;
    };
    // A piece that is no number counts as 0 and keeps its place, so the entries behind it stay
    // with their columns: "-1,x,2" gives -1, 0, 2. An empty piece in front counts as 0 as well,
    // while a comma at the end adds no entry. Letters after digits are ignored, so "7z" is 7.
    const Case cases[] = {
        {u"", {}},      {u"3", {3}},         {u"2,1,0,3", {2, 1, 0, 3}}, {u"-1,x,2", {-1, 0, 2}},
        {u"1,", {1}},   {u" +4,7z", {4, 7}}, {u",5", {0, 5}},
    };
    for (const Case& c : cases) {
        std::vector<int> list;
        // The return value is the number of entries parsed, and the list is filled through the
        // reference.
        EXPECT_EQ(ParseIntegerList(list, c.text), c.parsed.size());
        EXPECT_EQ(list, c.parsed) << qmt_unicode_lib::WideToUtf8(c.text, false);
    }
    CSettings settings;
    ImportServices services;
    services.settings = &settings;
    // With two columns "3" is padded to 3, 0 and "1,2,3,4,5" is cut to 1, 2. The empty text gives
    // 0, 0, so neither column has a field.
    for (const auto& [text, mapping] :
         {std::pair<std::u16string, std::vector<int>>{u"3", {3, 0}}, {u"1,2,3,4,5", {1, 2}}, {u"", {0, 0}}}) {
        settings.SetString("ImportTestNamesMapping", text.c_str());
        EXPECT_EQ(CTestNamesImport(false, services).GetMapping(), mapping);
    }
}

// Runs only the check, once for each case with settings and an import of its own. Trouble with the
// file or the user's rights is told in a message box, whereas refused cells end up in GetErrors()
// without any box, which is why no case expects both.
TEST_F(ImportEngineTest, TheCheckPassRefusesWhatItCannotImportAndSaysWhy)
{
    struct Case
    {
        const char* what;
        // Changes the sound settings of the loop below for this case; left empty, the case runs
        // with them as they are.
        std::function<void(CSettings&)> settings;
        bool allowed;
        int expected;
        std::vector<int> messages;
        // Number of refused cells expected in GetErrors().
        std::size_t errors;
    };
    // The mapping "3,2" points past the two fields of each row, so the required Number is empty in
    // both data rows and the check lists 2 errors. "0,2" gives no field for the column at all and
    // ends with the same count. "data" exists but is a folder, and it is reported like a file that
    // is not there.
    const Case cases[] = {
        {"a good file", {}, true, ImportSucceeded, {}, 0},
        {"no path", [](CSettings& s) { s.SetString("ImportTestNamesPath", u""); }, true, ImportFileMissing, {45000}, 0},
        {"a missing file", [](CSettings& s) { s.SetString("ImportTestNamesPath", u"data/none.txt"); }, true,
         ImportFileMissing, {45001}, 0},
        {"a folder", [](CSettings& s) { s.SetString("ImportTestNamesPath", u"data"); }, true, ImportFileMissing,
         {45001}, 0},
        {"errors not shown",
         [](CSettings& s) {
             s.SetString("ImportTestNamesPath", u"");
             s.SetBool("ImportShowErrorMessages", false);
         },
         true, ImportFileMissing, {}, 0},
        {"no rights", {}, false, ImportNotAllowed, {45005}, 0},
        {"a required column without a file column",
         [](CSettings& s) { s.SetString("ImportTestNamesMapping", u"0,2"); }, true, ImportCheckFailed, {}, 2},
        {"a mapping past the last field", [](CSettings& s) { s.SetString("ImportTestNamesMapping", u"3,2"); }, true,
         ImportCheckFailed, {}, 2},
        {"a cell the kind rejects, a row without its number",
         [](CSettings& s) { s.SetString("ImportTestNamesPath", u"data/bad-numbers.txt"); }, true, ImportCheckFailed,
         {}, 2},
    };
    for (const Case& c : cases) {
        // Fresh settings for each case, so that a path or flag changed by one case cannot leak
        // into the next.
        CSettings settings;
        m_services.settings = &settings;
        settings.SetString("ImportTestNamesPath", u"data/names.txt");
        settings.SetBool("ImportTestNamesColumnHeader", true);
        settings.SetString("ImportTestNamesMapping", u"1,2");
        // Calling an empty std::function throws, so the cases without a change have to be skipped.
        if (c.settings)
            c.settings(settings);
        CTestNamesImport kind(false, m_services);
        kind.allowed = c.allowed;
        int result = -1;
        EXPECT_EQ(Messages([&] { result = kind.CheckImport(false); }), c.messages) << c.what;
        EXPECT_EQ(result, c.expected) << c.what;
        EXPECT_EQ(kind.GetErrors().size(), c.errors) << c.what;
    }
    EXPECT_TRUE(m_posts.empty()) << "a check posts nothing";
}

// Rows are counted from 0 at the first line of the file, the header included. With the header flag
// on, row 1 is therefore the first data row.
TEST_F(ImportEngineTest, ErrorsNameTheRowTheColumnAndTheCell)
{
    m_settings.SetString("ImportTestNamesPath", u"data/bad-numbers.txt");
    CTestNamesImport kind(false, m_services);
    ASSERT_EQ(kind.CheckImport(false), ImportCheckFailed);
    // Row 1 is "x<TAB>Anna"; row 2 of two empty fields stays and misses its number.
    ASSERT_EQ(kind.GetErrors().size(), 2u);
    // Refers into the import's own list, so it must not be used after the second check below,
    // which fills that list anew.
    const ImportError& rejected = kind.GetErrors()[0];
    EXPECT_EQ(rejected.row, 1);
    EXPECT_EQ(rejected.caption, u"Number");
    EXPECT_EQ(rejected.cell, u"x");
    // The two errors have different sources: this id belongs to the kind, which rejected the text
    // "x", while the one for row 2 is the general id for a required cell that is empty.
    EXPECT_EQ(rejected.messageId, CTestNamesImport::NotANumberStringId);
    EXPECT_EQ(kind.GetErrors()[1].row, 2);
    EXPECT_EQ(kind.GetErrors()[1].messageId, ImportCellRequiredStringId);
    // A second check lists its own errors, never the first one's again.
    ASSERT_EQ(kind.CheckImport(false), ImportCheckFailed);
    EXPECT_EQ(kind.GetErrors().size(), 2u);
}

// Three runs follow one another on the same settings: accepted, refused by the service, and
// stopped by the check. Each uses a new import object, so "added" and the errors start empty,
// while m_posts goes on counting across all three.
TEST_F(ImportEngineTest, TheRunPostsOneDocumentAndReportsTheOutcome)
{
    CTestNamesImport kind(false, m_services);
    // Starts at a value that none of the runs should produce, so that the 0 expected below proves
    // that the run wrote it.
    int request = 99;
    int result = -1;
    EXPECT_EQ(Messages([&] { result = kind.RunImport(u"Import of names", &request); }), (std::vector<int>{45200}));
    EXPECT_EQ(result, ImportSucceeded);
    EXPECT_EQ(request, 0);
    EXPECT_EQ(m_lastText.contains("2"), true) << "the success names the rows: " << m_lastText.toStdString();
    // The tests' kind sends "{}" as its document whatever the rows hold; what was converted has to
    // be read from kind.added instead.
    EXPECT_EQ(m_posts, (std::vector<std::u16string>{u"{} / Import of names"}));
    EXPECT_EQ(m_fired, 2) << "import begins and ends";
    // The fallback passed to GetBool is the opposite of the expected value, here and after the
    // refused post, so a setting without a usable value fails the test and does not pass by
    // accident.
    EXPECT_TRUE(m_settings.GetSetting("ImportLastResult", false)->GetBool(false));
    ASSERT_EQ(kind.added.size(), 2u) << "header and empty line dropped";
    // The keys are the kind's column numbers, 1 for Number and 2 for Name, and the cells arrive as
    // text exactly as read.
    EXPECT_EQ(kind.added[0], (std::map<int, std::u16string>{{1, u"1"}, {2, u"Anna"}}));
    EXPECT_EQ(kind.added[1], (std::map<int, std::u16string>{{1, u"2"}, {2, u"Ben"}}));

    // A refused post: its code is handed on, no success is claimed.
    m_postResult = 3;
    CTestNamesImport refused(false, m_services);
    EXPECT_TRUE(Messages([&] { result = refused.RunImport(u"Import of names", &request); }).empty());
    EXPECT_EQ(result, ImportPostFailed);
    EXPECT_EQ(request, 3);
    EXPECT_FALSE(m_settings.GetSetting("ImportLastResult", false)->GetBool(true));

    // A failed check posts nothing and says no request was sent.
    m_settings.SetString("ImportTestNamesPath", u"data/bad-numbers.txt");
    CTestNamesImport bad(false, m_services);
    EXPECT_EQ(bad.RunImport(u"Import of names", &request), ImportCheckFailed);
    EXPECT_EQ(request, RequestNotSent);
    // The accepted and the refused post. The failed check adds none.
    EXPECT_EQ(m_posts.size(), 2u);
}

// An automatic run has nobody to answer: every message of it and its list
// of refused cells go the unattended road, which never waits; an
// interactive run's do not. The success names its rows, one row with a text
// of its own; a change the service had stored before (a job run again)
// imported no row, and the run does not say that it did.
TEST_F(ImportEngineTest, AnAutomaticRunSaysEverythingWithoutWaiting)
{
    // One run and what it should show; the table is gone through twice, automatic and interactive,
    // with the same boxes expected both times.
    struct Case
    {
        const char* what;
        const char16_t* path;
        // Replaces the reader, not the path: the engine still looks for the file at the path
        // before it reads.
        bool oneRow; // the file read as its header and the single row "1", "Anna"
        int result;
        std::vector<int> boxes;
        // Whether the refused cells are handed to showErrors, the way they reach the user instead
        // of a message box.
        bool errorList;
        // Text that the last box must contain, after its placeholder was filled in.
        const char* says;
        // The initializer lets the other cases leave this out.
        bool storedBefore = false; // the service answers that it had the change
    };
    // For two rows the run takes string 45200 and puts 2 in place of %1; for a single row it takes
    // 45201, which needs no number. A change stored before still ends with ImportSucceeded, only
    // without a success box.
    const Case cases[] = {
        {"two rows imported",
         u"data/names.txt",
         false,
         ImportSucceeded,
         {45200},
         false,
         "The import is finished: 2 rows were imported."},
        {"one row imported",
         u"data/names.txt",
         true,
         ImportSucceeded,
         {45201},
         false,
         "The import is finished: 1 row was imported."},
        {"a missing file", u"data/none.txt", false, ImportFileMissing, {45001}, false, "data/none.txt"},
        {"refused cells", u"data/bad-numbers.txt", false, ImportCheckFailed, {}, true, ""},
        {"two rows the service had stored before",
         u"data/names.txt",
         false,
         ImportSucceeded,
         {},
         false,
         "",
         true},
    };
    // The module is shared and keeps its strings after the test, so the texts added here are taken
    // out again at the end.
    CTestResourceModule& resources = EnsureDialogTestApplication();
    resources.strings[45200] = u"The import is finished: %1 rows were imported.";
    resources.strings[45201] = u"The import is finished: 1 row was imported.";
    resources.strings[45001] = u"The import file cannot be found:\n%1";
    for (const bool automatic : {true, false}) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + (automatic ? ", automatic" : ", interactive");
            m_settings.SetString("ImportTestNamesPath", c.path);
            ImportServices services = m_services;
            // Refers to the case in the table, which outlives the run.
            services.changeStoredBefore = [&c] { return c.storedBefore; };
            if (c.oneRow)
                services.readRows = [](const std::u16string&, char16_t, char16_t, std::vector<ImportRow>& rows) {
                    rows = {{u"Number", u"Name"}, {u"1", u"Anna"}};
                    return true;
                };
            // One entry for each call of showErrors, telling whether it came in an unattended run.
            // Comparing the whole list therefore checks both how often the list was shown and by
            // which road.
            std::vector<bool> listed;
            services.showErrors = [&](const std::vector<ImportError>&) {
                listed.push_back(qmt_platform::IsUnattendedRun());
            };
            RecordedBoxes boxes;
            CTestNamesImport kind(automatic, services);
            int request = 0;
            EXPECT_EQ(kind.RunImport(u"names", &request), c.result) << what;
            EXPECT_EQ(boxes.ids, c.boxes) << what;
            // Each box shown must have come by the road of this mode, so the expected list is as
            // long as the list of boxes and holds one value throughout.
            EXPECT_EQ(boxes.unattended, std::vector<bool>(c.boxes.size(), automatic)) << what;
            EXPECT_TRUE(boxes.text.contains(QString::fromUtf8(c.says))) << what << ": " << boxes.text.toStdString();
            EXPECT_EQ(listed, c.errorList ? std::vector<bool>{automatic} : std::vector<bool>{}) << what;
            EXPECT_FALSE(qmt_platform::IsUnattendedRun()) << what << ": the run's road ends with it";
        }
    }
    for (int id : {45200, 45201, 45001})
        resources.strings.erase(id);
}

// Bytes that were no text of the file's encoding were replaced: after the
// post the planner learns which imported rows held them (an automatic run on
// its unattended road), never when nothing was stored or only the header or
// a row left out held them.
TEST_F(ImportEngineTest, RowsWithReplacedBytesAreNamedAfterThePost)
{
    CTestResourceModule& resources = EnsureDialogTestApplication();
    resources.strings[45200] = u"The import is finished: %1 rows were imported.";
    resources.strings[45202] = u"Row %1 held bad bytes.";
    resources.strings[45203] = u"Rows %1 held bad bytes.";
    resources.strings[45204] = u"%1 and %2 more";
    // More rows than a message names one by one: 25 data rows behind the header, all with a
    // replaced character.
    std::vector<ImportRow> many{{u"Number", u"Name"}};
    std::vector<std::size_t> all;
    for (int row = 1; row <= 25; ++row) {
        // The number is the last digit of the row, so row 10 gets "0" and row 11 "1" again. The
        // repeats do no harm, because the kind accepts a number more than once.
        many.push_back({std::u16string(1, u'0' + static_cast<char16_t>(row % 10)), u"N\uFFFD"});
        all.push_back(static_cast<std::size_t>(row));
    }
    // "replaced" holds indexes from 0 with the header as 0, while the message counts lines as a
    // person does, from 1: index 1 becomes "Row 2". An empty row is not imported but still counts,
    // so indexes 1 and 3 become "Rows 2, 4". Of the 25 rows the first 20 are named, 2 to 21, and
    // string 45204 adds the remaining 5 as a number.
    const struct
    {
        const char* what;
        std::vector<ImportRow> rows;
        std::vector<std::size_t> replaced;
        int postResult;
        std::vector<int> boxes;
        const char* says; // the last box
    } cases[] = {
        {"one row", {{u"Number", u"Name"}, {u"1", u"An\uFFFDna"}, {u"2", u"Ben"}}, {1}, 0, {45200, 45202},
         "Row 2 held bad bytes."},
        {"two rows, an empty one between",
         {{u"Number", u"Name"}, {u"1", u"\uFFFD"}, {u""}, {u"2", u"B\uFFFD"}},
         {1, 3},
         0,
         {45200, 45203},
         "Rows 2, 4 held bad bytes."},
        {"the header only", {{u"N\uFFFDmber", u"Name"}, {u"1", u"Anna"}, {u"2", u"Ben"}}, {0}, 0, {45200}, "2 rows"},
        {"many rows",
         many,
         all,
         0,
         {45200, 45203},
         "Rows 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21 and 5 more held bad bytes."},
        {"a refused post stores nothing", {{u"Number", u"Name"}, {u"1", u"\uFFFD"}}, {1}, 3, {}, ""},
    };
    for (const bool automatic : {false, true}) {
        for (const auto& c : cases) {
            const std::string what = std::string(c.what) + (automatic ? ", automatic" : ", interactive");
            ImportServices services = m_services;
            // The copied services still hold readRows too, and the engine prefers readFile. The
            // replaced rows can only be passed this way, since readRows has no place for them.
            services.readFile = [&](const std::u16string&, char16_t, char16_t, ImportFileRows& file) {
                file.rows = c.rows;
                file.replacedRows = c.replaced;
                return true;
            };
            // Reaches the copied services as well, since their post function reads the member when
            // it is called.
            m_postResult = c.postResult;
            RecordedBoxes boxes;
            CTestNamesImport kind(automatic, services);
            int request = 0;
            kind.RunImport(u"names", &request);
            EXPECT_EQ(boxes.ids, c.boxes) << what;
            EXPECT_EQ(boxes.unattended, std::vector<bool>(c.boxes.size(), automatic)) << what;
            EXPECT_TRUE(boxes.text.contains(QString::fromUtf8(c.says))) << what << ": " << boxes.text.toStdString();
        }
    }
    for (int id : {45200, 45202, 45203, 45204})
        resources.strings.erase(id);
}

// The engine reads with the real reader: a file's replaced bytes reach the run.
TEST_F(ImportEngineTest, TheHostsReaderNamesTheRowsItReplaced)
{
    // Reading needs neither data nor a client, so null is enough for both here.
    const ImportServices host = MakeImportServices(nullptr, &m_settings, nullptr, nullptr);
    ASSERT_TRUE(host.readFile);
    // The stream is a temporary and is closed at the end of this statement, so the file is
    // complete before it is read. Binary mode keeps the bytes as written. C3 BC is a valid UTF-8
    // "ü", while FF can't occur in UTF-8, so only the last row needs a replacement.
    std::ofstream("replaced-bytes.txt", std::ios::binary) << "Number\tName\n1\tM\xC3\xBCller\n2\tB\xFFn\n";
    ImportFileRows file;
    ASSERT_TRUE(host.readFile(u"replaced-bytes.txt", u'\t', u'"', file));
    std::remove("replaced-bytes.txt");
    EXPECT_EQ(file.rows.size(), 3u);
    EXPECT_EQ(file.rows[1][1], u"Müller");
    // Index 2 with the header as 0: the row with the valid "ü" is not listed, and only the one
    // with the byte FF is.
    EXPECT_EQ(file.replacedRows, (std::vector<std::size_t>{2}));
}

// Every service and the message hook note the state of the cursor when they are called, so one
// list shows both the order of the steps and whether the wait cursor was up. It must be gone
// before a message, because the user is then the one being waited for.
TEST_F(ImportEngineTest, TheWaitCursorShowsWhileTheRunWorksAndNotOverItsMessages)
{
    const auto state = [](const char* step) {
        // Qt returns null when no override cursor is set, which counts as idle.
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return std::string(step) + (cursor != nullptr && cursor->shape() == Qt::WaitCursor ? " waiting" : " idle");
    };
    std::vector<std::string> steps;
    m_services.readRows = [&](const std::u16string& path, char16_t delimiter, char16_t quotation,
                              std::vector<ImportRow>& rows) {
        steps.push_back(state("read"));
        return ReadFixture(path, delimiter, quotation, rows);
    };
    m_services.post = [&](const std::u16string&, const std::u16string&) {
        steps.push_back(state("post"));
        return 0;
    };
    m_services.showErrors = [&](const std::vector<ImportError>&) { steps.push_back(state("errors")); };
    qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest& request) {
        // Tells the success box from any other by its id, so a wrong box shows up in the list of
        // steps.
        steps.push_back(state(request.stringId == ImportSucceededStringId ? "success" : "message"));
        return qmt_platform::IDOK;
    });
    int request = 0;
    CTestNamesImport kind(false, m_services);
    EXPECT_EQ(kind.RunImport(u"Import of names", &request), ImportSucceeded);
    // One read for the whole run, and the success box only after the post has returned and the
    // cursor is back.
    EXPECT_EQ(steps, (std::vector<std::string>{"read waiting", "post waiting", "success idle"}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "restored after the run";

    // A refused run lists its errors, and a missing file says so, without
    // the wait cursor; both end with the cursor restored.
    steps.clear();
    m_settings.SetString("ImportTestNamesPath", u"data/bad-numbers.txt");
    CTestNamesImport bad(false, m_services);
    EXPECT_EQ(bad.RunImport(u"Import of names", &request), ImportCheckFailed);
    // The cursor is taken down before the list of errors opens, not merely at the end of the run.
    EXPECT_EQ(steps, (std::vector<std::string>{"read waiting", "errors idle"}));
    steps.clear();
    m_settings.SetString("ImportTestNamesPath", u"data/none.txt");
    CTestNamesImport missing(false, m_services);
    EXPECT_EQ(missing.RunImport(u"Import of names", &request), ImportFileMissing);
    // No read step: the path is looked up before the reader is called.
    EXPECT_EQ(steps, (std::vector<std::string>{"message idle"}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // The page's check, outside a run, says why without leaving a wait
    // cursor behind.
    steps.clear();
    // Uses the path "data/none.txt" still set above.
    CTestNamesImport check(false, m_services);
    EXPECT_EQ(check.CheckImport(false), ImportFileMissing);
    EXPECT_EQ(steps, (std::vector<std::string>{"message idle"}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The flag drops the first line whatever it holds, even an empty one. The captions in the second
// line are then checked as data, and "Number" is refused in the Number column. That is the one
// error expected, and it shows no message box.
TEST_F(ImportEngineTest, AnEmptyFirstLineIsTheHeaderWhenTheFlagIsOn)
{
    m_settings.SetString("ImportTestNamesPath", u"data/empty-first.txt");
    CTestNamesImport kind(false, m_services);
    int request = 0;
    EXPECT_EQ(Messages([&] { kind.RunImport(u"x", &request); }), (std::vector<int>{}))
        << "the real header line is data, and Number is not a number";
    EXPECT_EQ(kind.GetErrors().size(), 1u);
}

// Shows that the services of an application without a host can still check a file, because only
// the post function is left empty. Callers have to test it before they call it.
TEST(ImportHostServices, WithoutAClientNothingCanBePosted)
{
    CImportApp app; // not bound to a host
    ImportServices services = HostImportServices(app);
    std::vector<ImportRow> rows;
    EXPECT_TRUE(services.readRows(u"data/names.txt", u'\t', u'"', rows)) << "the file reader is the real one";
    // The reader keeps the empty line: header, empty line and two data rows make 4. It is the
    // engine that leaves the empty one out.
    EXPECT_EQ(rows.size(), 4u);
    EXPECT_FALSE(services.post) << "no client: nothing can be posted";
}

// Goes through the result codes of a run together with the two things that must agree with them,
// the request code and the number of posts. Unless the document was handed to the service, the
// request has to be RequestNotSent.
TEST_F(ImportEngineTest, EveryOutcomeOfARunHasItsCode)
{
    struct Case
    {
        const char* what;
        // Sets the switches of the tests' kind before the run starts; empty means a kind left as
        // built.
        std::function<void(CTestNamesImport&)> arrange;
        int postResult;
        int expected;
        int request;
        std::size_t posts;
    };
    // A look-up that fails during the conversion has the same result as refused cells,
    // ImportCheckFailed, although the check before it had passed. The 5 of a refused post comes
    // back unchanged as the request code.
    const Case cases[] = {
        {"posted", {}, 0, ImportSucceeded, 0, 1},
        {"cell errors", [](CTestNamesImport&) {}, 0, ImportCheckFailed, RequestNotSent, 0},
        {"preparation failed", [](CTestNamesImport& k) { k.prepared = false; }, 0, ImportPrepareFailed,
         RequestNotSent, 0},
        {"no rights", [](CTestNamesImport& k) { k.allowed = false; }, 0, ImportNotAllowed, RequestNotSent, 0},
        {"no schedule open", {}, 5, ImportPostFailed, 5, 1},
        {"a look-up failed while converting", [](CTestNamesImport& k) { k.failLookUp = true; }, 0,
         ImportCheckFailed, RequestNotSent, 0},
    };
    for (const Case& c : cases) {
        m_posts.clear();
        m_postResult = c.postResult;
        // The file is chosen by the text of the case, so renaming "cell errors" here or in the
        // table alone would make that case read the sound file.
        m_settings.SetString("ImportTestNamesPath",
                             std::string(c.what) == "cell errors" ? u"data/bad-numbers.txt" : u"data/names.txt");
        CTestNamesImport kind(false, m_services);
        if (c.arrange)
            c.arrange(kind);
        int request = 99;
        int result = -1;
        Messages([&] { result = kind.RunImport(u"names", &request); });
        EXPECT_EQ(result, c.expected) << c.what;
        EXPECT_EQ(request, c.request) << c.what;
        EXPECT_EQ(m_posts.size(), c.posts) << c.what;
    }
    m_settings.SetString("ImportTestNamesPath", u"data/none.txt");
    CTestNamesImport missing(false, m_services);
    int request = 99;
    Messages([&] { EXPECT_EQ(missing.RunImport(u"names", &request), ImportFileMissing); });
    EXPECT_EQ(request, RequestNotSent);
}

namespace {

// The progress window's sink of the tests: records each step and stops the
// work at the step asked for (0: never).
struct ImportSteps
{
    struct Step
    {
        std::int64_t done, total;
        int flags;
    };
    // The sink is a plain function without a user pointer, so its state has to be static. It
    // outlives each run and must be reset before the next.
    static inline std::vector<Step> steps;
    static inline std::size_t stopAt = 0;
    static bool Sink(std::int64_t done, std::int64_t total, int flags)
    {
        steps.push_back({done, total, flags});
        // The answer true lets the work go on. The step is counted before the comparison, so with
        // stopAt 3 the first two steps return true and the third returns false.
        return stopAt == 0 || steps.size() < stopAt;
    }
};

} // namespace

// The rows checked and then converted are the steps of the run's progress
// (each pass half of it); a cancel up to the moment the document is sent
// ends the run with nothing posted and nothing to say, and the last step
// before the post takes the cancel away.
TEST_F(ImportEngineTest, ACancelledRunPostsNothing)
{
    // The sink is global to the program; the former one is kept so that it can be put back at the
    // end.
    const qmt_toolkit::WorkProgressSink before = qmt_toolkit::SetWorkProgressSink(&ImportSteps::Sink);
    struct Case
    {
        const char* what;
        // Counted over the whole run: steps 1 and 2 belong to the check, 3 and 4 to the
        // conversion, and 5 comes just before the post.
        std::size_t stopAt;
        int expected;
        std::size_t posts;
        std::size_t converted; // rows: a cancel stops the conversion at once
    };
    // Two rows: the check's two steps, the conversion's two, the step
    // before the post.
    const Case cases[] = {
        {"cancelled at the first row checked", 1, ImportCancelled, 0, 0},
        {"cancelled at the first row converted", 3, ImportCancelled, 0, 0},
        {"cancelled just before the post", 5, ImportCancelled, 0, 2},
        {"not cancelled", 0, ImportSucceeded, 1, 2},
    };
    for (const Case& c : cases) {
        m_posts.clear();
        m_fired = 0;
        ImportSteps::steps.clear();
        ImportSteps::stopAt = c.stopAt;
        CTestNamesImport kind(false, m_services);
        int request = 99;
        int result = -1;
        // Collects the boxes as well, because a cancelled run must not show any.
        const std::vector<int> messages = Messages([&] { result = kind.RunImport(u"names", &request); });
        EXPECT_EQ(result, c.expected) << c.what;
        EXPECT_EQ(m_posts.size(), c.posts) << c.what;
        // A cancel at step 3 comes before the first row is added, so nothing is converted; one at
        // step 5 finds both rows converted and still sends nothing.
        EXPECT_EQ(kind.added.size(), c.converted) << c.what;
        if (c.expected == ImportCancelled) {
            EXPECT_EQ(request, RequestNotSent) << c.what;
            EXPECT_TRUE(messages.empty()) << c.what << ": the planner knows";
            // Cancelled in the check, no event has fired (0); cancelled later, both have (2). An
            // odd count would mean that subscribers were told of a beginning but not of the end.
            EXPECT_EQ(m_fired % 2, 0) << c.what << ": a conversion begun has ended";
            continue;
        }
        // Has to hold before the steps are compared, since back() on an empty list is undefined.
        ASSERT_EQ(ImportSteps::steps.size(), 5u);
        for (std::size_t i = 1; i < ImportSteps::steps.size(); ++i)
            EXPECT_LT(ImportSteps::steps[i - 1].done, ImportSteps::steps[i].done) << "the bar moves on";
        // The flag goes out with the fifth step itself, yet the answer to that step still counts:
        // the case that stops at 5 ends cancelled. After it the document is sent and can't be
        // called back.
        EXPECT_EQ(ImportSteps::steps.back().flags, qmt_toolkit::WorkStepCannotCancel);
        EXPECT_EQ(ImportSteps::steps.back().done, ImportSteps::steps.back().total);
    }
    // The check alone, as the import page runs it before the question.
    ImportSteps::steps.clear();
    ImportSteps::stopAt = 1;
    m_settings.SetString("ImportTestNamesPath", u"data/bad-numbers.txt");
    CTestNamesImport check(false, m_services);
    // The first data row of this file holds a bad number, but the cancel decides the result:
    // ImportCancelled and not ImportCheckFailed.
    Messages([&] { EXPECT_EQ(check.CheckImport(false), ImportCancelled); });
    qmt_toolkit::SetWorkProgressSink(before);
}

// Subscribers that see "begins" must also see "ended", even when the conversion fails and nothing
// is posted. The post lies between the two, so "ended" tells them that the service has answered.
TEST_F(ImportEngineTest, EventsFrameTheConversionAndThePost)
{
    std::vector<std::string> order;
    // Added beside the counters from SetUp, which stay subscribed. The list is local, so no event
    // may fire after the test body ends.
    m_events.Subscribe(qmt_app_api::AppEventImportBegins, &ImportEngineTest::Note, &order, 0);
    m_events.Subscribe(qmt_app_api::AppEventImportEnded, &ImportEngineTest::NoteEnd, &order, 0);
    m_services.post = [&](const std::u16string&, const std::u16string&) {
        order.push_back("post");
        return m_postResult;
    };
    for (const bool failLookUp : {false, true}) {
        order.clear();
        CTestNamesImport kind(false, m_services);
        // Makes the conversion fail after the check has passed, which is the only way here to get
        // a begin without a post.
        kind.failLookUp = failLookUp;
        int request = 0;
        Messages([&] { kind.RunImport(u"names", &request); });
        const std::vector<std::string> expected =
            failLookUp ? std::vector<std::string>{"begins", "ended"} : std::vector<std::string>{"begins", "post", "ended"};
        EXPECT_EQ(order, expected);
    }
    order.clear();
    m_settings.SetString("ImportTestNamesPath", u"data/bad-numbers.txt");
    CTestNamesImport bad(false, m_services);
    int request = 0;
    bad.RunImport(u"names", &request);
    EXPECT_TRUE(order.empty()) << "a failed check begins nothing";
}

// Guards the rule that a run checks and converts one and the same reading of the file. The reader
// gives different rows on each call, so a second read within a run would show as a count of 2 or
// as the name "Mallory".
TEST_F(ImportEngineTest, TheRunConvertsTheRowsItsCheckRead)
{
    // The file changes on disk after every read: the first read is checked
    // and converted; a later read would bring an unchecked row.
    int reads = 0;
    m_services.readRows = [&](const std::u16string&, char16_t, char16_t, std::vector<ImportRow>& rows) {
        rows = ++reads == 1 ? std::vector<ImportRow>{{u"1", u"Anna"}} : std::vector<ImportRow>{{u"x", u"Mallory"}};
        return true;
    };
    // The rows given hold no header; with the flag on, the only row would be dropped.
    m_settings.SetBool("ImportTestNamesColumnHeader", false);
    CTestNamesImport kind(false, m_services);
    int request = 0;
    Messages([&] { EXPECT_EQ(kind.RunImport(u"names", &request), ImportSucceeded); });
    EXPECT_EQ(reads, 1);
    ASSERT_EQ(kind.added.size(), 1u);
    EXPECT_EQ(kind.added[0].at(CTestNamesImport::Name), u"Anna");

    // Changed between the page's check and the run: the run's own check
    // sees the new content and nothing is posted.
    CTestNamesImport page(false, m_services);
    // Lets the page's check get the sound row again, so that the run which follows gets the
    // changed one.
    reads = 0;
    EXPECT_EQ(page.CheckImport(false), ImportSucceeded);
    CTestNamesImport run(false, m_services);
    Messages([&] { EXPECT_EQ(run.RunImport(u"names", &request), ImportCheckFailed); });
    EXPECT_TRUE(m_posts.size() == 1u) << "only the first run posted";
}

// The header flag alone decides about the first row; its cells are not looked at. Each case gives
// the rows directly and compares what was converted and what was refused.
TEST_F(ImportEngineTest, HeaderHandling)
{
    struct Case
    {
        bool header;
        std::vector<ImportRow> file;
        std::vector<int> rowsAdded; // the Number cells of the rows converted
        std::size_t errors;
    };
    // With the flag on, the row "5", "Name" is dropped although 5 would be a valid number. With
    // the flag off, the caption "Number" is refused, and the sound row behind it is not converted
    // either, because one error refuses the whole file. A file without rows, or with just its
    // header, is no error.
    const Case cases[] = {
        {true, {{u"Number", u"Name"}}, {}, 0},
        {true, {{u"Number", u"Name"}, {u"1", u"A"}}, {1}, 0},
        {false, {{u"Number", u"Name"}, {u"1", u"A"}}, {}, 1},
        {true, {{u""}, {u"Number", u"Name"}, {u"2", u"B"}}, {}, 1},
        {true, {{u"5", u"Name"}, {u"2", u"B"}}, {2}, 0},
        {false, {}, {}, 0},
    };
    for (const Case& c : cases) {
        m_services.readRows = [&](const std::u16string&, char16_t, char16_t, std::vector<ImportRow>& rows) {
            rows = c.file;
            return true;
        };
        m_settings.SetBool("ImportTestNamesColumnHeader", c.header);
        CTestNamesImport kind(false, m_services);
        int request = 0;
        Messages([&] { kind.RunImport(u"names", &request); });
        EXPECT_EQ(kind.GetErrors().size(), c.errors) << c.file.size();
        std::vector<int> added;
        for (const auto& cells : kind.added)
            added.push_back(std::stoi(qmt_unicode_lib::WideToUtf8(cells.at(CTestNamesImport::Number), false)));
        EXPECT_EQ(added, c.rowsAdded) << c.file.size();
    }
}

// The page's preview checks its rows with the header flag the page shows,
// whatever the kind's own setting holds (here: a header row).
TEST_F(ImportEngineTest, ThePreviewTakesThePagesHeaderFlag)
{
    CTestNamesImport kind(false, m_services);
    // The setting is on, so the pass with false below can only find its error if the argument wins
    // over the setting.
    ASSERT_TRUE(kind.GetHeaderRow());
    const std::vector<ImportRow> rows = {{u"Number", u"Name"}, {u"7", u"Anna"}};
    for (const bool header : {true, false}) {
        SCOPED_TRACE(header ? "a header row" : "no header row");
        // Works on the rows and the mapping handed in, without reading a file, so the page can
        // check what it shows before anything is saved to the settings.
        const std::vector<ImportError> errors = kind.PreviewErrors(rows, {1, 2}, header);
        ASSERT_EQ(errors.size(), header ? 0u : 1u);
        if (!header)
            EXPECT_EQ(errors[0].cell, u"Number");
    }
}

// A mapping entry past the end of a row gives that row an empty cell; the
// other rows still read the field, and no row reads a neighbouring one.
TEST_F(ImportEngineTest, AMappingPastARowsEndGivesThatRowAnEmptyCell)
{
    struct Case
    {
        const char16_t* mapping;
        std::vector<ImportRow> file;
        std::vector<std::pair<std::u16string, std::u16string>> added; // Number and Name cells
    };
    // With "1,3" the row "2", "Ben" has no third field. Its Name becomes empty and does not slip
    // to "Ben", and the row is imported because Name is not required. With "3,1" it is the Number
    // that the second row lacks, so the sound first row is not converted either.
    const Case cases[] = {
        {u"1,3", {{u"1", u"Anna", u"x"}, {u"2", u"Ben"}}, {{u"1", u"x"}, {u"2", u""}}},
        {u"1,2", {{u"1"}, {u"2", u"Ben"}}, {{u"1", u""}, {u"2", u"Ben"}}},
        // The second row lacks its number: the run refuses the file.
        {u"3,1", {{u"Anna", u"", u"7"}, {u"Ben", u"8"}}, {}},
    };
    for (const Case& c : cases) {
        m_services.readRows = [&](const std::u16string&, char16_t, char16_t, std::vector<ImportRow>& rows) {
            rows = c.file;
            return true;
        };
        m_settings.SetBool("ImportTestNamesColumnHeader", false);
        m_settings.SetString("ImportTestNamesMapping", c.mapping);
        CTestNamesImport kind(false, m_services);
        int request = 0;
        Messages([&] { kind.RunImport(u"names", &request); });
        // Reads the cells with at(), which throws when a key is absent. An empty cell must
        // therefore be present in the map as an empty text, not left out.
        std::vector<std::pair<std::u16string, std::u16string>> added;
        for (const auto& cells : kind.added)
            added.emplace_back(cells.at(CTestNamesImport::Number), cells.at(CTestNamesImport::Name));
        EXPECT_EQ(added, c.added) << qmt_unicode_lib::WideToUtf8(c.mapping, false);
    }
}

// Which messages a run shows follows its flags: errors and warnings both by
// "ImportShowErrorMessages", the success by "ImportShowSuccess"; an
// automatic run by its own keys, each unset one taking the interactive value.
TEST_F(ImportEngineTest, TheMessagesOfARunFollowItsFlags)
{
    CTestResourceModule& resources = EnsureDialogTestApplication();
    // Only the ids are compared, so the texts serve just to give the boxes something to show.
    resources.strings[45200] = u"The import is finished: %1 rows were imported.";
    resources.strings[45202] = u"Row %1 held bad bytes.";
    using Flags = std::vector<std::pair<const char*, bool>>;
    struct Case
    {
        const char* what;
        bool automatic;
        // The settings written for this case. A key not listed stays unset, which differs from
        // false because an unset key falls back.
        Flags flags;
        std::vector<int> imported; // the boxes of an import whose second row held bad bytes
        std::vector<int> missing;  // the boxes of a file that is not there
    };
    // Take "automatic, its errors on": the automatic error key is true, so the missing file is
    // reported. The automatic warning key is unset and takes the interactive false, so the
    // replaced row stays unnamed and only 45200 is left. The interactive case with the automatic
    // keys off shows that the fallback works in one direction only.
    const Case cases[] = {
        {"interactive, every flag unset", false, {}, {45200, 45202}, {45001}},
        {"interactive, no error messages", false, {{"ImportShowErrorMessages", false}}, {45200}, {}},
        {"interactive, no success", false, {{"ImportShowSuccess", false}}, {45202}, {45001}},
        {"interactive, the automatic keys off",
         false,
         {{"ImportAutoShowErrorMessages", false}, {"ImportAutoShowWarnings", false}, {"ImportAutoShowSuccess", false}},
         {45200, 45202},
         {45001}},
        {"automatic, every flag unset", true, {}, {45200, 45202}, {45001}},
        {"automatic, no error messages", true, {{"ImportShowErrorMessages", false}}, {45200}, {}},
        {"automatic, its errors off", true, {{"ImportAutoShowErrorMessages", false}}, {45200, 45202}, {}},
        {"automatic, its errors on",
         true,
         {{"ImportShowErrorMessages", false}, {"ImportAutoShowErrorMessages", true}},
         {45200},
         {45001}},
        {"automatic, its warnings off", true, {{"ImportAutoShowWarnings", false}}, {45200}, {45001}},
        {"automatic, no success", true, {{"ImportShowSuccess", false}}, {45202}, {45001}},
        {"automatic, its success on",
         true,
         {{"ImportShowSuccess", false}, {"ImportAutoShowSuccess", true}},
         {45200, 45202},
         {45001}},
    };
    for (const Case& c : cases) {
        for (const bool missing : {false, true}) {
            // New for each pass, so that a key meant to be unset really is.
            CSettings settings;
            settings.SetString("ImportTestNamesPath", missing ? u"data/none.txt" : u"data/names.txt");
            settings.SetBool("ImportTestNamesColumnHeader", true);
            settings.SetString("ImportTestNamesMapping", u"1,2");
            for (const auto& [key, value] : c.flags)
                settings.SetBool(key, value);
            ImportServices services = m_services;
            services.settings = &settings;
            // Gives the same rows in both passes, but with the path of the missing file the run
            // ends before it reads.
            services.readFile = [](const std::u16string&, char16_t, char16_t, ImportFileRows& file) {
                file.rows = {{u"Number", u"Name"}, {u"1", u"An\uFFFDna"}, {u"2", u"Ben"}};
                file.replacedRows = {1};
                return true;
            };
            RecordedBoxes boxes;
            CTestNamesImport kind(c.automatic, services);
            int request = 0;
            kind.RunImport(u"names", &request);
            EXPECT_EQ(boxes.ids, missing ? c.missing : c.imported) << c.what << (missing ? ", missing file" : "");
        }
    }
    for (int id : {45200, 45202})
        resources.strings.erase(id);
}

// The delimiter and the quotation character are the first characters of
// their settings; an empty setting keeps the default.
TEST_F(ImportEngineTest, TheReaderGetsTheFirstCharacterOfTheDelimiterAndQuotationSettings)
{
    struct Case
    {
        const char16_t* delimiter; // null: unset
        const char16_t* quotation;
        char16_t readDelimiter;
        char16_t readQuotation;
    };
    // Unset and empty both lead to the defaults, TAB and the double quote. Of a longer text just
    // the first character counts: ",;" gives the comma.
    const Case cases[] = {
        {nullptr, nullptr, u'\t', u'"'},
        {u";", u"'", u';', u'\''},
        {u"\\t", u"", u'\\', u'"'}, // a backslash and t: the backslash, not a TAB
        {u",;", u"'\"", u',', u'\''},
        {u"", nullptr, u'\t', u'"'},
    };
    for (const Case& c : cases) {
        CSettings settings;
        settings.SetString("ImportTestNamesPath", u"data/names.txt");
        if (c.delimiter != nullptr)
            settings.SetString("ImportFileDelimiter", c.delimiter);
        if (c.quotation != nullptr)
            settings.SetString("ImportFileQuotationCharacter", c.quotation);
        ImportServices services = m_services;
        services.settings = &settings;
        std::vector<std::pair<char16_t, char16_t>> read;
        // Reports success with no rows, which is enough, as only the two characters passed in
        // matter here.
        services.readRows = [&](const std::u16string&, char16_t delimiter, char16_t quotation,
                                std::vector<ImportRow>&) {
            read.emplace_back(delimiter, quotation);
            return true;
        };
        CTestNamesImport kind(false, services);
        kind.CheckImport(true);
        // Comparing with a list of one pair also makes sure that the check reads the file a single
        // time.
        EXPECT_EQ(read, (std::vector<std::pair<char16_t, char16_t>>{{c.readDelimiter, c.readQuotation}}))
            << qmt_unicode_lib::WideToUtf8(c.delimiter != nullptr ? c.delimiter : u"(unset)", false);
    }
}

// Each text goes through both parsers: ParseHours takes all that ParseDecimal takes and, in
// addition, hours and minutes with a colon. No value means that the text was refused, which keeps
// a refusal apart from the number 0.
TEST(ImportCells, NumbersMustBeCompleteAndFinite)
{
    struct Case
    {
        const char16_t* text;
        std::optional<double> number;
        std::optional<double> hours;
    };
    // Minutes need two digits below 60, so "7:30" is 7 + 30/60 = 7.5 while "7:60" and "7:5" are
    // refused. The sign covers the whole time: "-1:15" is -(1 + 0.25) = -1.25. Point and comma
    // both mark decimals, but just once. Exponents, hexadecimal, infinity and digits of other
    // scripts are refused, although some number parsers would take them.
    const Case cases[] = {
        {u"1.5", 1.5, 1.5},       {u"1,5", 1.5, 1.5},         {u" -2 ", -2.0, -2.0},   {u"+3.", 3.0, 3.0},
        {u".25", 0.25, 0.25},     {u"7:30", {}, 7.5},         {u"-1:15", {}, -1.25},   {u"0:05", {}, 5.0 / 60},
        {u"7:60", {}, {}},        {u"7:5", {}, {}},           {u":30", {}, {}},        {u"1:30:00", {}, {}},
        {u"", {}, {}},            {u"-", {}, {}},             {u".", {}, {}},          {u"1,5,0", {}, {}},
        {u"1.2.3", {}, {}},       {u"inf", {}, {}},           {u"-INF", {}, {}},       {u"nan", {}, {}},
        {u"0x10", {}, {}},        {u"1e3", {}, {}},           {u"12abc", {}, {}},      {u"1 000", {}, {}},
        {u"١٢", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseDecimal(c.text), c.number) << qmt_unicode_lib::WideToUtf8(c.text, false);
        EXPECT_EQ(ParseHours(c.text), c.hours) << qmt_unicode_lib::WideToUtf8(c.text, false);
    }
}

// Reads every text in two formats, because the format decides only the order of the parts. The
// separators in the text need not match those of the format.
TEST(ImportCells, DatesAreReadAsPeopleWriteThem)
{
    // Today is 14 March 2026 on the program's clock.
    const qmt_clock::CFixedClock clock(2026, 3, 14);
    // Takes the parts from year to day as the table writes them; DateToDayNumber wants month, day,
    // year, and a mix-up would still compile.
    const auto day = [](std::uint32_t year, std::uint32_t month, std::uint32_t dayOfMonth) {
        return DateToDayNumber(month, dayOfMonth, year);
    };
    struct Case
    {
        const char16_t* text;
        std::uint32_t dmy; // in the format d.m.Y; 0: refused
        std::uint32_t ymd; // in the format Y-m-d
    };
    // "24-5-6" shows the order at work: day first it is 24 May 2006, year first 6 May 2024.
    // "6.5.75" fails in Y-m-d because 75 would be the day. A lone "6" is the day in both formats,
    // with March 2026 taken from the clock.
    const Case cases[] = {
        // Two-digit years: 2000 + year up to 50, 1900 + year above.
        {u"6.5.24", day(2024, 5, 6), day(2006, 5, 24)},
        {u"6.5.75", day(1975, 5, 6), 0},
        {u"1.5.50", day(2050, 5, 1), 0},
        {u"1.5.51", day(1951, 5, 1), 0},
        {u"06.05.2024", day(2024, 5, 6), 0},
        {u"24-5-6", day(2006, 5, 24), day(2024, 5, 6)},
        {u"2024-05-06", 0, day(2024, 5, 6)},
        // One piece of eight digits is YYYYMMDD in any format.
        {u"20240506", day(2024, 5, 6), day(2024, 5, 6)},
        // Missing parts come from today.
        {u"6.5", day(2026, 5, 6), day(2026, 6, 5)},
        {u"6.5.", day(2026, 5, 6), day(2026, 6, 5)},
        {u"6", day(2026, 3, 6), day(2026, 3, 6)},
        {u" 6 / 5 / 2024 ", day(2024, 5, 6), 0},
        // Not dates: a year of three digits, trailing text, a month 13,
        // impossible days, signs, a fourth piece, a leading separator.
        {u"6.5.124", 0, 0},
        {u"6.5.2024x", 0, 0},
        {u"6.13.2024", 0, 0},
        {u"31.4.2024", 0, 0},
        {u"29.2.2023", 0, 0},
        {u"29.2.2024", day(2024, 2, 29), 0},
        {u"6.5.02024", 0, 0},
        {u"+6.5.2024", 0, 0},
        {u"6.5.2024.1", 0, 0},
        {u"-6.5.2024", 0, 0},
        {u"006.5.2024", 0, 0},
        {u"2024", 0, 0},
        {u"2024050", 0, 0},
        {u"2024O506", 0, 0},
        {u"May 6", 0, 0},
        {u"", 0, 0},
        // The years 1601 to 9999 as written with four digits.
        {u"1.1.1601", day(1601, 1, 1), 0},
        {u"31.12.9999", day(9999, 12, 31), 0},
        {u"31.12.1600", 0, 0},
        {u"1.1.0024", 0, 0},
        {u"16010101", day(1601, 1, 1), day(1601, 1, 1)},
        {u"16001231", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseImportDate(c.text, u"d.m.Y"), c.dmy) << "d.m.Y " << qmt_unicode_lib::WideToUtf8(c.text, false);
        EXPECT_EQ(ParseImportDate(c.text, u"Y-m-d"), c.ymd) << "Y-m-d " << qmt_unicode_lib::WideToUtf8(c.text, false);
    }
    // A year from today follows the clock.
    const qmt_clock::CFixedClock later(2031, 1, 2);
    // The newer clock counts although the first one still exists, and the year left out is now
    // 2031.
    EXPECT_EQ(ParseImportDate(u"6.5", u"d.m.Y"), day(2031, 5, 6));
}

// Three functions have to agree on a format: what ParseImportDate accepts is what the messages
// describe and show as an example. If the format can't be used, all three fall back to YYYYMMDD
// together, so a user is not told to write a date that would be refused.
TEST(ImportCells, TheDateFormatIsReadByItsLettersDMAndY)
{
    const qmt_clock::CFixedClock clock(2026, 3, 14);
    // The arguments are month, day, year: this is 6 May 2024.
    const std::uint32_t sample = DateToDayNumber(5, 6, 2024);
    struct Case
    {
        const char16_t* format;
        const char16_t* text;
        // Expected day number, or 0 where the text is refused.
        std::uint32_t day;
        const char16_t* shape; // what the messages name: as a user writes a date
        const char16_t* example;
    };
    // "M" does not stand in for "m", so "d M Y" has no month and "6 5 2024" is refused. "d.d.Y"
    // fails for the same reason, although it has three parts. The small "y" means the same as "Y"
    // and is also shown with four digits. An empty format is read as Y-m-d.
    const Case cases[] = {
        {u"d.m.Y", u"6.5.2024", sample, u"DD.MM.YYYY", u"31.12.2026"},
        {u"m/d/Y", u"5/6/2024", sample, u"MM/DD/YYYY", u"12/31/2026"},
        {u"Y-m-d", u"2024-5-6", sample, u"YYYY-MM-DD", u"2026-12-31"},
        {u"", u"2024-5-6", sample, u"YYYY-MM-DD", u"2026-12-31"},
        {u"d.m.y", u"6.5.24", sample, u"DD.MM.YYYY", u"31.12.2026"},
        {u"d m Y", u"6 5 2024", sample, u"DD MM YYYY", u"31 12 2026"},
        // Other letters name other things (weekday, month name) and are
        // passed over, whatever their case.
        {u"D, d.m.Y", u"6.5.2024", sample, u"DD.MM.YYYY", u"31.12.2026"},
        {u"d M Y", u"6 5 2024", 0, u"YYYYMMDD", u"20261231"},
        {u"l d.m.Y W", u"6.5.2024", sample, u"DD.MM.YYYY", u"31.12.2026"},
        // A format without its d, m and y reads only YYYYMMDD.
        {u"j.n.Y", u"6.5.2024", 0, u"YYYYMMDD", u"20261231"},
        {u"j.n.Y", u"20240506", sample, u"YYYYMMDD", u"20261231"},
        {u"d.d.Y", u"6.5.2024", 0, u"YYYYMMDD", u"20261231"},
    };
    for (const Case& c : cases) {
        const std::string what = qmt_unicode_lib::WideToUtf8(c.format, false);
        EXPECT_EQ(ParseImportDate(c.text, c.format), c.day) << what;
        EXPECT_EQ(ImportDateFormatText(c.format), c.shape) << what;
        EXPECT_EQ(ImportDateExample(c.format), c.example) << what;
    }
}

// The range is the same as for dates, 1601 to 9999, and 0 stands for a refusal. Unlike in a date,
// two digits are not completed to a century: "24" is refused. Spaces around the year are allowed,
// but not within it.
TEST(ImportCells, YearsAreFourDigitsAsWritten)
{
    const std::pair<const char16_t*, int> cases[] = {
        {u"2024", 2024}, {u" 1601 ", 1601}, {u"9999", 9999}, {u"1600", 0},  {u"10000", 0}, {u"0001", 0},
        {u"2024abc", 0}, {u"abc", 0},       {u"24", 0},      {u"+2024", 0}, {u"20 24", 0}, {u"", 0},
    };
    for (const auto& [text, year] : cases)
        EXPECT_EQ(ParseImportYear(text), year) << qmt_unicode_lib::WideToUtf8(text, false);
}

namespace {

// A collection of named items as the leave and shift types are.
struct NamedItem
{
    const char16_t* name;
    // May be null, as for "Night" below; the search has to pass over such an item without reading
    // the text.
    const char16_t* shortName;
    const char16_t* GetName() const { return name; }
    const char16_t* GetShortName() const { return shortName; }
};
// Offers the access by count and index that the search needs, so the lookup can be tested without
// loading a schedule.
struct NamedItems
{
    std::vector<NamedItem> items;
    std::int32_t GetCount() const { return static_cast<std::int32_t>(items.size()); }
    // Points into the vector, so the test can tell by address which of two items with equal names
    // was found. It stays valid as long as items is not changed.
    NamedItem* GetAt(std::int32_t index) { return &items[static_cast<std::size_t>(index)]; }
};

} // namespace

TEST(ImportCells, ItemsAreFoundByNameBeforeShortName)
{
    // "Late" is the short name of item 0 and the name of items 1 and 2. Item 1 is expected, so all
    // names must be tried before any short name; testing both for each item in turn would stop at
    // item 0.
    NamedItems types{{{u"Early", u"Late"}, {u"Late", u"L"}, {u"Late", u"L2"}, {u"Night", nullptr}}};
    const std::pair<const char16_t*, int> cases[] = {
        {u"Late", 1},  // a name wins over another item's short name, the first of equal names
        {u"L", 1},     {u"L2", 2}, {u"Night", 3},
        {u"late", -1}, // letter case matters
        {u"Early ", -1}, {u"", -1},
    };
    for (const auto& [text, index] : cases) {
        NamedItem* found = FindItemByNameOrShortName(&types, text);
        EXPECT_EQ(found, index < 0 ? nullptr : &types.items[static_cast<std::size_t>(index)])
            << qmt_unicode_lib::WideToUtf8(text, false);
    }
    // The cast gives the template a collection type to work with, which a bare nullptr would not.
    // A null collection finds nothing.
    EXPECT_EQ(FindItemByNameOrShortName(static_cast<NamedItems*>(nullptr), u"Late"), nullptr);
}

TEST(ImportCells, JoinedListsSkipLeadingEmptyElements)
{
    // Separators start with the first element that isn't empty, so the two in front leave no
    // trace. The empty one between "a" and "b" stays and shows as two separators in a row.
    EXPECT_EQ(JoinStrings({u"", u"", u"a", u"", u"b"}, u", "), u"a, , b");
    EXPECT_EQ(JoinStrings({}, u","), u"");
    EXPECT_EQ(JoinIntegers({3, -1, 0}, u","), u"3,-1,0");
}

// The result holds red in its lowest byte, then green, then blue. "#FF0000" and "255" are
// therefore both 0x0000FF, and "0,128,255" becomes 0xFF8000.
TEST(ImportCells, ColoursAreReadStrictly)
{
    struct Case
    {
        const char16_t* text;
        // Optional because 0 is a real colour, black, and could not also mean that the text was
        // refused.
        std::optional<std::uint32_t> color;
    };
    // The largest plain number is 16777215, three full bytes; one more is refused. Three parts may
    // be separated by commas, spaces or both, each part up to 255. An empty part, a missing one or
    // a fourth refuses the whole text, and no part is filled in or cut.
    const Case cases[] = {
        {u"255", 0x0000FF},       {u"#FF0000", 0x0000FF},     {u" #00ff80 ", 0x80FF00},   {u"0,128,255", 0xFF8000},
        {u"0 128 255", 0xFF8000}, {u"0, 128, 255", 0xFF8000}, {u"16777215", 0xFFFFFF},    {u"0", 0},
        {u"red", {}},             {u"#GG0000", {}},           {u"#FF00", {}},             {u"256,0,0", {}},
        {u"1,2", {}},             {u"1,2,3,4", {}},           {u"1,,2,3", {}},            {u"1,2,3,", {}},
        {u"16777216", {}},        {u"-1", {}},                {u"0x10", {}},              {u"1e3", {}},
        {u"rgb(1,2,3)", {}},      {u"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseColor(c.text), c.color) << qmt_unicode_lib::WideToUtf8(c.text, false);
}
