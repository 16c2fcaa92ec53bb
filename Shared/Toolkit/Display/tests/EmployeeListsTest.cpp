#include "EmployeeLists.h"

#include "ToolkitTestData.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace qmt_toolkit;
using toolkit_test::CToolkitFixture;

namespace {

class EmployeeLists : public CToolkitFixture
{
protected:
    EmployeeList All()
    {
        EmployeeList list;
        for (std::int32_t id = 1; id <= 5; ++id)
            list.push_back(Employee(id));
        return list;
    }
    EmployeeNameList Names(const char16_t* templateText = kDefaultEmployeeTemplate)
    {
        EmployeeNameList names;
        FormatEmployeeNames(names, All(), templateText, kDefaultEmployeeTemplate);
        return names;
    }
    static std::vector<std::int32_t> Ids(const EmployeeNameList& names)
    {
        std::vector<std::int32_t> ids;
        for (const EmployeeName& name : names)
            ids.push_back(name.first->GetID());
        return ids;
    }
};

TEST_F(EmployeeLists, LookUpsFindChildItemsOfAnyOwnerAndNullOtherwise)
{
    // Membership 104 belongs to the fifth employee: the earlier ones are asked first.
    ASSERT_NE(FindMembershipByID(&data, 104), nullptr);
    EXPECT_EQ(FindMembershipByID(&data, 104)->GetEmployee()->GetID(), 5);
    EXPECT_EQ(FindEmploymentPeriodByID(&data, 53)->GetEmployee()->GetID(), 4);
    EXPECT_EQ(FindSpecialPeriodByID(&data, 201)->GetGroup()->GetID(), 4);
    EXPECT_EQ(FindLeaveBanByID(&data, 301)->GetGroup()->GetID(), 3);

    EXPECT_EQ(FindMembershipByID(&data, 999), nullptr);
    EXPECT_EQ(FindLeaveBanByID(&data, 200), nullptr); // a special period's id is no leave ban
    EXPECT_EQ(FindMembershipByID(nullptr, 100), nullptr);
    qmt_data::CData empty;
    EXPECT_EQ(FindSpecialPeriodByID(&empty, 200), nullptr);

    // Kinds the data module does not read yet answer null.
    EXPECT_EQ(FindAbsenceByID(&data, 100), nullptr);
    EXPECT_EQ(FindShiftCycleElementByID(&data, 1), nullptr);
    EXPECT_EQ(FindShiftRequirementByID(&data, 1), nullptr);
}

TEST_F(EmployeeLists, ShiftCyclePermissionAndEntitledLeaveTypesRefuseUntilTheKindsExist)
{
    EXPECT_FALSE(CurrentUserMayUseShiftCycle(&data, nullptr));
    std::vector<qmt_data::ILeaveType*> types(2, nullptr);
    EXPECT_EQ(GetEntitledLeaveTypes(&data, types), 2u);
}

TEST_F(EmployeeLists, RetiredEmployeesAreDroppedByDateOrBySettings)
{
    // 2 ended on 31 January, 5 has no employment period.
    struct Case
    {
        bool useSettings;
        const char16_t* hide; // null: key missing
        const char16_t* date; // null: key missing
        std::uint32_t argument;
        std::vector<std::int32_t> left;
    } cases[] = {
        {false, nullptr, nullptr, toolkit_test::kJan31, {1, 2, 3, 4}}, // last day of the period: stays
        {false, nullptr, nullptr, toolkit_test::kFeb1, {1, 3, 4}},
        {false, u"0", nullptr, toolkit_test::kFeb1, {1, 3, 4}}, // without settings the filter always applies
        {true, nullptr, nullptr, toolkit_test::kFeb1, {1, 2, 3, 4, 5}}, // setting off: unchanged
        {true, u"1", u"2460341", toolkit_test::kJun1, {1, 2, 3, 4}},    // the setting's date wins
    };
    for (const Case& c : cases) {
        settings.DeleteAll();
        if (c.hide)
            settings.SetString("HideRetiredEmployees", c.hide);
        if (c.date)
            settings.SetString("HideRetiredEmployeesDate", c.date);
        EmployeeList list;
        for (std::int32_t id = 1; id <= 5; ++id)
            list.push_back(Employee(id));
        EXPECT_EQ(RemoveRetiredEmployees(list, c.useSettings, c.argument), c.left.size());
        std::vector<std::int32_t> ids;
        for (auto* e : list)
            ids.push_back(e->GetID());
        EXPECT_EQ(ids, c.left) << "case " << (&c - cases);
    }
}

TEST_F(EmployeeLists, ComparatorCriteria)
{
    // Display texts: Adams, Xavier / Brown, Bea / Cole, Carl / Dunn / Evans, Eve.
    struct Case
    {
        std::int32_t criterion;
        bool ascending;
        std::vector<std::int32_t> order;
    } cases[] = {
        {SortByDisplayText, true, {1, 2, 3, 4, 5}},
        {7, true, {1, 2, 3, 4, 5}},                         // unknown criteria sort by display text
        {SortByPersonnelNumber, true, {4, 1, 2, 5, 3}},     // x7 reads 0; 9, 10, 11, 100
        {SortByPersonnelNumberText, true, {2, 3, 5, 1, 4}}, // "10" "100" "11" "9" "x7"
        {SortByFunction, true, {4, 2, 1, 3, 5}},  // "" Doctor nurse nurse porter; equal functions by text
        {SortByFunction, false, {5, 3, 1, 2, 4}}, // descending reverses the tie-breaks too
        {SortByPosition, true, {2, 3, 1, 5, 4}},
        {SortById, false, {5, 4, 3, 2, 1}},
        {SortNone, true, {3, 1, 5, 2, 4}}, // keeps the list's order
    };
    for (const Case& c : cases) {
        EmployeeNameList names = Names();
        std::swap(names[0], names[2]); // 3 2 1 4 5
        std::swap(names[1], names[2]); // 3 1 2 4 5
        std::swap(names[2], names[4]); // 3 1 5 4 2
        std::swap(names[3], names[4]); // 3 1 5 2 4
        SortEmployeeNames(names, c.criterion, c.ascending, u"en-US");
        EXPECT_EQ(Ids(names), c.order) << "criterion " << c.criterion << (c.ascending ? " asc" : " desc");
        if (c.criterion == SortNone)
            continue;
        // The comparison the sort stands for gives the same order.
        EmployeeNameList compared = Names();
        const CEmployeeComparer comparer{c.criterion, u"en-US", c.ascending};
        std::sort(compared.begin(), compared.end(), [&](const EmployeeName& l, const EmployeeName& r) {
            return CompareEmployees(comparer, l, r);
        });
        EXPECT_EQ(Ids(compared), c.order) << "compare, criterion " << c.criterion;
    }
}

TEST_F(EmployeeLists, EqualTextsFallBackToTheIdAndInvalidLocalesStillSort)
{
    EmployeeNameList names = {{Employee(3), u"same"}, {Employee(1), u"SAME"}, {Employee(2), u"Same"}};
    SortEmployeeNames(names, SortByDisplayText, true, u"no-such-locale-@@");
    EXPECT_EQ(Ids(names), (std::vector<std::int32_t>{1, 2, 3}));
    SortEmployeeNames(names, SortByDisplayText, false, nullptr);
    EXPECT_EQ(Ids(names), (std::vector<std::int32_t>{3, 2, 1}));
}

TEST_F(EmployeeLists, SortComparesInTheConfiguredLocale)
{
    EmployeeNameList names = {{Employee(1), u"\u00c4rger"}, {Employee(2), u"Zebra"}};
    settings.SetString("LocaleName", u"de-DE");
    SortEmployees(names, false, SortByDisplayText, true);
    EXPECT_EQ(Ids(names), (std::vector<std::int32_t>{1, 2}));
    settings.SetString("LocaleName", u"sv-SE"); // Swedish: the umlaut after z
    SortEmployees(names, false, SortByDisplayText, true);
    EXPECT_EQ(Ids(names), (std::vector<std::int32_t>{2, 1}));
}

TEST_F(EmployeeLists, SortReadsCriterionAndDirectionFromSettings)
{
    settings.SetString("SortEmployeesCriteria", u"5");
    settings.SetString("SortEmployeesAsc", u"0");
    EmployeeNameList names = Names();
    SortEmployees(names, true, SortByDisplayText, true);
    EXPECT_EQ(Ids(names), (std::vector<std::int32_t>{5, 4, 3, 2, 1}));
    SortEmployees(names, false, SortByPosition, true); // arguments without the flag
    EXPECT_EQ(Ids(names), (std::vector<std::int32_t>{2, 3, 1, 5, 4}));
}

TEST_F(EmployeeLists, DisplayNamesByTemplate)
{
    EXPECT_EQ(FormatEmployeeName(Employee(1), kDefaultEmployeeTemplate, kDefaultEmployeeTemplate),
              u"Adams, Xavier");
    EXPECT_EQ(FormatEmployeeName(Employee(4), kDefaultEmployeeTemplate, kDefaultEmployeeTemplate), u"Dunn");
    EXPECT_EQ(FormatEmployeeName(Employee(3), u"%{pernr} %{function} #%{id}", kDefaultEmployeeTemplate),
              u"100 nurse #3");
    // A parameter the table does not hold: "last, first" for that employee only.
    EXPECT_EQ(FormatEmployeeName(Employee(2), u"%{nickname}", kDefaultEmployeeTemplate), u"Brown, Bea");
    EXPECT_EQ(FormatEmployeeName(Employee(4), u"%{nickname}", kDefaultEmployeeTemplate), u"Dunn");
    // A template that does not parse gives way to the fallback.
    EXPECT_EQ(FormatEmployeeName(Employee(1), u"${broken", u"%{lastname}"), u"Adams");
    EXPECT_THROW(FormatEmployeeName(Employee(1), u"${broken", u"${also broken"),
                 stk::CStringFormatterException);

    stk::CStringFormatter formatter;
    formatter.SetFormat(u"%{lastname}", u"");
    EXPECT_EQ(FormatEmployee(formatter, nullptr), u"");
}

TEST_F(EmployeeLists, AccessLevelParameter)
{
    // The module sets each employee's level for the current user after every
    // document: full rights give read-and-write, read-only rights read-only.
    stk::CStringFormatter formatter;
    formatter.SetFormat(u"%{lastname} %{ac}", u"");
    const struct
    {
        std::int32_t rights;
        const char16_t* expected;
    } cases[] = {{qmt_data::RightsFull, u"Adams RW"}, {qmt_data::RightsReadOnly, u"Adams R"}};
    for (const auto& c : cases) {
        data.SetCurrentUser(9, false, c.rights);
        qmt_data::ITransactionLog* log =
            data.Apply(u"{\"workplace\": {\"cu\": []}}", false, nullptr, nullptr);
        ASSERT_NE(log, nullptr);
        log->Release();
        EXPECT_EQ(FormatEmployee(formatter, Employee(1)), c.expected);
    }
}

} // namespace
