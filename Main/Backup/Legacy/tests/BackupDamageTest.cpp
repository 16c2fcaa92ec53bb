// Every backup format against the same kinds of damage: a restore either
// takes the whole file, refuses it with its reason, or names what it leaves
// out; a file of another kind is no backup. One row per format and damage,
// read as the restore reads it (the description first, then the whole file).

#include "LegacyTestSupport.h"

#include <ArchiveDamage.h>
#include <DamageGenerator.h>
#include <RestoreBackup6.h>
#include <Unicode.h>
#include <ZipException.h>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <map>

using legacy_test::Narrow;
using legacy_test::ReadDataFile;
using legacy_test::Rig;
using legacy_test::WithLines;
using legacy_test::WriteTempFile;
using qmt_backup::CRestoreBackupException;

namespace {

// What the restore answered; the sweep below writes it as the damage
// table's outcome (a file that is no backup counts as refused).
enum class Outcome
{
    Whole,      // restored as the file holds it
    LeftOut,    // restored, and LeftOut() names what was not
    Refused,    // damaged: nothing is sent, the reason is given
    NotABackup, // not a backup of this format
};

// The first test compares outcomes by these names, so a mismatch prints as words and not as two
// numbers. NotABackup takes the default branch, and a new enumerator without a case of its own
// would print as "not a backup" too.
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

// One reader run, reduced to what the tests compare. The text stays empty when a file was restored
// whole.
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
    // Just the two exception types caught below count as an answer of the reader. Any other one
    // leaves this function and fails the test through gtest, so it can't pass for a refusal.
    try {
        std::uint32_t date = 0;
        std::int32_t minutes = 0;
        std::u16string note;
        // The description is read by a reader of its own, which is gone at the end of this
        // statement. Open and Read below start from a fresh object, and an error in the
        // description ends the judgement before the whole file is read.
        make(path)->GetInfo(date, minutes, note);
        auto reader = make(path);
        reader->Open();
        reader->Read();
        Judged judged;
        for (const std::u16string& text : reader->LeftOut())
            judged.text += text + u"\n";
        // The list decides, not the joined text: an entry that is an empty string would still make
        // the outcome LeftOut.
        judged.outcome = reader->LeftOut().empty() ? Outcome::Whole : Outcome::LeftOut;
        return judged;
    } catch (const CRestoreBackupException& e) {
        // NotABackup is the one code kept apart; any other code counts as a refusal.
        return refused(e.code == CRestoreBackupException::NotABackup ? Outcome::NotABackup : Outcome::Refused,
                       e.text);
    } catch (const ztk::CZipException& e) {
        // The archive error has a narrow message. Each char becomes one UTF-16 unit, which keeps
        // ASCII text readable and lets it be searched like the reader's own reasons.
        const std::string what = e.what();
        return refused(Outcome::Refused, std::u16string(what.begin(), what.end()));
    }
}

// Keeps the first half, rounded down: 7 bytes leave 3. The end record of a zip stands last, so
// half an archive has lost it, and the zipped rows expect "cut short".
std::string Cut(const std::string& bytes)
{
    return bytes.substr(0, bytes.size() / 2);
}

// Changes the first match only. A text that isn't found is reported and the input comes back
// unchanged, so the row goes on with an undamaged file. ASSERT_NE can't stand here, since it needs
// a function that returns void.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Builds a format 6 archive in memory, with the description velmora.json as its last entry. Two
// entries give 1.json, 2.json and a file_count of 2, since the description doesn't count itself.
// The count has to agree with the entries, or a row would carry a second damage beside its own.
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

