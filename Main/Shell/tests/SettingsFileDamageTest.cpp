// The configuration files (settings and the files of the automatic runs)
// against one table of structural damage: the damage of every line-based
// text file (TextFileDamage.h) and that of configuration lines (a key twice, a
// key that is no key, a value cut inside its quotes, a file over its limit,
// a line of a mebibyte, a value of the wrong kind). A file is read whole
// (every key of the file stored as the file says it), refused (false, the
// store unchanged, the reason in the log), or read with the lines it left
// out or the values it replaced named, by their lines, in the log. The file
// of an automatic run that is not read whole is named to the run.
//
// VM_CONFIG_DAMAGE_TABLE=<file> writes the outcomes found.

#include "CommandLineInfoEx.h"
#include "Configuration.h"
#include "Settings.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <TextFileDamage.h>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>

using damage::Kind;
using damage::Outcome;
using damage::Variant;

namespace {

// The job of an automatic import: the marker "~" inside a value, a letter
// of two bytes in the last line.
const std::vector<std::string> kJob = {
    "; nightly holidays",
    "ImportAutoName = DataImportHolidays",
    "ImportHolidaysPath = /srv/jobs/holidays~.csv",
    "ImportHolidaysMapping = 1,2",
    "ImportAutomaticQuit = 1",
    "ReportTitle = Zo\xC3\xAB",
};

// The keys and values of the sound job.
const std::map<std::string, std::u16string> kSound = {
    {"ImportAutoName", u"DataImportHolidays"},  {"ImportHolidaysPath", u"/srv/jobs/holidays.csv"},
    {"ImportHolidaysMapping", u"1,2"},         {"ImportAutomaticQuit", u"1"},
    {"ReportTitle", u"Zo\u00EB"},
};

// What each damage does to a configuration file.
const std::map<std::string, Outcome> kTable = {
    {"UTF-16 LE with its mark", Outcome::Whole},
    {"UTF-16 BE with its mark", Outcome::Whole},
    {"UTF-16 LE without a mark", Outcome::Refused},
    {"UTF-16 BE without a mark", Outcome::Refused},
    {"UTF-32 LE with its mark", Outcome::Refused},
    {"UTF-32 BE with its mark", Outcome::Refused},
    {"UTF-32 LE without a mark", Outcome::Refused},
    {"UTF-32 BE without a mark", Outcome::Refused},
    {"a UTF-8 mark before the last line", Outcome::Refused},
    {"the last line in UTF-16 of the other order, with its mark", Outcome::Refused},
    {"a zero byte inside a value", Outcome::Refused},
    {"a byte that is no UTF-8 inside a value", Outcome::LeftOut},
    // A value is text: a control character is stored as the file has it.
    {"a control character inside a value", Outcome::Whole},
    {"windows-1252 with a byte it does not define inside a value", Outcome::LeftOut},
    {"UTF-16 with a surrogate without its pair inside a value", Outcome::LeftOut},
    // The file is UTF-8: a letter of windows-1252 is no UTF-8.
    {"windows-1252", Outcome::LeftOut},
    // Cut inside its key: the last line fits no form and is named. (A line
    // cut inside its value reads as a shorter value: nothing tells.)
    {"cut inside the last line", Outcome::LeftOut},
    {"cut inside a character of several bytes", Outcome::Refused},
    {"UTF-16 cut inside its last character", Outcome::Refused},
    // The same lines again set the same values.
    {"the whole file twice", Outcome::Whole},
    {"an end-of-file byte after the last line", Outcome::Whole},
    {"blank lines after the last line", Outcome::Whole},
    {"a key set twice, another value the second time", Outcome::LeftOut},
    {"a key set twice with one value", Outcome::Whole},
    {"a key that is no key", Outcome::LeftOut},
    {"a quoted value cut inside its quotes", Outcome::Whole},
    {"a file over the size limit", Outcome::Refused},
    {"a line of a mebibyte without an end", Outcome::Whole},
    {"a value of the wrong kind", Outcome::Whole},
};

std::vector<Variant> ConfigDamage()
{
    const std::string sound = damage::Join(kJob, "\r\n");
    return {
        {Kind::NameTwice, "a key set twice, another value the second time",
         sound + "ImportHolidaysMapping = 2,1\r\n"},
        {Kind::NameTwice, "a key set twice with one value", sound + "importholidaysmapping = 1,2\r\n"},
        {Kind::WrongKind, "a key that is no key", sound + "Import Holidays Path = /tmp/x.csv\r\n"},
        {Kind::Cut, "a quoted value cut inside its quotes", sound + "Comment = \"two  blanks"},
        {Kind::Size, "a file over the size limit", sound + std::string(16 << 20, ';')},
        {Kind::Size, "a line of a mebibyte without an end", sound + "Long = " + std::string(1 << 20, 'x')},
        {Kind::WrongKind, "a value of the wrong kind", sound + "ImportShowSuccess = maybe\r\n"},
    };
}

struct Read
{
    bool read = false;
    std::vector<std::u16string> problems;
    std::vector<std::u16string> log;
    std::map<std::string, std::optional<std::u16string>> values; // of the sound keys
    int count = 0;
};

Read ReadFile(const QString& path)
{
    CMessageLogger log;
    CSettings settings(&log);
    Read read;
    const std::u16string file = U16(path);
    read.read = settings.LoadFile(file.c_str(), read.problems);
    for (const auto& entry : log.GetEntries())
        read.log.insert(read.log.begin(), entry.text); // the log holds the newest first
    for (const auto& [key, value] : kSound) {
        qmt_settings::ISetting* setting = settings.GetSetting(key.c_str(), false);
        read.values[key] = setting->Exists() ? std::optional<std::u16string>(setting->GetValue()) : std::nullopt;
    }
    read.count = settings.GetCount();
    return read;
}

// What the reader did, or how it failed the rules.
std::string OutcomeOf(const Read& read, Outcome& outcome, const std::string& changedKey = {},
                      const std::u16string& changedValue = {})
{
    if (!read.read) {
        outcome = Outcome::Refused;
        if (read.count != 0)
            return "refused, but the store changed";
        if (read.log.size() != 1 || read.problems.size() != 1 || read.log[0].find(read.problems[0]) == std::u16string::npos)
            return "refused without its reason in the log";
        return {};
    }
    outcome = read.problems.empty() ? Outcome::Whole : Outcome::LeftOut;
    if (read.log != read.problems)
        return "what was wrong is not all in the log";
    for (const std::u16string& problem : read.problems) {
        if (problem.find(u", line ") == std::u16string::npos)
            return "a line left out or a value replaced is not named by its line";
    }
    // Nothing stored changed in silence: a sound key holds its sound value
    // (or the value the damage itself wrote), or a line is named.
    for (const auto& [key, value] : read.values) {
        if (value == kSound.at(key) || (key == changedKey && value == changedValue))
            continue;
        if (read.problems.empty())
            return key + " holds another value, and nothing is named";
    }
    return {};
}

} // namespace

