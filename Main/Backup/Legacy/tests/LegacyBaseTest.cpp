// The legacy reader base through a reader whose "file" is a function: the
// group tree, the sharing and naming of working-time models, the checks
// before any request and the upload in slices with its progress.

#include "LegacyTestSupport.h"

#include <DayNumber.h>
#include <Unicode.h>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using legacy_test::CRecordingUploader;
using legacy_test::FailureOf;
using legacy_test::ItemsOf;
using legacy_test::Narrow;
using qmt_backup::CRestoreBackupException;
using qmt_backup::CRestoreBackupLegacyBase;

namespace {

// Stands in for a format parser: instead of decoding bytes, ParseFile runs a function supplied by
// the test, so the items are built with the base class's own helpers while Read is in progress.
// The helper methods need the base's data object and are meant to be called from within that
// function.
class CScriptedReader final : public CRestoreBackupLegacyBase
{
public:
    explicit CScriptedReader(const qmt_backup::LegacyReaderContext& context)
        : CRestoreBackupLegacyBase(u"scripted", 4, context)
    {
    }

    // Set this before Read. An unset function is skipped, which suits the tests that call single
    // base methods and never parse.
    std::function<void(CScriptedReader&)> script;

    // Groups as (id, parent id) in reading order.
    void Groups(const std::vector<std::pair<std::int32_t, std::int32_t>>& groups)
    {
        for (const auto& [id, parent] : groups) {
            qmt_data::IGroup* group = m_data->GetGroups()->CreateItem();
            group->SetID(id);
            // The name is derived from the id, so group 1 is "G1"; the omission texts checked
            // below contain it.
            group->SetName((u"G" + qmt_unicode_lib::Utf8ToWide(std::to_string(id))).c_str());
            // Only the parent's id is handed over here. It is resolved later by LinkGroupParents,
            // so a child may be listed before its parent.
            AddGroup(group, id, parent);
        }
    }
    void Membership(std::int32_t groupId)
    {
        // All memberships hang on one employee with id 1. It is created and added on the first
        // call and found again afterwards, so it is not added twice.
        qmt_data::IEmployee* employee = Find(m_employees, 1);
        if (!employee) {
            employee = m_data->GetEmployees()->CreateItem();
            employee->SetID(1);
            AddItem(employee);
            m_employees[1] = employee;
        }
        qmt_data::IMembership* membership = employee->GetMemberships()->CreateItem();
        TakeId(membership, qmt_backup::kCounterMembership);
        // The group is looked up by id, so Groups must have run before.
        membership->SetGroup(m_groups.at(groupId));
        AddItem(membership);
        // Ties the membership to its group. Without this note AddGroupsInTreeOrder could not leave
        // the membership out together with a group that is dropped.
        NoteGroupDependant(m_groups.at(groupId), membership);
    }
    qmt_data::IWorkingTimeModel* Model(std::int32_t basicType, double daily, std::vector<int> workdays,
                                       bool subtract = false)
    {
        qmt_data::IWorkingTimeModel* model = m_data->GetWorkingTimeModels()->CreateItem();
        model->SetBasicType(basicType);
        model->SetDailyHours(daily);
        model->SetWeeklyHours(40);
        // Slots 0 to 6 are Monday to Sunday and slot 7 stands for holidays, as the expected names
        // further down show. Each slot is set explicitly, true or false.
        for (int day = 0; day < 8; ++day)
            model->SetWorkday(day, std::find(workdays.begin(), workdays.end(), day) != workdays.end());
        model->SetSubtractHolidays(subtract);
        // The result need not be the object filled above: if a model with equal content exists
        // already, that one comes back. Callers must go on with the returned pointer.
        return GetOrCreateWorkingTimeModel(model);
    }
    void Holidays(std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            qmt_data::IHoliday* holiday = m_data->GetHolidays()->CreateItem();
            holiday->SetID(static_cast<std::int32_t>(i + 1));
            // The same date serves for every holiday, since the tests depend only on how many
            // items there are.
            holiday->SetDate(DateToDayNumber(1, 1, 2020));
            AddItem(holiday);
        }
    }
    using CRestoreBackupLegacyBase::AddGroupsInTreeOrder;
    using CRestoreBackupLegacyBase::ClipToMinimumDate;
    using CRestoreBackupLegacyBase::LinkGroupParents;
    using CRestoreBackupLegacyBase::MakeWorkingTimeModelName;
    using CRestoreBackupLegacyBase::ReportReadProgress;
    // Hands out a reference so that a test can set the size by hand; there is no real file to take
    // it from.
    std::uint64_t& FileSize() { return m_fileSize; }

protected:
    void ParseFile(bool infoOnly) override
    {
        if (!infoOnly && script)
            script(*this);
    }
};

