// The output base: employee subheadings from stored formats (reordered,
// hostile, empty numbers), the caption texts and the moment of the run.

#include "ReportOutputBase.h"

#include <Clock.h>
#include <FakeHost.h>
#include <Settings.h>
#include <gtest/gtest.h>

using qmt_reports::CReportOutputBase;

namespace {

// The indices are sparse: after 0 and 1 comes 15, so index 15 must give id 51014, while 16 and -1
// have no entry.
ReportResourceIds CaptionTable()
{
    ReportResourceIds ids;
    ids.captions = {{0, 50901}, {1, 50900}, {15, 51014}};
    ids.printStrings = {{0, 50720}};
    return ids;
}

struct SubheadingCase
{
    const char* name;
    const char16_t* personnelFormat; // null: not stored
    const char16_t* noRecordsFormat; // null: not stored
    const char16_t* number;
    const char16_t* employee;
    const char16_t* subheading;
};

class OutputBaseSubheading : public ::testing::TestWithParam<SubheadingCase>
{
};

TEST_P(OutputBaseSubheading, FollowsTheStoredFormats)
{
    const SubheadingCase& c = GetParam();
    CSettings settings;
    // A null format leaves the key absent, so the base meets a missing setting and not an empty
    // one.
    if (c.personnelFormat)
        settings.SetString("ReportsEmployeeDisplayNamePersonnelNumberFormat", c.personnelFormat);
    if (c.noRecordsFormat)
        settings.SetString("ReportsSubheadingEmployeeNoRecordsAvailableFormat", c.noRecordsFormat);
    const CReportOutputBase base(&settings, nullptr, nullptr);
    EXPECT_EQ(base.FormatEmployeeName(u"Berg", c.number), c.employee);
    // The second format takes the finished employee name as %1 and the message as %2. With "%2:
    // %1" stored for the name, Berg and 0815 first become "0815: Berg", then "0815: Berg - no
    // records".
    EXPECT_EQ(base.FormatNoRecordsSubheading(u"Berg", c.number, u"no records"), c.subheading);
}

const SubheadingCase kSubheadingCases[] = {
    {"Defaults", nullptr, nullptr, u"0815", u"Berg (0815)", u"Berg (0815) - no records"},
    {"EmptyNumberLeavesOutTheParentheses", nullptr, nullptr, u"", u"Berg", u"Berg - no records"},
    {"NumberFirst", u"%2: %1", nullptr, u"0815", u"0815: Berg", u"0815: Berg - no records"},
    {"MessageFirst", nullptr, u"%2 (%1)", u"", u"Berg", u"no records (Berg)"},
    // A stored format that names inserts nobody supplies, or printf
    // conversions, is never expanded: the default stands in.
    {"MissingInsertFallsBack", u"%1 %3", nullptr, u"7", u"Berg (7)", u"Berg (7) - no records"},
    {"PrintfConversionFallsBack", nullptr, u"%s%n%08x", u"", u"Berg", u"Berg - no records"},
};
// The case name becomes part of the test name, so each must be unique and hold letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(Formats, OutputBaseSubheading, ::testing::ValuesIn(kSubheadingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OutputBase, CaptionTextsByIndexAndEmptyOutsideTheTable)
{
    fake_host::CResources resources;
    const ReportResourceIds ids = CaptionTable();
    const CReportOutputBase base(nullptr, &resources, &ids);
    EXPECT_EQ(base.LoadCaptionString(0), u"text 50901");
    EXPECT_EQ(base.LoadCaptionString(15), u"text 51014");
    EXPECT_EQ(base.LoadCaptionString(16), u"");
    EXPECT_EQ(base.LoadCaptionString(-1), u"");
    EXPECT_EQ(base.LoadPrintString(0), u"text 50720");
    EXPECT_EQ(base.LoadPrintString(3), u"");
    // This call takes a resource id, not a table index: 0 gives an empty text, and 51200 is found
    // although neither table lists it.
    EXPECT_EQ(base.LoadResourceString(0), u"");
    EXPECT_EQ(base.LoadResourceString(51200), u"text 51200");
}

TEST(OutputBase, WithoutTablesOrResourcesEveryTextIsEmpty)
{
    fake_host::CResources resources;
    const CReportOutputBase noTables(nullptr, &resources, nullptr);
    EXPECT_EQ(noTables.LoadCaptionString(0), u"");
    const ReportResourceIds ids = CaptionTable();
    // Here the index is in the table, but there are no resources to turn its id into a text.
    const CReportOutputBase noResources(nullptr, nullptr, &ids);
    EXPECT_EQ(noResources.LoadCaptionString(0), u"");
    EXPECT_EQ(noResources.LoadResourceString(51200), u"");
}

TEST(OutputBase, TodayAndNowAreTakenOnceAtConstruction)
{
    // A fixed zone keeps the expected day and minutes independent of the machine's own zone.
    qmt_clock::CScopedTimeZone zone("UTC");
    qmt_clock::CFixedClock clock(2024, 5, 3, 23, 59);
    const CReportOutputBase base(nullptr, nullptr, nullptr);
    // The clock now stands in 4 May. A base that asked it again would return the next day, not 3
    // May and minute 23 * 60 + 59 = 1439.
    clock.Set(qmt_clock::Now() + 120); // the run goes on past midnight
    EXPECT_EQ(base.GetToday(), DateToDayNumber(5, 3, 2024));
    EXPECT_EQ(base.GetNow().minutes, 23 * 60 + 59);
    EXPECT_FALSE(base.GetNow().empty);
}

} // namespace
