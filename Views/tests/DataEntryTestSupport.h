#pragma once
// What the data-entry tests share: a small hand-written schedule of January
// 2024 loaded into the real data module, the program's settings, a REST
// client that records the posted documents, and recorders of the message
// boxes and list dialogs the input shows.

#include <AccessChecks.h>
#include <Data.h>
#include <DataEntryHost.h>
#include <MessageBox.h>
#include <PlanTestKit.h>
#include <RestTestSupport.h>
#include <CheckedSettings.h>
#include <Settings.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <qmt_rest_api.h>
#include <string>
#include <vector>

namespace views_test {

// The day number of a date of January 2024 (the 1st is a Monday, the 10th
// a holiday).
inline std::uint32_t Jan(int day)
{
    return 2460310u + static_cast<std::uint32_t>(day);
}

// Shift types: 1 Early Monday to Friday only; 2 Any on all eight day kinds;
// 3 Secret on all eight, category 3.
// Employees: 1 Ann Ash (from Jan 1, absence on Jan 3), 2 Birch (Jan 8 to
// Jan 21 only), 3 Cy Cedar (from Jan 1; Any restricted on Mondays at level
// 1, on Tuesdays at level 2), 4 Dale (from Jan 1; a Secret shift on Jan 2, a
// custom shift on Jan 3). Group 2 Ward holds Ash and Birch.
// Collaborator 7 is restricted: category 2 only, no custom shifts; the
// service lets it read Birch only and change the others.
inline const char16_t* kSchedule = uR"({
  "holiday": {"cu": [{"id": 1, "date": "2024-01-10", "name": "Feast", "time_of_day": 0}]},
  "leave_type": {"cu": [{"id": 1, "name": "Vacation"}]},
  "shift_type": {"cu": [
    {"id": 1, "name": "Early", "short_name": "E", "monday_part_count": 1, "tuesday_part_count": 1,
     "wednesday_part_count": 1, "thursday_part_count": 1, "friday_part_count": 1},
    {"id": 2, "name": "Any", "short_name": "A", "monday_part_count": 1, "tuesday_part_count": 1,
     "wednesday_part_count": 1, "thursday_part_count": 1, "friday_part_count": 1, "saturday_part_count": 1,
     "sunday_part_count": 1, "holiday_part_count": 1},
    {"id": 3, "name": "Secret", "short_name": "S", "category": 3, "monday_part_count": 1,
     "tuesday_part_count": 1, "wednesday_part_count": 1, "thursday_part_count": 1, "friday_part_count": 1,
     "saturday_part_count": 1, "sunday_part_count": 1, "holiday_part_count": 1}
  ]},
  "group": {"cu": [{"id": 1, "name": "All"}, {"id": 2, "name": "Ward", "parent_group_id": 1}]},
  "employee": {"cu": [
    {"id": 1, "firstname": "Ann", "lastname": "Ash"}, {"id": 2, "lastname": "Birch"},
    {"id": 3, "firstname": "Cy", "lastname": "Cedar"}, {"id": 4, "lastname": "Dale"}
  ]},
  "employment_period": {"cu": [
    {"id": 1, "employee_id": 1, "start": "2024-01-01", "end": null},
    {"id": 2, "employee_id": 2, "start": "2024-01-08", "end": "2024-01-21"},
    {"id": 3, "employee_id": 3, "start": "2024-01-01", "end": null},
    {"id": 4, "employee_id": 4, "start": "2024-01-01", "end": null}
  ]},
  "membership": {"cu": [
    {"id": 1, "employee_id": 1, "group_id": 2, "start": null, "end": null},
    {"id": 2, "employee_id": 2, "group_id": 2, "start": null, "end": null}
  ]},
  "user_specification": {"cu": [
    {"id": 1, "collaborator_id": 7, "rights": "restricted", "categories": "01", "schedule_custom_shifts": false}
  ]},
  "employee_access": {"cu": [
    {"id": 1, "collaborator_id": 7, "employee_id": 1, "permissions": "read-and-write"},
    {"id": 2, "collaborator_id": 7, "employee_id": 2, "permissions": "read-only"},
    {"id": 3, "collaborator_id": 7, "employee_id": 3, "permissions": "read-and-write"},
    {"id": 4, "collaborator_id": 7, "employee_id": 4, "permissions": "read-and-write"}
  ]},
  "restricted_access": [
    {"id": 1, "permissions": "read-and-write"}, {"id": 2, "permissions": "read-only"},
    {"id": 3, "permissions": "read-and-write"}, {"id": 4, "permissions": "read-and-write"}
  ],
  "shift_type_restriction": {"cu": [
    {"id": 1, "employee_id": 3, "shift_type_id": 2, "weekday": 0, "restriction": 1},
    {"id": 2, "employee_id": 3, "shift_type_id": 2, "weekday": 1, "restriction": 2}
  ]},
  "absence": {"cu": [
    {"id": 1, "employee_id": 1, "leave_type_id": 1, "date": "2024-01-03", "time_of_day": 0, "plan_type": 0}
  ]},
  "fixed_shift": {"cu": [
    {"id": 1, "employee_id": 4, "shift_type_id": 3, "date": "2024-01-02", "plan_type": 0}
  ]},
  "custom_shift": {"cu": [
    {"id": 1, "employee_id": 4, "date": "2024-01-03", "name": "Fair", "short_name": "F", "part_count": 1,
     "start_at_0": "09:00", "end_at_0": "17:00", "actual_hours": 8, "plan_type": 0}
  ]}
})";

