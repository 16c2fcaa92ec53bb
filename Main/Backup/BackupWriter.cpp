/*
 * Writes a loaded schedule into a zip archive of numbered JSON entries, followed by one entry that
 * describes the backup. WriteScheduleBackup drives it: CollectScheduleItems sorts the data
 * module's items into lists by type key, the change set turns them into JSON one chunk at a time,
 * and each chunk is packed and appended in order. The lists hold plain pointers to the items, so
 * the data has to stay loaded and unchanged until the last chunk is written. Failures inside the
 * work end up in the parameters' error text and a false result.
 */
#include "BackupWriter.h"

#include <Clock.h>
#include <FileToolkit.h>
#include <JSONObject.h>
#include <NullSafeText.h>
#include <ScheduleDataChanges.h>
#include <Unicode.h>
#include <ZipWriter.h>
#include <algorithm>
#include <future>
#include <qmt_data.h>
#include <stdexcept>

namespace qmt_backup_io {

namespace {

using qmt_rest::CScheduleDataChanges;
using ItemMap = CScheduleDataChanges::ItemMap;

// Chunks below this size are packed without a worker thread.
constexpr std::size_t kSmallChunk = 256 * 1024;

void Report(BackupProgressCallback progress, void* context, int percentage)
{
    if (progress)
        progress(percentage, context);
}

// One collection's items in its own order. All of them share one type key,
// so the list of that key is looked up once, not once per item.
template <class Item, class Collection> void AddItems(ItemMap& map, Collection* collection)
{
    if (!collection)
        return;
    const auto count = collection->GetCount();
    if (count <= 0)
        return;
    std::vector<Item*> items(static_cast<std::size_t>(count));
    const auto filled = collection->GetItems(items.data());
    // Trusts neither number alone: with room for 5 items, a result of 3 keeps 3, a result of 7
    // keeps 5 and a negative one keeps none. Slots that were not filled are thus dropped.
    items.resize(std::min(items.size(), static_cast<std::size_t>(std::max<decltype(filled)>(filled, 0))));
    std::vector<qmt_data::IItem*>* list = nullptr;
    for (Item* item : items) {
        if (!item)
            continue;
        // Looked up at the first item that is not null, because operator[] creates a missing list.
        // A collection without usable items therefore leaves no empty list in the map.
        if (!list)
            list = &map[item->GetTypeKey()];
        list->push_back(item);
    }
}

// The user_id key is left out altogether for a collaborator without a user, so a reader must not
// expect it in each record.
std::u16string CollaboratorText(qmt_rest_api::IApiScheduleCollaborator& collaborator)
{
    qmt_json::CJSONObject object;
    object.AddString(u"email", collaborator.GetEmail());
    object.AddNumber(u"id", collaborator.GetID());
    object.AddString(u"initial_user_rights", collaborator.GetInitialUserRights());
    if (collaborator.HasUser())
        object.AddNumber(u"user_id", collaborator.GetUserID());
    return object.ToString(false);
}

// Works without a schedule or an owner too: the texts are then empty and the ids -1, so the keys
// written here are present either way. Collaborators that are null are skipped.
std::u16string ScheduleText(const ScheduleBackupParameters& parameters)
{
    qmt_rest_api::IApiSchedule* schedule = parameters.schedule;
    qmt_json::CJSONObject object;
    object.AddString(u"api_id", schedule ? qmt::TextOrEmpty(schedule->GetApiId()) : std::u16string());
    std::u16string collaborators = u"[";
    for (std::size_t i = 0; i < parameters.collaborators.size(); ++i) {
        if (!parameters.collaborators[i])
            continue;
        // Tests the text rather than the index, since entries may have been skipped: a list of
        // null, A, B gives [A, B] without a leading comma. Length 1 means that only the opening
        // bracket is there.
        if (collaborators.size() > 1)
            collaborators += u", ";
        collaborators += CollaboratorText(*parameters.collaborators[i]);
    }
    collaborators += u"]";
    object.AddLiteral(u"collaborators", collaborators);
    object.AddNumber(u"employee_count", parameters.data && parameters.data->GetEmployees()
                                            ? parameters.data->GetEmployees()->GetCount()
                                            : 0);
    object.AddNumber(u"id", schedule ? schedule->GetID() : -1);
    object.AddString(u"name", schedule ? qmt::TextOrEmpty(schedule->GetName()) : std::u16string());
    qmt_json::CJSONObject owner;
    qmt_rest_api::IApiScheduleOwner* ownerRecord = schedule ? schedule->GetOwner() : nullptr;
    owner.AddString(u"email", ownerRecord ? qmt::TextOrEmpty(ownerRecord->GetEmail()) : std::u16string());
    owner.AddNumber(u"user_id", ownerRecord ? ownerRecord->GetID() : -1);
    object.AddLiteral(u"owner", owner.ToString(false));
    return object.ToString(false);
}

// Names the collaborator's user only if the current user does not own the schedule and the record
// has a user. Otherwise it is the owner's id, or -1 if there is no schedule or no owner.
std::int32_t BackupUserId(const ScheduleBackupParameters& parameters)
{
    qmt_rest_api::IApiSchedule* schedule = parameters.schedule;
    if (!schedule)
        return -1;
    qmt_rest_api::IApiScheduleCollaborator* own = schedule->GetCollaborator();
    if (!schedule->IsOwnedByCurrentUser() && own && own->HasUser())
        return own->GetUserID();
    // The owner makes the backup, or the schedule lists no record of the
    // current user: the backup names the owner.
    return schedule->GetOwner() ? schedule->GetOwner()->GetID() : -1;
}

std::u16string ErrorText(const std::u16string& path)
{
    return u"SaveBackup failed. File: \"" + path + u"\"";
}

std::u16string FromAnsi(const char* text)
{
    return MultiByteToWide(text ? text : "", kCodePageAnsi);
}

} // namespace

// Rounds up without adding to the total first, which could overflow: 200 items at 100 per entry
// give 199 / 100 + 1 = 2 entries, 201 give 3. An empty schedule still gets one entry; a size below
// 1 yields 0.
std::int32_t DataEntryCount(std::size_t total, std::int32_t perEntry)
{
    if (perEntry < 1)
        return 0;
    if (total == 0)
        return 1;
    return static_cast<std::int32_t>((total - 1) / static_cast<std::size_t>(perEntry) + 1);
}

// Needs parameters.data to be set, which WriteScheduleBackup checks beforehand. Top-level
// collections come first, then groups and employees, then what hangs on each of them. The order of
// calls decides the order within a type's list, where the items of several groups or employees are
// joined one after the other. Progress runs from 1 to 20 here.
void CollectScheduleItems(const ScheduleBackupParameters& parameters, CScheduleDataChanges& changes,
                          BackupProgressCallback progress, void* context)
{
    qmt_data::IData* data = parameters.data;
    ItemMap& map = changes.created;
    AddItems<qmt_data::IUserSetting>(map, data->GetUserSettings());
    AddItems<qmt_data::IUserPermit>(map, data->GetUserPermits());
    AddItems<qmt_data::IGroupAccess>(map, data->GetGroupAccesses());
    AddItems<qmt_data::IEmployeeAccess>(map, data->GetEmployeeAccesses());
    AddItems<qmt_data::IHoliday>(map, data->GetHolidays());
    AddItems<qmt_data::IShiftType>(map, data->GetShiftTypes());
    AddItems<qmt_data::ILeaveType>(map, data->GetLeaveTypes());
    AddItems<qmt_data::IWorkplace>(map, data->GetWorkplaces());
    AddItems<qmt_data::IShiftCycle>(map, data->GetShiftCycles());
    AddItems<qmt_data::ISurchargeType>(map, data->GetSurchargeTypes());
    AddItems<qmt_data::IWorkingTimeModel>(map, data->GetWorkingTimeModels());

    std::vector<qmt_data::IGroup*> groups;
    if (qmt_data::IGroups* collection = data->GetGroups(); collection && collection->GetCount() > 0) {
        groups.resize(static_cast<std::size_t>(collection->GetCount()));
        groups.resize(static_cast<std::size_t>(std::max(0, collection->GetItems(groups.data()))));
    }
    // Parents before children on the service: ascending ids are the order in
    // which the service created them.
    std::vector<qmt_data::IGroup*> byId = groups;
    // Only the copy is sorted. The loop over special periods and requirements further down still
    // follows the collection's own order.
    std::stable_sort(byId.begin(), byId.end(),
                     [](qmt_data::IGroup* a, qmt_data::IGroup* b) { return a->GetID() < b->GetID(); });
    for (qmt_data::IGroup* group : byId)
        CScheduleDataChanges::AddItem(map, group);

    std::vector<qmt_data::IEmployee*> employees;
    if (qmt_data::IEmployees* collection = data->GetEmployees(); collection && collection->GetCount() > 0) {
        employees.resize(static_cast<std::size_t>(collection->GetCount()));
        employees.resize(static_cast<std::size_t>(std::max(0, collection->GetItems(employees.data()))));
    }
    for (qmt_data::IEmployee* employee : employees)
        CScheduleDataChanges::AddItem(map, employee);
    Report(progress, context, 1);

    for (qmt_data::IGroup* group : groups) {
        AddItems<qmt_data::ISpecialPeriod>(map, group->GetSpecialPeriods());
        AddItems<qmt_data::ILeaveBan>(map, group->GetLeaveBans());
        AddItems<qmt_data::ISpecialWeekdayRequirement>(map, group->GetSpecialWeekdayRequirements());
        AddItems<qmt_data::IShiftRequirement>(map, group->GetShiftRequirements());
        AddItems<qmt_data::ISpecialShiftRequirement>(map, group->GetSpecialShiftRequirements());
    }
    Report(progress, context, 3);

    const std::size_t count = employees.size();
    for (std::size_t i = 0; i < count; ++i) {
        qmt_data::IEmployee* employee = employees[i];
        AddItems<qmt_data::IMembership>(map, employee->GetMemberships());
        AddItems<qmt_data::IAbsence>(map, employee->GetAbsences());
        AddItems<qmt_data::ILeaveEntitlement>(map, employee->GetLeaveEntitlements());
        AddItems<qmt_data::IShiftTypeRestriction>(map, employee->GetShiftTypeRestrictions());
        AddItems<qmt_data::IFixedShift>(map, employee->GetFixedShifts());
        AddItems<qmt_data::IModifiedShift>(map, employee->GetModifiedShifts());
        AddItems<qmt_data::IShiftCycleAssignment>(map, employee->GetShiftCycleAssignments());
        AddItems<qmt_data::ICustomShift>(map, employee->GetCustomShifts());
        AddItems<qmt_data::INote>(map, employee->GetNotes());
        AddItems<qmt_data::IBooking>(map, employee->GetBookings());
        AddItems<qmt_data::IEmploymentPeriod>(map, employee->GetEmploymentPeriods());
        AddItems<qmt_data::IOvertime>(map, employee->GetOvertimes());
        AddItems<qmt_data::IIndividualWorkingTime>(map, employee->GetIndividualWorkingTimes());
        // Exceptions belong to an assignment, not to the employee, so the assignments are fetched
        // once more here to reach them.
        if (qmt_data::IShiftCycleAssignments* assignments = employee->GetShiftCycleAssignments();
            assignments && assignments->GetCount() > 0) {
            std::vector<qmt_data::IShiftCycleAssignment*> items(assignments->GetCount());
            items.resize(assignments->GetItems(items.data()));
            for (qmt_data::IShiftCycleAssignment* assignment : items)
                AddItems<qmt_data::IShiftCycleException>(map, assignment->GetExceptions());
        }
        // Spreads 17 points over the employees, from 3 up to 20. With four employees the reports
        // are 7, 11, 15 and 20. Multiplying before dividing keeps the integer division from giving
        // 0 until the last employee.
        Report(progress, context, 3 + static_cast<int>(17 * (i + 1) / count));
    }

    // The cycles themselves were added with the top-level collections; this second pass adds only
    // their elements.
    if (qmt_data::IShiftCycles* cycles = data->GetShiftCycles(); cycles && cycles->GetCount() > 0) {
        std::vector<qmt_data::IShiftCycle*> items(static_cast<std::size_t>(cycles->GetCount()));
        items.resize(static_cast<std::size_t>(std::max(0, cycles->GetItems(items.data()))));
        for (qmt_data::IShiftCycle* cycle : items)
            AddItems<qmt_data::IShiftCycleElement>(map, cycle->GetElements());
    }
}

// fileCount is the number of data entries and does not include the entry that holds this
// description. The moment is a parameter, so the caller decides which time the backup carries.
std::u16string BuildBackupDescription(const ScheduleBackupParameters& parameters, std::int32_t fileCount,
                                      std::time_t moment)
{
    std::tm utc{};
    // The time is written in UTC and without a zone mark: moment 0 becomes "1970-01-01 00:00:00".
    // A reader has to know that it is not local time. The reentrant call fills the local structure
    // instead of a shared static one.
    gmtime_r(&moment, &utc);
    char time[32] = {};
    std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", &utc);

    qmt_json::CJSONObject description;
    description.AddString(u"app", parameters.app);
    description.AddString(u"backup_note", parameters.backupNote);
    description.AddString(u"backup_time",
                          qmt_unicode_lib::Utf8ToWide(time, std::char_traits<char>::length(time), false));
    description.AddString(u"creator", parameters.creator);
    description.AddString(u"creator_version", parameters.creatorVersion);
    description.AddString(u"data_module_version", parameters.dataModuleVersion);
    description.AddString(u"data_module_version_required", parameters.dataModuleVersionRequired);
    description.AddString(u"data_module_version_required_full", parameters.dataModuleVersionRequiredFull);
    description.AddString(u"description", u"Velmora 6 Database Backup");
    description.AddNumber(u"file_count", fileCount);
    description.AddLiteral(u"schedule", ScheduleText(parameters));
    description.AddNumber(u"user_id", BackupUserId(parameters));
    return description.ToString(false);
}

// Returns true only after Finish has completed. The error text is cleared at the start, so it
// never carries over from an earlier call. The catch blocks turn exceptions from collecting,
// packing and writing into that text, including those thrown on a worker thread, which the future
// hands over in get().
bool WriteScheduleBackup(ScheduleBackupParameters& parameters, BackupProgressCallback progress, void* context)
{
    parameters.errorText.clear();
    Report(progress, context, 0);
    try {
        // Both checks come before the archive writer is created with the target path, so a call
        // with unusable parameters fails without reaching it. The second also rules out an entry
        // count of 0 below.
        if (!parameters.data)
            throw std::invalid_argument("No schedule is loaded.");
        if (parameters.itemsPerDataFile < 1)
            throw std::invalid_argument("The number of items per data entry must be at least 1.");
        // The readers of this format know no Zip64: the archive writer
        // refuses a backup beyond what the plain zip records hold rather than
        // write fields that wrapped around.
        ztk::CZipWriter archive(parameters.path, qmt_clock::Now());
        CScheduleDataChanges changes(false);
        changes.mode = 0;
        changes.pretty = false;
        CollectScheduleItems(parameters, changes, progress, context);

        const std::size_t total = CScheduleDataChanges::CountItems(changes.created);
        // The count is fixed before the first chunk is written, because the entry limit, the
        // progress steps and the description's file_count all depend on it.
        const std::int32_t count = DataEntryCount(total, parameters.itemsPerDataFile);
        // The description needs an entry of its own.
        if (static_cast<std::size_t>(count) + 1 > ztk::kMaxZipEntries)
            throw ztk::CZipTooLarge(
                "The backup would hold more than 65535 entries, more than a zip archive takes. "
                "Choose more items per data entry.");
        const auto perEntry = static_cast<std::size_t>(parameters.itemsPerDataFile);
        std::u16string text;
        // Each chunk is packed on a worker thread while the next one is
        // written out of the data module here, so that the two halves of the
        // work overlap; at most two chunks are in memory at a time. The data
        // module is only ever read on this thread.
        std::future<ztk::PackedEntry> packing;
        for (std::int32_t k = 1; k <= count; ++k) {
            // Entries are numbered from 1 but items from 0: with 100 items per entry, entry 3
            // starts at item 200. The last entry may hold fewer items.
            changes.ToJSONChunk(text, static_cast<std::size_t>(k - 1) * perEntry, perEntry);
            // An entry without items is an empty set, never a zero-length
            // entry that a reader would take for damage.
            if (text.empty())
                text = u"{}";
            std::string bytes = qmt_unicode_lib::WideToUtf8(text, true);
            // False only in the first round. get() waits for the previous chunk and empties the
            // future, so chunks enter the archive in number order, however long each takes to
            // pack. The entry appended here is k - 1; with four entries the loop reports 20, 35
            // and 50.
            if (packing.valid()) {
                archive.Append(packing.get());
                Report(progress, context, 20 + static_cast<int>(75LL * (k - 2) / (count + 1)));
            }
            // A small chunk is packed right here: a thread of its own would
            // cost more than it saves.
            const auto policy = bytes.size() < kSmallChunk ? std::launch::deferred : std::launch::async;
            // The lambda owns its name and bytes, since it may run after this round's variables
            // are gone. A deferred chunk is packed on this thread, inside the get() that collects
            // it. If an exception leaves the loop, the future's destructor waits for a running
            // worker.
            packing = std::async(policy, [name = std::to_string(k) + ".json", bytes = std::move(bytes)] {
                return ztk::PackEntry(name, bytes);
            });
        }
        // The loop appends each chunk one round late, so the last one is still outstanding here.
        if (packing.valid()) {
            archive.Append(packing.get());
            Report(progress, context, 20 + static_cast<int>(75LL * (count - 1) / (count + 1)));
        }
        // Written after the data entries, so it is the archive's last entry. Its time is read from
        // the clock anew and can be later than the one given to the archive writer.
        archive.AddEntry(
            kDescriptionEntryName,
            qmt_unicode_lib::WideToUtf8(BuildBackupDescription(parameters, count, qmt_clock::Now()), true));
        // Stays below 100 until the archive is finished: with four data entries it reports 80,
        // after the 65 for the last of them. Reports do not go backwards, even with a single
        // entry, which gives 20, 50 and 100.
        Report(progress, context, static_cast<int>(100LL * count / (count + 1)));
        archive.Finish();
        Report(progress, context, 100);
        return true;
    } catch (const ftk::CFileTkException& e) {
        // Handlers are tried in order, so this one stands in front of the general one to keep the
        // numeric error code in the text.
        parameters.errorText = ErrorText(parameters.path) + u" - Error code: " +
                               qmt_unicode_lib::Utf8ToWide(std::to_string(e.lastError)) + u" - Error: " +
                               e.GetErrorDescription();
    } catch (const std::exception& e) {
        parameters.errorText = ErrorText(parameters.path) + u" - Error: " + FromAnsi(e.what());
    } catch (...) {
        // Something other than a standard exception carries no text to show, so only the path is
        // named.
        parameters.errorText = ErrorText(parameters.path);
    }
    return false;
}

} // namespace qmt_backup_io