// Each row gives a reader, the damaged bytes and the answer expected. The loop at the end writes
// the bytes to a file, runs Judge on it and compares outcome and text, so a new format or damage
// needs a new row and no other change.
TEST(BackupDamage, EveryFormatTakesRefusesOrNamesWhatItLeavesOut)
{
    Rig rig;
    // The factory holds the rig by reference and the type by value. The rig must outlive each
    // reader made from it; it is declared first and therefore destroyed last.
    const auto legacy = [&rig](std::int32_t type) -> MakeReader {
        return [&rig, type](const std::string& path) { return rig.Reader(path, type); };
    };
    // Format 6 has a class of its own that takes no rig and wants a wide path, so it is wrapped to
    // fit the same MakeReader.
    const MakeReader current = [](const std::string& path) {
        return std::make_unique<qmt_backup_io::CRestoreBackup6>(qmt_unicode_lib::Utf8ToWide(path), u"6.0");
    };
    // The fixtures of formats 2, 3 and 4 hold a dangling reference of their own: their rows for
    // that damage pass these bytes unchanged and expect LeftOut. Format 5 needs an edit for it,
    // GroupID 13 turned into 14, and refuses the file.
    const std::string format2 = ReadDataFile("format2.bak");
    const std::string format3 = ReadDataFile("format3.bak");
    const std::string format4 = ReadDataFile("format4.bak");
    const std::string format5 = ReadDataFile("format5.xml");
    const std::string zipped5 = legacy_test::MakeZip({{"velmora.bak", ReadDataFile("format5.bak")}});
    const std::string workplace = R"({"workplace": {"c": [{"id": 1,"name": "Ward 1"}]}})";
    const std::string format6 = Format6({workplace});
    const std::string csv = "Nr;Name\n1;Anna\n";
    // A sound archive whose two entries are neither velmora.bak nor velmora.json, to show that
    // being a zip doesn't make a file a backup.
    const std::string otherZip = legacy_test::MakeZip({{"data.csv", csv}, {"readme.txt", "x"}});
    // A byte flipped in the middle of the archive's only data entry (its
    // compressed bytes) or of the zipped document.
    const auto flipped = [](std::string bytes, std::size_t at) {
        // Toggles the single bit 0x20, so the byte is sure to change while the length stays: 'A'
        // (0x41) becomes 'a' (0x61). The position isn't checked and must lie below the size.
        bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
        return bytes;
    };

    // The huge numbers are a matter of range. 4000000000 fits an unsigned 32-bit integer but not a
    // signed one, which ends at 2147483647, and 999999999999 fits neither. The archive rows
    // declare an entry size instead: 1ll << 31 is 2147483648 bytes and 0x7FFFFFF0 is 2147483632,
    // far more than the entries hold.
    const struct
    {
        const char* format;
        const char* damage;
        MakeReader reader;
        // Built while the table is initialised, before the first row runs, so a failure inside
        // Replaced is reported without the label of its row.
        std::string bytes;
        Outcome outcome;
        // An empty text is found at position 0 of any string, even an empty one, so a row with ""
        // checks the outcome alone. Elsewhere a part is enough: "Unreadable value near line"
        // matches whichever line the reader names.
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
        // The file name is the same for each row, so a row has to be judged before the next one
        // writes its bytes.
        const Judged judged = Judge(c.reader, WriteTempFile("damaged.bak", c.bytes));
        EXPECT_EQ(Name(judged.outcome), std::string(Name(c.outcome))) << row << ": " << Narrow(judged.text);
        EXPECT_NE(Narrow(judged.text).find(c.says), std::string::npos) << row << ": " << Narrow(judged.text);
        if (c.outcome == Outcome::Refused) {
            // Closes the gap that an empty expected text leaves, as a refusal without any reason
            // would match it too. Rows that expect NotABackup promise no text and are not held to
            // this.
            EXPECT_FALSE(judged.text.empty()) << row << ": a refusal gives its reason";
        }
    }
}

