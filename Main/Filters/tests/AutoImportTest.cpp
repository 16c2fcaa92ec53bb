// The unattended import with an import kind of the tests' own: "names" reads
// a small text file of "last name;first name" lines, refuses a file with a
// bad line before it posts anything, and "posts" its rows to a store of the
// test that answers as the test says. What is run, what counts as success
// (only a post the service answered with 0) and what the log says.

#include "AutoImport.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using namespace vm_filters;

namespace {

// The service the import kind posts to.
struct TestService
{
    static inline std::vector<std::string> rows;
    static inline int answer = 0;
    static inline bool answers = true; // false: the run forgets to write the result
};

struct NamesFile
{
    static inline std::string text;
    static inline int runs = 0;
};

// Reads every line first; posts only a file whose lines all hold two names.
int RunNames(int* requestResult, bool automatic)
{
    ++NamesFile::runs;
    if (!automatic)
        return 3;
    std::vector<std::string> rows;
    std::istringstream lines(NamesFile::text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t split = line.find(';');
        if (split == 0 || split == std::string::npos || split + 1 == line.size())
            return 3; // a bad line: nothing is posted
        rows.push_back(line);
    }
    if (TestService::answer == 0)
        TestService::rows.insert(TestService::rows.end(), rows.begin(), rows.end());
    if (TestService::answers)
        *requestResult = TestService::answer;
    return 0;
}

int RunOther(int* requestResult, bool)
{
    *requestResult = 0;
    return 0;
}

qmt_app_api::DataImportRegistration Record(const char16_t* name, qmt_app_api::DataImportRunFunction run)
{
    qmt_app_api::DataImportRegistration record{};
    std::copy(name, name + std::char_traits<char16_t>::length(name), record.name);
    record.run = run;
    return record;
}

std::string Narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

} // namespace

TEST(AutoImport, OnlyAPostTheServiceTookSucceedsAndABadFileChangesNothing)
{
    using Kind = AutoImportOutcome::Kind;
    struct Case
    {
        const char* label;
        const char16_t* name;
        const char* file;
        int answer;
        bool answers;
        Kind kind;
        bool succeeded;
        bool unknown; // sent, and no answer came
        bool handsOn;
        std::size_t rowsAfter;
        const char* log;
    };
    const Case cases[] = {
        {"taken", u"Names", "Doe;Jane\nRoe;Rick\n", 0, true, Kind::Posted, true, false, true, 2,
         "Automatic import \"Names\" done."},
        {"refused duplicate", u"Names", "Doe;Jane\n", 4, true, Kind::Posted, false, false, true, 0,
         "Automatic import \"Names\" was not taken: the service answered 4."},
        {"login lost", u"Names", "Doe;Jane\n", 1001, true, Kind::Posted, false, false, true, 0,
         "Automatic import \"Names\" was not taken: the service answered 1001."},
        {"bad line", u"Names", "Doe;Jane\nRoe\n", 0, true, Kind::RunFailed, false, false, false, 0,
         "Automatic import \"Names\" stopped with code 3; nothing was posted."},
        {"no answer written", u"Names", "Doe;Jane\n", 0, false, Kind::Posted, false, false, false, 1,
         "Automatic import \"Names\" gave no answer of the service; it counts as failed."},
        {"sent, no answer came", u"Names", "Doe;Jane\n", 9, true, Kind::Posted, false, true, true, 0,
         "Automatic import \"Names\" sent its change, but the service did not answer in time: whether the "
         "change was stored is not known. Open the schedule to see whether it is there; the same job run again "
         "within 24 hours does not store it twice."},
        {"unknown", u"Staff", "Doe;Jane\n", 0, true, Kind::UnknownName, false, false, false, 0,
         "Unknown auto import name \"Staff\"."},
        {"case differs", u"names", "Doe;Jane\n", 0, true, Kind::UnknownName, false, false, false, 0,
         "Unknown auto import name \"names\"."},
        {"empty name", u"", "Doe;Jane\n", 0, true, Kind::UnknownName, false, false, false, 0,
         "Unknown auto import name \"\"."},
    };
    auto names = Record(u"Names", &RunNames);
    auto second = Record(u"Names", &RunOther); // a later kind of the same name never runs
    auto noRun = Record(u"", nullptr);
    const std::vector<qmt_app_api::DataImportRegistration*> imports = {nullptr, &names, &second, &noRun};
    for (const Case& c : cases) {
        TestService::rows.clear();
        TestService::answer = c.answer;
        TestService::answers = c.answers;
        NamesFile::text = c.file;
        NamesFile::runs = 0;
        const AutoImportOutcome outcome = RunAutoImport(c.name, imports);
        EXPECT_EQ(outcome.kind, c.kind) << c.label;
        EXPECT_EQ(outcome.Succeeded(), c.succeeded) << c.label;
        EXPECT_EQ(outcome.OutcomeUnknown(), c.unknown) << c.label;
        EXPECT_EQ(outcome.HandsOnRequestResult(), c.handsOn) << c.label;
        EXPECT_EQ(outcome.showError, c.kind == Kind::UnknownName) << c.label;
        EXPECT_EQ(TestService::rows.size(), c.rowsAfter) << c.label;
        EXPECT_EQ(NamesFile::runs, c.kind == Kind::UnknownName ? 0 : 1) << c.label;
        EXPECT_EQ(Narrow(outcome.logText), c.log) << c.label;
        if (c.handsOn) {
            EXPECT_EQ(outcome.requestResult, c.answer) << c.label;
        }
    }
}

TEST(AutoImport, AKindWithoutARunFunctionIsNoImport)
{
    auto pageOnly = Record(u"Names", nullptr);
    const AutoImportOutcome outcome = RunAutoImport(u"Names", {&pageOnly});
    EXPECT_EQ(outcome.kind, AutoImportOutcome::Kind::UnknownName);
    EXPECT_TRUE(outcome.showError);
}
