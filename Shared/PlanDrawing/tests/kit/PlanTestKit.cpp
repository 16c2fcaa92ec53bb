/*
 * Supplies plan drawing tests with a schedule, the services that the drawing code asks for, device
 * contexts and image checks. CFixtureSchedule collects records as JSON text through chained calls,
 * and Document joins them into the one text that CData loads. CPlanTestEnvironment loads that
 * text, installs itself as the source of data, settings, strings and log for the whole process,
 * and withdraws on destruction, so environments must not overlap. A login takes effect through a
 * reload, in which the loaded handler sets the user. The device contexts and the bundled font give
 * text sizes that do not depend on the fonts installed on the machine.
 */
#include "PlanTestKit.h"

#include "DayNumber.h"
#include "UserFormats.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>

namespace plan_test {

std::uint32_t Day(int year, int month, int day)
{
    // DateToDayNumber takes month, day, year, so the arguments change places here. Swapping them
    // would still compile, as all three have the same type.
    return DateToDayNumber(std::uint32_t(month), std::uint32_t(day), std::uint32_t(year));
}

// A COLORREF holds red in its lowest byte, so the bytes are printed from the lowest up to give
// RRGGBB: 0x0000FF becomes "FF0000". Six digits and the terminator fit the buffer.
std::string ColourText(qmt_plan::COLORREF colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", unsigned(colour & 0xFF), unsigned((colour >> 8) & 0xFF),
                  unsigned((colour >> 16) & 0xFF));
    return text;
}

namespace {

// A stream drops trailing zeros and writes 7.5 as "7.5" and 8 as "8", where std::to_string would
// write "7.500000". It keeps six significant digits.
std::string Number(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// Takes minutes after midnight and returns a quoted JSON string. Hours wrap at 24, so 360 gives
// "06:00", 1440 gives "00:00" and 1800, six in the morning of the next day, gives "06:00" again.
std::string Minutes(int minutes)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", (minutes / 60) % 24, minutes % 60);
    return CFixtureSchedule::Text(text);
}

// Day number 0 stands for an open start or end. The member is still written, with null as its
// value.
std::string OptionalDate(std::uint32_t day)
{
    return day == 0 ? "null" : CFixtureSchedule::Date(day);
}

std::string Id(int id)
{
    return id == 0 ? "null" : std::to_string(id);
}

// The extra text goes in as it is, so it must be complete JSON members without a leading or
// trailing comma, such as "key": 1. Leaving the comma out for an empty extra keeps the object
// valid.
std::string Join(const std::string& members, const std::string& extra)
{
    return extra.empty() ? members : members + ", " + extra;
}

} // namespace

// The result includes its quotation marks, so callers put it straight after the colon and must not
// pass it through Text again.
std::string CFixtureSchedule::Date(std::uint32_t day)
{
    std::uint32_t month = 0, dayOfMonth = 0, year = 0;
    DayNumberToDate(day, month, dayOfMonth, year);
    char text[16];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", year, month, dayOfMonth);
    return Text(text);
}

