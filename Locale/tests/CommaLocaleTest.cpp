// Numbers in files, settings and on the wire are read and written in their C
// form whatever the user's locale. This program runs the readers and writers
// of every file kind once where that can fail: in a process with a Qt
// application whose environment names a decimal-comma locale (de_DE), which
// the application hands to the C library, as the program itself does at
// start-up. A reader or writer that follows the C library's locale reads
// "7.5" as 7 or writes "7,5" here.

#include "LegacyTestSupport.h"

#include <ApiRecords.h>
#include <BackupWriter.h>
#include <Data.h>
#include <ICalCalendar.h>
#include <FakeHost.h>
#include <ImportBase.h>
#include <JSONObject.h>
#include <JSONParser.h>
#include <NumberText.h>
#include <ReportExportBase.h>
#include <RestoreBackup6.h>
#include <ScheduleDataChanges.h>
#include <SettingValues.h>
#include <Settings.h>
#include <StringToolkit.h>
#include <Unicode.h>
#include <UserFormats.h>
#include <Workbook.h>

#include <QApplication>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <tuple>

namespace {

std::u16string Wide(const std::string& text)
{
    return qmt_unicode_lib::Utf8ToWide(text);
}

std::string Narrow(std::u16string_view text)
{
    return qmt_unicode_lib::WideToUtf8(std::u16string(text), false);
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The output of a command (an independent reader of what we wrote).
std::string CommandOutput(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// A schedule whose items hold fractions in every kind of number member the
// data module reads: hours of a working-time model, a booking, an overtime,
// a leave type's charge hours and default entitlement, a leave
// entitlement, a modified shift's actual hours.
constexpr char kFractions[] =
    R"({"working_time_model": {"cu": [{"id": 1, "name": "Part time", "basic_type": 2, "weekly_hours": 38.5,)"
    R"( "daily_hours": 7.7}]},)"
    R"( "leave_type": {"cu": [{"id": 1, "name": "Vacation", "short_name": "V", "charge_hours": 7.5,)"
    R"( "entitled": true, "default_entitlement_in_days": 2.5}]},)"
    R"( "shift_type": {"cu": [{"id": 1, "name": "Early", "short_name": "E"}]},)"
    R"( "employee": {"cu": [{"id": 1, "lastname": "Ada", "position": 1}]},)"
    R"( "booking": {"cu": [{"id": 1, "employee_id": 1, "date": "2025-03-03", "value": 7.5, "account": 1}]},)"
    R"( "overtime": {"cu": [{"id": 1, "employee_id": 1, "date": "2025-03-04", "value": 1.25}]},)"
    R"( "leave_entitlement": {"cu": [{"id": 1, "employee_id": 1, "leave_type_id": 1, "year": 2025,)"
    R"( "entitlement": 27.5, "remaining_from_previous_year": 0.5}]},)"
    R"( "modified_shift": {"cu": [{"id": 1, "employee_id": 1, "date": "2025-03-05", "shift_type_id": 1,)"
    R"( "actual_hours": 8.5}]}})";

// What each of those items must say again, member by member.
const std::pair<const char*, std::vector<std::pair<const char*, double>>> kFractionMembers[] = {
    {"working_time_model", {{"weekly_hours", 38.5}, {"daily_hours", 7.7}}},
    {"leave_type", {{"charge_hours", 7.5}, {"default_entitlement_in_days", 2.5}}},
    {"booking", {{"value", 7.5}}},
    {"overtime", {{"value", 1.25}}},
    {"leave_entitlement", {{"entitlement", 27.5}, {"remaining_from_previous_year", 0.5}}},
    {"modified_shift", {{"actual_hours", 8.5}}},
};

std::unique_ptr<qmt_data::CData> LoadedFractions()
{
    auto data = std::make_unique<qmt_data::CData>();
    EXPECT_TRUE(data->Load(Wide(kFractions).c_str(), false, nullptr, nullptr))
        << Narrow(data->GetLastErrorMessage() ? data->GetLastErrorMessage() : u"");
    return data;
}

// The items of a document by type key ({"key": {"c" or "cu": [items]}}).
void ExpectFractions(const nlohmann::json& document, const std::string& where)
{
    for (const auto& [key, members] : kFractionMembers) {
        SCOPED_TRACE(where + ": " + key);
        ASSERT_TRUE(document.contains(key));
        const nlohmann::json& lists = document[key];
        const nlohmann::json& items = lists.contains("c") ? lists["c"] : lists["cu"];
        ASSERT_EQ(items.size(), 1u);
        for (const auto& [member, value] : members)
            EXPECT_EQ(items[0].value(member, -1.0), value) << member;
    }
}

TEST(CommaLocale, IsInForce)
{
    // Without it every other test here would pass for the wrong reason.
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 7.5);
    EXPECT_STREQ(text, "7,5") << "the C library follows the locale";
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
}

TEST(CommaLocale, NumberHelpersOfTheFoundation)
{
    EXPECT_EQ(stk::FormatDouble(7.5, 10), u"7.5");
    EXPECT_EQ(stk::ParseLeadingDouble(u"38.5 hours"), 38.5);
    char16_t buffer[64] = {};
    ASSERT_GT(stk::FormatBuffer(buffer, 64, u"%.2f %g %e", 7.5, 0.25, 1.5), 0);
    EXPECT_EQ(std::u16string(buffer), u"7.50 0.25 1.500000e+00");
    // The write gives the thread its locale back.
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(qmt_toolkit::CNumberFormatter(u".", 2, false).Format(7.5), u"7.50");
    EXPECT_EQ(qmt_toolkit::CNumberFormatter(u",", 1, false).Format(38.5), u"38,5") << "the user's own separator";
}

TEST(CommaLocale, JsonOnTheWire)
{
    const std::string body = R"({"hours": 7.5, "text": "2.5", "exponent": 1.5e1})";
    qmt_json::CJSONParser parser(body.data(), body.size());
    const auto* object = dynamic_cast<const qmt_json::CJSONObject*>(parser.Parse());
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetDouble(u"hours", 0), 7.5);
    EXPECT_EQ(object->GetDouble(u"text", 0), 2.5);
    EXPECT_EQ(object->GetDouble(u"exponent", 0), 15);
    qmt_json::CJSONObject written;
    written.AddNumber(u"hours", 38.5);
    written.AddNumber(u"small", 0.125);
    EXPECT_EQ(written.ToString(false), u"{\"hours\": 38.5,\"small\": 0.125}");
}

TEST(CommaLocale, DataModuleItemsAndChangeDocuments)
{
    auto data = LoadedFractions();
    // The data module's own item texts, as every post and backup sends them.
    nlohmann::json items;
    const auto add = [&](qmt_data::IItem* item) {
        items[Narrow(item->GetTypeKey())]["cu"].push_back(nlohmann::json::parse(Narrow(item->ToJSONString(0))));
    };
    qmt_data::IEmployee* employee = data->GetEmployees()->GetAt(0);
    ASSERT_TRUE(employee);
    add(data->GetWorkingTimeModels()->GetAt(0));
    add(data->GetLeaveTypes()->GetAt(0));
    add(employee->GetBookings()->GetAt(0));
    add(employee->GetOvertimes()->GetAt(0));
    add(employee->GetLeaveEntitlements()->GetAt(0));
    add(employee->GetModifiedShifts()->GetAt(0));
    ExpectFractions(items, "item texts");

    // A change document as a post sends it.
    qmt_rest::CScheduleDataChanges changes(true);
    qmt_data::IBooking* booking = employee->GetBookings()->CreateItem();
    booking->SetDate(employee->GetBookings()->GetAt(0)->GetDate());
    booking->SetValue(-0.75);
    qmt_rest::CScheduleDataChanges::AddItem(changes.created, booking);
    std::u16string text;
    changes.ToJSON(text);
    const auto document = nlohmann::json::parse(Narrow(text));
    EXPECT_EQ(document["booking"]["c"][0]["value"], -0.75) << Narrow(text);
}

TEST(CommaLocale, CurrentBackupFormat)
{
    auto data = LoadedFractions();
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("fractions.zip")).toStdString();
    const std::string scheduleJson =
        R"({"id": 7, "api_id": "abc", "name": "Ward 3", "owner": {"id": 3, "email": "owner@example.org"}})";
    qmt_json::CJSONParser scheduleParser(scheduleJson.data(), scheduleJson.size());
    qmt_rest::CApiSchedule schedule(scheduleParser.Parse(), 3);
    qmt_backup_io::ScheduleBackupParameters parameters;
    parameters.data = data.get();
    parameters.path = Wide(path);
    parameters.schedule = &schedule;
    ASSERT_TRUE(qmt_backup_io::WriteScheduleBackup(parameters)) << Narrow(parameters.errorText);

