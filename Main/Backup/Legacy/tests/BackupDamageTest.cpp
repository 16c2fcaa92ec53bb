// Every backup format against the same kinds of damage: a restore either
// takes the whole file, refuses it with its reason, or names what it leaves
// out; a file of another kind is no backup. One row per format and damage,
// read as the restore reads it (the description first, then the whole file).

#include "LegacyTestSupport.h"

#include <RestoreBackup6.h>
#include <ZipException.h>
#include <functional>
#include <gtest/gtest.h>

using legacy_test::Narrow;
using legacy_test::ReadDataFile;
using legacy_test::Rig;
using legacy_test::WithLines;
using legacy_test::WriteTempFile;
using qmt_backup::CRestoreBackupException;

namespace {

enum class Outcome
{
    Whole,      // restored as the file holds it
    LeftOut,    // restored, and LeftOut() names what was not
    Refused,    // damaged: nothing is sent, the reason is given
    NotABackup, // not a backup of this format
};

const char* Name(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Whole:
        return "whole";
    case Outcome::LeftOut:
        return "left out";
    case Outcome::Refused:
        return "refused";
    default:
        return "not a backup";
    }
}

struct Judged
{
    Outcome outcome = Outcome::Whole;
    std::u16string text; // the reason, or every text of LeftOut()
};

using MakeReader = std::function<std::unique_ptr<qmt_backup::CRestoreBackupBase>(const std::string& path)>;

// As the restore runs a reader: GetInfo (format detection), then Open and Read.
Judged Judge(const MakeReader& make, const std::string& path)
{
    const auto refused = [](Outcome outcome, std::u16string text) { return Judged{outcome, std::move(text)}; };
    try {
        std::uint32_t date = 0;
        std::int32_t minutes = 0;
        std::u16string note;
        make(path)->GetInfo(date, minutes, note);
        auto reader = make(path);
        reader->Open();
        reader->Read();
        Judged judged;
        for (const std::u16string& text : reader->LeftOut())
            judged.text += text + u"\n";
        judged.outcome = reader->LeftOut().empty() ? Outcome::Whole : Outcome::LeftOut;
        return judged;
    } catch (const CRestoreBackupException& e) {
        return refused(e.code == CRestoreBackupException::NotABackup ? Outcome::NotABackup : Outcome::Refused,
                       e.text);
    } catch (const ztk::CZipException& e) {
        const std::string what = e.what();
        return refused(Outcome::Refused, std::u16string(what.begin(), what.end()));
    }
}

std::string Cut(const std::string& bytes)
{
    return bytes.substr(0, bytes.size() / 2);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

std::string Format6(const std::vector<std::string>& entries)
{
    std::vector<legacy_test::ZipEntry> zip;
    for (std::size_t k = 0; k < entries.size(); ++k)
        zip.push_back({std::to_string(k + 1) + ".json", entries[k]});
    zip.push_back({"velmora.json", R"({"app": "vm","backup_time": "","description": "","file_count": )" +
                                       std::to_string(entries.size()) +
                                       R"(,"schedule": {"id": 4,"api_id": "abc"}})"});
    return legacy_test::MakeZip(zip);
}

} // namespace