// Escapes quotation marks and backslashes only. Fixture texts must hold no line breaks or other
// control characters, which JSON does not allow unescaped inside a string.
std::string CFixtureSchedule::Text(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// Every record method ends here. A key's first use fixes its place in the document, and the lookup
// has to come before operator[], which would create the entry and hide that the key is new.
// Returning the schedule lets calls be chained.
CFixtureSchedule& CFixtureSchedule::Add(const std::string& typeKey, const std::string& members)
{
    if (m_items.find(typeKey) == m_items.end())
        m_order.push_back(typeKey);
    m_items[typeKey].push_back("{" + members + "}");
    return *this;
}

// A parent of 0 leaves the member out altogether, unlike the optional dates and workplaces, which
// are written as null.
CFixtureSchedule& CFixtureSchedule::Group(int id, const std::string& name, int parent, int position,
                                          const std::string& extra)
{
    return Add("group", Join("\"id\": " + std::to_string(id) + ", \"name\": " + Text(name) +
                                 (parent != 0 ? ", \"parent_group_id\": " + std::to_string(parent) : "") +
                                 ", \"position\": " + std::to_string(position),
                             extra));
}

// A birthday of 0 or 1 counts as none, and the member is then left out.
CFixtureSchedule& CFixtureSchedule::Employee(int id, const std::string& lastname,
                                             const std::string& firstname, std::uint32_t birthday,
                                             const std::string& extra)
{
    return Add("employee", Join("\"id\": " + std::to_string(id) + ", \"lastname\": " + Text(lastname) +
                                    ", \"firstname\": " + Text(firstname) +
                                    (birthday > 1 ? ", \"birthday\": " + Date(birthday) : ""),
                                extra));
}

CFixtureSchedule& CFixtureSchedule::Employment(int id, int employee, std::uint32_t start, std::uint32_t end)
{
    return Add("employment_period",
               "\"id\": " + std::to_string(id) + ", \"employee_id\": " + std::to_string(employee) +
                   ", \"start\": " + OptionalDate(start) + ", \"end\": " + OptionalDate(end));
}

CFixtureSchedule& CFixtureSchedule::Membership(int id, int employee, int group, std::uint32_t start,
                                               std::uint32_t end)
{
    return Add("membership", "\"id\": " + std::to_string(id) + ", \"employee_id\": " +
                                 std::to_string(employee) + ", \"group_id\": " + std::to_string(group) +
                                 ", \"start\": " + OptionalDate(start) + ", \"end\": " + OptionalDate(end));
}

// The name comes from the id ("Model 3" for 3) and the basic type is fixed at 1, so a test chooses
// only the workdays and the daily hours.
CFixtureSchedule& CFixtureSchedule::Model(int id, const std::string& workdays, double daily)
{
    return Add("working_time_model", "\"id\": " + std::to_string(id) + ", \"name\": \"Model " +
                                         std::to_string(id) + "\", \"basic_type\": 1, \"daily_hours\": " +
                                         Number(daily) + ", \"workdays\": " + Text(workdays));
}

CFixtureSchedule& CFixtureSchedule::WorkingTime(int id, int employee, int model, std::uint32_t from)
{
    return Add("individual_working_time", "\"id\": " + std::to_string(id) +
                                              ", \"employee_id\": " + std::to_string(employee) +
                                              ", \"working_time_model_id\": " + std::to_string(model) +
                                              ", \"date\": " + OptionalDate(from));
}

// Gives the type the same single part and the same hours on all seven weekdays and on holidays. A
// test that needs a day to differ has to say so outside these arguments. A night shift may end at
// 360 or at 1800 minutes, as Minutes writes "06:00" for both. The id also serves as the position.
CFixtureSchedule& CFixtureSchedule::ShiftType(int id, const std::string& name, const std::string& shortName,
                                              int start, int end, double hours, const std::string& extra)
{
    static const char* const days[] = {"monday", "tuesday",  "wednesday", "thursday",
                                       "friday", "saturday", "sunday",    "holiday"};
    std::string members = "\"id\": " + std::to_string(id) + ", \"name\": " + Text(name) +
                          ", \"short_name\": " + Text(shortName) + ", \"position\": " + std::to_string(id);
    for (const char* day : days) {
        const std::string d = day;
        members += ", \"" + d + "_part_count\": 1, \"" + d + "_start_at_0\": " + Minutes(start) + ", \"" + d +
                   "_end_at_0\": " + Minutes(end) + ", \"" + d + "_actual_hours\": " + Number(hours);
    }
    return Add("shift_type", Join(members, extra));
}

CFixtureSchedule& CFixtureSchedule::LeaveType(int id, const std::string& name, const std::string& shortName,
                                              const std::string& extra)
{
    return Add("leave_type",
               Join("\"id\": " + std::to_string(id) + ", \"name\": " + Text(name) +
                        ", \"short_name\": " + Text(shortName) + ", \"position\": " + std::to_string(id),
                    extra));
}

CFixtureSchedule& CFixtureSchedule::Workplace(int id, const std::string& name, const std::string& shortName)
{
    return Add("workplace", "\"id\": " + std::to_string(id) + ", \"name\": " + Text(name) +
                                ", \"short_name\": " + Text(shortName) +
                                ", \"position\": " + std::to_string(id));
}

CFixtureSchedule& CFixtureSchedule::Holiday(int id, std::uint32_t date, const std::string& name,
                                            int timeOfDay)
{
    return Add("holiday", "\"id\": " + std::to_string(id) + ", \"date\": " + Date(date) + ", \"name\": " +
                              Text(name) + ", \"time_of_day\": " + std::to_string(timeOfDay));
}

// A workplace of 0 is written as null, meaning that the shift names none.
CFixtureSchedule& CFixtureSchedule::FixedShift(int id, int employee, int shiftType, std::uint32_t date,
                                               int planType, int workplace)
{
    return Add("fixed_shift", "\"id\": " + std::to_string(id) +
                                  ", \"employee_id\": " + std::to_string(employee) +
                                  ", \"shift_type_id\": " + std::to_string(shiftType) +
                                  ", \"workplace_id\": " + Id(workplace) + ", \"date\": " + Date(date) +
                                  ", \"plan_type\": " + std::to_string(planType));
}

// Writes one part, so start and end go into the members with index 0. The hours are passed
// separately and not worked out from the times.
CFixtureSchedule& CFixtureSchedule::ModifiedShift(int id, int employee, int shiftType, std::uint32_t date,
                                                  int start, int end, double hours, int planType)
{
    return Add("modified_shift",
               "\"id\": " + std::to_string(id) + ", \"employee_id\": " + std::to_string(employee) +
                   ", \"shift_type_id\": " + std::to_string(shiftType) + ", \"date\": " + Date(date) +
                   ", \"part_count\": 1, \"start_at_0\": " + Minutes(start) +
                   ", \"end_at_0\": " + Minutes(end) + ", \"actual_hours\": " + Number(hours) +
                   ", \"plan_type\": " + std::to_string(planType));
}

CFixtureSchedule& CFixtureSchedule::CustomShift(int id, int employee, std::uint32_t date,
                                                const std::string& name, const std::string& shortName,
                                                int start, int end, double hours, int planType,
                                                const std::string& extra)
{
    return Add("custom_shift",
               Join("\"id\": " + std::to_string(id) + ", \"employee_id\": " + std::to_string(employee) +
                        ", \"date\": " + Date(date) + ", \"name\": " + Text(name) + ", \"short_name\": " +
                        Text(shortName) + ", \"part_count\": 1, \"start_at_0\": " + Minutes(start) +
                        ", \"end_at_0\": " + Minutes(end) + ", \"actual_hours\": " + Number(hours) +
                        ", \"plan_type\": " + std::to_string(planType),
                    extra));
}

// The start and end times are written whatever the time of day is, so they have a value even for
// an absence that does not use them.
CFixtureSchedule& CFixtureSchedule::Absence(int id, int employee, int leaveType, std::uint32_t date,
                                            int timeOfDay, int start, int end, int planType)
{
    return Add("absence",
               "\"id\": " + std::to_string(id) + ", \"employee_id\": " + std::to_string(employee) +
                   ", \"leave_type_id\": " + std::to_string(leaveType) + ", \"date\": " + Date(date) +
                   ", \"time_of_day\": " + std::to_string(timeOfDay) + ", \"start_at\": " + Minutes(start) +
                   ", \"end_at\": " + Minutes(end) + ", \"plan_type\": " + std::to_string(planType));
}

CFixtureSchedule& CFixtureSchedule::Note(int id, int employee, std::uint32_t date, const std::string& text)
{
    return Add("note", "\"id\": " + std::to_string(id) + ", \"employee_id\": " + std::to_string(employee) +
                           ", \"date\": " + Date(date) + ", \"text\": " + Text(text));
}

CFixtureSchedule& CFixtureSchedule::Overtime(int id, int employee, std::uint32_t date, double hours)
{
    return Add("overtime", "\"id\": " + std::to_string(id) +
                               ", \"employee_id\": " + std::to_string(employee) +
                               ", \"date\": " + Date(date) + ", \"value\": " + Number(hours));
}

CFixtureSchedule& CFixtureSchedule::LeaveBan(int id, int group, std::uint32_t start, std::uint32_t end,
                                             const std::string& description)
{
    return Add("leave_ban", "\"id\": " + std::to_string(id) + ", \"group_id\": " + std::to_string(group) +
                                ", \"filter\": 0, \"start\": " + OptionalDate(start) + ", \"end\": " +
                                OptionalDate(end) + ", \"description\": " + Text(description));
}

CFixtureSchedule& CFixtureSchedule::SpecialPeriod(int id, int group, std::uint32_t start, std::uint32_t end,
                                                  const std::string& name, qmt_plan::COLORREF colour)
{
    return Add("special_period",
               "\"id\": " + std::to_string(id) + ", \"group_id\": " + std::to_string(group) +
                   ", \"name\": " + Text(name) + ", \"start\": " + OptionalDate(start) +
                   ", \"end\": " + OptionalDate(end) + ", \"color\": " + Text(ColourText(colour)));
}

CFixtureSchedule& CFixtureSchedule::User(int id, int collaborator, const std::string& rights,
                                         const std::string& extra)
{
    return Add("user_specification", Join("\"id\": " + std::to_string(id) + ", \"collaborator_id\": " +
                                              std::to_string(collaborator) + ", \"rights\": " + Text(rights),
                                          extra));
}

// The access is kept twice: as an ordinary record, and in m_employeeAccesses, from which Document
// builds the list for one collaborator. A change to the permissions format has to suit both.
// GroupAccess writes the record only.
CFixtureSchedule& CFixtureSchedule::EmployeeAccess(int id, int collaborator, int employee,
                                                   const std::string& permissions)
{
    m_employeeAccesses.push_back(Access{collaborator, employee, permissions});
    return Add("employee_access", "\"id\": " + std::to_string(id) +
                                      ", \"collaborator_id\": " + std::to_string(collaborator) +
                                      ", \"employee_id\": " + std::to_string(employee) +
                                      ", \"permissions\": " + Text(permissions));
}

CFixtureSchedule& CFixtureSchedule::GroupAccess(int id, int collaborator, int group,
                                                const std::string& permissions)
{
    return Add("group_access",
               "\"id\": " + std::to_string(id) + ", \"collaborator_id\": " + std::to_string(collaborator) +
                   ", \"group_id\": " + std::to_string(group) + ", \"permissions\": " + Text(permissions));
}

// Builds the document as one collaborator would receive it. The records are the same for everyone;
// only restricted_access depends on the argument, and it is left out when that collaborator has no
// employee access.
std::u16string CFixtureSchedule::Document(int collaborator) const
{
    std::string text = "{";
    bool firstType = true;
    std::string levels;
    for (const Access& access : m_employeeAccesses)
        if (access.collaborator == collaborator)
            levels += (levels.empty() ? "" : ", ") + std::string("{\"id\": ") +
                      std::to_string(access.employee) + ", \"permissions\": " + Text(access.permissions) +
                      "}";
    // Clearing firstType here makes the first record type start with a comma. Without it the text
    // would not be valid JSON once restricted_access stands in front.
    if (!levels.empty()) {
        text += "\n\"restricted_access\": [" + levels + "]";
        firstType = false;
    }
    // Follows m_order and not the map, so record types appear in the order in which the test first
    // added them. at() always finds its key, because Add enters every key in both members.
    for (const std::string& key : m_order) {
        text += (firstType ? "\n\"" : ",\n\"") + key + "\": {\"cu\": [";
        firstType = false;
        bool firstItem = true;
        for (const std::string& item : m_items.at(key)) {
            text += (firstItem ? "\n  " : ",\n  ") + item;
            firstItem = false;
        }
        text += "]}";
    }
    text += "\n}";
    // The fixtures are ASCII.
    return std::u16string(text.begin(), text.end());
}

// A failed load is recorded as a test failure without stopping the test, so the caller has to look
// at the result before it uses the data.
bool CFixtureSchedule::LoadInto(qmt_data::CData& data) const
{
    const std::u16string document = Document();
    if (data.Load(document.c_str(), false, nullptr, nullptr))
        return true;
    const std::u16string message = data.GetLastErrorMessage();
    ADD_FAILURE() << "the fixture schedule does not load: " << std::string(message.begin(), message.end());
    return false;
}

// The data object, the log function and the installed services all keep pointers to this
// environment or its members, so it must stay at one address for its whole life. The handler is
// set before the load so that it is in place from the first document on.
CPlanTestEnvironment::CPlanTestEnvironment(const CFixtureSchedule& schedule) : m_schedule(schedule)
{
    // This is the one place that sets the current user; LogIn only stores the values and reloads.
    // The lambda captures nothing and gets the environment through the context pointer, which has
    // to be the `this` passed below.
    data.SetLoadedHandler(
        [](void* context) {
            auto* self = static_cast<CPlanTestEnvironment*>(context);
            if (self->m_collaborator >= 0)
                self->data.SetCurrentUser(self->m_collaborator, false, self->m_rights);
        },
        this);
    m_loaded = schedule.LoadInto(data);
    qmt_plan::PlanServices services;
    services.data = &data;
    services.settings = &settings;
    // Strings are named by their id, 42 giving "S42", so a test can tell which string was drawn
    // without the real texts.
    services.loadString = [](int id) {
        const std::string text = "S" + std::to_string(id);
        return std::u16string(text.begin(), text.end());
    };
    services.log = [this](std::u16string_view line) { logLines.emplace_back(line); };
    qmt_plan::SetPlanServices(std::move(services));
    // The user's formats (decimal separator, locale) come from the same store.
    qmt_toolkit::SetDisplaySources({&settings, nullptr});
}

// The services point to members of this object. The destructor's body runs before the members are
// destroyed, so the pointers are withdrawn while they are still valid.
CPlanTestEnvironment::~CPlanTestEnvironment()
{
    qmt_plan::SetPlanServices({});
    qmt_toolkit::SetDisplaySources({});
}

// Both values must be stored before the reload: Document reads the collaborator to choose the
// access list, and the loaded handler reads both.
void CPlanTestEnvironment::LogIn(int collaborator, int rights)
{
    m_collaborator = collaborator;
    m_rights = rights;
    Reload();
}

// With -1 the handler sets no user. The rights keep their old value, which is not read until the
// next LogIn replaces it.
void CPlanTestEnvironment::LogOut()
{
    m_collaborator = -1;
    Reload();
}

// Writes the document afresh for the current collaborator, so a change of login also changes
// restricted_access. A failure is recorded, and the test runs on.
void CPlanTestEnvironment::Reload()
{
    const std::u16string document = m_schedule.Document(m_collaborator);
    m_loaded = data.Load(document.c_str(), false, nullptr, nullptr);
    EXPECT_TRUE(m_loaded) << "the fixture schedule does not load again";
}

qmt_data::IEmployee* CPlanTestEnvironment::Employee(int id)
{
    return data.GetEmployees()->GetByID(id);
}

qmt_data::IGroup* CPlanTestEnvironment::Group(int id)
{
    return data.GetGroups()->GetByID(id);
}

qmt_data::IHoliday* CPlanTestEnvironment::HolidayOn(std::uint32_t date)
{
    return data.GetHolidays()->FindByDate(date);
}

void EnsureGuiApplication()
{
    if (QGuiApplication::instance())
        return;
    // QGuiApplication takes argc by reference and needs it and argv for as long as it lives, which
    // is why they are static and not locals.
    static int argc = 1;
    static char name[] = "vm_plan_drawing_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: with an application font registered, destroying the
    // application among the static destructors reaches Qt's font cache after
    // its thread storage is gone.
    new QGuiApplication(argc, argv);
}

// The family name is remembered after the first success, so the font is registered once per
// process. A failure is not remembered: each later call tries again and reports again. The
// application has to exist before QFontDatabase is used.
std::u16string RegisterTestFont()
{
    static std::u16string family;
    if (!family.empty())
        return family;
    EnsureGuiApplication();
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(VM_PLAN_TEST_FONT));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (id < 0 || families.isEmpty()) {
        ADD_FAILURE() << "the bundled test font does not load: " << VM_PLAN_TEST_FONT;
        return u"";
    }
    family = families.front().toStdU16String();
    return family;
}

