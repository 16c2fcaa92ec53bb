/*
 * Enters leave for a set of employees over a range of days, either straight from a given time of
 * day or through the absences dialog. The direct way runs every check first, builds the absences
 * as loose objects, tests them against the yearly entitlement and only then moves them into the
 * change document, so a refusal at any step leaves that document as it was. The order matters: the
 * decision about existing items must be known before the entitlement check, because replaced
 * absences give leave back. The dialog way only presets a model and leaves the rest to the dialog.
 */
#include "LeaveInput.h"

#include "AbsencesDlg.h"
#include <QApplication>
#include <MessageBox.h>

#include "ExistingItemHandling.h"
#include "ScheduleItemList.h"
#include "ShiftEditInput.h"
#include "ShiftTypeInput.h"

#include <DataInputItemLists.h>
#include <DayNumber.h>
#include <EmployeeLists.h>
#include <MessageBox.h>
#include <PlanItemHelpers.h>
#include <QtText.h>
#include <Questions.h>
#include <ResourceLibrary.h>
#include <ScheduleDataChanges.h>
#include <ScheduleDateData.h>
#include <ScheduleItemHelpers.h>
#include <SharedHelpers.h>
#include <UserFormats.h>
#include <cmath>
#include <map>
#include <optional>
#include <qmt_data.h>

namespace {

constexpr int kLeaveDescription = 27040;
constexpr int kLeaveBanQuestion = 27060;
constexpr int kLargeChangeQuestion = 27062;
constexpr const char16_t* kEmployeeFormat =
    u"${firstname!=\"\";\"%{lastname}, %{firstname}\";\"%{lastname}\"}";

std::u16string Text(const char16_t* text)
{
    // Constructing a string from a null pointer is undefined, so a missing name becomes an empty
    // text.
    return text == nullptr ? std::u16string() : std::u16string(text);
}

std::int32_t YearOf(std::uint32_t date)
{
    std::uint32_t month = 0;
    std::uint32_t day = 0;
    std::uint32_t year = 0;
    // The results come back in the order month, day, year; only the year is used.
    DayNumberToDate(date, month, day, year);
    return static_cast<std::int32_t>(year);
}

// Puts the value into a template whose "%s" stands for the number.
std::u16string ApplyValueTemplate(std::u16string templ, const std::u16string& value)
{
    // Only the first "%s" is filled: "%sh" with 7.5 gives "7.5h". A template without it yields the
    // bare number, so the value is never lost from the message.
    const std::size_t at = templ.find(u"%s");
    if (at == std::u16string::npos)
        return value;
    templ.replace(at, 2, value);
    return templ;
}

} // namespace

bool CheckLeaveBans(const DataEntryHost& host, const EmployeeVector& employees, std::uint32_t first,
                    std::uint32_t last, qmt_data::ILeaveType* leaveType)
{
    if (ReadBoolSetting(host, "ViewDataInputIgnoreLeaveBans", false) || leaveType->GetNoAbsence())
        return true;
    for (qmt_data::IEmployee* employee : employees) {
        std::vector<qmt_data::ILeaveBan*> bans;
        qmt_plan::GetEmployeeLeaveBansInRange(bans, employee, first, last);
        for (qmt_data::ILeaveBan* ban : bans) {
            // The first ban that matches settles the answer for all employees, and a yes skips the
            // remaining bans. For a leave type that is not entitled, a ban with filter 3 is passed
            // over and one with filter 0 asks.
            if (ban->GetFilter() == 0 || leaveType->GetEntitled())
                return qmt_platform::AskQuestion(kLeaveBanQuestion);
        }
    }
    return true;
}

bool CheckValidLeaveTypeWeekday(const DataEntryHost& host, const EmployeeVector& employees,
                                std::uint32_t first, std::uint32_t last, qmt_data::ILeaveType* leaveType)
{
    // Passing this check does not make the listed days valid: CreateAbsences tests IsValidDay
    // again and leaves those days without an absence.
    return CheckValidDayKinds(host, employees, first, last, Text(leaveType->GetName()),
                              [leaveType](std::int32_t day) { return leaveType->IsValidDay(day); },
                              {28550, 28560, 28570, 28575, 28576, "ViewDataInputCheckValidLeaveTypeWeekday"});
}

