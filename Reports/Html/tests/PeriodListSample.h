#pragma once
// Helpers of the reports' output tests: a GUI application for painting, a
// program's output, and a resource module with the captions and texts.
// A period list of the tests' own over a small schedule loaded into the real
// data module: three employees (one with markup characters in every name,
// one without rows), two columns, amounts and a total; and a resource module
// with the caption and HTML texts.

#include "Data.h"
#include "PeriodEmployeeListTableBase.h"
#include "ReportsApp.h"

#include <QGuiApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

namespace period_sample {

inline const char16_t* kSchedule = uR"({
  "employee": {"cu": [
    {"id": 1, "firstname": "Ann <b>&\"'", "lastname": "O'Neil & <Sons>", "personnel_number": "7<8>", "position": 1},
    {"id": 2, "firstname": "Bea", "lastname": "Brown", "personnel_number": "10", "position": 2},
    {"id": 3, "firstname": "Carl", "lastname": "Cole", "personnel_number": "", "position": 3}
  ]}
})";

// Painting text needs a GUI application (offscreen in the tests).
inline void EnsureGuiApplication()
{
    if (QGuiApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "vm_reports_output_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// The standard output of a program that ended with 0; empty otherwise.
inline QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(300000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

class CSampleResources final : public qmt_app_api::IResourceModule
{
public:
    const char16_t* GetString(int id) override
    {
        const auto found = texts.find(id);
        return found == texts.end() ? u"" : found->second.c_str();
    }
    const char16_t* GetRoot() override { return u""; }
    int Reserved() override { return 0; }

    std::map<int, std::u16string> texts{
        {50901, u"No employee selected"}, {50900, u"No records"},    {51100, u"Employee"},
        {51101, u"Personnel number"},     {51250, u"Period"},        {51260, u"Filter"},
        {50910, u"Total"},                {51014, u"Employee"},      {50700, u"Created %1 %2"},
        {51011, u"Last name"},            {51012, u"First name"},    {51013, u"Personnel number"},
        {51300, u"Staff"},                {50720, u"Report"},        {50721, u"Page {p} of {P}"},
        {50724, u"Printed {d}"},          {50800, u"%1 (continued)"}};
};

inline const ReportResourceIds* SampleIds()
{
    static const ReportResourceIds ids = [] {
        ReportResourceIds table;
        table.captions = {{0, 50901},  {1, 50900},  {2, 51200},  {3, 51201}, {4, 51100},  {5, 51101},
                          {6, 51250},  {7, 51251},  {8, 51252},  {9, 51260}, {10, 50910}, {11, 51085},
                          {12, 51061}, {13, 51010}, {14, 51013}, {15, 51014}};
        table.printStrings = {{0, 50720}, {1, 50721}, {2, 50722}, {3, 50723}, {4, 50724}, {5, 50800}};
        table.htmlStrings = {{0, 50700}, {1, 51011}, {2, 51012}, {3, 51013}, {4, 51300}};
        return table;
    }();
    return &ids;
}

// The schedule with its employees, and the list's columns, rows and amounts.
struct CSampleList
{
    CSampleList()
    {
        loaded = data.Load(kSchedule, false, nullptr, nullptr);
        for (int id : {1, 2, 3})
            employees.push_back(data.GetEmployees()->GetByID(id));
        columns = {{u"Date", 0}, {u"Shift <early>", 1}, {u"Hours", 2}};
        if (!loaded)
            return;
        rows[employees[0]] = {{u"2024-03-01", u"Early & late", u"8.0"}, {u"2024-03-02", u"Line 1\nLine 2", u"4.0"}};
        rows[employees[1]] = {{u"2024-03-03", u"Night", u"10.0"}};
        // Carl has no rows.
    }

    // Rows enough for several pages for the first employee.
    void MakeLong(int count)
    {
        rows[employees[0]].clear();
        for (int i = 0; i < count; ++i)
            rows[employees[0]].push_back({u"2024-03-01", u"Early", u"8.0"});
    }

    void SetAmounts(qmt_reports::CReportPeriodEmployeeListTableBase& list, bool perEmployee, bool total)
    {
        qmt_reports::PeriodListAmounts amounts{{employees[0], {u"", u"Sum", u"12.0"}},
                                               {employees[1], {u"", u"Sum", u"10.0"}}};
        std::vector<std::u16string> totals{u"", u"All <staff>", u"22.0"};
        list.SetItems(perEmployee, total, amounts, totals);
    }

    qmt_data::CData data;
    bool loaded = false;
    std::vector<qmt_data::IEmployee*> employees;
    std::vector<qmt_reports::PeriodListColumn> columns;
    qmt_reports::PeriodListRows rows;
};

} // namespace period_sample