std::vector<std::string> GroupIds(const qmt_backup::CRestoreBackupBase& reader)
{
    std::vector<std::string> ids;
    for (const std::string& line : ItemsOf(reader, "group")) {
        // The search text is six characters long, hence the offset of 6, and the id ends at the
        // next comma: from "id": 3, the result is 3. The leading quote keeps the search from
        // matching inside "group_id".
        const std::size_t at = line.find("\"id\": ");
        ids.push_back(line.substr(at + 6, line.find(',', at) - at - 6));
    }
    return ids;
}

} // namespace

TEST(LegacyBase, GroupTreeIsAddedParentsFirstFromTheLastRoot)
{
    struct Case
    {
        const char* label;
        std::vector<std::pair<std::int32_t, std::int32_t>> groups;
        std::vector<std::string> added; // empty: invalid structure
        std::size_t omitted;
    } cases[] = {
        {"one tree, children in reading order", {{1, 0}, {3, 1}, {2, 1}, {4, 3}}, {"1", "3", "2", "4"}, 0},
        {"a parent read after its child", {{4, 3}, {3, 1}, {1, 0}}, {"1", "3", "4"}, 0},
        // A parent id that names no group makes a top-level group; the last
        // of them is the root, the others are left out with their subtrees.
        {"two roots", {{1, 0}, {2, 1}, {3, 99}, {4, 3}}, {"3", "4"}, 2},
        {"a cycle beside the root", {{1, 0}, {2, 3}, {3, 2}}, {}, 0},
        {"a group its own parent", {{1, 1}}, {}, 0},
        {"no root at all", {{1, 2}, {2, 1}}, {}, 0},
    };
    // Each case gets its own rig and reader, so neither groups nor omissions carry over from the
    // case before.
    for (const Case& c : cases) {
        legacy_test::Rig rig;
        CScriptedReader reader(rig.context);
        reader.script = [&](CScriptedReader& r) {
            r.Groups(c.groups);
            // Parents are linked only after all groups are known, and the tree is walked only
            // after the links exist. In the cycle case there is a valid root, yet groups 2 and 3
            // point at each other and hang below no top-level group, so the whole structure is
            // refused.
            r.LinkGroupParents();
            r.AddGroupsInTreeOrder();
        };
        const auto failure = FailureOf([&] { reader.Read(); });
        if (c.added.empty()) {
            EXPECT_EQ(failure.code, CRestoreBackupException::DamagedFile) << c.label;
            EXPECT_EQ(failure.text, u"Invalid group structure in backup file.") << c.label;
            continue;
        }
        // A code of -1 means that nothing was thrown.
        EXPECT_EQ(failure.code, -1) << c.label << " " << Narrow(failure.text);
        EXPECT_EQ(GroupIds(reader), c.added) << c.label;
        EXPECT_EQ(reader.Omissions().size(), c.omitted) << c.label;
    }
}

// Items that refer to a group left out of the tree are not uploaded with a
// dangling reference; the reader names them instead.
TEST(LegacyBase, ItemsOfGroupsLeftOutAreOmittedAndReported)
{
    legacy_test::Rig rig;
    CScriptedReader reader(rig.context);
    reader.script = [](CScriptedReader& r) {
        // Groups 1 and 3 are both top-level. The later one, 3, becomes the root, so 1 goes and
        // takes 2 with it, and membership 1 in group 2 follows. Membership 2 in group 3 stays.
        r.Groups({{1, 0}, {2, 1}, {3, 0}});
        r.Membership(2);
        r.Membership(3);
        r.LinkGroupParents();
        r.AddGroupsInTreeOrder();
    };
    reader.Read();
    EXPECT_EQ(GroupIds(reader), (std::vector<std::string>{"3"}));
    const auto memberships = ItemsOf(reader, "membership");
    ASSERT_EQ(memberships.size(), 1u);
    EXPECT_NE(memberships[0].find("\"group_id\": 3"), std::string::npos);
    ASSERT_EQ(reader.Omissions().size(), 3u);
    // The free function must return the reader's own list, not a copy, so the addresses are
    // compared.
    EXPECT_EQ(qmt_backup::GetLegacyOmissions(reader), &reader.Omissions());
    EXPECT_EQ(Narrow(reader.Omissions()[0]), "Group 1 (G1) is not below the top group and is not restored.");
    EXPECT_EQ(Narrow(reader.Omissions()[1]), "Group 2 (G2) is not below the top group and is not restored.");
    EXPECT_EQ(Narrow(reader.Omissions()[2]), "Left out with it: membership 1.");
}