bool CheckLeaveEntitlements(const DataEntryHost& host, const EmployeeVector& employees,
                            const AbsenceVector& newAbsences, const AbsenceVector& removedAbsences,
                            qmt_data::ILeaveType* leaveType, std::int32_t firstYear, std::int32_t lastYear)
{
    // The test for an empty list also protects the front() call below.
    if (!leaveType->GetEntitled() || newAbsences.empty())
        return true;
    if (!ReadBoolSetting(host, "ViewDataInputCheckLeaveEntitlements", true))
        return true;
    // One plan type stands for all new absences, since CreateAbsences gives each of them the same
    // one.
    const std::int32_t planType = newAbsences.front()->GetPlanType();

    struct Record
    {
        double entitlement = 0;
        bool inDays = true;
        double before = 0;
        double after = 0;
    };
    // Keyed by employee and calendar year, so a range across New Year is judged against each
    // year's own entitlement.
    std::map<std::pair<qmt_data::IEmployee*, std::int32_t>, Record> records;
    for (qmt_data::IEmployee* employee : employees) {
        for (std::int32_t year = firstYear; year <= lastYear; ++year) {
            Record record;
            // This call has to come first: it also sets inDays, which decides whether the leave
            // taken is read in days or in hours, so that all figures of a record share one unit.
            record.entitlement =
                employee->GetLeaveEntitlement(leaveType, year, nullptr, nullptr, &record.inDays);
            // The whole year is read, not just the selected days, because the entitlement is
            // compared with everything taken in that year.
            const std::uint32_t from = DateToDayNumber(1, 1, std::uint32_t(year));
            const std::uint32_t to = DateToDayNumber(12, 31, std::uint32_t(year));
            record.before = record.inDays ? employee->GetLeaveTakenInDays(leaveType, from, to, planType)
                                          : employee->GetLeaveTakenInHours(leaveType, from, to, planType);
            record.after = record.before;
            records[{employee, year}] = record;
        }
    }
    const auto account = [&](qmt_data::IAbsence* absence, double sign) {
        // Replacing an absence of another leave type gives nothing back to this one.
        if (absence->GetLeaveType() != leaveType)
            return;
        // Looked up with find, as operator[] would add an empty record for an unknown employee or
        // year.
        auto found = records.find({absence->GetEmployee(), YearOf(absence->GetDate())});
        if (found == records.end())
            return;
        // With 28 days taken before, 5 new and 2 replaced ones, after becomes 28 + 5 - 2 = 31.
        found->second.after += sign * (found->second.inDays ? absence->GetDays() : absence->GetHours());
    };
    for (qmt_data::IAbsence* absence : newAbsences)
        account(absence, 1.0);
    for (qmt_data::IAbsence* absence : removedAbsences)
        account(absence, -1.0);

    qmt_toolkit::EmployeeNameList names;
    const std::u16string format = ReadStringSetting(host, "DialogEmployeeFormat", kEmployeeFormat);
    qmt_toolkit::FormatEmployeeNames(names, employees, format, kEmployeeFormat);
    qmt_toolkit::SortEmployees(names, true, -1, true);

    const qmt_toolkit::CNumberFormatter numbers(
        qmt_toolkit::GetUserDecimalSeparator(),
        ReadIntSetting(host, "ViewDataInputCheckLeaveEntitlementsFloatingPointNumberFormatPrecision", 2),
        false);
    const std::u16string daysFormat =
        ReadStringSetting(host, "ViewDataInputCheckLeaveEntitlementsValueInDaysFormat", u"%s");
    const std::u16string hoursFormat =
        ReadStringSetting(host, "ViewDataInputCheckLeaveEntitlementsValueInHoursFormat", u"%sh");

    DataInputMessage message;
    for (const auto& [employee, name] : names) {
        for (std::int32_t year = firstYear; year <= lastYear; ++year) {
            const Record& record = records[{employee, year}];
            const double excess = record.after - record.entitlement;
            const double increase = record.after - record.before;
            // Both conditions must hold, with 1e-6 as tolerance for rounding in the sums. An
            // entitlement of 30 with 28 before and 31 after is listed (excess 1, increase 3). An
            // employee already at 32 who swaps 2 days for 2 others is not, since the increase is
            // 0.
            if (!(excess > 0 && std::abs(excess) >= 1e-6 && increase > 0 && std::abs(increase) >= 1e-6))
                continue;
            const std::u16string& templ = record.inDays ? daysFormat : hoursFormat;
            const auto value = [&](double number) {
                return ApplyValueTemplate(templ, numbers.Format(number));
            };
            message.rows.push_back(
                {name, Text(leaveType->GetName()), qmt_platform::FromQString(QString::number(year)),
                 value(record.entitlement), value(record.before), value(record.after), value(excess)});
        }
    }
    if (message.rows.empty())
        return true;
    message.textId = 28530;
    message.questionId = 28531;
    // The seven columns follow the order of the cells filled above: name, leave type, year,
    // entitlement, before, after, excess. A change to one list needs the same change in the other.
    message.columns = {{28520, 0}, {28521, 0}, {28522, 2}, {28523, 2}, {28524, 2}, {28525, 2}, {28526, 2}};
    return RunDataInputMessage(host, message) == 1;
}