// MM_TEXT gets a screen of 96 dpi with 2000 by 2000 pixels and no margins, since printable and
// physical sizes agree. Other map modes get the recording context's own default device. The map
// mode is set on either one afterwards.
std::unique_ptr<qmt_draw::CRecordingDC> MakeRecordingDC(int mapMode)
{
    std::unique_ptr<qmt_draw::CRecordingDC> dc;
    if (mapMode == qmt_draw::MM_TEXT) {
        qmt_draw::DeviceMetrics screen;
        screen.dpiX = screen.dpiY = 96.0;
        screen.physicalWidth = screen.printableWidth = 2000;
        screen.physicalHeight = screen.printableHeight = 2000;
        dc = std::make_unique<qmt_draw::CRecordingDC>(screen);
    } else {
        dc = std::make_unique<qmt_draw::CRecordingDC>();
    }
    dc->SetMapMode(mapMode);
    return dc;
}

// MM_LOMETRIC counts in tenths of a millimetre with y growing upwards, which DeviceText relies on
// when it works out the lower edge of a text.
CScaledTextPageDC::CScaledTextPageDC() : CDeviceContextBase(qmt_draw::CRecordingDC::DefaultPage())
{
    SetMapMode(qmt_draw::MM_LOMETRIC);
}

// All values follow from the font height alone, so layouts come out the same on every machine. The
// descent is what the ascent leaves, so rounding loses nothing: a height of 33 gives 26 and 7,
// with a character width of 16. lfHeight may be negative, hence the absolute value.
qmt_draw::TEXTMETRIC CScaledTextPageDC::GetTextMetrics() const
{
    qmt_draw::TEXTMETRIC metrics{};
    metrics.tmHeight = std::abs(CurrentState().font.lfHeight);
    metrics.tmAscent = metrics.tmHeight * 4 / 5;
    metrics.tmDescent = metrics.tmHeight - metrics.tmAscent;
    metrics.tmAveCharWidth = metrics.tmMaxCharWidth = metrics.tmHeight / 2;
    return metrics;
}