TEST(BackupDamage, EveryFormatTakesRefusesOrNamesWhatItLeavesOut)
{
    Rig rig;
    const auto legacy = [&rig](std::int32_t type) -> MakeReader {
        return [&rig, type](const std::string& path) { return rig.Reader(path, type); };
    };
    const MakeReader current = [](const std::string& path) {
        return std::make_unique<qmt_backup_io::CRestoreBackup6>(qmt_unicode_lib::Utf8ToWide(path), u"6.0");
    };
    const std::string format2 = ReadDataFile("format2.bak");
    const std::string format3 = ReadDataFile("format3.bak");
    const std::string format4 = ReadDataFile("format4.bak");
    const std::string format5 = ReadDataFile("format5.xml");
    const std::string zipped5 = legacy_test::MakeZip({{"velmora.bak", ReadDataFile("format5.bak")}});
    const std::string workplace = R"({"workplace": {"c": [{"id": 1,"name": "Ward 1"}]}})";
    const std::string format6 = Format6({workplace});
    const std::string csv = "Nr;Name\n1;Anna\n";
    const std::string otherZip = legacy_test::MakeZip({{"data.csv", csv}, {"readme.txt", "x"}});
    // A byte flipped in the middle of the archive's only data entry (its
    // compressed bytes) or of the zipped document.
    const auto flipped = [](std::string bytes, std::size_t at) {
        bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
        return bytes;
    };

    const struct
    {
        const char* format;
        const char* damage;
        MakeReader reader;
        std::string bytes;
        Outcome outcome;
        const char* says; // in the reason, or in a text of LeftOut()
    } cases[] = {
        // truncated
        {"2", "truncated", legacy(1), Cut(format2), Outcome::Refused, "Unreadable value near line"},
        {"3", "truncated", legacy(2), Cut(format3), Outcome::Refused, ""},
        {"4", "truncated", legacy(4), Cut(format4), Outcome::Refused, ""},
        {"5", "truncated", legacy(6), Cut(format5), Outcome::Refused, ""},
        {"5 zipped", "truncated", legacy(6), Cut(zipped5), Outcome::Refused, "cut short"},
        {"6", "truncated", current, Cut(format6), Outcome::Refused, "cut short"},
        // a record repeated with the id of an earlier one
        {"2", "repeated record", legacy(1), WithLines("format2.bak", {{130, "100"}}), Outcome::Refused,
         "Repeated employee ID: 100"},
        {"3", "repeated record", legacy(2), WithLines("format3.bak", {{188, "2"}}), Outcome::Refused,
         "Repeated group ID: 2"},
        {"4", "repeated record", legacy(4), legacy_test::Format4WithSecondEmployee(300), Outcome::Refused,
         "Repeated employee ID: 300"},
        {"5", "repeated record", legacy(6),
         Replaced(format5, "</Workplaces>",
                  "<Workplace><ID>1</ID><Name>B</Name><Shortname>B</Shortname><Position>2</Position>"
                  "<Hidden>0</Hidden></Workplace></Workplaces>"),
         Outcome::Refused, "Repeated workplace ID: 1"},
        {"6", "repeated record", current,
         Format6({R"({"employee": {"c": [{"id": 101,"lastname": "Adams"}]}})",
                  R"({"employee": {"c": [{"id": 101,"lastname": "Other"}]}})"}),
         Outcome::Refused, "Repeated employee ID: 101"},
        // a file of another kind
        {"2", "wrong kind", legacy(1), csv, Outcome::NotABackup, ""},
        {"3", "wrong kind", legacy(2), csv, Outcome::NotABackup, ""},
        {"4", "wrong kind", legacy(4), csv, Outcome::NotABackup, ""},
        {"5", "wrong kind", legacy(6), csv, Outcome::NotABackup, ""},
        {"5 zipped", "wrong kind", legacy(6), otherZip, Outcome::NotABackup, ""},
        {"6", "wrong kind", current, otherZip, Outcome::NotABackup, ""},
        {"6", "wrong kind: a backup of format 5", current, zipped5, Outcome::NotABackup, ""},
        // a reference to an item the file does not hold
        {"2", "dangling reference", legacy(1), format2, Outcome::LeftOut, "refers to group 99"},
        {"3", "dangling reference", legacy(2), format3, Outcome::LeftOut, "refers to shift entry 3"},
        {"4", "dangling reference", legacy(4), format4, Outcome::LeftOut, "refers to group 77"},
        {"5", "dangling reference", legacy(6), Replaced(format5, "<GroupID>13</GroupID>", "<GroupID>14</GroupID>"),
         Outcome::Refused, "Invalid group ID for membership."},
        // Format 6 carries the service's own items: the service refuses
        // the finish of a restore whose item points at a missing one.
        {"6", "dangling reference", current,
         Format6({R"({"absence": {"c": [{"id": 4,"employee_id": 7,"leave_type_id": 5,"date": "2024-05-05"}]}})"}),
         Outcome::Whole, ""},
        // a byte flipped
        {"2", "flipped byte", legacy(1), WithLines("format2.bak", {{130, "x00"}}), Outcome::Refused,
         "Unreadable value near line 130."},
        {"4", "flipped byte", legacy(4), WithLines("format4.bak", {{11, "2456h14"}}), Outcome::LeftOut,
         "\"2456h14\" was read as 2456"},
        {"5", "flipped byte", legacy(6), Replaced(format5, "<Hrs>2.5</Hrs>", "<Hrs>2.u</Hrs>"), Outcome::LeftOut,
         "\"2.u\" in Hrs is not a number; 2 was restored."},
        {"5 zipped", "flipped byte", legacy(6), flipped(zipped5, zipped5.size() / 3), Outcome::Refused, ""},
        {"6", "flipped byte", current, flipped(format6, 45), Outcome::Refused, ""},
        // a field far larger than the file
        {"4", "huge field", legacy(4), WithLines("format4.bak", {{8, "999999999999"}}), Outcome::Refused,
         "Unreadable value near line"},
        {"3", "huge field", legacy(2), WithLines("format3.bak", {{8, "4000000000"}}), Outcome::Refused,
         "Unreadable value near line"},
        {"5 zipped", "huge field", legacy(6),
         legacy_test::MakeZip({{"velmora.bak", ReadDataFile("format5.bak"), 8, 0, 0, 1ll << 31}}),
         Outcome::Refused, ""},
        {"6", "huge field", current,
         legacy_test::MakeZip({{"1.json", workplace, 8, 0, 0, 0x7FFFFFF0},
                               {"velmora.json", R"({"app": "vm","backup_time": "","description": "","file_count": 1,)"
                                                R"("schedule": {"id": 4,"api_id": "abc"}})"}}),
         Outcome::Refused, ""},
    };
    for (const auto& c : cases) {
        const std::string row = std::string("format ") + c.format + ", " + c.damage;
        const Judged judged = Judge(c.reader, WriteTempFile("damaged.bak", c.bytes));
        EXPECT_EQ(Name(judged.outcome), std::string(Name(c.outcome))) << row << ": " << Narrow(judged.text);
        EXPECT_NE(Narrow(judged.text).find(c.says), std::string::npos) << row << ": " << Narrow(judged.text);
        if (c.outcome == Outcome::Refused) {
            EXPECT_FALSE(judged.text.empty()) << row << ": a refusal gives its reason";
        }
    }
}