std::size_t CreateAbsences(const DataEntryHost& host, AbsenceVector& out, const EmployeeVector& employees,
                           std::uint32_t first, std::uint32_t last, std::int32_t planType,
                           qmt_data::ILeaveType* leaveType, std::int32_t timeOfDay, std::int32_t start,
                           std::int32_t end)
{
    const std::size_t before = out.size();
    for (qmt_data::IEmployee* employee : employees) {
        qmt_data::IAbsences* absences = employee->GetAbsences();
        if (absences == nullptr)
            continue;
        // The second condition ends the loop when last is the largest 32-bit value: ++date then
        // wraps to 0, which would otherwise still be <= last.
        for (std::uint32_t date = first; date <= last && date >= first; ++date) {
            if (!employee->IsEmployedOn(date) || !leaveType->IsValidDay(GetDayIndex(host, date)))
                continue;
            // The new absence belongs to no document yet. The caller must either add it to one or
            // release it, as AddLeaveChanges does.
            qmt_data::IAbsence* absence = absences->CreateItem();
            if (absence == nullptr)
                continue;
            absence->SetDate(date);
            absence->SetLeaveType(leaveType);
            absence->SetTimeOfDay(timeOfDay);
            // Start and end are stored for a time range only; for other times of day the two
            // arguments are ignored.
            if (timeOfDay == qmt_data::TimeRange) {
                absence->SetStartAt(start);
                absence->SetEndAt(end);
            }
            absence->SetPlanType(planType);
            out.push_back(absence);
        }
    }
    // Counted as a difference because out may already hold absences from the caller.
    return out.size() - before;
}

// One change over a very wide selection (every employee of a big group over
// years) is sent only after the planner confirmed it.
bool ConfirmLargeChange(const DataEntryHost& host, std::size_t employees, std::uint32_t first,
                        std::uint32_t last)
{
    const int threshold = ReadIntSetting(host, "ViewDataInputLargeChangeConfirmCells", 20000);
    // Widened to 64 bits before multiplying so that large selections do not overflow. 500
    // employees over 60 days give 30000 cells, which is above the default and asks. The range must
    // not be reversed, or the subtraction wraps; AddLeaveChanges has ruled that out. Days on which
    // no absence will be created count too.
    const std::uint64_t cells = std::uint64_t(employees) * (std::uint64_t(last) - first + 1);
    if (threshold <= 0 || cells <= std::uint64_t(threshold))
        return true;
    return qmt_platform::AskQuestion(kLargeChangeQuestion, nullptr,
                                           {QString::number(qulonglong(cells))});
}

bool AddLeaveChanges(const DataEntryHost& host, qmt_rest::CScheduleDataChanges& changes,
                     const EmployeeVector& employees, std::uint32_t first, std::uint32_t last,
                     std::int32_t planType, qmt_data::ILeaveType* leaveType, std::int32_t timeOfDay,
                     std::int32_t start, std::int32_t end)
{
    // A reversed range is refused here, not swapped as in MakeAbsencesDialogModel.
    if (leaveType == nullptr || last < first)
        return false;
    if (!CheckEntryAllowed(host, employees, leaveType->GetCategory()) ||
        !CheckEntryWithinBounds(first, last, employees.size()))
        return false;
    if (!ConfirmLargeChange(host, employees.size(), first, last))
        return false;

    // Kept in scope to the end of the function, since the decision, the entitlement check and the
    // deletions all read its items.
    ScheduleItemList existing;
    existing.Collect(employees, first, last, planType, 31);
    const ExistingItemDecision decision = DecideExistingItems(host, existing.Items());
    if (decision == ExistingItemDecision::Cancel)
        return false;
    if (!CheckLeaveBans(host, employees, first, last, leaveType) ||
        !CheckValidLeaveTypeWeekday(host, employees, first, last, leaveType))
        return false;

    AbsenceVector created;
    // Created before the entitlement check because that check adds up the days or hours of the
    // actual absences, which leaves out days that are not employed or not valid.
    CreateAbsences(host, created, employees, first, last, planType, leaveType, timeOfDay, start, end);
    AbsenceVector removed;
    if (decision == ExistingItemDecision::Replace) {
        for (qmt_data::IScheduleItem* item : existing.Items())
            if (qmt_data::IAbsence* absence = item->GetAbsence())
                removed.push_back(absence);
    }
    if (!CheckLeaveEntitlements(host, employees, created, removed, leaveType, YearOf(first), YearOf(last))) {
        // Nothing has taken these absences over yet, so a refusal must release them here.
        for (qmt_data::IAbsence* absence : created)
            absence->ReleaseIfDetached();
        return false;
    }
    // From here on nothing can refuse, so this is the first point at which changes may be filled.
    for (qmt_data::IAbsence* absence : created)
        qmt_rest::CScheduleDataChanges::AddItem(changes.created, absence);
    if (decision == ExistingItemDecision::Replace) {
        for (qmt_data::IScheduleItem* item : existing.Items())
            qmt_plan::AddScheduleItemDeletion(changes, item);
    }
    return true;
}