TEST(ConfigFileDamage, EveryDamageIsReadWholeRefusedOrNamed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("job.cfg"));
    {
        WriteBytes(path, QByteArray::fromStdString(damage::Join(kJob, "\r\n")));
        const Read sound = ReadFile(path);
        ASSERT_TRUE(sound.read && sound.problems.empty());
        for (const auto& [key, value] : kSound)
            EXPECT_EQ(sound.values.at(key), value) << key;
    }
    std::vector<Variant> variants = damage::TextDamage(kJob, "\r\n");
    for (Variant& own : ConfigDamage())
        variants.push_back(std::move(own));
    std::string table;
    for (const Variant& d : variants) {
        const std::string what = std::string(damage::Name(d.kind)) + ": " + d.place;
        WriteBytes(path, QByteArray::fromStdString(d.bytes));
        const Read read = ReadFile(path);
        Outcome outcome{};
        // The control character is part of the value the file gives.
        const std::string fault =
            d.place == "a control character inside a value"
                ? OutcomeOf(read, outcome, "ImportHolidaysPath", u"/srv/jobs/holidays\x01.csv")
                : OutcomeOf(read, outcome);
        EXPECT_TRUE(fault.empty()) << what << ": " << fault;
        const auto expected = kTable.find(d.place);
        ASSERT_NE(expected, kTable.end()) << "the table says nothing of the damage \"" << d.place << "\"";
        EXPECT_EQ(damage::Letter(outcome), damage::Letter(expected->second)) << what;
        // A UTF-32 file is refused as what it is, not for its zero bytes.
        if (d.place.starts_with("UTF-32") && d.place.ends_with("with its mark")) {
            EXPECT_TRUE(!read.problems.empty() && read.problems[0].find(u"is UTF-32 text") != std::u16string::npos)
                << what;
        }
        table += "| " + what + " | " + damage::Letter(fault.empty() ? outcome : Outcome::Fault) + " |\n";
    }
    if (const char* out = std::getenv("VM_CONFIG_DAMAGE_TABLE"))
        std::ofstream(out) << table;
}

// The file of an automatic run that is not read whole is named to the run
// with why; a file read whole names nothing.
TEST(ConfigFileDamage, AnAutomaticRunLearnsWhatWasWrongWithItsFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const char* name, const std::string& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        WriteBytes(path, QByteArray::fromStdString(bytes));
        return U16(path);
    };
    const std::string sound = damage::Join(kJob, "\r\n");
    struct Case
    {
        const char* what;
        std::u16string import, report;
        std::u16string importPiece, reportPiece; // in the problems; empty: none
    };
    const std::u16string missing = U16(dir.filePath(QStringLiteral("missing.cfg")));
    const Case cases[] = {
        {"both read whole", write("a.cfg", sound), write("b.cfg", sound), u"", u""},
        {"an import job without its mark in UTF-16",
         write("c.cfg", damage::Reencoded(sound, damage::Unicode::Utf16LE, false)), write("d.cfg", sound),
         u"Line 1 holds a zero byte", u""},
        {"a report job with a key set twice", write("e.cfg", sound),
         write("f.cfg", sound + "ImportHolidaysMapping = 2,1\r\n"), u"",
         u"line 7: \"ImportHolidaysMapping\" is set again"},
        {"a missing import job", missing, u"", u"file not found", u""},
    };
    for (const Case& c : cases) {
        std::vector<std::u16string> arguments{u"-ci", u"-i", c.import};
        if (!c.report.empty())
            arguments.insert(arguments.end(), {u"-r", c.report});
        CCommandLineInfoEx commandLine;
        commandLine.ParseCommandLine(arguments);
        CMessageLogger log;
        CSettings settings(&log);
        const AutomaticRunFiles runs = LoadConfiguration(settings, commandLine, log, {});
        for (const auto& [problems, piece] :
             {std::pair{runs.importProblems, c.importPiece}, std::pair{runs.reportProblems, c.reportPiece}}) {
            if (piece.empty())
                EXPECT_TRUE(problems.empty()) << c.what;
            else
                EXPECT_NE(problems.find(piece), std::u16string::npos) << c.what;
        }
    }
}