    // What another program reads out of the archive.
    const std::string entry = CommandOutput("unzip -p '" + path + "' 1.json");
    ASSERT_FALSE(entry.empty());
    ExpectFractions(nlohmann::json::parse(entry), "data entry");

    // And the reader of the format takes the whole archive.
    qmt_backup_io::CRestoreBackup6 reader(Wide(path), u"6.0.0");
    EXPECT_NO_THROW({
        reader.Open();
        reader.Read();
    });
}

TEST(CommaLocale, OlderBackupFormats)
{
    // The fixtures of the readers' own tests, read as those tests read them
    // and compared with the same listings: "<name>.expected".
    const std::tuple<std::string, std::int32_t, std::uint32_t> fixtures[] = {
        {"format2.bak", 1, DateToDayNumber(2, 1, 2011)}, {"format3.bak", 2, DateToDayNumber(7, 1, 2012)},
        {"format4.bak", 4, DateToDayNumber(2, 1, 2013)}, {"format5.xml", 6, DateToDayNumber(3, 1, 2014)},
        {"format5.bak", 6, DateToDayNumber(3, 1, 2014)},
    };
    for (const auto& [fixture, type, minimumDate] : fixtures) {
        SCOPED_TRACE(fixture);
        legacy_test::Rig rig;
        auto reader = rig.Reader(fixture, type);
        ASSERT_TRUE(reader);
        reader->minimumDate = static_cast<std::int32_t>(minimumDate);
        EXPECT_NO_THROW(reader->Read());
        const std::string expected = fixture.substr(0, fixture.find('.')) + ".expected";
        EXPECT_EQ(legacy_test::ItemLines(*reader), legacy_test::ReadDataFile(expected));
    }
}