int EnterLeaveType(const DataEntryHost& host, const EmployeeVector& employees, std::uint32_t first,
                   std::uint32_t last, std::int32_t planType, qmt_data::ILeaveType* leaveType,
                   std::int32_t timeOfDay)
{
    if (timeOfDay < 0)
        return -1;
    qmt_rest::CScheduleDataChanges changes;
    if (!AddLeaveChanges(host, changes, employees, first, last, planType, leaveType, timeOfDay, 0, 0))
        return -1;
    // The document can still be empty here, because AddLeaveChanges also returns true when no day
    // took an absence.
    return SendChangesIfAny(host, changes, kLeaveDescription);
}

CAbsencesDlgModel MakeAbsencesDialogModel(const DataEntryHost& host, const EmployeeVector& employees,
                                          std::int32_t planType, std::int32_t timeOfDay,
                                          qmt_filters::IFilter* filter, qmt_data::ILeaveType* leaveType,
                                          std::uint32_t first, std::uint32_t last)
{
    if (last < first)
        std::swap(first, last);
    std::optional<std::int32_t> start;
    std::optional<std::int32_t> end;
    // Only a single cell can supply a preset, as several could hold differing absences. A time of
    // day that was handed in skips this and leaves start and end unset.
    if (timeOfDay < 0 && employees.size() == 1 && first == last) {
        // Sorted in the schedule-item order; released when the list ends.
        qmt_plan::ScheduleItemList absences;
        absences.Collect(employees, first, last, planType, filter, false, false, qmt_plan::kKindAbsences);
        if (qmt_data::IAbsence* absence =
                absences.items.empty() ? nullptr : absences.items.front()->GetAbsence()) {
            // A leave type handed in wins over that of the absence, while the time of day and the
            // times still come from the absence.
            if (leaveType == nullptr)
                leaveType = absence->GetLeaveType();
            timeOfDay = absence->GetTimeOfDay();
            start = MinuteOfDay(absence->GetStartAt());
            end = MinuteOfDay(absence->GetEndAt());
        }
    }
    CAbsencesDlgModel model(host, employees, planType, timeOfDay, filter, leaveType);
    // The range and times are set before Open() so that the model opens with them.
    model.first = first;
    model.last = last;
    model.start = start;
    model.end = end;
    model.Open();
    return model;
}

DataInputOutcome OpenAbsencesDialog(const DataEntryHost& host, const EmployeeVector& employees,
                                    std::int32_t planType, std::int32_t timeOfDay,
                                    qmt_filters::IFilter* filter, qmt_data::ILeaveType* leaveType,
                                    std::uint32_t first, std::uint32_t last)
{
    // An empty selection is refused first, so the write check and the model only see lists with
    // employees.
    if (!RequireEmployees(employees) || !CheckEmployeesWritable(host, employees, true))
        return DataInputOutcome::Nothing;
    CAbsencesDlgModel model =
        MakeAbsencesDialogModel(host, employees, planType, timeOfDay, filter, leaveType, first, last);
    CAbsencesDlg dialog(model, QApplication::activeWindow());
    return dialog.DoModal() == qmt_platform::IDOK ? DataInputOutcome::Sent : DataInputOutcome::Nothing;
}
