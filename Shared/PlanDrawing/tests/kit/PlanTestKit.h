#pragma once
// The views' test kit: a fixture schedule written with a small builder and
// loaded into the real data module, an environment that installs it with an
// in-memory configuration store as the plan services, device contexts with
// fixed metrics for geometry tests and images for pixel tests, and the
// bundled test font (DejaVu Sans, tests/data) so that pixels do not depend on
// the fonts of the machine.

#include "CellContent.h"
#include "Data.h"
#include "FakeSettings.h"
#include "PlanServices.h"

#include <PainterDC.h>
#include <QImage>
#include <RecordingDC.h>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <qmt_filters.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plan_test {

// Day number of a civil date.
std::uint32_t Day(int year, int month, int day);
// "RRGGBB" of a COLORREF, as schedule documents write colours.
std::string ColourText(qmt_plan::COLORREF colour);

// A schedule document built item by item. Every Add writes one JSON object
// (the member texts are written as given, so strings carry their quotes) and
// answers the builder; dates are "YYYY-MM-DD" texts made by Date().
class CFixtureSchedule
{
public:
    static std::string Date(std::uint32_t day);
    static std::string Text(const std::string& text); // a quoted JSON string

    // Any item: the type key and the members inside the braces.
    CFixtureSchedule& Add(const std::string& typeKey, const std::string& members);

    CFixtureSchedule& Group(int id, const std::string& name, int parent = 0, int position = 0,
                            const std::string& extra = "");
    CFixtureSchedule& Employee(int id, const std::string& lastname, const std::string& firstname = "",
                               std::uint32_t birthday = 0, const std::string& extra = "");
    // Employment from start to end (0: open).
    CFixtureSchedule& Employment(int id, int employee, std::uint32_t start, std::uint32_t end = 0);
    CFixtureSchedule& Membership(int id, int employee, int group, std::uint32_t start = 0,
                                 std::uint32_t end = 0);
    // A model working on the days of `workdays` ("11111000": Monday to
    // Friday, the eighth flag for holidays) with `daily` hours a day.
    CFixtureSchedule& Model(int id, const std::string& workdays, double daily = 8);
    CFixtureSchedule& WorkingTime(int id, int employee, int model, std::uint32_t from = 0);
    // A shift type valid on every day (holidays included) from start to end
    // minutes with `hours` hours.
    CFixtureSchedule& ShiftType(int id, const std::string& name, const std::string& shortName, int start,
                                int end, double hours, const std::string& extra = "");
    CFixtureSchedule& LeaveType(int id, const std::string& name, const std::string& shortName,
                                const std::string& extra = "");
    CFixtureSchedule& Workplace(int id, const std::string& name, const std::string& shortName);
    CFixtureSchedule& Holiday(int id, std::uint32_t date, const std::string& name, int timeOfDay = 0);
    CFixtureSchedule& FixedShift(int id, int employee, int shiftType, std::uint32_t date, int planType = 0,
                                 int workplace = 0);
    CFixtureSchedule& ModifiedShift(int id, int employee, int shiftType, std::uint32_t date, int start,
                                    int end, double hours, int planType = 0);
    CFixtureSchedule& CustomShift(int id, int employee, std::uint32_t date, const std::string& name,
                                  const std::string& shortName, int start, int end, double hours,
                                  int planType = 0, const std::string& extra = "");
    // Time of day 0 whole, 1 first half, 2 second half, 3 start to end.
    CFixtureSchedule& Absence(int id, int employee, int leaveType, std::uint32_t date, int timeOfDay = 0,
                              int start = 0, int end = 0, int planType = 0);
    CFixtureSchedule& Note(int id, int employee, std::uint32_t date, const std::string& text);
    CFixtureSchedule& Overtime(int id, int employee, std::uint32_t date, double hours);
    CFixtureSchedule& LeaveBan(int id, int group, std::uint32_t start, std::uint32_t end,
                               const std::string& description = "");
    CFixtureSchedule& SpecialPeriod(int id, int group, std::uint32_t start, std::uint32_t end,
                                    const std::string& name, qmt_plan::COLORREF colour);
    // A user permit; `extra` holds further members
    // ("\"read_only_absences_display\": 1").
    CFixtureSchedule& User(int id, int collaborator, const std::string& rights,
                           const std::string& extra = "");
    // "read-only" or "read-and-write". Logging the collaborator in passes
    // these levels on as the service does for restricted users.
    CFixtureSchedule& EmployeeAccess(int id, int collaborator, int employee, const std::string& permissions);
    CFixtureSchedule& GroupAccess(int id, int collaborator, int group, const std::string& permissions);