TEST(CommaLocale, SettingsAndConfigurationFiles)
{
    QTemporaryDir folder;
    const std::u16string path = folder.filePath(QStringLiteral("locale.cfg")).toStdU16String();
    {
        CSettings settings;
        settings.SetDouble("HoursPerDay", 7.5);
        settings.MarkKeyToSave("HoursPerDay");
        ASSERT_TRUE(settings.SaveFile(path.c_str()));
    }
    const std::string text = FileText(Narrow(path));
    EXPECT_NE(text.find("HoursPerDay = 7.500000"), std::string::npos) << text;
    CSettings settings;
    ASSERT_TRUE(settings.LoadFile(path.c_str()));
    EXPECT_EQ(settings.GetSetting("HoursPerDay", false)->GetDouble(0), 7.5);
    settings.ParseConfigLine(u"WeekHours = 38.5");
    EXPECT_EQ(settings.GetSetting("WeekHours", false)->GetDouble(0), 38.5);
    EXPECT_EQ(setting_values::ReadDouble(u"2.25"), 2.25);
    EXPECT_EQ(setting_values::WriteDouble(0.5), u"0.500000");
}

TEST(CommaLocale, ImportedNumbers)
{
    const std::pair<std::u16string, double> decimals[] = {{u"7.5", 7.5}, {u"7,5", 7.5}, {u"-0.25", -0.25}};
    for (const auto& [text, value] : decimals)
        EXPECT_EQ(qmt_import::ParseDecimal(text), value) << Narrow(text);
    EXPECT_EQ(qmt_import::ParseHours(u"8:30"), 8.5);
    EXPECT_EQ(qmt_import::ParseHours(u"1.5"), 1.5);
}