namespace {

using damage::Kind;
using damage::Role;

// A reader of the older formats in the sweep: its fixture with the marks of
// its structure, how the fixture becomes a file, and the outcomes each kind
// of damage may have (the letters of damage::Table).
struct Subject
{
    std::string name;
    MakeReader reader;
    damage::Document document;
    // Turns a damaged document into the bytes of a file. An empty function means that the document
    // is the file already, as with the plain formats.
    std::function<std::string(const std::string&)> pack;
    // A kind without an entry allows nothing: its variants fail whatever the reader answers. A new
    // kind of damage therefore needs its letters before the sweep can pass.
    std::map<Kind, std::string> allowed;
    // Whole files with damage of their own (an archive's), not packed.
    std::vector<damage::Variant> own;
};

// The items are filled for a restored file and stay empty after a refusal, so they mean something
// only together with the outcome.
struct Read
{
    Judged judged;
    std::string items;
};

// Writes one variant to a file, takes Judge's verdict and, if the file was restored, lists its
// items for comparison with the undamaged fixture. Pass packed as true for bytes that are a whole
// archive already; packing them again would hide their damage inside a sound zip.
Read ReadAsTheRestoreDoes(const Subject& subject, const std::string& bytes, bool packed = false)
{
    Read read;
    const std::string path = WriteTempFile("swept.bak", subject.pack && !packed ? subject.pack(bytes) : bytes);
    read.judged = Judge(subject.reader, path);
    if (read.judged.outcome == Outcome::Whole || read.judged.outcome == Outcome::LeftOut) {
        // Judge doesn't hand out its readers, so the items come from a further one over the same
        // file. Should it throw where Judge's reader did not, the exception fails the test.
        auto reader = subject.reader(path);
        reader->Open();
        reader->Read();
        read.items = legacy_test::ItemLines(*reader);
    }
    return read;
}

// A value without digits, and a number followed by more on its line.
const std::vector<std::string> kLineTextWrongValues = {"x", "12abc"};

// What a reader names, without the numbers of lines: a damage that adds or
// takes lines moves what the fixture itself names.
std::u16string WithoutLineNumbers(std::u16string text)
{
    for (const std::u16string_view word : {u"Line ", u"line "})
        for (std::size_t at = text.find(word); at != std::u16string::npos; at = text.find(word, at + 1)) {
            std::size_t end = at + word.size();
            while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
                ++end;
            text.replace(at + word.size(), end - at - word.size(), u"#");
        }
    return text;
}

// The entry needs exactly this name: the format 5 reader takes an archive with another one, even
// if only the case differs, for no backup.
std::string Zipped(const std::string& document)
{
    return legacy_test::MakeZip({{"velmora.bak", document}});
}

damage::Document Format2(const std::string& badByte)
{
    // A mark quotes a stretch of the fixture with « » around the part meant: "Badge
    // 7\n«05.06.1980»\n" is the date alone, and the line before it helps to find the place. A
    // quotation without these signs is meant whole. A change to format2.bak has to be carried over
    // to these texts.
    damage::Document d(ReadDataFile("format2.bak"));
    // A record mark starts at the "-" line ahead of the record, and its last argument marks the
    // list's count, so the record and the number that announces it are known together.
    d.BadByte(badByte)
        .WrongValues(kLineTextWrongValues)
        .Mark(Role::Text, "Jones", "an employee's last name")
        .Mark(Role::Text, "Ward B", "a group's name")
        .Mark(Role::Text, "Christmas market", "a requirement's description")
        .Mark(Role::Text, "Sickness", "a leave type's name")
        .Mark(Role::Text, "Christmas Day", "holiday's name")
        .MarkRecord("«-\n2\nChristmas Day\n-\n»Holidays", "holiday name record", "Holiday names\n-\n«2»\n")
        .MarkRecord("«-\n11\n2\n25.12.2011\n2\n»Leave types", "holiday record", "Holidays\n-\n«2»\n")
        .MarkRecord("«-\n2\nSickness\nSI\n65280\n0\n0\n0\n1\n2\n»Groups", "leave type record",
                    "Leave types\n-\n«2»\n")
        .MarkRecord("«-\n3\nWard B\nWB\n2\n-\n1\n2\n2\n2\n2\n2\n0\n0\n0\n»Employees", "group record",
                    "Groups\n-\n«3»\n")
        .MarkRecord("«-\n101\nP-101\nJones\nBen\nSide Street 2\n12346\nSpringfield\n555-0101\nDoctor\n\n \n"
                    "01.02.2010\n31.12.2012\n1\n40\n2\n1\n1\n1\n1\n1\n0\n0\n0\n»Memberships",
                    "employee record", "Employees\n-\n«2»\n")
        .Mark(Role::Value, "Nurse\nBadge 7\n05.06.1980\n01.01.2010\n\n2\n«40»\n", "number of weekly hours")
        .Mark(Role::Value, "Badge 7\n«05.06.1980»\n", "birthday")
        .Mark(Role::Value, "VA\n255\n«1»\n", "flag")
        .Mark(Role::Value, "Vacation\nVA\n«255»\n", "colour")
        .Mark(Role::Reference, "Memberships\n-\n3\n-\n1\n«2»\n100\n", "membership's group")
        .Mark(Role::Reference, "Absences\n-\n4\n-\n1\n«100»\n", "absence's employee")
        .Mark(Role::Reference, "Ward A\nWA\n1\n-\n«1»\n", "group's parent")
        .Mark(Role::Point, "«Special periods»", "section")
        .Mark(Role::Point, "«Backup-Last-Line»", "last line")
        .Edit(Kind::Reference, "a group that is its own parent", {{"All staff\nALL\n0\n-\n0\n", "All staff\nALL\n0\n-\n1\n"}})
        .Edit(Kind::Reference, "two groups each other's parent", {{"All staff\nALL\n0\n-\n0\n", "All staff\nALL\n0\n-\n2\n"}})
        .Edit(Kind::Reference, "a second top group", {{"Ward B\nWB\n2\n-\n1\n", "Ward B\nWB\n2\n-\n0\n"}});
    // The last edits bend the group tree. "All staff" is group 1 with parent 0, the root. Parent 1
    // makes it its own parent, parent 2 closes a ring with group 2, whose parent is 1, and "Ward
    // B" with parent 0 becomes a second root.
    return d;
}

damage::Document Format3()
{
    damage::Document d(ReadDataFile("format3.bak"));
    // The surcharge types are the last list of this fixture, so their record mark ends at
    // Backup-Last-Line and not at another heading. The tree has two groups, Clinic (1) as the root
    // and Ward (2) below it: parent 2 for Clinic closes the ring, parent 0 for Ward gives the
    // second root.
    d.WrongValues(kLineTextWrongValues)
        .BadByte("\x81")
        .Mark(Role::Text, "Miller", "an employee's last name")
        .Mark(Role::Text, "Ward\n", "a group's name")
        .Mark(Role::Text, "Vacation", "a leave type's name")
        .Mark(Role::Text, "Night", "a surcharge type's name")
        .MarkRecord("«-\n1\nVacation\nVA\n255\n0\n8\n1\n0\n28\n0\n1\n»Shift types", "leave type record",
                    "Leave types\n-\n«1»\n")
        .MarkRecord("«-\n2\nWard\nW\n1\n-\n1\n»Employees", "group record", "Groups\n-\n«2»\n")
        .MarkRecord("«-\n5\nNight\n22:00\n06:00\n1\n1\n1\n1\n1\n0\n0\n2\n1\n»Backup-Last-Line",
                    "surcharge type record", "Surcharge types\n-\n«1»\n")
        .Mark(Role::Value, "«7.5»\n1\n160\n", "number of daily hours")
        .Mark(Role::Value, "Field B\n«12.12.1975»\n", "birthday")
        .Mark(Role::Value, "Vacation\nVA\n255\n«0»\n", "charge type")
        .Mark(Role::Reference, "Memberships\n-\n1\n-\n0\n«2»\n200\n", "membership's group")
        .Mark(Role::Reference, "Absences\n-\n2\n-\n0\n«200»\n", "absence's employee")
        .Mark(Role::Reference, "Ward\nW\n1\n-\n«1»\nEmployees", "group's parent")
        .Mark(Role::Point, "«Shift entries\n»", "section")
        .Mark(Role::Point, "«Backup-Last-Line»", "last line")
        .Edit(Kind::Reference, "a group that is its own parent", {{"Clinic\nCL\n0\n-\n0\n", "Clinic\nCL\n0\n-\n1\n"}})
        .Edit(Kind::Reference, "two groups each other's parent", {{"Clinic\nCL\n0\n-\n0\n", "Clinic\nCL\n0\n-\n2\n"}})
        .Edit(Kind::Reference, "a second top group", {{"Ward\nW\n1\n-\n1\n", "Ward\nW\n1\n-\n0\n"}});
    return d;
}

damage::Document Format4()
{
    damage::Document d(ReadDataFile("format4.bak"));
    // Lines end with \r\n in this format, and the marks must quote both characters to match. The
    // "-" line closes a record's own fields instead of opening them, so a record mark starts at
    // the record's first number. A group goes on after that line with five "section" lines, each
    // followed by 0, and the mark takes them in; without them it would cover half a record.
    d.WrongValues(kLineTextWrongValues)
        .BadByte("\x81")
        .Mark(Role::Text, "Brown", "an employee's last name")
        .Mark(Role::Text, "Company", "a group's name")
        .Mark(Role::Text, "Labour Day", "a holiday's name")
        .Mark(Role::Text, "Sunday", "a surcharge type's name")
        .MarkRecord("«30\r\nLabour Day\r\n2456414\r\n0\r\n-\r\n»", "holiday record", "Holidays\r\n«1»\r\n")
        .MarkRecord("«7\r\n1\r\nSunday\r\nx\r\nx\r\nx\r\n0\r\n1440\r\n1\r\n0\r\n0 0 0 0 0 0 1\r\n-\r\n»",
                    "surcharge type record", "Surcharge types\r\n«2»\r\n")
        .MarkRecord("Groups\r\n2\r\n«1\r\n0\r\nCompany\r\nCO\r\nx\r\n0\r\n0 0 0 0 0 0 0 0\r\n-\r\nsection\r\n0\r\n"
                    "section\r\n0\r\nsection\r\n0\r\nsection\r\n0\r\nsection\r\n0\r\n»",
                    "group record", "Groups\r\n«2»\r\n")
        .Mark(Role::Value, "Labour Day\r\n«2456414»\r\n", "day number")
        .Mark(Role::Value, "\r\n«40»\r\n160\r\n", "number of weekly hours")
        .Mark(Role::Value, "\r\n«2446128»\r\n", "birthday")
        .Mark(Role::Value, "Labour Day\r\n2456414\r\n«0»\r\n", "time of day")
        .Mark(Role::Reference, "Memberships\r\n2\r\n0\r\n«2»\r\n", "membership's group")
        .Mark(Role::Reference, "Fixed shifts\r\n2\r\n0\r\n2456450\r\n1\r\n«10»\r\n", "fixed shift's shift type")
        .Mark(Role::Reference, "Team\r\nT\r\nx\r\n«1»\r\n", "group's parent")
        .Mark(Role::Point, "«Employees\r\n»", "section")
        .Mark(Role::Point, "«Backup-Last-Line»", "last line")
        .Edit(Kind::Reference, "a group that is its own parent", {{"Company\r\nCO\r\nx\r\n0\r\n", "Company\r\nCO\r\nx\r\n1\r\n"}})
        .Edit(Kind::Reference, "two groups each other's parent", {{"Company\r\nCO\r\nx\r\n0\r\n", "Company\r\nCO\r\nx\r\n2\r\n"}})
        .Edit(Kind::Reference, "a second top group", {{"Team\r\nT\r\nx\r\n1\r\n", "Team\r\nT\r\nx\r\n0\r\n"}});
    return d;
}

damage::Document Format5()
{
    damage::Document d(ReadDataFile("format5.xml"));
    // The second wrong value is an element where a plain value belongs, a damage peculiar to XML.
    // The record marks name no count, as a list ends with its closing tag. Some of them cover a
    // single element, such as Garcia's Name, so that damage can also hit one part of a record.
    d.WrongValues({"x", "<A>1</A>"})
        .Mark(Role::Text, "Garcia", "an employee's name")
        .Mark(Role::Text, "Reception", "a group's name")
        .Mark(Role::Text, "Labour Day", "a holiday's name")
        .Mark(Role::Text, "Summer", "a period's description")
        .MarkRecord("«<Holiday><ID>1</ID><Date>2014-05-01</Date><Name>Labour Day</Name><Interval>0</Interval>"
                    "</Holiday>»",
                    "holiday record")
        .MarkRecord("«<Name>Garcia</Name>»", "employee's element")
        .MarkRecord("«<Description>Summer</Description>»", "period's element")
        .MarkRecord("<Group>«\n      <ID>13</ID>»", "group's id")
        .Mark(Role::Value, "<HoursWeekly>«38.5»</HoursWeekly>", "number of weekly hours")
        .Mark(Role::Value, "<Birthday>«1990-04-15»</Birthday>", "birthday")
        .Mark(Role::Value, "<Interval>«0»</Interval>", "time of day")
        .Mark(Role::Value, "<ColorBar>«255»</ColorBar>", "colour")
        .Mark(Role::Reference, "<GroupID>«13»</GroupID>", "membership's group")
        .Mark(Role::Reference, "<LID>«9»</LID>", "absence's leave type")
        .Mark(Role::Reference, "<CycleID>«3»</CycleID>", "assignment's shift cycle")
        .Mark(Role::Reference, "<SuperiorID>«12»</SuperiorID>", "group's parent")
        .Mark(Role::Point, "«<Employees>»", "section")
        .Mark(Role::Point, "«</VelmoraBackup>»", "document's end")
        .Edit(Kind::Reference, "a group that is its own parent", {{"<SuperiorID>0</SuperiorID>", "<SuperiorID>12</SuperiorID>"}})
        .Edit(Kind::Reference, "two groups each other's parent", {{"<SuperiorID>0</SuperiorID>", "<SuperiorID>13</SuperiorID>"}})
        .Edit(Kind::Reference, "a second top group", {{"<SuperiorID>12</SuperiorID>", "<SuperiorID>0</SuperiorID>"}});
    return d;
}

} // namespace