    // The document as UTF-16 JSON; with a collaborator, followed by the
    // access levels of that collaborator's employee accesses.
    std::u16string Document(int collaborator = -1) const;
    // Loads it into the data object; false (with the data module's message
    // added to the test's failures) when the module refuses it.
    bool LoadInto(qmt_data::CData& data) const;

private:
    struct Access
    {
        int collaborator;
        int employee;
        std::string permissions;
    };
    std::map<std::string, std::vector<std::string>> m_items;
    std::vector<std::string> m_order;
    std::vector<Access> m_employeeAccesses;
};

// The schedule loaded into a fresh data object and installed, with an empty
// configuration store, as the plan services until the environment ends.
// Strings load as "#<id>" so tests see which resource a text came from.
class CPlanTestEnvironment
{
public:
    explicit CPlanTestEnvironment(const CFixtureSchedule& schedule);
    ~CPlanTestEnvironment();
    CPlanTestEnvironment(const CPlanTestEnvironment&) = delete;
    CPlanTestEnvironment& operator=(const CPlanTestEnvironment&) = delete;

    bool Loaded() const { return m_loaded; }
    // Loads the schedule again with the collaborator as the current user, as
    // the host does when it opens a schedule: the access levels follow. The
    // rights (0 full, 1 read-only, 2 restricted) count when the schedule
    // holds no permit of its own for the collaborator. Item pointers
    // taken before are invalid afterwards.
    void LogIn(int collaborator, int rights = 0);
    // Loads the schedule again without a current user.
    void LogOut();

    qmt_data::IEmployee* Employee(int id);
    qmt_data::IGroup* Group(int id);
    qmt_data::IHoliday* HolidayOn(std::uint32_t date);

    qmt_data::CData data;
    CFakeSettings settings;
    std::vector<std::u16string> logLines;

private:
    void Reload();

    CFixtureSchedule m_schedule;
    int m_collaborator = -1; // -1: nobody logged in
    int m_rights = 0;
    bool m_loaded = false;
};

// Registers the bundled font once and answers its family name ("DejaVu
// Sans"). Needs a QGuiApplication (EnsureGuiApplication).
std::u16string RegisterTestFont();
void EnsureGuiApplication();

// A recording context in the mapping mode with fixed metrics: every
// character 10 units wide, a font as high as its |lfHeight|. MM_TEXT on a
// 96 dpi screen of 2000 × 2000 pixels; MM_LOMETRIC on the default page.
std::unique_ptr<qmt_draw::CRecordingDC> MakeRecordingDC(int mapMode);

// A page in tenths of a millimetre (the recording context's default page)
// whose characters are half as wide as the font is high, so that a smaller
// size of a font measures narrower, as on a printer; it keeps every text
// line it writes.
class CScaledTextPageDC final : public qmt_draw::CDeviceContextBase
{
public:
    CScaledTextPageDC();
    qmt_draw::TEXTMETRIC GetTextMetrics() const override;