// kSchedule where collaborator 7 sees the absences of employees it may
// only read as the display value says (0 as they are, 1 anonymised, 2 not
// at all), and Birch, whom it may only read, is absent on Jan 9.
inline std::u16string ScheduleWithReadOnlyAbsence(int display)
{
    std::u16string schedule = kSchedule;
    const std::u16string right = u"\"schedule_custom_shifts\": false";
    schedule.insert(schedule.find(right) + right.size(),
                    u", \"read_only_absences_display\": " + std::u16string(1, char16_t(u'0' + display)));
    const std::u16string absences = u"\"absence\": {\"cu\": [";
    schedule.insert(schedule.find(absences) + absences.size(),
                    u"{\"id\": 2, \"employee_id\": 2, \"leave_type_id\": 1, \"date\": \"2024-01-09\", "
                    u"\"time_of_day\": 0, \"plan_type\": 0},");
    return schedule;
}

// One posted document.
struct Post
{
    std::u16string changes;
    std::u16string description;
};

// A REST client that records what is posted and answers with `result`.
// With an answer document the answer is applied to the data module inside
// the post, as the real client does.
class CRecordingRest final : public qmt_rest_api::IRestAPI
{
public:
    std::vector<Post> posts;
    int result = 0;
    qmt_data::IData* data = nullptr;
    std::u16string answer;

    int PostScheduleData(const char16_t* changes, const char16_t* description,
                         qmt_data::ITransactionLog**) override
    {
        posts.push_back({changes, description == nullptr ? u"" : description});
        if (data != nullptr && !answer.empty()) {
            if (qmt_data::ITransactionLog* log = data->Apply(answer.c_str(), false, nullptr, nullptr))
                log->Release();
        }
        return result;
    }

    // Everything else is not used by the data input: failures.
    int LoginWithToken(const char16_t*) override { return 5; }
    int Login(const char16_t*, const char16_t*, bool) override { return 5; }
    qmt_rest_api::IApiLogin* GetLogin() override { return nullptr; }
    void Logout() override {}
    bool IsLoggedIn() override { return false; }
    qmt_rest_api::IApiUser* GetUser() override { return nullptr; }
    int UpdateUser(const char16_t*) override { return 5; }
    int UpdatePassword(const char16_t*, const char16_t*) override { return 5; }
    int RefreshUser() override { return 5; }
    int ReservedSlot() override { return 5; }
    int DeleteUser(const char16_t*) override { return 5; }
    int GetSchedules(qmt_rest_api::IApiSchedule**, bool, bool, std::int32_t*) override { return 5; }
    int GetSchedule(const char16_t*, bool, bool, bool, qmt_rest_api::IApiSchedule**) override { return 5; }
    int GetCollaborators(const char16_t*, qmt_rest_api::IApiScheduleCollaborator**, std::int32_t*,
                         std::int32_t) override
    {
        return 5;
    }
    bool IsScheduleOpen() override { return false; }
    qmt_rest_api::IApiSchedule* GetOpenSchedule() override { return nullptr; }
    void CloseSchedule() override {}
    int GetChangeLog(std::int32_t, std::int32_t, qmt_rest_api::IApiScheduleChangeLogRecord**, std::int32_t*,
                     std::int32_t*) override
    {
        return 5;
    }
    int OpenSchedule(const char16_t*, const char16_t*, std::int32_t) override { return 5; }
    int RefreshScheduleData() override { return 5; }
    int RestoreBackup(const char16_t*, std::int32_t, std::int32_t*) override { return 5; }
    int CreateSchedule(const char16_t*, char16_t*) override { return 5; }
    int UpdateSchedule(const char16_t*, const char16_t*) override { return 5; }
    int UpdateOpenSchedule(const char16_t*) override { return 5; }
    int DeleteSchedule(const char16_t*, const char16_t*) override { return 5; }
    int PurgeSchedule(const char16_t*) override { return 5; }
    int TransferSchedule(const char16_t*, const char16_t*, const char16_t*, bool) override { return 5; }
    int AddCollaborators(const char16_t*, const char16_t*) override { return 5; }
    int UpdateCollaborator(const char16_t*, std::int32_t, const char16_t*) override { return 5; }
    int UpdateCollaborators(const char16_t*, const char16_t*) override { return 5; }
    int DeleteCollaborator(const char16_t*, std::int32_t, const char16_t*) override { return 5; }
    int Reserved() override { return 5; }
    bool LastChangeStoredBefore() override { return false; }
};