// Every reader of the older formats against every kind of structural
// damage, at every marked place of its fixture: it reads the file whole,
// refuses it with its reason, or names what it left out. Whole is allowed
// only where the damage kept the content (another encoding, blanks cut)
// and then only with every item as the fixture gives it; a variant taken
// in silence otherwise is a fault (X).
TEST(BackupDamage, EveryKindOfDamageIsTakenWholeRefusedOrNamed)
{
    Rig rig;
    // The same format 2 fixture runs under two code pages. This rig is switched to UTF-8 before
    // any reader is made from it.
    Rig utf8;
    utf8.context.codePage = kCodePageUtf8;
    const auto legacy = [](Rig& with, std::int32_t type) -> MakeReader {
        return [&with, type](const std::string& path) { return with.Reader(path, type); };
    };
    // What each reader does with each kind (the letters of damage::Table).
    const std::map<Kind, std::string> lineText = {
        {Kind::NameTwice, "R"}, {Kind::AfterTheEnd, "LW"}, {Kind::Cut, "RW"},  {Kind::Encoding, "RLW"},
        {Kind::Reference, "RL"}, {Kind::Count, "R"},       {Kind::WrongKind, "RL"},
    };
    // The tables build on each other: XML takes the letters of line text and drops L for two
    // kinds, and the archive takes those of XML and adds Size, which the others don't list. R is
    // refused, L left out and W whole; X stands in no table, so a fault never passes.
    std::map<Kind, std::string> xml = lineText;
    xml[Kind::Encoding] = "RW";
    xml[Kind::AfterTheEnd] = "RW";
    std::map<Kind, std::string> archive = xml;
    archive[Kind::Size] = "R";
    archive[Kind::Count] = "R";
    // The zipped subject is damaged in two ways: its document's variants are damaged first and
    // zipped afterwards, while those in its last field are archives with damage of their own.
    const std::vector<Subject> subjects = {
        {"format 2", legacy(rig, 1), Format2("\x81"), nullptr, lineText, {}},
        {"format 2, UTF-8 texts", legacy(utf8, 1), Format2("\x81"), nullptr, lineText, {}},
        {"format 3", legacy(rig, 2), Format3(), nullptr, lineText, {}},
        {"format 4", legacy(rig, 4), Format4(), nullptr, lineText, {}},
        {"format 5", legacy(rig, 6), Format5(), nullptr, xml, {}},
        {"format 5 zipped", legacy(rig, 6), Format5(), Zipped, xml,
         backup_test::ArchiveVariants({{"velmora.bak", ReadDataFile("format5.xml")}}, 0,
                                      Replaced(ReadDataFile("format5.xml"), "Garcia", "Other"))},
    };
    damage::Table table;
    for (const Subject& subject : subjects) {
        // The fixture is read first, in the same way as its variants, because it may leave records
        // out by itself. The verdicts below are differences from this reading.
        const Read pristine = ReadAsTheRestoreDoes(subject, subject.document.Bytes());
        // Without a readable fixture no comparison means anything. ASSERT_TRUE ends the whole
        // test, so later subjects are not swept and the table is not printed.
        ASSERT_TRUE(pristine.judged.outcome == Outcome::Whole || pristine.judged.outcome == Outcome::LeftOut)
            << subject.name << ": " << Narrow(pristine.judged.text);
        const auto judge = [&](const damage::Variant& variant, bool packed, const std::map<Kind, std::string>& cells) {
            const Read read = ReadAsTheRestoreDoes(subject, variant.bytes, packed);
            // Starts as a fault that one of the branches must clear. Their order matters: the text
            // of a refusal would differ from the fixture's as well and would otherwise pass for
            // something left out.
            damage::Outcome seen = damage::Outcome::Fault;
            if (read.judged.outcome == Outcome::Refused || read.judged.outcome == Outcome::NotABackup)
                seen = damage::Outcome::Refused;
            else if (WithoutLineNumbers(read.judged.text) != WithoutLineNumbers(pristine.judged.text))
                seen = damage::Outcome::LeftOut;
            else if (variant.sameContent && read.items == pristine.items)
                seen = damage::Outcome::Whole;
            // Counted before the check below, so the printed table also shows outcomes that fail.
            table.Add(subject.name, variant.kind, seen);
            const char letter = damage::Letter(seen);
            if (std::getenv("VM_DAMAGE_VERBOSE"))
                std::cout << subject.name << " | " << damage::Name(variant.kind) << " | " << variant.place << " | "
                          << letter << " | " << Narrow(read.judged.text).substr(0, 200) << "\n";
            const auto allowed = cells.find(variant.kind);
            EXPECT_TRUE(allowed != cells.end() && allowed->second.find(letter) != std::string::npos)
                << subject.name << ", " << damage::Name(variant.kind) << ": " << variant.place << " gave "
                << letter << " - " << Narrow(read.judged.text);
            // A file judged to be no backup counts as R above but may come without text, so this
            // looks at the reader's own outcome and not at the letter.
            if (read.judged.outcome == Outcome::Refused) {
                EXPECT_FALSE(read.judged.text.empty())
                    << subject.name << ", " << variant.place << ": a refusal gives its reason";
            }
        };
        for (const damage::Variant& variant : subject.document.Variants())
            judge(variant, false, subject.allowed);
        // These are finished files, hence the true, and they answer to the archive's letters
        // instead of the subject's own. Subjects without such files skip the loop.
        for (const damage::Variant& variant : subject.own)
            judge(variant, true, archive);
    }
    std::cout << table.Text();
}