TEST(LegacyBase, WorkingTimeModelsAreSharedByContent)
{
    legacy_test::Rig rig;
    CScriptedReader reader(rig.context);
    std::vector<qmt_data::IWorkingTimeModel*> models;
    reader.script = [&](CScriptedReader& r) {
        models.push_back(r.Model(2, 8, {0, 1, 2, 3, 4}));
        models.push_back(r.Model(2, 8, {0, 1, 2, 3, 4}));
        // Rounded to two decimals both names read 8.00; the hours differ.
        models.push_back(r.Model(2, 8.004, {0, 1, 2, 3, 4}));
        // Differs from the first model only in the holiday flag, which must be enough to keep the
        // two apart.
        models.push_back(r.Model(2, 8, {0, 1, 2, 3, 4}, true));
    };
    reader.Read();
    EXPECT_EQ(models[0], models[1]);
    EXPECT_NE(models[0], models[2]);
    EXPECT_NE(models[0], models[3]);
    const auto lines = ItemsOf(reader, "working_time_model");
    // Four calls leave three items, because the second call reused the first model. The ids still
    // run on without a gap.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("\"id\": 1,"), std::string::npos);
    EXPECT_NE(lines[1].find("\"id\": 2,"), std::string::npos);
    // Equal names on different models show that the name is not what decides about sharing.
    EXPECT_EQ(Narrow(models[0]->GetName()), Narrow(models[2]->GetName()));
    EXPECT_EQ(Narrow(models[3]->GetName()),
              "40.00 h weekly, 8.00 h daily, less holidays (Monday, Tuesday, Wednesday, Thursday, Friday)");
}

TEST(LegacyBase, ModelNamesListDaysFromTheFirstDayOfTheWeek)
{
    legacy_test::Rig rig;
    // Slot 6 is Sunday. The list starts there and wraps round to Monday, while the holiday slot
    // stays at the end whatever the first day is.
    rig.context.firstDayOfWeek = 6;
    rig.context.decimalSeparator = u",";
    rig.context.hoursPrecision = 1;
    CScriptedReader reader(rig.context);
    std::vector<std::string> names;
    reader.script = [&](CScriptedReader& r) {
        names.push_back(Narrow(r.Model(1, 7.5, {0, 1, 2, 3, 4})->GetName()));
        names.push_back(Narrow(r.Model(1, 7.5, {0, 1, 2, 3, 4, 6, 7})->GetName()));
        // Basic type 3 yields an empty name even though hours and a workday are set.
        names.push_back(Narrow(r.Model(3, 7.5, {0})->GetName()));
        r.Holidays(1);
    };
    reader.Read();
    EXPECT_EQ(names[0], "7,5 h daily (Monday, Tuesday, Wednesday, Thursday, Friday)");
    EXPECT_EQ(names[1], "7,5 h daily (Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Holiday)");
    EXPECT_EQ(names[2], "");
}

