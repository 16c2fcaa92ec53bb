// The full load that reads a document in pieces as it arrives: the same data
// as the whole text gives, and nothing of the loaded schedule changes until a
// good document is committed.
#include "Data.h"
#include "DataDocument.h"
#include "DataTypeKeys.h"
#include "TestSupport.h"
#include "Unicode.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace qmt_data;
using test_support::ListenerRecord;

namespace {

std::string Narrow(std::u16string_view text)
{
    return qmt_unicode_lib::WideToUtf8(text, false);
}

// The information members a load handed to the host, in order.
struct Information
{
    static bool Handler(void* self, const char16_t* key, const char16_t* json, IData*)
    {
        auto* information = static_cast<Information*>(self);
        information->members.emplace_back(Narrow(key), Narrow(json));
        return information->refused.empty() || Narrow(key) != information->refused;
    }
    std::vector<std::pair<std::string, std::string>> members;
    std::string refused;
};

std::string Document(int employees, unsigned seed)
{
    vm::bench::GeneratorOptions options;
    options.employees = employees;
    options.days = 120;
    options.seed = seed;
    std::string body = vm::bench::generateDataDocument(options);
    body.pop_back(); // the closing brace
    body += R"(, "restricted_access": [{"id": 1, "permissions": "read-only"}],)"
            R"( "timestamps": {"adb": "1:2", "sdb": "3:4"}, "user": {"id": 7, "email": "a@b.test"},)"
            R"( "schedule": {"id": 4, "name": "Plan \u00e9t\u00e9 \ud83d\ude00"}})";
    return body;
}

struct Streamed
{
    bool fed = true;
    bool finished = false;
    bool committed = false;
    std::int32_t code = 0;
    std::string message;
};

// Feeds the document in pieces whose sizes `next` gives, then finishes and
// commits.
template <class NextPiece>
Streamed LoadInPiecesOf(CData& data, std::string_view document, NextPiece next, bool sorted = true)
{
    Streamed result;
    IDataLoad* load = data.BeginLoadUtf8(sorted, nullptr, nullptr);
    for (std::size_t at = 0, piece = 0; at < document.size() && result.fed; at += piece) {
        piece = std::min(std::max<std::size_t>(next(), 1), document.size() - at);
        result.fed = load->Feed(document.data() + at, piece);
    }
    result.finished = load->Finish(); // false at once after a failed piece
    result.committed = result.finished && load->Commit();
    result.code = load->GetErrorCode();
    result.message = Narrow(load->GetErrorMessage());
    load->Release();
    return result;
}

// Feeds the document in pieces of `piece` bytes, then finishes and commits.
Streamed LoadInPieces(CData& data, std::string_view document, std::size_t piece, bool sorted = true)
{
    return LoadInPiecesOf(data, document, [piece] { return piece; }, sorted);
}

// The document of 30 employees whose first employee's note is longer than
// the bytes that a piece keeps back for the next one (several kilobytes, with
// escapes and characters of several bytes), so that reading that item is
// cut short by most piece sizes.
std::string DocumentWithALongItem()
{
    std::string document = Document(30, 3);
    std::string note;
    while (note.size() < 12000)
        note += R"(Fr\u00fch \\ sp\u00e4t \"\u00e9t\u00e9\" \ud83d\ude00 äöü )";
    const std::size_t at = document.find(R"("note":"")");
    if (at != std::string::npos)
        document.insert(at + 8, note);
    return document;
}

TEST(StreamLoad, PiecesGiveTheDataOfTheWholeDocument)
{
    for (const auto& [employees, seed] : {std::pair{30, 1u}, std::pair{60, 7u}, std::pair{0, 0u}}) {
        const std::string document = employees > 0 ? Document(employees, seed) : DocumentWithALongItem();
        ASSERT_TRUE(employees > 0 || document.find(R"(\ude00 ä)") != std::string::npos);
        CData whole;
        Information wholeInformation;
        whole.SetMetaDataHandler(&Information::Handler, &wholeInformation);
        ASSERT_TRUE(whole.LoadUtf8(document.data(), document.size(), true, nullptr, nullptr))
            << Narrow(whole.GetLastErrorMessage());
        const std::vector<std::string> expected = test_support::DumpItems(whole);
        ASSERT_GT(expected.size(), 1000u);
        // Pieces that end inside names, numbers, escapes and characters, and
        // the transfer's own size.
        // Pieces of about the bytes a piece keeps back for the next one, and
        // of what a transfer library hands over at a time.
        for (const std::size_t piece : {std::size_t{2}, std::size_t{3}, std::size_t{100}, std::size_t{4093},
                                        std::size_t{4096}, std::size_t{4097}, std::size_t{8193},
                                        std::size_t{16384}, std::size_t{102400}, document.size()}) {
            if (piece < 100 && employees != 30)
                continue; // a few bytes at a time only for the smaller document
            SCOPED_TRACE("employees " + std::to_string(employees) + ", pieces of " + std::to_string(piece));
            CData streamed;
            Information information;
            streamed.SetMetaDataHandler(&Information::Handler, &information);
            ListenerRecord record;
            streamed.AddListener(&ListenerRecord::Listener, &record);
            const Streamed result = LoadInPieces(streamed, document, piece);
            ASSERT_TRUE(result.committed) << result.message;
            EXPECT_EQ(test_support::DumpItems(streamed), expected);
            EXPECT_EQ(information.members, wholeInformation.members);
            EXPECT_EQ(record.modes, std::vector<std::int32_t>{ChangedByLoad});
            EXPECT_TRUE(streamed.IsLoaded());
            EXPECT_FALSE(streamed.IsLoading());
            // The items answer for the data object that took them over.
            ASSERT_GT(streamed.GetEmployees()->GetCount(), 0);
            EXPECT_EQ(streamed.GetEmployees()->GetAt(0)->GetData(), &streamed);
        }
    }
}

// The stream against the whole text over generated documents whose notes
// run from a few bytes to tens of kilobytes (escapes, surrogate pairs and
// characters of several bytes), cut in pieces of random sizes: from a few
// bytes to several times what a piece keeps back. Seeded, so that a failure
// names the seed and the cut that shows it.
TEST(StreamLoad, RandomPiecesGiveTheDataOfTheWholeDocument)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 random(seed);
        std::string document = Document(12, seed);
        const char* const stretches[] = {R"(Fr\u00fch \\ )", R"(sp\u00e4t \"\u00e9t\u00e9\" )", "\\ud83d\\ude00 ",
                                         "äöü ", "日本語 ", "plain text ", "\\n\\t\\/ "};
        for (std::size_t at = document.find(R"("note":"")"); at != std::string::npos;
             at = document.find(R"("note":"")", at + 9)) {
            std::string note;
            const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 3)(random) == 0
                                           ? std::uniform_int_distribution<std::size_t>(4000, 40000)(random)
                                           : std::uniform_int_distribution<std::size_t>(0, 300)(random);
            while (note.size() < length)
                note += stretches[std::uniform_int_distribution<std::size_t>(0, std::size(stretches) - 1)(random)];
            document.insert(at + 8, note);
        }
        CData whole;
        ASSERT_TRUE(whole.LoadUtf8(document.data(), document.size(), true, nullptr, nullptr))
            << Narrow(whole.GetLastErrorMessage());
        const std::vector<std::string> expected = test_support::DumpItems(whole);
        for (int cut = 0; cut < 8; ++cut) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", cut " + std::to_string(cut));
            std::mt19937 pieces(seed * 100 + unsigned(cut));
            const auto next = [&] {
                return std::uniform_int_distribution<int>(0, 4)(pieces) == 0
                           ? std::uniform_int_distribution<std::size_t>(1, 64)(pieces)
                           : std::uniform_int_distribution<std::size_t>(2000, 50000)(pieces);
            };
            CData streamed;
            const Streamed result = LoadInPiecesOf(streamed, document, next);
            ASSERT_TRUE(result.committed) << result.message;
            EXPECT_EQ(test_support::DumpItems(streamed), expected);
        }
    }
}