// An export of the tests' own: its cells come from a function.
class CLocaleExport final : public qmt_reports::CReportExportBase
{
public:
    CLocaleExport(CSettings& settings, std::function<void(CLocaleExport&)> write)
        : CReportExportBase(&settings, &m_resources, nullptr), m_write(std::move(write))
    {
    }
    int Run() override
    {
        return RunExport([this] { m_write(*this); });
    }

private:
    fake_host::CResources m_resources;
    std::function<void(CLocaleExport&)> m_write;
};

TEST(CommaLocale, ExportFiles)
{
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("export")).toStdString();
    const auto run = [&](int format, std::function<void(CLocaleExport&)> write) {
        CSettings settings;
        settings.SetString("ReportsExportPath", Wide(path).c_str());
        settings.SetInt("ReportsExportFormat", format);
        settings.SetBool("ReportsExportCaption", false);
        settings.SetBool("ReportsExportCsvUseLocalizedDecimalSeparator", false);
        settings.SetInt("ReportsExportCsvDecimalPrecision", 2);
        CLocaleExport report(settings, std::move(write));
        EXPECT_EQ(report.Run(), 0) << format;
    };
    const auto cells = [](CLocaleExport& e) {
        e.NewRow();
        e.AddNumberCell(7.5);
        e.AddNumberCell(-0.25);
        e.AddIntegerCell(38);
    };
    run(qmt_app_api::ReportExportText, cells);
    EXPECT_EQ(FileText(path), "7.5\t-0.25\t38");
    run(qmt_app_api::ReportExportCsv, cells);
    EXPECT_NE(FileText(path).find("7.5"), std::string::npos) << FileText(path);
    EXPECT_EQ(FileText(path).find("7,5"), std::string::npos) << FileText(path);
    run(qmt_app_api::ReportExportXlsx, cells);
    const std::string sheet = CommandOutput("unzip -p '" + path + "' xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("<v>7.5</v>"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("<v>-0.25</v>"), std::string::npos) << sheet;
    run(qmt_app_api::ReportExportICalendar, [](CLocaleExport& e) {
        auto event = std::make_unique<CICalEvent>();
        event->SetStart(DateToDayNumber(3, 3, 2025), 7, 30);
        event->SetEnd(DateToDayNumber(3, 3, 2025), 15, 45);
        e.AddEvent(std::move(event));
    });
    const std::string ical = FileText(path);
    EXPECT_NE(ical.find("20250303T073000"), std::string::npos) << ical;
    EXPECT_NE(ical.find("20250303T154500"), std::string::npos) << ical;
}

TEST(CommaLocale, ExportedNumbers)
{
    // xlsx: the cell values of the sheet's XML.
    EXPECT_EQ(qmt_excel::CCellDouble(1, 1, 7.5, 10).GetValueText(), "7.5");
    EXPECT_EQ(qmt_excel::CCellTime(1, 1, 18 * 60, 0).GetValueText(), "0.75");
}

} // namespace

// The application is made before any test, with the locale of its
// environment, as the program makes it.
int main(int argc, char** argv)
{
    ::setenv("LOCPATH", VM_COMMA_LOCALE_DIR, 1);
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    ::setenv("LANG", "de_DE.UTF-8", 1);
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    if (std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
        std::fprintf(stderr,
                     "vm_locale_tests: the decimal-comma locale de_DE.UTF-8 is not in force (it is made at build "
                     "time into %s from the Debian package \"locales\")\n",
                     VM_COMMA_LOCALE_DIR);
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