// Every UTF-16 unit is half the font height wide: five characters at height 40 measure 100 logical
// units before the conversion to the device. Dividing by 2.0 keeps the half unit at odd heights.
double CScaledTextPageDC::MeasureDeviceText(std::u16string_view text) const
{
    return ToDeviceLengthX(std::abs(CurrentState().font.lfHeight) / 2.0 * static_cast<double>(text.size()));
}

void CScaledTextPageDC::DeviceText(double x, double y, std::u16string_view text, const qmt_draw::DeviceRect*)
{
    // Rounded before the conversion because a POINT holds whole numbers. From here on the text is
    // kept in logical units, so tests can compare it with the layout directly.
    qmt_draw::POINT at{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
    DPtoLP(&at, 1);
    const int width = ToLogicalLengthX(MeasureDeviceText(text));
    const int height = std::abs(CurrentState().font.lfHeight);
    // The lower edge is y minus the height because y grows upwards in this map mode.
    written.push_back({std::u16string(text), {at.x, at.y, at.x + width, at.y - height}, height});
}

// Images are written only when the environment variable names a folder, so ordinary runs leave no
// files behind. The folder must already exist, as saving does not create it.
void KeepTestImage(const QImage& image, const std::string& name)
{
    const QString folder = qEnvironmentVariable("VM_PLAN_TEST_IMAGES");
    if (!folder.isEmpty())
        image.save(folder + "/" + QString::fromStdString(name) + ".png");
}

// A QRgb holds red above green and blue, a COLORREF holds it in the lowest byte, so the channels
// are repacked before a test compares them with a plan colour. Alpha is dropped, and the point
// must lie inside the image.
qmt_plan::COLORREF PixelAt(const QImage& image, int x, int y)
{
    const QRgb rgb = image.pixel(x, y);
    return qmt_draw::RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

} // namespace plan_test

// Compares only the area that both images share, so a caller that cares about the size has to
// check it separately. A pixel counts once, however many channels differ, and only above the
// tolerance: with 8, a difference of 8 passes and 9 counts. Alpha is not compared.
int plan_test::CountDifferingPixels(const QImage& a, const QImage& b, int tolerance)
{
    int differing = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++differing;
        }
    return differing;
}