TEST(StreamLoad, AnUnsortedDocumentIsReadWholeAtTheEnd)
{
    const std::u16string text = test_support::ReadFixture("unsorted_absences.json");
    const std::string document = qmt_unicode_lib::WideToUtf8(text, false);
    CData whole;
    ASSERT_TRUE(whole.LoadUtf8(document.data(), document.size(), false, nullptr, nullptr));
    CData streamed;
    const Streamed result = LoadInPieces(streamed, document, 5, false);
    ASSERT_TRUE(result.committed) << result.message;
    EXPECT_EQ(test_support::DumpItems(streamed), test_support::DumpItems(whole));
}

// A restricted user's levels come from the restricted-access list, however
// the document arrives: sorted and read as it comes, or unsorted and read
// whole at the end. The current user is known only once the load is put in
// place, so nothing may settle the levels before then. A repeated id takes
// its last level.
TEST(StreamLoad, ARestrictedUserKeepsTheListedLevelsWhateverTheOrder)
{
    std::string document = Document(30, 1);
    const std::string listed = R"("restricted_access": [{"id": 1, "permissions": "read-only"}])";
    const std::size_t at = document.find(listed);
    ASSERT_NE(at, std::string::npos);
    document.replace(at, listed.size(),
                     R"("restricted_access": [{"id": 1, "permissions": "read-and-write"},)"
                     R"( {"id": 2, "permissions": "read-only"}, {"id": 3, "permissions": "read-only"},)"
                     R"( {"id": 2, "permissions": "read-and-write"}])");
    // The host learns who is logged in when the load is in place.
    const LoadedHandler restricted = [](void* self) {
        static_cast<CData*>(self)->SetCurrentUser(7, false, RightsRestricted);
    };
    const auto level = [](CData& data, std::int32_t id) {
        for (std::int32_t i = 0; i < data.GetEmployees()->GetCount(); ++i) {
            IEmployee* employee = data.GetEmployees()->GetAt(i);
            if (employee->GetID() == id)
                return data.GetEmployeeAccessLevel(employee);
        }
        return -2;
    };
    for (const bool sorted : {true, false}) {
        SCOPED_TRACE(sorted ? "sorted" : "unsorted");
        CData data;
        data.SetLoadedHandler(restricted, &data);
        const Streamed result = LoadInPieces(data, document, 4096, sorted);
        ASSERT_TRUE(result.committed) << result.message;
        ASSERT_TRUE(data.IsCurrentUserRestricted());
        EXPECT_EQ(level(data, 1), AccessReadWrite);
        EXPECT_EQ(level(data, 2), AccessReadWrite) << "the last of a repeated id";
        EXPECT_EQ(level(data, 3), AccessReadOnly);

        CData whole;
        whole.SetLoadedHandler(restricted, &whole);
        ASSERT_TRUE(whole.LoadUtf8(document.data(), document.size(), true, nullptr, nullptr));
        EXPECT_EQ(test_support::DumpItems(data), test_support::DumpItems(whole));
    }
}

