// The readers and writers of the REST client's records.

#include <ApiRecords.h>
#include <JsonRead.h>
#include <RestErrors.h>
#include <gtest/gtest.h>

using namespace qmt_rest;

namespace {

// The members are pasted into the object right after the owner, so a non-empty text must begin
// with a comma. The default user id equals the owner's id, 7. The parsed document is freed on
// return, so the tests also rely on the record keeping nothing that points into it.
std::unique_ptr<CApiSchedule> ReadSchedule(const std::u16string& members, std::int32_t userId = 7)
{
    const JsonPtr json =
        ParseJson(u"{\"id\": 4,\"api_id\": \"abc\",\"name\": \"P\",\"owner\": {\"id\": 7,\"email\": "
                  u"\"o@x\"}" +
                  members + u"}");
    return std::make_unique<CApiSchedule>(json.get(), userId);
}

TEST(ApiRecords, ScheduleMembersAreReadLeniently)
{
    // A missing flag and a null one both leave the schedule active; only a real zero, as a number
    // or as text, turns it off.
    EXPECT_TRUE(ReadSchedule(u"")->IsActive());
    EXPECT_FALSE(ReadSchedule(u",\"active\": 0")->IsActive());
    EXPECT_FALSE(ReadSchedule(u",\"active\": \"0\"")->IsActive());
    EXPECT_TRUE(ReadSchedule(u",\"active\": null")->IsActive());
    // Numbers may come as text, and fractions are cut off, not rounded: 3307.9 gives 3307. Without
    // the member the port is 3306.
    EXPECT_EQ(ReadSchedule(u",\"sh_server_port\": \"3307\"")->GetSelfHostedServerPort(), 3307);
    EXPECT_EQ(ReadSchedule(u",\"sh_server_port\": 3307.9")->GetSelfHostedServerPort(), 3307);
    EXPECT_EQ(ReadSchedule(u"")->GetSelfHostedServerPort(), 3306);
    EXPECT_EQ(ReadSchedule(u",\"record_count\": true")->GetRecordCount(), 1);
    EXPECT_EQ(
        std::u16string(ReadSchedule(u",\"sh_server_password\": \"secret\"")->GetSelfHostedServerPassword()),
        u"")
        << "the stored password is write-only";
}

TEST(ApiRecords, InvalidSchedulesAreRefused)
{
    // Each text breaks one rule of an otherwise good record: an api id that is a number or holds a
    // slash, a negative id, an empty name, an owner that is missing, null or without an address,
    // an attached user without an address, and an array in place of the object.
    const char16_t* invalid[] = {
        u"{\"id\": 4,\"api_id\": 12,\"name\": \"P\",\"owner\": {\"id\": 7,\"email\": \"o@x\"}}",
        u"{\"id\": 4,\"api_id\": \"a/b\",\"name\": \"P\",\"owner\": {\"id\": 7,\"email\": \"o@x\"}}",
        u"{\"id\": -1,\"api_id\": \"abc\",\"name\": \"P\",\"owner\": {\"id\": 7,\"email\": \"o@x\"}}",
        u"{\"id\": 4,\"api_id\": \"abc\",\"name\": \"\",\"owner\": {\"id\": 7,\"email\": \"o@x\"}}",
        u"{\"id\": 4,\"api_id\": \"abc\",\"name\": \"P\"}",
        u"{\"id\": 4,\"api_id\": \"abc\",\"name\": \"P\",\"owner\": null}",
        u"{\"id\": 4,\"api_id\": \"abc\",\"name\": \"P\",\"owner\": {\"id\": 7,\"email\": \"\"}}",
        u"{\"id\": 4,\"api_id\": \"abc\",\"name\": \"P\",\"owner\": {\"id\": 7,\"email\": \"o@x\"},"
        u"\"collaborator\": {\"id\": 1,\"schedule_id\": 4,\"email\": \"c@x\",\"user\": {\"id\": 7}}}",
        u"[]",
    };
    for (const char16_t* text : invalid) {
        SCOPED_TRACE(std::string(text, text + std::char_traits<char16_t>::length(text)));
        const JsonPtr json = ParseJson(text);
        try {
            CApiSchedule schedule(json.get(), 7);
            ADD_FAILURE() << "accepted";
        } catch (const CServerException& e) {
            // Every refusal carries the same code and message, so a caller cannot tell from them
            // which member was bad.
            EXPECT_EQ(e.code, u"bad_data_in_payload");
            EXPECT_EQ(e.message, u"Invalid response data.");
        }
    }
    // An api id holds 1 to 100 characters, so both sides of the upper limit are tried. Hyphen and
    // underscore are allowed beside letters and digits.
    const std::u16string id101(101, u'a');
    EXPECT_TRUE(IsValidApiId(std::u16string(100, u'a')));
    EXPECT_FALSE(IsValidApiId(id101));
    EXPECT_FALSE(IsValidApiId(u""));
    EXPECT_TRUE(IsValidApiId(u"A-z_09"));
}

// A collaborator's integers, flags and texts are read leniently; a record
// without an id, a schedule id or an e-mail is refused, and the attached
// user's address replaces the invited one.
TEST(ApiRecords, CollaboratorsAreReadLenientlyAndRefusedWhenIncomplete)
{
    // The rows pair lenient input with its reading: the id 12.9 becomes 12 and the admin value 2
    // counts as true, while the text "0" and null count as false. A schedule id of 0 is accepted,
    // and so is an attached user with id 0, which is why -1 stands for no user.
    const struct
    {
        const char16_t* json;
        std::int32_t id;
        std::int32_t userId; // -1: no user attached
        const char16_t* email;
        bool admin;
    } read[] = {
        {u"{\"id\": \"12\",\"schedule_id\": 4,\"email\": \"c@x\"}", 12, -1, u"c@x", false},
        {u"{\"id\": 12.9,\"schedule_id\": \"4\",\"email\": \"c@x\",\"admin\": 2}", 12, -1, u"c@x", true},
        {u"{\"id\": 1,\"schedule_id\": 0,\"email\": \"c@x\",\"admin\": \"0\"}", 1, -1, u"c@x", false},
        {u"{\"id\": 1,\"schedule_id\": 4,\"email\": \"c@x\",\"admin\": null,"
         u"\"user\": {\"id\": 0,\"email\": \"u@x\",\"name\": \"U\"}}",
         1, 0, u"u@x", false},
    };
    for (const auto& c : read) {
        SCOPED_TRACE(std::string(c.json, c.json + std::char_traits<char16_t>::length(c.json)));
        const JsonPtr json = ParseJson(c.json);
        CApiScheduleCollaborator collaborator(*AsObject(json.get()));
        EXPECT_EQ(collaborator.GetID(), c.id);
        EXPECT_EQ(collaborator.GetUserID(), c.userId);
        EXPECT_EQ(collaborator.HasUser(), c.userId >= 0);
        EXPECT_EQ(std::u16string(collaborator.GetEmail()), c.email);
        EXPECT_EQ(collaborator.IsAdmin(), c.admin);
        // The logged-in user is the entry's attached user, never a user whose
        // id happens to be the entry's own.
        EXPECT_FALSE(collaborator.IsUser(nullptr));
        // Tries a login with the attached user's id and one with the entry's own id. In the last
        // row user 0 must match and user 1 must not; in the first row -1 is skipped and user 12
        // must not match, since nobody is attached.
        for (const std::int32_t userId : {c.userId, c.id}) {
            if (userId < 0)
                continue;
            const std::string text = "{\"id\": " + std::to_string(userId) + ",\"email\": \"me@x\"}";
            const JsonPtr self = ParseJson(std::u16string(text.begin(), text.end()));
            CApiUser user;
            ASSERT_TRUE(user.FromJSON(self.get()));
            EXPECT_EQ(collaborator.IsUser(&user), userId == c.userId) << "user " << userId;
        }
    }
    // Unlike the integers, the e-mail is not converted: the number 5 is refused, as is an empty
    // text. An attached user must bring an address too, even when the entry has its own.
    const char16_t* refused[] = {
        u"{\"id\": -3,\"schedule_id\": 4,\"email\": \"c@x\"}",
        u"{\"schedule_id\": 4,\"email\": \"c@x\"}",
        u"{\"id\": 1,\"schedule_id\": -1,\"email\": \"c@x\"}",
        u"{\"id\": 1,\"email\": \"c@x\"}",
        u"{\"id\": 1,\"schedule_id\": 4,\"email\": \"\"}",
        u"{\"id\": 1,\"schedule_id\": 4,\"email\": 5}",
        u"{\"id\": 1,\"schedule_id\": 4,\"email\": \"c@x\",\"user\": {\"id\": 9}}",
    };
    for (const char16_t* text : refused) {
        SCOPED_TRACE(std::string(text, text + std::char_traits<char16_t>::length(text)));
        const JsonPtr json = ParseJson(text);
        // The text is parsed before this check, so a parse error cannot pass for the expected
        // refusal.
        EXPECT_THROW(CApiScheduleCollaborator collaborator(*AsObject(json.get())), CServerException);
    }
}

TEST(ApiRecords, OwnershipComparesTheOwnerWithTheUser)
{
    // Without the caller's collaborator entry, only the owner's own id counts.
    EXPECT_TRUE(ReadSchedule(u"", 7)->IsOwnedByCurrentUser());
    EXPECT_FALSE(ReadSchedule(u"", 8)->IsOwnedByCurrentUser());
    EXPECT_FALSE(ReadSchedule(u"", -1)->IsOwnedByCurrentUser());
    // User 9 is not the owner, 7, but the entry's admin flag, given here as the text "1", is
    // enough for the wider check.
    const auto admin = ReadSchedule(u",\"collaborator\": {\"id\": 2,\"schedule_id\": 4,\"email\": "
                                    u"\"c@x\",\"admin\": \"1\",\"user\": {\"id\": 9,"
                                    u"\"email\": \"c@x\"}}",
                                    9);
    EXPECT_FALSE(admin->IsOwnedByCurrentUser());
    EXPECT_TRUE(admin->IsCurrentUserOwnerOrAdmin());
    // The user id equals the owner's id here, and without an entry that would mean ownership. Once
    // an entry is present, its attached user decides, and this one has none.
    const auto unattached =
        ReadSchedule(u",\"collaborator\": {\"id\": 2,\"schedule_id\": 4,\"email\": \"c@x\"}", 7);
    EXPECT_FALSE(unattached->IsOwnedByCurrentUser()) << "an entry without a user is nobody's";
}

TEST(ApiRecords, SettingsBodyWritesThePasswordOnlyWhenTyped)
{
    CApiSchedule record(u"en");
    record.m_name = u"P";
    record.m_selfHosted = true;
    std::u16string text;
    // The comparison is exact, so it also fixes the order of the members. The record is marked as
    // self-hosted, yet no server member is written while the address is empty.
    EXPECT_EQ(record.ToJSON(text),
              u"{\"active\": true,\"change_log\": false,\"description\": \"\",\"language_code\": "
              u"\"en\",\"link\": \"\",\"name\": \"P\",\"sample_data\": false}");
    record.m_serverAddress = u"db";
    record.ToJSON(text);
    EXPECT_NE(text.find(u"\"sh_server_address\": \"db\""), std::u16string::npos);
    EXPECT_EQ(text.find(u"sh_server_password"), std::u16string::npos)
        << "empty: the service keeps the stored one";
    record.m_serverPassword = u"new one";
    // With an id the record is an update, no longer a new schedule, and the members that only a
    // creation sends must disappear. The same text is passed to each call, so these checks also
    // need ToJSON to replace its old content.
    record.m_id = 3;
    record.ToJSON(text);
    EXPECT_NE(text.find(u"\"sh_server_password\": \"new one\""), std::u16string::npos);
    EXPECT_EQ(text.find(u"language_code"), std::u16string::npos);
    EXPECT_EQ(text.find(u"sample_data"), std::u16string::npos) << "sample data fills only a new schedule";
    EXPECT_EQ(text.find(u"\"link\""), std::u16string::npos) << "an update keeps the stored link";
    // Clearing drops the connection's details but not the self-hosted flag, and the port reads as
    // the default again.
    record.ClearSelfHostedConnection();
    EXPECT_EQ(record.GetSelfHostedServerPort(), 3306);
    EXPECT_TRUE(record.IsSelfHosted());
    EXPECT_EQ(std::u16string(record.GetSelfHostedServerPassword()), u"");
}

TEST(ApiRecords, UserRecordKeepsWhatAnAnswerLacks)
{
    CApiUser user;
    JsonPtr first =
        ParseJson(u"{\"id\": \"12\",\"email\": \"a@b\",\"name\": \"A\",\"decimal_separator\": \".\","
                  u"\"first_day_of_week\": 6.9,\"allow_collaboration\": 0}");
    ASSERT_TRUE(user.FromJSON(first.get()));
    EXPECT_EQ(user.GetID(), 12);
    EXPECT_EQ(user.GetDecimalSeparator(), u'.');
    EXPECT_EQ(user.GetFirstDayOfWeek(), 6);
    EXPECT_FALSE(user.IsCollaborationAllowed());
    // This answer has no id, name or e-mail, and the record must keep the earlier ones. The
    // separator of two characters is ignored without failing the whole read, while true is taken
    // as the number 1.
    JsonPtr second = ParseJson(u"{\"decimal_separator\": \".,\",\"first_day_of_week\": true}");
    ASSERT_TRUE(user.FromJSON(second.get()));
    EXPECT_EQ(user.GetDecimalSeparator(), u'.');
    EXPECT_EQ(user.GetFirstDayOfWeek(), 1);
    EXPECT_EQ(std::u16string(user.GetName()), u"A");
    // Only a text of exactly one character is a separator.
    for (const char16_t* kept : {u"{\"decimal_separator\": \",.\"}", u"{\"decimal_separator\": \"\"}",
                                 u"{\"decimal_separator\": 44}"}) {
        JsonPtr json = ParseJson(kept);
        ASSERT_TRUE(user.FromJSON(json.get()));
        EXPECT_EQ(user.GetDecimalSeparator(), u'.');
    }
    // A bad id or e-mail, or an array, makes the read fail, and the record must then still hold
    // its former id and address.
    for (const char16_t* bad : {u"{\"email\": \"\"}", u"{\"id\": -5}", u"[]"}) {
        JsonPtr json = ParseJson(bad);
        EXPECT_FALSE(user.FromJSON(json.get()));
        EXPECT_EQ(user.GetID(), 12);
        EXPECT_EQ(std::u16string(user.GetEmail()), u"a@b");
    }
    EXPECT_FALSE(user.FromJSON(nullptr));
}

TEST(ApiRecords, ErrorAnswersAndNotifications)
{
    // An error without a code gets the code for bad data and a fixed message, but its status is
    // still read: true becomes 1.
    const CServerException missingCode(
        std::u16string_view(u"{\"error\": {\"message\": \"x\",\"status_code\": true}}"));
    EXPECT_EQ(missingCode.code, u"bad_data_in_payload");
    EXPECT_EQ(missingCode.message, u"Invalid error response");
    EXPECT_EQ(missingCode.statusCode, 1);
    // A text cut off in the middle does not escape as a parser exception; the parser's words end
    // up in the message.
    const CServerException notJson(std::u16string_view(u"{\"error\": "));
    EXPECT_EQ(notJson.code, u"bad_data_in_payload");
    EXPECT_NE(notJson.message.find(u"JSON parser error"), std::u16string::npos);

    CServerNotification notification;
    EXPECT_FALSE(notification.Parse(u"{\"message\": {\"en\": \"\"}}")) << "no text to show";
    ASSERT_TRUE(
        notification.Parse(u"{\"skip_error_message\": \"1\",\"message\": {\"fr\": \"F\",\"de\": \"D\"}}"));
    EXPECT_TRUE(notification.skipErrorMessage);
    // The wanted language is taken when present. English is not among the texts, so the choice
    // falls back to the German one, although the French one is written first.
    EXPECT_EQ(ChooseNotificationText(notification, u"fr"), u"F");
    EXPECT_EQ(ChooseNotificationText(notification, u"en"), u"D");
    EXPECT_EQ(GetAnswerNotification(u"{\"data\": {}}"), nullptr);
    // A notification of the wrong type counts as none and raises no error.
    EXPECT_EQ(GetAnswerNotification(u"{\"notification\": [1, 2, 3, 4, 5]}"), nullptr);
}

} // namespace
