#pragma once
// A small schedule of master data in the real data module, and a REST
// client that records what is posted and answers with a chosen result.

#include "Data.h"

#include <gtest/gtest.h>
#include <qmt_data_transaction_log.h>
#include <qmt_rest_api.h>
#include <string>
#include <vector>

namespace masterdata_test {

// Leave types: 1 Holiday (position 2), 2 sick and 3 Sick (both position 1),
// 4 Training (position 3, hidden), 5 Unused (position 3).
// Employee 1 has an entitlement of Holiday and the cycle Week A; employee 2
// (employed only in 2020) an absence of "sick" in plan type 1.
// Shift cycles: 1 Week A and 2 Week B, both position 1.
inline const char16_t* kSchedule = uR"({
  "leave_type": {"cu": [
    {"id": 1, "name": "Holiday", "short_name": "H", "position": 2, "no_absence": true},
    {"id": 2, "name": "sick", "short_name": "s", "position": 1},
    {"id": 3, "name": "Sick", "short_name": "S", "position": 1},
    {"id": 4, "name": "Training", "short_name": "T", "position": 3, "hidden": true},
    {"id": 5, "name": "Unused", "short_name": "U", "position": 3}
  ]},
  "shift_cycle": {"cu": [
    {"id": 1, "name": "Week A", "position": 1, "length": 1, "unit": 1},
    {"id": 2, "name": "Week B", "position": 1, "length": 2, "unit": 1}
  ]},
  "employee": {"cu": [
    {"id": 1, "firstname": "Ada", "lastname": "Abel", "position": 1},
    {"id": 2, "firstname": "Bo", "lastname": "Berg", "position": 2}
  ]},
  "employment_period": {"cu": [
    {"id": 50, "employee_id": 2, "start": "2020-01-01", "end": "2020-12-31"}
  ]},
  "leave_entitlement": {"cu": [
    {"id": 60, "employee_id": 1, "leave_type_id": 1, "year": 2024, "entitlement": 30, "in_days": true}
  ]},
  "absence": {"cu": [
    {"id": 70, "employee_id": 2, "leave_type_id": 2, "date": "2020-03-02", "plan_type": 1}
  ]},
  "shift_cycle_assignment": {"cu": [
    {"id": 80, "employee_id": 1, "shift_cycle_id": 1, "start": "2024-01-01", "end": null, "start_offset": 0}
  ]}
})";

// The JSON text without the blanks between its tokens (blanks inside
// strings stay), so that tests can compare documents as compact text.
inline std::u16string Compact(std::u16string_view json)
{
    std::u16string out;
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char16_t c = json[i];
        if (inString) {
            out.push_back(c);
            if (c == u'\\' && i + 1 < json.size())
                out.push_back(json[++i]);
            else if (c == u'"')
                inString = false;
        } else if (c == u'"') {
            inString = true;
            out.push_back(c);
        } else if (c != u' ' && c != u'\n' && c != u'\t' && c != u'\r') {
            out.push_back(c);
        }
    }
    return out;
}

// Records posts; everything else fails.
class CRecordingRest : public qmt_rest_api::IRestAPI
{
public:
    struct Post
    {
        std::u16string changes; // compact (Compact)
        std::u16string description;
    };
    std::vector<Post> posts;
    int result = 0;
    int refreshes = 0;
    int refreshResult = 0;
    // With both set, a post applies the answer to the data as the client
    // would before it returns.
    qmt_data::IData* applyTo = nullptr;
    std::u16string answer;

    int PostScheduleData(const char16_t* changes, const char16_t* description, qmt_data::ITransactionLog**) override
    {
        posts.push_back({Compact(changes), description == nullptr ? u"" : description});
        if (applyTo != nullptr && !answer.empty()) {
            if (qmt_data::ITransactionLog* log = applyTo->Apply(answer.c_str(), false, nullptr, nullptr))
                log->Release();
        }
        return result;
    }
    int RefreshScheduleData() override
    {
        ++refreshes;
        return refreshResult;
    }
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
    bool LastChangeStoredBefore() override { return storedBefore; }
    // What LastChangeStoredBefore answers.
    bool storedBefore = false;
};

inline std::string Narrow(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text)
        out.push_back(c < 0x80 ? char(c) : '?');
    return out;
}

class CMasterDataFixture : public ::testing::Test
{
protected:
    // The current user is an administrator with full rights (set after every
    // read document, as the client does).
    void SetUp() override
    {
        data.SetLoadedHandler(&CMasterDataFixture::Loaded, this);
        ASSERT_TRUE(data.Load(kSchedule, false, nullptr, nullptr));
    }
    static void Loaded(void* context)
    {
        static_cast<CMasterDataFixture*>(context)->data.SetCurrentUser(1, true, qmt_data::RightsFull);
    }

    qmt_data::CData data;
    CRecordingRest rest;
};

} // namespace masterdata_test
