// The service's data documents, read by the client's data module VM6Data.so:
// the module is loaded with dlopen and fed the answers the way the desktop
// host feeds them (UTF-8 body turned into UTF-16, the sorted header honoured,
// the information members read by a meta-data handler, the current user set
// from the schedule record, the markers sent back in the next update query).
#include "DataTypes.h"
#include "TestService.h"
#include "Unicode.h"
#include "qmt_data.h"
#include "qmt_data_employees.h"
#include "qmt_data_groups.h"

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace vm::server::test {
namespace {

std::string utf8(const char16_t* text)
{
    return qmt_unicode_lib::WideToUtf8(text != nullptr ? std::u16string_view(text) : std::u16string_view(),
                                       false);
}

std::u16string wide(const std::string& bytes)
{
    return qmt_unicode_lib::Utf8ToWide(bytes.data(), bytes.size(), true);
}

struct LogRelease
{
    void operator()(qmt_data::ITransactionLog* log) const { log->Release(); }
};
using LogPtr = std::unique_ptr<qmt_data::ITransactionLog, LogRelease>;

std::vector<std::int32_t> createdIds(qmt_data::ITransactionLog& log, const char16_t* key)
{
    std::vector<std::int32_t> ids(static_cast<std::size_t>(log.GetCreatedIDCount(key, false)));
    log.GetCreatedIDs(key, ids.data(), false);
    return ids;
}

std::vector<std::int32_t> deletedIds(qmt_data::ITransactionLog& log, const char16_t* key)
{
    std::vector<std::int32_t> ids(static_cast<std::size_t>(log.GetDeletedIDCount(key)));
    log.GetDeletedIDs(key, ids.data());
    return ids;
}

// The JSON text that the log keeps of an updated item before the update.
Json updatedBefore(qmt_data::ITransactionLog& log, const char16_t* key, std::int32_t index)
{
    const std::int32_t length = log.GetUpdatedJSON(key, index, nullptr, 0);
    if (length <= 0)
        return Json();
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    log.GetUpdatedJSON(key, index, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return Json::parse(utf8(text.c_str()), nullptr, false);
}

class DataModuleTest : public BothStoresFixture
{
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const char* folder = std::getenv("VM_BINARY_DIR");
        ASSERT_NE(folder, nullptr) << "VM_BINARY_DIR is not set";
        m_library = dlopen((std::string(folder) + "/VM6Data.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << dlerror();
        auto getData = reinterpret_cast<DllGetDataFunction>(dlsym(m_library, "DllGetData"));
        m_freeData = reinterpret_cast<DllFreeDataFunction>(dlsym(m_library, "DllFreeData"));
        ASSERT_NE(getData, nullptr);
        ASSERT_NE(m_freeData, nullptr);
        m_data = getData();
        ASSERT_NE(m_data, nullptr);
        m_data->SetMetaDataHandler(&DataModuleTest::onMetaData, this);
        m_data->SetLoadedHandler(&DataModuleTest::onLoaded, this);
    }

    void TearDown() override
    {
        if (m_freeData)
            m_freeData();
        if (m_library)
            dlclose(m_library);
        ServiceFixture::TearDown();
    }

    // Logs in as the client does and remembers whose session it is.
    void signIn(const std::string& email)
    {
        m_token = login(email);
        m_userId = call("GET", "user", m_token).data().at("id").get<std::int64_t>();
    }

    // Opens the schedule as the client does. False when the module
    // refused the document (the reason is in the test's failure output).
    bool open(const std::string& apiId)
    {
        const Answer answer = call("GET", "schedules/" + apiId + "/data", m_token);
        EXPECT_EQ(answer.httpStatus, 200);
        EXPECT_EQ(answer.qmtStatus, "success") << answer.body;
        EXPECT_EQ(answer.sorted, "1");
        EXPECT_EQ(answer.body.substr(0, 1), "{") << "a data document starts with its brace";
        m_pending.clear();
        const std::u16string document = wide(answer.body);
        const bool loaded = m_data->Load(document.c_str(), answer.sorted == "1", nullptr, nullptr);
        EXPECT_TRUE(loaded) << m_data->GetLastErrorCode() << " " << utf8(m_data->GetLastErrorMessage())
                            << "\n"
                            << answer.body;
        if (loaded)
            commit();
        return loaded;
    }

    // Asks for the changes since the markers the client holds.
    LogPtr refresh(const std::string& apiId)
    {
        return apply(
            call("GET", "schedules/" + apiId + "/data", m_token, Json{{"update_query", updateQuery()}}));
    }

    // Posts a change document as the client does.
    LogPtr post(const std::string& apiId, const Json& changes)
    {
        return apply(call("POST", "schedules/" + apiId + "/data", m_token,
                          Json{{"schedule_data", changes}, {"update_query", updateQuery()}}));
    }

    LogPtr apply(const Answer& answer)
    {
        EXPECT_EQ(answer.qmtStatus, "success") << answer.body;
        EXPECT_EQ(answer.sorted, "1");
        if (answer.qmtStatus != "success")
            return nullptr;
        m_pending.clear();
        const std::u16string document = wide(answer.body);
        LogPtr log(m_data->Apply(document.c_str(), answer.sorted == "1", nullptr, nullptr));
        EXPECT_NE(log, nullptr) << m_data->GetLastErrorCode() << " " << utf8(m_data->GetLastErrorMessage())
                                << "\n"
                                << answer.body;
        if (log)
            commit();
        m_lastBody = answer.body;
        return log;
    }

    // The client's update query; a restricted client lists the employees it
    // holds by their access level.
    Json updateQuery() const
    {
        Json query = {{"admin", m_admin}, {"rights", m_rights}, {"tsadb", m_adb}, {"tssdb", m_sdb}};
        if (m_rights == "restricted") {
            Json lists = Json::object();
            auto* employees = m_data->GetEmployees();
            for (std::int32_t i = 0; i < employees->GetCount(); ++i) {
                auto* employee = employees->GetAt(i);
                const auto level = employee->GetAccessLevel();
                lists[level == 2   ? "read-and-write"
                      : level == 1 ? "read-only"
                                   : "none"]
                    .push_back(employee->GetID());
            }
            query["restricted_access"] = lists;
        }
        return query;
    }

    // The access levels of the employees the module holds, by first name.
    std::map<std::u16string, std::int32_t> employeeLevels() const
    {
        std::map<std::u16string, std::int32_t> levels;
        auto* employees = m_data->GetEmployees();
        for (std::int32_t i = 0; i < employees->GetCount(); ++i)
            levels[employees->GetAt(i)->GetFirstname()] = m_data->GetEmployeeAccessLevel(employees->GetAt(i));
        return levels;
    }

    // What the host keeps of a document that the module accepted.
    void commit()
    {
        const Json& timestamps = m_pending["timestamps"];
        m_adb = timestamps.is_object() ? timestamps.at("adb").get<std::string>() : "";
        m_sdb = timestamps.is_object() ? timestamps.at("sdb").get<std::string>() : "";
    }

    // The host's reading of "timestamps", "user" and "schedule": a member it
    // cannot use fails the document.
    static bool onMetaData(void* context, const char16_t* key, const char16_t* json, qmt_data::IData*)
    {
        auto& self = *static_cast<DataModuleTest*>(context);
        const std::string name = utf8(key);
        Json value = Json::parse(utf8(json), nullptr, false);
        if (!value.is_object())
            return false;
        auto nonEmptyText = [&](const char* member) {
            return value.contains(member) && value[member].is_string() &&
                   !value[member].get<std::string>().empty();
        };
        if (name == "timestamps" && !(nonEmptyText("adb") && nonEmptyText("sdb")))
            return false;
        if (name == "user" && !(value.value("id", -1) >= 0 && nonEmptyText("email")))
            return false;
        if (name == "schedule") {
            if (!(value.value("id", -1) >= 0 && nonEmptyText("api_id") && nonEmptyText("name") &&
                  value.contains("owner")))
                return false;
            const Json collaborator = value.value("collaborator", Json());
            if (collaborator.is_null() && value["owner"].value("id", -1) != self.m_userId)
                return false; // a non-owner without its own record gets no rights
        }
        self.m_pending[name] = std::move(value);
        return true;
    }

    // The host sets the current user from the schedule record it just read.
    static void onLoaded(void* context)
    {
        auto& self = *static_cast<DataModuleTest*>(context);
        const Json& schedule = self.m_pending["schedule"];
        if (!schedule.is_object())
            return;
        const Json collaborator = schedule.value("collaborator", Json::object());
        const bool owned = schedule["owner"].value("id", -1) == self.m_userId;
        self.m_admin = owned || collaborator.value("admin", false);
        const std::string rights = collaborator.value("initial_user_rights", owned ? "full" : "");
        self.m_rights = rights == "full" || rights == "read-only" ? rights : "restricted";
        const std::int32_t level = self.m_rights == "full"        ? qmt_data::RightsFull
                                   : self.m_rights == "read-only" ? qmt_data::RightsReadOnly
                                                                  : qmt_data::RightsRestricted;
        self.m_data->SetCurrentUser(collaborator.value("id", -1), self.m_admin, level);
    }

    std::int64_t ownCollaboratorId(const std::string& apiId)
    {
        return call("GET", "schedules/" + apiId, m_token)
            .data()
            .at("collaborator")
            .at("id")
            .get<std::int64_t>();
    }

    // The owner, signed in, with a new schedule that the module has opened.
    std::string openNewSchedule()
    {
        addUser("owner@example.org");
        signIn("owner@example.org");
        const std::string apiId = createSchedule(m_token);
        m_ownerCollaborator = ownCollaboratorId(apiId);
        EXPECT_TRUE(open(apiId));
        return apiId;
    }

    void* m_library = nullptr;
    DllFreeDataFunction m_freeData = nullptr;
    qmt_data::IData* m_data = nullptr;
    std::string m_token;
    std::int64_t m_userId = -1;
    std::int64_t m_ownerCollaborator = -1;
    std::map<std::string, Json> m_pending;
    bool m_admin = false;
    std::string m_rights;
    std::string m_adb;
    std::string m_sdb;
    std::string m_lastBody;
};

// A schedule with the master data and user data the module reads, written by
// the owner and read by a read-only collaborator.
struct Seeded
{
    std::string apiId;
    std::int64_t ownerCollaborator = 0;
    std::int64_t readerCollaborator = 0;
};

constexpr const char* kCafe =
    "Caf\xC3\xA9 \xE2\x98\x95 \xF0\x9D\x84\x9E"; // "Café ☕ 𝄞": two- to four-byte forms

TEST_P(DataModuleTest, FullDocumentLoadsWithEveryItemAndTheCurrentUser)
{
    Seeded seeded;
    seeded.apiId = openNewSchedule(); // an empty schedule: information members only
    seeded.ownerCollaborator = m_ownerCollaborator;
    addUser("reader@example.org");
    seeded.readerCollaborator = invite(m_token, seeded.apiId, "reader@example.org", "read-only");
    EXPECT_EQ(m_data->GetWorkplaces()->GetCount(), 0);
    EXPECT_EQ(m_data->GetCurrentCollaboratorID(), seeded.ownerCollaborator);
    EXPECT_TRUE(m_data->IsCurrentUserFull());

    const Json changes = {
        {"user_setting",
         {{"c",
           {{{"collaborator_id", seeded.ownerCollaborator},
             {"id", -1},
             {"key", "StartView"},
             {"value", "week"}},
            {{"collaborator_id", seeded.readerCollaborator},
             {"id", -1},
             {"key", "Zoom"},
             {"value", kCafe}}}}}},
        {"user_specification",
         {{"c",
           {{{"categories", "0101"},
             {"collaborator_id", seeded.readerCollaborator},
             {"create_reports", true},
             {"description", "Reader \xC3\x9C"},
             {"id", -1},
             {"rights", "read-only"},
             {"statistics_restriction", 2}}}}}},
        {"workplace",
         {{"c",
           {{{"hidden", false}, {"id", -1}, {"name", kCafe}, {"position", 2}, {"short_name", "CA"}},
            {{"hidden", true},
             {"id", -1},
             {"name", "Ward \"7\"\n\\ back"},
             {"position", 1},
             {"short_name", "W7"}},
            {{"hidden", false}, {"id", -1}, {"name", ""}, {"position", 3}, {"short_name", ""}}}}}}};
    ASSERT_NE(post(seeded.apiId, changes), nullptr);

    // The owner reopens: the full document holds everything.
    ASSERT_TRUE(open(seeded.apiId));
    auto* workplaces = m_data->GetWorkplaces();
    ASSERT_EQ(workplaces->GetCount(), 3);
    struct Expected
    {
        std::int32_t id;
        std::u16string name;
        std::u16string shortName;
        bool hidden;
        std::int32_t position;
    };
    const Expected expected[] = {{1, u"Caf\u00e9 \u2615 \U0001D11E", u"CA", false, 2},
                                 {2, u"Ward \"7\"\n\\ back", u"W7", true, 1},
                                 {3, u"", u"", false, 3}};
    for (const auto& item : expected) {
        auto* workplace = workplaces->GetByID(item.id);
        ASSERT_NE(workplace, nullptr) << item.id;
        EXPECT_EQ(std::u16string(workplace->GetName()), item.name) << item.id;
        EXPECT_EQ(std::u16string(workplace->GetShortName()), item.shortName) << item.id;
        EXPECT_EQ(workplace->GetHidden(), item.hidden) << item.id;
        EXPECT_EQ(workplace->GetPosition(), item.position) << item.id;
    }
    auto* settings = m_data->GetUserSettings();
    EXPECT_EQ(settings->GetCount(), 2);
    ASSERT_NE(settings->GetValue("startview", static_cast<std::int32_t>(seeded.ownerCollaborator)), nullptr);
    EXPECT_EQ(
        std::u16string(settings->GetValue("startview", static_cast<std::int32_t>(seeded.ownerCollaborator))),
        u"week");
    auto* readerRights =
        m_data->GetUserPermits()->FindByCollaboratorID(static_cast<std::int32_t>(seeded.readerCollaborator));
    ASSERT_NE(readerRights, nullptr);
    EXPECT_EQ(readerRights->GetRights(), qmt_data::RightsReadOnly);
    EXPECT_EQ(std::u16string(readerRights->GetDescription()), u"Reader \u00dc");
    EXPECT_TRUE(readerRights->GetCreateReports());
    EXPECT_EQ(readerRights->GetStatisticsRestriction(), 2);
    EXPECT_TRUE(readerRights->HasCategory(2));
    EXPECT_FALSE(readerRights->HasCategory(3));
    EXPECT_TRUE(readerRights->HasCategory(4));
    // The owner is an administrator with full rights, whatever a user
    // readerRights says.
    EXPECT_EQ(m_data->GetCurrentCollaboratorID(), seeded.ownerCollaborator);
    EXPECT_TRUE(m_data->IsCurrentUserFull());

    // The read-only collaborator opens the same schedule in a fresh session:
    // its own user readerRights becomes the current user.
    m_data->Clear();
    signIn("reader@example.org");
    ASSERT_TRUE(open(seeded.apiId));
    EXPECT_EQ(m_data->GetWorkplaces()->GetCount(), 3);
    EXPECT_EQ(m_data->GetCurrentCollaboratorID(), seeded.readerCollaborator);
    EXPECT_EQ(m_data->GetCurrentUser(), m_data->GetUserPermits()->FindByCollaboratorID(
                                            static_cast<std::int32_t>(seeded.readerCollaborator)));
    EXPECT_TRUE(m_data->IsCurrentUserReadOnlyRights());
    ASSERT_NE(
        m_data->GetUserSettings()->GetValue("zoom", static_cast<std::int32_t>(seeded.readerCollaborator)),
        nullptr);
    EXPECT_EQ(std::u16string(m_data->GetUserSettings()->GetValue(
                  "zoom", static_cast<std::int32_t>(seeded.readerCollaborator))),
              u"Caf\u00e9 \u2615 \U0001D11E");
}

TEST_P(DataModuleTest, ChangesAndRefreshesApplyWithTheUsersOwnTransactionLog)
{
    const std::string apiId = openNewSchedule();
    const std::int64_t ownerCollaborator = m_ownerCollaborator;
    addUser("editor@example.org");
    invite(m_token, apiId, "editor@example.org", "full");

    // Created items come back with the service's ids, marked as the user's own.
    auto log = post(
        apiId,
        {{"user_setting",
          {{"c", {{{"collaborator_id", ownerCollaborator}, {"key", "Zoom"}, {"value", "100"}}}}}},
         {"workplace",
          {{"c",
            {{{"hidden", false}, {"id", -1}, {"name", "North"}, {"position", 1}, {"short_name", "N"}},
             {{"hidden", false}, {"id", -1}, {"name", "South"}, {"position", 2}, {"short_name", "S"}},
             {{"hidden", false}, {"id", -1}, {"name", "East"}, {"position", 3}, {"short_name", "E"}}}}}}});
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(createdIds(*log, u"workplace"), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(createdIds(*log, u"user_setting"), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(log->GetUpdatedTypeCount(), 0);
    EXPECT_EQ(log->GetDeletedTypeCount(), 0);
    EXPECT_EQ(m_data->GetWorkplaces()->GetCount(), 3);

    // A reorder (id and position only), a full update, a deletion and a new
    // item in one change.
    log = post(
        apiId,
        {{"user_setting", {{"u", {{{"id", 1}, {"value", "150"}}}}}},
         {"workplace",
          {{"c", {{{"hidden", true}, {"id", -1}, {"name", "West"}, {"position", 4}, {"short_name", "W"}}}},
           {"d", {2}},
           {"u", {{{"id", 1}, {"position", 7}}}}}}});
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(createdIds(*log, u"workplace"), (std::vector<std::int32_t>{4}));
    EXPECT_EQ(deletedIds(*log, u"workplace"), (std::vector<std::int32_t>{2}));
    ASSERT_EQ(log->GetUpdatedCount(u"workplace"), 1);
    EXPECT_EQ(updatedBefore(*log, u"workplace", 0).value("position", 0), 1);
    ASSERT_EQ(log->GetUpdatedCount(u"user_setting"), 1);
    EXPECT_EQ(updatedBefore(*log, u"user_setting", 0).value("value", ""), "100");
    auto* workplaces = m_data->GetWorkplaces();
    ASSERT_EQ(workplaces->GetCount(), 3);
    ASSERT_NE(workplaces->GetByID(1), nullptr);
    EXPECT_EQ(std::u16string(workplaces->GetByID(1)->GetName()), u"North")
        << "a partial update keeps the rest";
    EXPECT_EQ(workplaces->GetByID(1)->GetPosition(), 7);
    EXPECT_EQ(workplaces->GetByID(2), nullptr);
    ASSERT_NE(workplaces->GetByID(4), nullptr);
    EXPECT_TRUE(workplaces->GetByID(4)->GetHidden());
    EXPECT_EQ(std::u16string(
                  m_data->GetUserSettings()->GetValue("zoom", static_cast<std::int32_t>(ownerCollaborator))),
              u"150");

    // Undo of the deletion: the item comes back with its id.
    log = post(apiId, {{"workplace", {{"ud", {2}}}}});
    ASSERT_NE(log, nullptr);
    ASSERT_NE(workplaces->GetByID(2), nullptr);
    EXPECT_EQ(std::u16string(workplaces->GetByID(2)->GetName()), u"South");
    EXPECT_EQ(createdIds(*log, u"workplace"), (std::vector<std::int32_t>{2}));

    // Another collaborator changes things; the owner's refresh carries them
    // without marks, so nothing enters the owner's log.
    const std::string ownerToken = m_token;
    const std::string adb = m_adb, sdb = m_sdb;
    const std::string rights = m_rights;
    const bool admin = m_admin;
    {
        const std::string editorToken = login("editor@example.org");
        const Json editorQuery = {{"admin", false}, {"rights", "full"}, {"tsadb", adb}, {"tssdb", sdb}};
        const Answer edited = call(
            "POST", "schedules/" + apiId + "/data", editorToken,
            Json{{"schedule_data",
                  {{"workplace",
                    {{"c", {{{"hidden", false}, {"name", "Centre"}, {"position", 5}, {"short_name", "C"}}}},
                     {"d", {3}},
                     {"u",
                      {{{"hidden", false},
                        {"id", 4},
                        {"name", "West wing"},
                        {"position", 4},
                        {"short_name", "WW"}}}}}}}},
                 {"update_query", editorQuery}});
        ASSERT_EQ(edited.qmtStatus, "success") << edited.body;
    }
    m_token = ownerToken;
    log = refresh(apiId);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->GetCreatedTypeCount(false), 0);
    EXPECT_EQ(log->GetUpdatedTypeCount(), 0);
    EXPECT_EQ(log->GetDeletedTypeCount(), 0);
    EXPECT_EQ(m_lastBody.find("user_request"), std::string::npos);
    EXPECT_EQ(workplaces->GetCount(), 4);
    EXPECT_EQ(workplaces->GetByID(3), nullptr);
    ASSERT_NE(workplaces->GetByID(5), nullptr);
    EXPECT_EQ(std::u16string(workplaces->GetByID(5)->GetName()), u"Centre");
    EXPECT_EQ(std::u16string(workplaces->GetByID(4)->GetName()), u"West wing");
    EXPECT_EQ(m_rights, rights);
    EXPECT_EQ(m_admin, admin);
    EXPECT_NE(m_sdb, sdb) << "the markers move on";

    // A refresh with nothing new is still a document the module takes.
    const std::string before = m_sdb;
    ASSERT_NE(refresh(apiId), nullptr);
    EXPECT_EQ(m_sdb, before);
    EXPECT_EQ(workplaces->GetCount(), 4);

    // What the client holds now equals a fresh full load.
    std::set<std::string> held;
    for (std::int32_t i = 0; i < workplaces->GetCount(); ++i)
        held.insert(utf8(workplaces->GetAt(i)->ToJSONString()));
    ASSERT_TRUE(open(apiId));
    std::set<std::string> loaded;
    for (std::int32_t i = 0; i < m_data->GetWorkplaces()->GetCount(); ++i)
        loaded.insert(utf8(m_data->GetWorkplaces()->GetAt(i)->ToJSONString()));
    EXPECT_EQ(held, loaded);
}

TEST_P(DataModuleTest, RestrictedCollaboratorLoadsOnlyOwnUserData)
{
    const std::string apiId = openNewSchedule();
    const std::int64_t ownerCollaborator = m_ownerCollaborator;
    addUser("limited@example.org");
    const std::int64_t limited = invite(m_token, apiId, "limited@example.org", "restricted");
    ASSERT_NE(
        post(apiId,
             {{"user_setting",
               {{"c",
                 {{{"collaborator_id", ownerCollaborator}, {"key", "A"}, {"value", "owner"}},
                  {{"collaborator_id", limited}, {"key", "A"}, {"value", "limited"}}}}}},
              {"user_specification",
               {{"c",
                 {{{"collaborator_id", ownerCollaborator}, {"description", "Owner"}, {"rights", "full"}},
                  {{"collaborator_id", limited}, {"description", "Limited"}, {"rights", "restricted"}}}}}},
              {"workplace", {{"c", {{{"name", "Shared"}, {"position", 1}}}}}}}),
        nullptr);

    m_data->Clear();
    signIn("limited@example.org");
    // The administrator's notification comes last, after the access list.
    m_service->setNotification({{"en", "Maintenance tonight"}}, "warning", false, false);
    ASSERT_TRUE(open(apiId));
    ASSERT_EQ(m_pending.count("notification"), 1u);
    EXPECT_EQ(m_pending["notification"]["message"]["en"], "Maintenance tonight");
    EXPECT_EQ(m_data->GetWorkplaces()->GetCount(), 1);
    EXPECT_EQ(m_data->GetUserSettings()->GetCount(), 1);
    EXPECT_EQ(m_data->GetUserPermits()->GetCount(), 1);
    EXPECT_EQ(m_data->GetCurrentCollaboratorID(), limited);
    EXPECT_TRUE(m_data->IsCurrentUserRestricted());
    EXPECT_EQ(std::u16string(m_data->GetCurrentUser()->GetDescription()), u"Limited");
    EXPECT_EQ(m_rights, "restricted");
    ASSERT_NE(refresh(apiId), nullptr) << "the restricted update query matches the service's view";
}

// The client's data module takes what a restricted collaborator sees
// through group memberships: the employees with their levels, their groups,
// and the employees it creates in its groups or takes out of them.
TEST_P(DataModuleTest, RestrictedCollaboratorHoldsEmployeesOfItsGroups)
{
    const std::string apiId = openNewSchedule();
    addUser("limited@example.org");
    const std::int64_t limited = invite(m_token, apiId, "limited@example.org", "restricted");
    ASSERT_NE(post(apiId, {{"group", {{"c", {{{"name", "Root"}}}}}}}), nullptr);
    ASSERT_NE(
        post(apiId,
             {{"group",
               {{"c",
                 {{{"name", "Ward"}, {"parent_group_id", 1}}, {{"name", "Read"}, {"parent_group_id", 1}}}}}},
              {"employee",
               {{"c", {{{"firstname", "Ann"}}, {{"firstname", "Ben"}}, {{"firstname", "Cid"}}}}}}}),
        nullptr);
    const auto access = [&](int group, const char* level) {
        return Json{{"collaborator_id", limited}, {"group_id", group}, {"permissions", level}};
    };
    ASSERT_NE(
        post(apiId,
             {{"membership",
               {{"c",
                 {{{"employee_id", 1}, {"group_id", 2}},
                  {{"employee_id", 2}, {"group_id", 3}, {"start", "2015-01-01"}, {"end", "2016-01-01"}}}}}},
              {"user_specification",
               {{"c",
                 {{{"collaborator_id", limited}, {"rights", "restricted"}, {"create_employees", true}}}}}},
              {"group_access", {{"c", {access(2, "read-and-write"), access(3, "read-only")}}}}}),
        nullptr);

    m_data->Clear();
    signIn("limited@example.org");
    ASSERT_TRUE(open(apiId));
    using Levels = std::map<std::u16string, std::int32_t>;
    EXPECT_EQ(employeeLevels(), (Levels{{u"Ann", 2}, {u"Ben", 1}}));
    EXPECT_EQ(m_data->GetGroupAccessLevel(m_data->GetGroups()->GetByID(2)), 2);
    ASSERT_NE(refresh(apiId), nullptr) << "the client's employee lists match the service's view";

    // A new employee in the collaborator's group comes back with its level;
    // the one whose only accessible membership goes leaves the module.
    ASSERT_NE(post(apiId, {{"employee", {{"c", {{{"firstname", "Dan"}}}}}},
                           {"membership", {{"c", {{{"employee_id", -1}, {"group_id", 2}}}}}}}),
              nullptr);
    EXPECT_EQ(employeeLevels(), (Levels{{u"Ann", 2}, {u"Ben", 1}, {u"Dan", 2}}));
    ASSERT_NE(post(apiId, {{"membership", {{"d", {1}}}}}), nullptr);
    EXPECT_EQ(employeeLevels(), (Levels{{u"Ben", 1}, {u"Dan", 2}}));
    ASSERT_NE(refresh(apiId), nullptr);
}

// A document larger than the service's pages and stream pieces arrives whole
// and in order; the module reports its progress every 1000 records.
TEST_P(DataModuleTest, LargeDocumentStreamsAcrossPages)
{
    const std::string apiId = openNewSchedule();
    Json created = Json::array();
    for (int i = 1; i <= 2500; ++i)
        created.push_back({{"hidden", i % 2 == 0},
                           {"name", "Workplace " + std::to_string(i) + " " + kCafe},
                           {"position", i},
                           {"short_name", std::to_string(i)}});
    ASSERT_NE(post(apiId, {{"workplace", {{"c", created}}}}), nullptr);

    const Answer answer = call("GET", "schedules/" + apiId + "/data", m_token);
    ASSERT_EQ(answer.qmtStatus, "success");
    std::vector<std::uint32_t> progress;
    const std::u16string document = wide(answer.body);
    ASSERT_TRUE(m_data->Load(
        document.c_str(), true,
        [](void* context, std::uint32_t processed, std::uint32_t) {
            static_cast<std::vector<std::uint32_t>*>(context)->push_back(processed);
        },
        &progress))
        << utf8(m_data->GetLastErrorMessage());
    EXPECT_EQ(progress, (std::vector<std::uint32_t>{1000, 2000}));
    auto* workplaces = m_data->GetWorkplaces();
    ASSERT_EQ(workplaces->GetCount(), 2500);
    for (std::int32_t i = 0; i < 2500; ++i) {
        ASSERT_EQ(workplaces->GetAt(i)->GetID(), i + 1) << "in id order";
        ASSERT_EQ(workplaces->GetAt(i)->GetPosition(), i + 1);
    }
    EXPECT_EQ(std::u16string(workplaces->GetByID(2500)->GetName()),
              u"Workplace 2500 Caf\u00e9 \u2615 \U0001D11E");
}

// Groups, employees and their child items created in one change with -1
// references, as the staff dialog sends them.
TEST_P(DataModuleTest, NewEmployeeWithMembershipsAndPeriodsLoads)
{
    bool readsMemberships = false;
    bool readsPeriods = false;
    if (m_data->GetEmployees() != nullptr && m_data->GetGroups() != nullptr) {
        qmt_data::IEmployee* probe = m_data->GetEmployees()->CreateItem();
        readsMemberships = probe->GetMemberships() != nullptr;
        readsPeriods = probe->GetEmploymentPeriods() != nullptr;
        probe->ReleaseIfDetached();
    }
    ASSERT_TRUE(readsMemberships) << "the data module reads employees, groups and memberships";
    const std::string apiId = openNewSchedule();
    ASSERT_NE(post(apiId, {{"group", {{"c", {{{"id", -1}, {"name", "Ward A"}, {"position", 1}}}}}}}),
              nullptr);
    Json change = {
        {"employee",
         {{"c", {{{"firstname", "Ada"}, {"id", -1}, {"lastname", "Lovelace"}, {"position", 1}}}}}},
        {"group", {{"c", {{{"id", -1}, {"name", "Ward B"}, {"parent_group_id", 1}, {"position", 2}}}}}},
        {"membership",
         {{"c",
           {{{"employee_id", -1}, {"end", nullptr}, {"group_id", -1}, {"id", -1}, {"start", "2026-01-01"}},
            {{"employee_id", -1},
             {"end", "2026-12-31"},
             {"group_id", 1},
             {"id", -1},
             {"start", "2026-01-01"}}}}}}};
    if (readsPeriods)
        change["employment_period"] = {
            {"c", {{{"employee_id", -1}, {"end", nullptr}, {"id", -1}, {"start", "2026-01-01"}}}}};
    auto log = post(apiId, change);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(createdIds(*log, u"employee"), (std::vector<std::int32_t>{1}));
    auto* employee = m_data->GetEmployees()->GetByID(1);
    ASSERT_NE(employee, nullptr);
    EXPECT_EQ(std::u16string(employee->GetLastname()), u"Lovelace");
    ASSERT_NE(employee->GetMemberships(), nullptr);
    EXPECT_EQ(employee->GetMemberships()->GetCount(), 2u);
    ASSERT_NE(employee->GetMemberships()->GetByID(1), nullptr);
    EXPECT_EQ(employee->GetMemberships()->GetByID(1)->GetGroup(), m_data->GetGroups()->GetByID(2));
    if (readsPeriods) {
        EXPECT_EQ(employee->GetEmploymentPeriods()->GetCount(), 1u);
    }

    ASSERT_TRUE(open(apiId));
    ASSERT_EQ(m_data->GetGroups()->GetCount(), 2);
    EXPECT_EQ(m_data->GetGroups()->GetByID(2)->GetParentGroup(), m_data->GetGroups()->GetByID(1));
    ASSERT_NE(m_data->GetEmployees()->GetByID(1), nullptr);
    EXPECT_EQ(m_data->GetEmployees()->GetByID(1)->GetMemberships()->GetCount(), 2u);

    // Deleting the group takes its memberships along, on both sides.
    ASSERT_NE(post(apiId, {{"group", {{"d", {2}}}}}), nullptr);
    EXPECT_EQ(m_data->GetEmployees()->GetByID(1)->GetMemberships()->GetCount(), 1u);
    ASSERT_TRUE(open(apiId));
    EXPECT_EQ(m_data->GetEmployees()->GetByID(1)->GetMemberships()->GetCount(), 1u);
}

// The sample data the service writes itself (a new schedule's, the demo's)
// come from its own generator and are not read before they are stored: the
// schedule that holds them opens in the module.
TEST_P(DataModuleTest, SampleDataOpens)
{
    addUser("owner@example.org");
    signIn("owner@example.org");
    const std::string apiId = createSchedule(m_token, "Sample", true);
    ASSERT_TRUE(open(apiId));
    EXPECT_EQ(m_data->GetEmployees()->GetCount(), 20);
    EXPECT_GT(m_data->GetGroups()->GetCount(), 0);
    EXPECT_GT(m_data->GetShiftTypes()->GetCount(), 0);
}

// The text of every item the module holds, by type and id, taken from the
// log of an update that names each of them: what a client holds after it
// applied a document, to be compared with what a fresh load holds.
std::map<std::string, std::string> heldTexts(qmt_data::IData& data, const Json& document)
{
    Json marked = Json::object();
    for (const auto& [type, lists] : document.items())
        if (lists.is_object() && lists.contains("cu"))
            for (const auto& item : lists["cu"]) {
                Json element = {{"id", item["id"]}, {"user_request", 1}};
                const auto& parent = dataType(*dataTypeByKey(type)).parentMember;
                if (!parent.empty())
                    element[std::string(parent)] = item.at(std::string(parent));
                marked[type]["cu"].push_back(element);
            }
    std::map<std::string, std::string> texts;
    const std::u16string text = wide(marked.dump());
    LogPtr log(data.Apply(text.c_str(), true, nullptr, nullptr));
    EXPECT_NE(log, nullptr) << utf8(data.GetLastErrorMessage());
    if (!log)
        return texts;
    for (const auto& [type, lists] : marked.items()) {
        const std::u16string key = wide(type);
        for (std::int32_t i = 0; i < log->GetUpdatedCount(key.c_str()); ++i) {
            const Json item = updatedBefore(*log, key.c_str(), i);
            texts[type + " " + item.value("id", Json()).dump()] = item.dump();
        }
    }
    return texts;
}

// The values of one column of the table below for a member of `kind`: what
// its kind refuses in that way (none where the column does not apply).
struct Column
{
    const char* name;
    std::function<std::optional<Json>(const Member&)> value;
};

const std::vector<Column>& refusingColumns()
{
    using K = MemberKind;
    const auto isNumber = [](K kind) { return kind == K::Integer || kind == K::Number || kind == K::Id; };
    static const std::vector<Column> columns = {
        {"null",
         [](const Member& member) { return member.nullable ? std::nullopt : std::optional<Json>(nullptr); }},
        {"list",
         [](const Member&) {
             return std::optional<Json>(Json::array({1, 2}));
         }},
        {"object", [](const Member&) { return std::optional<Json>(Json::object()); }},
        {"another kind",
         [=](const Member& member) {
             // A text for a number, a number for a flag or a text.
             return std::optional<Json>(isNumber(member.kind)    ? Json("7,5")
                                        : member.kind == K::Flag ? Json(1)
                                                                 : Json(5));
         }},
        {"out of range",
         [](const Member& member) -> std::optional<Json> {
             // A member the client's module takes within a range of its own
             // (a shift's part count): one past it.
             if (member.range != nullptr)
                 return Json(member.range->most + 1);
             switch (member.kind) {
             case K::Integer:
             case K::Id:
                 return Json(2147483648LL);
             case K::Number:
                 return Json("1e400");
             case K::Text:
                 return Json(std::string(kMaxTextBytes + 1, 'x'));
             case K::Date:
                 return Json("2026-02-30");
             case K::Time:
                 return Json("24:00");
             case K::Colour:
                 return Json("A0C0E");
             case K::Permission:
             case K::Rights:
                 return Json("all");
             case K::Categories:
                 return Json(std::string(21, '1'));
             case K::DayFlags:
                 return Json("1110000");
             case K::Flag:
                 break;
             }
             return std::nullopt;
         }},
        {"empty text",
         [](const Member& member) {
             // What a client reads in place as "keep what you have" where a
             // date, a time, a colour or a number is read.
             return member.kind == K::Text || member.kind == K::Flag ? std::nullopt : std::optional<Json>("");
         }},
        {"inf or nan",
         [](const Member& member) -> std::optional<Json> {
             if (member.kind == K::Number)
                 return Json("nan");
             if (member.kind == K::Integer)
                 return Json("inf");
             return std::nullopt;
         }},
        {"below the module's range",
         [](const Member& member) -> std::optional<Json> {
             if (member.range == nullptr)
                 return std::nullopt;
             return Json(std::to_string(member.range->least - 1)); // as a text, which the module reads too
         }},
    };
    return columns;
}

// Two values of every member that its kind takes, one a round: the first
// unlike what a new item holds, the second the forms that a client reading
// an update in place could take for "keep what you have" (a text of a
// number, an empty text, a reference that names no item, null where the
// member has one).
Json takenValue(DataType type, const Member& member, int round, std::int64_t collaborator)
{
    using K = MemberKind;
    const bool first = round == 0;
    if (member.name == "collaborator_id")
        return collaborator; // items of another collaborator are not the owner's to see
    // The two ends of the module's range: a shift's parts from 1 to 3.
    if (const auto* range = qmt_data_bounds::Find(type, member.name))
        return first ? Json(range->most) : Json(std::to_string(range->least));
    switch (member.kind) {
    case K::Integer:
        return first ? Json(7) : Json("12");
    case K::Number:
        return first ? Json(2.5) : Json("7.5");
    case K::Flag:
        return first;
    case K::Text:
        return first ? Json("Bay") : Json("");
    case K::Date:
        return member.nullable && !first ? Json() : first ? Json("2026-03-09") : Json("2026-03-16");
    case K::Time:
        return first ? Json("16:00") : Json("7:05");
    case K::Colour:
        return first ? Json("A0C0E0") : Json("0000ff");
    case K::Permission:
        return first ? Json("read-only") : Json("none");
    case K::Rights:
        return first ? Json("read-only") : Json("restricted");
    case K::Categories:
        return first ? Json("0101") : Json("1");
    case K::DayFlags:
        return first ? Json("11100000") : Json("00000000");
    case K::Id:
        break;
    }
    if (first || member.nullable)
        return first ? Json(1) : Json();
    for (const auto& reference : dataType(type).references)
        if (reference.member == member.name && reference.mode != ReferenceMode::Always)
            return reference.mode == ReferenceMode::Positive ? 0 : -1; // names none
    return 1; // a parent, and a reference that always names an item
}

// The service stores only what every client reads the same way. One table
// over every member of every item type, derived from the service's list of
// each type's members (which DataTypesTest holds to what the module writes):
// each member given a value its kind refuses (null where it has none, a
// list, an object, a value of another kind, one out of range, an empty
// text, a text "inf" or "nan", a reference to an item that does not exist, a
// required date left out) by every way an item comes in: created, as the
// only member of an update, in a restore's slice, and held by a deleted item
// that is undeleted, alone or with the owner whose deletion took it along.
// Each is refused with invalid_data naming the type (and the id of the item
// unless it is new) and the member, its message beginning with the way the
// item came, and nothing is stored. Then
// every member takes the values of its kind in two rounds of updates, and
// the client that posted them holds what a fresh load of the schedule holds.
TEST_P(DataModuleTest, OnlyItemsTheModuleReadsBackAreStored)
{
    const std::string apiId = openNewSchedule();
    const std::int64_t owner = m_ownerCollaborator;
    // What the items below name: every referenced type, id 1 each.
    ASSERT_NE(post(apiId, {{"employee", {{"c", {{{"firstname", "Ann"}}}}}},
                           {"group", {{"c", {{{"name", "Ward"}}}}}},
                           {"leave_type", {{"c", {{{"name", "Vacation"}}}}}},
                           {"shift_cycle", {{"c", {{{"length", 7}, {"name", "Week"}}}}}},
                           {"shift_type", {{"c", {{{"name", "Early"}}}}}},
                           {"working_time_model", {{"c", {{{"name", "Full time"}}}}}},
                           {"workplace", {{"c", {{{"name", "Desk"}}}}}}}),
              nullptr);
    ASSERT_NE(post(apiId, {{"shift_cycle_assignment",
                            {{"c",
                              {{{"employee_id", 1},
                                {"end", "2026-12-27"},
                                {"shift_cycle_id", 1},
                                {"start", "2026-01-05"}}}}}}}),
              nullptr);
    // Owners of their own for the items that are deleted with their owner.
    auto log = post(apiId, {{"employee", {{"c", {{{"firstname", "Cid"}}}}}},
                            {"group", {{"c", {{{"name", "Ward C"}}}}}},
                            {"shift_cycle", {{"c", {{{"length", 7}, {"name", "Other"}}}}}}});
    ASSERT_NE(log, nullptr);
    const std::map<DataType, std::int32_t> owners = {
        {type::Employee, createdIds(*log, u"employee").at(0)},
        {type::Group, createdIds(*log, u"group").at(0)},
        {type::ShiftCycle, createdIds(*log, u"shift_cycle").at(0)}};
    // A readable item of every type, stored twice: once for the updates, once
    // deleted for the undeletes.
    const std::map<std::string, Json> readable = {
        {"user_specification", {{"collaborator_id", owner}, {"rights", "full"}}},
        {"user_setting", {{"collaborator_id", owner}, {"key", "Zoom"}, {"value", "100"}}},
        {"leave_type", {{"charge_hours", 8}, {"name", "Sick"}}},
        {"shift_type", {{"monday_actual_hours", 7.5}, {"name", "Late"}}},
        {"shift_cycle", {{"length", 14}, {"name", "Fortnight"}}},
        {"workplace", {{"name", "Bed 4"}}},
        {"surcharge_type", {{"date", nullptr}, {"name", "Night"}}},
        {"holiday", {{"date", "2026-12-25"}, {"name", "Christmas"}}},
        {"group", {{"name", "Ward B"}, {"parent_group_id", 1}}},
        {"employee", {{"firstname", "Ben"}}},
        {"working_time_model", {{"name", "Part time"}, {"weekly_hours", 20}}},
        {"group_access", {{"collaborator_id", owner}, {"group_id", 1}, {"permissions", "read-only"}}},
        {"employee_access", {{"collaborator_id", owner}, {"employee_id", 1}, {"permissions", "read-only"}}},
        {"special_period",
         {{"end", "2026-01-31"}, {"group_id", 1}, {"name", "Audit"}, {"start", "2026-01-01"}}},
        {"shift_requirement", {{"group_id", 1}, {"minimum", 2}, {"shift_type_id", 1}, {"weekday", 1}}},
        {"special_shift_requirement", {{"date", "2026-02-02"}, {"group_id", 1}, {"shift_type_id", 1}}},
        {"special_weekday_requirement", {{"end", "2026-03-01"}, {"group_id", 1}, {"start", "2026-02-01"}}},
        {"leave_ban", {{"end", "2026-08-15"}, {"group_id", 1}, {"start", "2026-08-01"}}},
        {"membership", {{"employee_id", 1}, {"group_id", 1}, {"start", "2026-01-01"}}},
        {"absence", {{"date", "2026-03-02"}, {"employee_id", 1}, {"leave_type_id", 1}}},
        {"fixed_shift", {{"date", "2026-03-03"}, {"employee_id", 1}, {"shift_type_id", 1}}},
        {"modified_shift",
         {{"actual_hours", 6.5}, {"date", "2026-03-04"}, {"employee_id", 1}, {"shift_type_id", 1}}},
        {"custom_shift",
         {{"actual_hours", 8}, {"date", "2026-03-05"}, {"employee_id", 1}, {"name", "Course"}}},
        {"note", {{"date", "2026-03-06"}, {"employee_id", 1}, {"text", "Call back"}}},
        {"booking", {{"account", 2}, {"date", "2026-03-07"}, {"employee_id", 1}, {"value", 2.5}}},
        {"overtime", {{"date", "2026-03-08"}, {"employee_id", 1}, {"value", 1.5}}},
        {"shift_cycle_assignment",
         {{"employee_id", 1}, {"end", "2027-12-26"}, {"shift_cycle_id", 1}, {"start", "2027-01-04"}}},
        {"leave_entitlement",
         {{"employee_id", 1}, {"entitlement", 30}, {"leave_type_id", 1}, {"year", 2026}}},
        {"shift_type_restriction", {{"employee_id", 1}, {"shift_type_id", 1}, {"weekday", 2}}},
        {"employment_period", {{"employee_id", 1}, {"start", "2026-01-01"}}},
        {"individual_working_time",
         {{"date", "2026-01-01"}, {"employee_id", 1}, {"working_time_model_id", 1}}},
        {"shift_cycle_element", {{"position", 1}, {"shift_cycle_id", 1}, {"shift_type_id", 1}}},
        {"shift_cycle_exception", {{"date", "2026-01-07"}, {"shift_cycle_assignment_id", 1}}},
    };
    ASSERT_EQ(readable.size(), static_cast<std::size_t>(kLastDataType)) << "every item type";
    Json all = Json::object();
    for (const auto& [key, item] : readable)
        all[key] = {{"c", {item, item}}};
    log = post(apiId, all);
    ASSERT_NE(log, nullptr);
    std::map<std::string, std::int32_t> stored, deleted;
    Json deletions = Json::object();
    for (const auto& [key, item] : readable) {
        const auto ids = createdIds(*log, wide(key).c_str());
        ASSERT_EQ(ids.size(), 2u) << key;
        stored[key] = ids[0];
        deleted[key] = ids[1];
        deletions[key] = {{"d", {ids[1]}}};
    }
    ASSERT_NE(post(apiId, deletions), nullptr);
    // A third item of every type that has an owner, deleted with its owner
    // (an exception with its assignment, which goes with its employee).
    std::map<std::string, std::int32_t> owned;
    std::map<std::string, std::pair<std::string, std::int32_t>> ownedRoots; // what is deleted and undeleted
    Json withOwners = Json::object();
    for (const auto& [key, item] : readable) {
        const auto& info = dataType(*dataTypeByKey(key));
        if (!info.parent)
            continue;
        Json child = item;
        // The one assignment of this change is the exception's.
        child[std::string(info.parentMember)] =
            info.parent == type::ShiftCycleAssignment ? -1 : owners.at(info.parent);
        withOwners[key] = {{"c", {child}}};
    }
    log = post(apiId, withOwners);
    ASSERT_NE(log, nullptr);
    Json ownerDeletions = Json::object();
    for (const auto& [key, lists] : withOwners.items()) {
        owned[key] = createdIds(*log, wide(key).c_str()).at(0);
        auto root = dataType(*dataTypeByKey(key)).parent;
        if (root == type::ShiftCycleAssignment)
            root = type::Employee;
        ownedRoots[key] = {std::string(dataType(root).key), owners.at(root)};
        ownerDeletions[std::string(dataType(root).key)] = {{"d", {owners.at(root)}}};
    }
    ASSERT_NE(post(apiId, ownerDeletions), nullptr);

    // The schedule's id in the store of its data, where the deleted items
    // are given their values.
    const auto scheduleId = scheduleIdOf(apiId);
    ASSERT_GT(scheduleId, 0);
    const auto storedBody = [&](const std::string& key, std::int64_t id) {
        auto c = dataOf(apiId);
        auto row = c->query("SELECT body FROM items WHERE schedule_id = ? AND type = ? AND id = ?");
        row.bind(1, scheduleId).bind(2, *dataTypeByKey(key)).bind(3, id);
        return row.step() ? row.getText(0) : std::string();
    };
    const auto plantBody = [&](const std::string& key, std::int64_t id, const std::string& body) {
        auto c = dataOf(apiId);
        c->query("UPDATE items SET body = ? WHERE schedule_id = ? AND type = ? AND id = ?")
            .bind(1, body)
            .bind(2, scheduleId)
            .bind(3, *dataTypeByKey(key))
            .bind(4, id)
            .run();
    };
    // One restore for every slice: a refused slice stages nothing, and the
    // restore is never finished.
    const Answer started = call("POST", "schedules/" + apiId + "/restore/start", m_token,
                                Json{{"backed_up_schedule_id", nullptr}, {"creator", "vm6"}}.dump(4));
    ASSERT_EQ(started.qmtStatus, "success") << started.body;
    const std::string slicePath = "schedules/" + apiId + "/restore/" +
                                  std::to_string(started.data().at("id").get<std::int64_t>()) + "/data";
    // A refusal with invalid_data whose message names `item` (its type, and
    // its id unless it is new) and `member`, and begins with `opening`, the
    // way the item came, unless that is empty.
    const auto expectRefused = [](const Answer& answer, const std::string& item, const std::string& member,
                                  const std::string& opening) {
        EXPECT_EQ(answer.errorCode(), "invalid_data") << answer.body.substr(0, 300);
        const std::string message =
            answer.errorCode().empty() ? std::string() : answer.json["error"].value("message", "");
        EXPECT_NE(message.find(item), std::string::npos) << message;
        EXPECT_NE(message.find(member), std::string::npos) << message;
        EXPECT_EQ(message.substr(0, opening.size()), opening) << message;
    };
    const auto undelete = [&](const std::string& key, std::int64_t id) {
        return call("POST", "schedules/" + apiId + "/data", m_token,
                    Json{{"schedule_data", {{key, {{"ud", {id}}}}}}, {"update_query", updateQuery()}});
    };
    const std::string before = m_sdb;
    // On SQLite every member by the roads of a change, and the first member
    // of each kind of each type by the roads of a restore and an undelete,
    // which take the same check. The check comes before the store: the other
    // stores try the first member of each kind of each type by the roads of
    // a change, and by the others with a list and without a required date.
    const bool sqlite = GetParam() == StoreKind::Sqlite;
    const auto tryEveryRoad = [&](const std::string& key, const std::string& member,
                                  const std::optional<Json>& value, bool namesNoItem, bool changeRoads,
                                  bool otherRoads) {
        if (!changeRoads)
            return;
        const auto withValue = [&](Json item) {
            if (value)
                item[member] = *value;
            else
                item.erase(member);
            return item;
        };
        const std::string item = key + " " + std::to_string(stored.at(key));
        // The service's own check of references words its refusal.
        const auto opening = [&](const std::string& text) { return namesNoItem ? std::string() : text; };
        expectRefused(call("POST", "schedules/" + apiId + "/data", m_token,
                           Json{{"schedule_data", {{key, {{"c", {withValue(readable.at(key))}}}}}},
                                {"update_query", updateQuery()}}),
                      key, member, opening("The new " + key + " item cannot be stored: "));
        if (value)
            expectRefused(
                call("POST", "schedules/" + apiId + "/data", m_token,
                     Json{{"schedule_data", {{key, {{"u", {withValue({{"id", stored.at(key)}})}}}}}},
                          {"update_query", updateQuery()}}),
                namesNoItem ? key : item, member, opening("The update of " + item + " cannot be stored: "));
        if (namesNoItem || !otherRoads)
            return; // whether named items exist is asked at a restore's finish, and of an undelete's items
        Json restored = withValue(readable.at(key));
        restored["id"] = stored.at(key);
        expectRefused(call("POST", slicePath, m_token,
                           "{\n\"schedule_data\":" + Json{{key, {{"c", {restored}}}}}.dump() + "\n}"),
                      item, member, "The restored " + item + " cannot be stored: ");
        // A deleted item that holds the value (as a service that did not read
        // items before storing them left it) comes back, alone or taken
        // along by its owner's deletion; then it holds its own values again,
        // so that the next one is the only one refused.
        const auto tryUndelete = [&](std::int32_t id, const std::string& rootKey, std::int64_t rootId) {
            const std::string deletedItem = key + " " + std::to_string(id);
            const std::string body = storedBody(key, id);
            plantBody(key, id, withValue(Json::parse(body)).dump());
            expectRefused(undelete(rootKey, rootId), deletedItem, member,
                          "The " + deletedItem + " cannot be undeleted: ");
            plantBody(key, id, body);
        };
        tryUndelete(deleted.at(key), key, deleted.at(key));
        if (owned.count(key))
            tryUndelete(owned.at(key), ownedRoots.at(key).first, ownedRoots.at(key).second);
    };
    for (const auto& [key, item] : readable) {
        const auto type = *dataTypeByKey(key);
        std::set<std::pair<MemberKind, bool>> kinds;
        for (const auto& member : membersOf(type)) {
            const bool firstOfKind = kinds.emplace(member.kind, member.nullable).second;
            // The range from the list the client's module reads, whatever
            // the service made of it.
            Member bounded = member;
            bounded.range = qmt_data_bounds::Find(type, member.name);
            for (const auto& column : refusingColumns())
                if (const auto value = column.value(bounded)) {
                    SCOPED_TRACE(key + "." + member.name + ": " + column.name);
                    tryEveryRoad(key, member.name, value, false, sqlite || firstOfKind,
                                 firstOfKind && (sqlite || column.name == std::string("list")));
                }
            if (member.required()) {
                SCOPED_TRACE(key + "." + member.name + ": missing");
                tryEveryRoad(key, member.name, std::nullopt, false, sqlite || firstOfKind, firstOfKind);
            }
            const bool reference = std::ranges::any_of(
                dataType(type).references, [&](const Reference& r) { return r.member == member.name; });
            if (reference) {
                SCOPED_TRACE(key + "." + member.name + ": names no item");
                tryEveryRoad(key, member.name, Json(99), true, true, false);
            }
        }
    }
    ASSERT_NE(refresh(apiId), nullptr);
    EXPECT_EQ(m_sdb, before) << "a refused change stored something";

    // Every member takes the values of its kind, and the client that posted
    // them holds what a fresh load holds.
    for (int round = 0; round < 2; ++round) {
        Json updates = Json::object();
        for (const auto& [key, item] : readable) {
            Json update = {{"id", stored.at(key)}};
            const auto type = *dataTypeByKey(key);
            for (const auto& member : membersOf(type))
                update[member.name] = takenValue(type, member, round, owner);
            updates[key] = {{"u", {update}}};
        }
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_NE(post(apiId, updates), nullptr);
        const Json document = Json::parse(call("GET", "schedules/" + apiId + "/data", m_token).body);
        const auto posted = heldTexts(*m_data, document);
        ASSERT_TRUE(open(apiId));
        const auto loaded = heldTexts(*m_data, document);
        EXPECT_EQ(posted.size(), loaded.size());
        for (const auto& [item, text] : loaded)
            EXPECT_EQ(posted.count(item) ? posted.at(item) : std::string(), text) << item;
    }
}

// Two accesses of one collaborator to one group or one employee: the first
// one stored takes effect, in what the service lets the collaborator see and
// in the level the client's module gives the group, whichever of the two
// grants more.
TEST_P(DataModuleTest, OfTwoAccessesOfOneCollaboratorToOneItemTheFirstTakesEffect)
{
    const std::string apiId = openNewSchedule();
    addUser("limited@example.org");
    const std::int64_t limited = invite(m_token, apiId, "limited@example.org", "restricted");
    ASSERT_NE(post(apiId, {{"group", {{"c", {{{"name", "Root"}}}}}}}), nullptr);
    ASSERT_NE(post(apiId, {{"group",
                            {{"c",
                              {{{"name", "Ward"}, {"parent_group_id", 1}},
                               {{"name", "Shut"}, {"parent_group_id", 1}}}}}},
                           {"employee",
                            {{"c",
                              {{{"firstname", "Ann"}},
                               {{"firstname", "Ben"}},
                               {{"firstname", "Cid"}},
                               {{"firstname", "Dan"}}}}}}}),
              nullptr);
    const auto access = [&](const char* member, int item, const char* level) {
        return Json{{"collaborator_id", limited}, {member, item}, {"permissions", level}};
    };
    // Ann is a member of Ward, Dan of Shut; Ben and Cid are granted one by one.
    ASSERT_NE(post(apiId, {{"membership",
                            {{"c", {{{"employee_id", 1}, {"group_id", 2}}, {{"employee_id", 4}, {"group_id", 3}}}}}},
                           {"user_specification", {{"c", {{{"collaborator_id", limited}, {"rights", "restricted"}}}}}}}),
              nullptr);
    ASSERT_NE(post(apiId, {{"group_access",
                            {{"c",
                              {access("group_id", 2, "read-only"), access("group_id", 3, "none"),
                               access("group_id", 2, "read-and-write"), access("group_id", 3, "read-and-write")}}}},
                           {"employee_access",
                            {{"c",
                              {access("employee_id", 2, "read-and-write"), access("employee_id", 3, "none"),
                               access("employee_id", 2, "none"), access("employee_id", 3, "read-and-write")}}}}}),
              nullptr);

    m_data->Clear();
    signIn("limited@example.org");
    ASSERT_TRUE(open(apiId));
    using Levels = std::map<std::u16string, std::int32_t>;
    EXPECT_EQ(employeeLevels(), (Levels{{u"Ann", 1}, {u"Ben", 2}}));
    EXPECT_EQ(m_data->GetGroupAccessLevel(m_data->GetGroups()->GetByID(2)), 1);
    ASSERT_NE(refresh(apiId), nullptr) << "the client's employee lists match the service's view";
}

VM_ON_EVERY_STORE(DataModuleTest);

} // namespace
} // namespace vm::server::test