TEST(LegacyBase, UploadsInSlicesWithProgress)
{
    legacy_test::Rig rig;
    CScriptedReader reader(rig.context);
    reader.script = [](CScriptedReader& r) { r.Holidays(60000); };
    std::vector<int> progress;
    // The callback captures nothing; the vector reaches it through progressContext, which has to
    // point to it before the first report.
    reader.progress = [](int percentage, void* context) {
        static_cast<std::vector<int>*>(context)->push_back(percentage);
    };
    reader.progressContext = &progress;
    CRecordingUploader uploader;
    reader.rest = &uploader;
    reader.Read();
    reader.Upload(77);
    ASSERT_EQ(uploader.slices.size(), 3u);
    const auto count = [](const std::string& slice) {
        std::size_t n = 0;
        // Each holiday carries this key once, so counting the key counts the items. Searching on
        // from at + 1 steps past the match just found.
        for (std::size_t at = slice.find("\"time_of_day\""); at != std::string::npos;
             at = slice.find("\"time_of_day\"", at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count(uploader.slices[0]), 25000u);
    EXPECT_EQ(count(uploader.slices[1]), 25000u);
    EXPECT_EQ(count(uploader.slices[2]), 10000u);
    // Calling rfind with position 0 tests for a prefix. The last slice opens with the full wrapper
    // again, so a slice can be read without the ones before it.
    EXPECT_EQ(uploader.slices[2].rfind("{\"holiday\": {\"c\": [", 0), 0u);
    EXPECT_EQ(uploader.restoreIds, (std::vector<std::int32_t>{77, 77, 77}));
    // The steps follow the number of slices, not of items: 15 + 80 * k / 3, cut to whole numbers,
    // gives 41, 68 and 95. Counting items would give 48 after the first 25000 of 60000.
    EXPECT_EQ(progress, (std::vector<int>{41, 68, 95}));
}

TEST(LegacyBase, RefusedSliceStopsTheUpload)
{
    legacy_test::Rig rig;
    // One item per request turns three holidays into three slices, so stopping after the first is
    // visible in the count.
    rig.context.maxItemsPerRequest = 1;
    CScriptedReader reader(rig.context);
    reader.script = [](CScriptedReader& r) { r.Holidays(3); };
    CRecordingUploader uploader;
    uploader.result = 1;
    reader.rest = &uploader;
    // Read stays outside FailureOf because it has to succeed; only the failure of Upload is under
    // test.
    reader.Read();
    const auto failure = FailureOf([&] { reader.Upload(5); });
    EXPECT_EQ(failure.code, CRestoreBackupException::ServerCallFailed);
    // The server's own result is kept next to the general failure code, so a caller can still tell
    // why the call failed.
    EXPECT_EQ(reader.lastResult, 1);
    EXPECT_EQ(uploader.slices.size(), 1u);
}

// Nothing is to be sent for a backup without items or with a slice size
// that cannot work: Read, which runs before the restore's first request,
// refuses both.
TEST(LegacyBase, ReadRefusesWhatCannotBeUploaded)
{
    struct Case
    {
        std::size_t holidays;
        std::int32_t perRequest;
        std::int32_t code;
    } cases[] = {
        {0, 25000, CRestoreBackupException::DamagedFile},
        {2, 0, CRestoreBackupException::RuntimeError},
        {2, -5, CRestoreBackupException::RuntimeError},
        {2, 1, -1},
    };
    // The codes tell the causes apart: no items is blamed on the file, a limit of zero or less on
    // the settings. A limit of 1 is the smallest that passes.
    for (const Case& c : cases) {
        legacy_test::Rig rig;
        rig.context.maxItemsPerRequest = c.perRequest;
        CScriptedReader reader(rig.context);
        reader.script = [&](CScriptedReader& r) { r.Holidays(c.holidays); };
        EXPECT_EQ(FailureOf([&] { reader.Read(); }).code, c.code) << c.holidays << " " << c.perRequest;
    }
}

TEST(LegacyBase, DayRangesAreClippedAndBounded)
{
    legacy_test::Rig rig;
    CScriptedReader reader(rig.context);
    // DateToDayNumber takes month, day, year, so this is 30 January 2011 and first + 3 is 2
    // February. With the minimum at 1 February, two days of that range remain.
    const std::uint32_t first = DateToDayNumber(1, 30, 2011);
    reader.minimumDate = static_cast<std::int32_t>(DateToDayNumber(2, 1, 2011));
    auto range = reader.ClipToMinimumDate(first, first + 3);
    EXPECT_FALSE(range.empty);
    EXPECT_EQ(range.first, DateToDayNumber(2, 1, 2011));
    EXPECT_EQ(range.last, first + 3);
    // An end before the start counts as empty, not as an error. The next range is in order but
    // ends on 31 January, one day short of the minimum, and is empty as well.
    EXPECT_TRUE(reader.ClipToMinimumDate(first, first - 1).empty);
    EXPECT_TRUE(reader.ClipToMinimumDate(first, first + 1).empty);
    // The end lies beyond what a signed 32-bit day number can hold, so the range is refused
    // instead of being clipped.
    EXPECT_EQ(FailureOf([&] { reader.ClipToMinimumDate(1000, 4'000'000'000u); }).code,
              CRestoreBackupException::DamagedFile);
}

TEST(LegacyBase, ReadProgressIsRoundedUpAndCapped)
{
    legacy_test::Rig rig;
    CScriptedReader reader(rig.context);
    std::vector<int> progress;
    reader.progress = [](int percentage, void* context) {
        static_cast<std::vector<int>*>(context)->push_back(percentage);
    };
    reader.progressContext = &progress;
    // The file size is still zero here, so there is nothing to divide by and no report is made;
    // the expected list holds only the five values from the loop.
    reader.ReportReadProgress(10);
    reader.FileSize() = 1000;
    for (const std::uint64_t position : {0, 1, 500, 1000, 2000})
        reader.ReportReadProgress(position);
    // Reading fills the first 15 percent. Of 1000 bytes, position 1 gives 0.015, rounded up to 1,
    // and 500 gives 7.5, rounded up to 8. Position 2000 would give 30 and is held at 15, where the
    // upload's share begins.
    EXPECT_EQ(progress, (std::vector<int>{0, 1, 8, 15, 15}));
}

TEST(LegacyBase, OpenAssignmentEndIsTheLastDay)
{
    // Pins the constant to the day number calculated for 31 December 9999, so the two cannot drift
    // apart unnoticed.
    EXPECT_EQ(qmt_backup::kOpenAssignmentEnd, DateToDayNumber(12, 31, 9999));
}