// A document that fails, at whatever point, leaves the data object as the
// last good load left it, and says why as the whole text would.
TEST(StreamLoad, AFailedDocumentLeavesTheLoadedDataAsItWas)
{
    const std::string good = Document(30, 1);
    const std::string other = Document(30, 2);
    // The first `what` after the middle of the document, or the last one.
    const auto replaced = [&](std::string_view what, std::string_view with) {
        std::string text = other;
        std::size_t at = text.find(what, text.size() / 2);
        if (at == std::string::npos)
            at = text.rfind(what);
        return text.replace(at, what.size(), with);
    };
    struct Case
    {
        const char* name;
        std::string document;
        std::string refused; // an information member the host refuses
        bool failsWhileFed;
    };
    const Case cases[] = {
        {"cut short in the middle", other.substr(0, other.size() / 2), "", false},
        {"cut short inside the last member", other.substr(0, other.size() - 3), "", false},
        {"cut short between two items", other.substr(0, other.find("},{", other.size() / 2) + 1), "", false},
        {"a malformed piece", replaced("},{", "}x{"), "", true},
        {"an unknown key", replaced("\"cu\":[", "\"cx\":["), "", true},
        {"a dangling reference", replaced("\"employee_id\":1", "\"employee_id\":99999"), "", true},
        {"a refused information member", other, "schedule", false},
        {"nothing but whitespace", " \r\n ", "", false},
    };
    for (const Case& c : cases) {
        for (const std::size_t piece : {std::size_t{64}, std::size_t{102400}}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            CData data;
            Information information;
            data.SetMetaDataHandler(&Information::Handler, &information);
            ASSERT_TRUE(data.LoadUtf8(good.data(), good.size(), true, nullptr, nullptr));
            data.SetCurrentUser(1, true, 0);
            const std::vector<std::string> before = test_support::DumpItems(data);
            ListenerRecord record;
            data.AddListener(&ListenerRecord::Listener, &record);
            information.refused = c.refused;

            const Streamed result = LoadInPieces(data, c.document, piece);
            EXPECT_FALSE(result.finished);
            if (c.failsWhileFed && piece < c.document.size()) {
                EXPECT_FALSE(result.fed) << "the load stops at the bad piece";
            }
            EXPECT_EQ(test_support::DumpItems(data), before);
            EXPECT_TRUE(data.IsLoaded());
            EXPECT_EQ(data.GetCurrentCollaboratorID(), 1);
            EXPECT_TRUE(record.modes.empty()) << "nobody is told of a load that did not happen";

            // The reason is the one the whole text gives.
            CData whole;
            Information wholeInformation{{}, c.refused};
            whole.SetMetaDataHandler(&Information::Handler, &wholeInformation);
            ASSERT_FALSE(whole.LoadUtf8(c.document.data(), c.document.size(), true, nullptr, nullptr));
            EXPECT_EQ(result.code, whole.GetLastErrorCode());
            EXPECT_EQ(result.message, Narrow(whole.GetLastErrorMessage()));
            EXPECT_FALSE(result.message.empty());
            EXPECT_EQ(Narrow(data.GetLastErrorMessage()), result.message);
        }
    }
}

TEST(StreamLoad, OnlyAFinishedLoadCommitsAndBytesAfterTheDocumentAreNotRead)
{
    CData data;
    IDataLoad* load = data.BeginLoadUtf8(true, nullptr, nullptr);
    const std::string document = R"({"workplace": {"cu": [{"id": 1, "name": "A"}]}} trailing)";
    ASSERT_TRUE(load->Feed(document.data(), 20));
    EXPECT_FALSE(load->Commit()) << "not finished";
    ASSERT_TRUE(load->Feed(document.data() + 20, document.size() - 20));
    ASSERT_TRUE(load->Finish());
    ASSERT_TRUE(load->Commit());
    EXPECT_FALSE(load->Commit()) << "once";
    load->Release();
    EXPECT_EQ(data.GetWorkplaces()->GetCount(), 1);

    // An empty answer loads nothing and fails nothing, as the empty text.
    IDataLoad* empty = data.BeginLoadUtf8(true, nullptr, nullptr);
    EXPECT_TRUE(empty->Finish());
    empty->Release();
    EXPECT_EQ(data.GetWorkplaces()->GetCount(), 1) << "released without a commit";
}

} // namespace