// The schedule in the real data module with a current user, the settings
// and the recording client, wired into a DataEntryHost.
class CScheduleRig
{
public:
    // A full-rights user on kSchedule by default.
    explicit CScheduleRig(std::int32_t collaboratorId = 1, bool isAdmin = true,
                          std::int32_t rights = qmt_data::RightsFull, const char16_t* schedule = kSchedule)
        : m_collaboratorId(collaboratorId), m_isAdmin(isAdmin), m_rights(rights)
    {
        qmt_rest::test::EnsureApplication();
        data.SetLoadedHandler(&CScheduleRig::Loaded, this);
        EXPECT_TRUE(data.Load(schedule, false, nullptr, nullptr))
            << qmt_rest::test::Narrow(data.GetLastErrorMessage());
        rest.data = &data;
        host.data = &data;
        host.settings = &settings;
        host.rest = &rest;
        host.onRequestResult = [this](int result) { results.push_back(result); };
    }

    qmt_data::IEmployee* Employee(std::int32_t id) { return data.GetEmployees()->GetByID(id); }
    qmt_data::IShiftType* ShiftType(std::int32_t id) { return data.GetShiftTypes()->GetByID(id); }

    qmt_data::CData data;
    setting_kinds::CCheckedSettings<CSettings> settings;
    CRecordingRest rest;
    DataEntryHost host;
    std::vector<int> results;

private:
    static void Loaded(void* context)
    {
        auto* self = static_cast<CScheduleRig*>(context);
        self->data.SetCurrentUser(self->m_collaboratorId, self->m_isAdmin, self->m_rights);
    }

    std::int32_t m_collaboratorId;
    bool m_isAdmin;
    std::int32_t m_rights;
};

// Records the message boxes and the list dialogs of the input while it
// lives; message boxes are answered with `boxAnswer`, list dialogs with
// `listAnswer`, the existing-item question with `existingAnswer`.
class CPromptRecorder
{
public:
    CPromptRecorder()
        : m_boxes([this](const qmt_platform::MessageBoxRequest& request) {
              boxIds.push_back(request.stringId);
              boxTexts.push_back(request.text);
              boxDefaults.push_back(request.defaultCode);
              return boxAnswer;
          }),
          m_lists(
              [this](const DataInputMessage& message) {
                  lists.push_back(message);
                  return listAnswer;
              },
              [this] {
                  ++existingQuestions;
                  return existingAnswer;
              })
    {
    }

    int boxAnswer = qmt_platform::IDOK;
    int listAnswer = qmt_platform::IDOK;
    int existingAnswer = kExistingItemsCancel;
    std::vector<int> boxIds;
    std::vector<QString> boxTexts;
    // The button that Enter presses in each box (0: the first).
    std::vector<int> boxDefaults;
    std::vector<DataInputMessage> lists;
    int existingQuestions = 0;

private:
    qmt_platform::CScopedMessageBoxHook m_boxes;
    CScopedDataInputHooks m_lists;
};

// A view's filter that hides the items of some days and, when asked to,
// every item it is handed as anonymised; it keeps the anonymised flag of
// every item it was asked about.
class CDayFilter final : public plan_test::CItemFilter
{
public:
    explicit CDayFilter(std::vector<std::uint32_t> hiddenDays, bool hidesAnonymised = false)
        : CItemFilter([this, hiddenDays = std::move(hiddenDays),
                       hidesAnonymised](qmt_data::IScheduleItem* item, bool anonymised) {
              anonymisedFlags.push_back(anonymised);
              return (anonymised && hidesAnonymised) ||
                     std::find(hiddenDays.begin(), hiddenDays.end(), item->GetDate()) != hiddenDays.end();
          })
    {
    }
    std::vector<bool> anonymisedFlags;
};

inline std::size_t CountOf(const std::u16string& text, std::u16string_view part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::u16string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

} // namespace views_test