    struct Written
    {
        std::u16string text;
        qmt_draw::RECT logical; // the line's extent at the logical x and y it was written at
        int fontHeight;
    };
    std::vector<Written> written;

protected:
    double MeasureDeviceText(std::u16string_view text) const override;
    void DeviceText(double x, double y, std::u16string_view text, const qmt_draw::DeviceRect* clip) override;
    void DeviceLine(double, double, double, double) override {}
    void DeviceRectangle(const qmt_draw::DeviceRect&) override {}
    void DeviceFill(const qmt_draw::DeviceRect&, const qmt_draw::LOGBRUSH&) override {}
    void DeviceBitmap(const qmt_draw::Bitmap&, const qmt_draw::DeviceRect&, int, int, int, int) override {}
    void DevicePolygon(const std::vector<double>&) override {}
    void DeviceEllipse(const qmt_draw::DeviceRect&) override {}
};

// A saved filter as the host hands it to a report: it hides nothing and
// answers its name.
class CNamedFilter final : public qmt_filters::IFilter
{
public:
    explicit CNamedFilter(std::u16string name) : m_name(std::move(name)) {}
    bool TestItem(qmt_data::IScheduleItem*, bool) override { return false; }
    bool IsShiftTypeHidden(qmt_data::IShiftType*) override { return false; }
    bool IsLeaveTypeHidden(qmt_data::ILeaveType*) override { return false; }
    std::int32_t GetShiftTypeRule() override { return 0; }
    std::int32_t GetLeaveTypeRule() override { return 0; }
    std::int32_t GetOvertimeRule() override { return 0; }
    const char16_t* GetDisplayName() override { return m_name.c_str(); }
    std::int32_t GetID() const override { return -1; }
    void Release() override {}

private:
    std::u16string m_name;
};

// Saves the image as <name>.png into the folder VM_PLAN_TEST_IMAGES names,
// so that a developer can look at what a test drew; nothing without it.
void KeepTestImage(const QImage& image, const std::string& name);

// The number of pixels in which two images of one size differ by more than
// the tolerance in red, green or blue (anti-aliasing may differ between
// builds of the font engine).
int CountDifferingPixels(const QImage& a, const QImage& b, int tolerance = 64);

// The pixel of an image as a COLORREF.
qmt_plan::COLORREF PixelAt(const QImage& image, int x, int y);

// A filter with no rules that hides the items `hides` names and hands each
// item with the filter's read-only hint (whether the user sees it
// anonymised) to it first; it hides the shift types and leave types of the
// ids given.
class CItemFilter : public qmt_filters::IFilter
{
public:
    explicit CItemFilter(std::function<bool(qmt_data::IScheduleItem*, bool)> hides,
                         std::vector<std::int32_t> hiddenShiftTypes = {},
                         std::vector<std::int32_t> hiddenLeaveTypes = {})
        : m_hides(std::move(hides)), m_hiddenShiftTypes(std::move(hiddenShiftTypes)),
          m_hiddenLeaveTypes(std::move(hiddenLeaveTypes))
    {
    }
    bool TestItem(qmt_data::IScheduleItem* item, bool anonymised) override
    {
        return m_hides(item, anonymised);
    }
    bool IsShiftTypeHidden(qmt_data::IShiftType* type) override { return Listed(m_hiddenShiftTypes, type); }
    bool IsLeaveTypeHidden(qmt_data::ILeaveType* type) override { return Listed(m_hiddenLeaveTypes, type); }
    std::int32_t GetShiftTypeRule() override { return 0; }
    std::int32_t GetLeaveTypeRule() override { return 0; }
    std::int32_t GetOvertimeRule() override { return 0; }
    const char16_t* GetDisplayName() override { return u"items"; }
    std::int32_t GetID() const override { return -1; }
    void Release() override {}

private:
    template <class Type> static bool Listed(const std::vector<std::int32_t>& ids, Type* type)
    {
        return type != nullptr && std::find(ids.begin(), ids.end(), type->GetID()) != ids.end();
    }
    std::function<bool(qmt_data::IScheduleItem*, bool)> m_hides;
    std::vector<std::int32_t> m_hiddenShiftTypes;
    std::vector<std::int32_t> m_hiddenLeaveTypes;
};

} // namespace plan_test
