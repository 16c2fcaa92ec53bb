/*
 * Checks how the command line is turned into the fields of CCommandLineInfoEx, and that the help
 * text agrees with the parser. The tests pass argument vectors through Parse and read the public
 * fields of the object it returns. A switch that takes a value waits in m_pendingSwitch until an
 * argument that is no switch arrives, so several cases turn on the order of the arguments. The
 * help test works by position: it finds landmarks in the text first and searches on from them.
 */
#include "CommandLineInfoEx.h"

#include <Unicode.h>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::u16string>;

// Each call parses into a fresh object, so no pending switch and no list entry carries over from
// one case to the next. The first argument is already a switch or a value; no program name stands
// before it.
CCommandLineInfoEx Parse(const Args& args)
{
    CCommandLineInfoEx info;
    info.ParseCommandLine(args);
    return info;
}

TEST(CommandLine, FlagsInAnyCase)
{
    // Pointers to members let one loop check each spelling against the field it must set. "-ci"
    // and "-CI" share a field, which shows that case does not count.
    const std::pair<std::u16string, bool CCommandLineInfoEx::*> flags[] = {
        {u"-ci", &CCommandLineInfoEx::m_noConfiguration},
        {u"-CI", &CCommandLineInfoEx::m_noConfiguration},
        {u"-cdi", &CCommandLineInfoEx::m_noDefaultConfigFolders},
        {u"-cdui", &CCommandLineInfoEx::m_noUserConfigFolder},
        {u"-CdAi", &CCommandLineInfoEx::m_noProgramConfigFolder},
        {u"-pi", &CCommandLineInfoEx::m_noOptionalPlugins},
        {u"-pdi", &CCommandLineInfoEx::m_noDefaultPluginFolder},
        {u"-NoLogin", &CCommandLineInfoEx::m_noLogin},
        {u"-nos", &CCommandLineInfoEx::m_noSchedule},
        {u"-h", &CCommandLineInfoEx::m_hidden},
        {u"-max", &CCommandLineInfoEx::m_maximized},
        {u"-mu", &CCommandLineInfoEx::m_multipleInstances},
    };
    for (const auto& [arg, field] : flags) {
        const CCommandLineInfoEx info = Parse({arg});
        EXPECT_TRUE(info.*field) << qmt_unicode_lib::WideToUtf8(arg, false);
        // A flag takes no value, so nothing may be left waiting after it.
        EXPECT_TRUE(info.m_pendingSwitch.empty());
    }
    const CCommandLineInfoEx none = Parse({});
    for (const auto& [arg, field] : flags)
        EXPECT_FALSE(none.*field);
    // The default -1 means that the switch was not given, apart from 0 and 1, which are given
    // answers.
    EXPECT_EQ(none.m_rememberMe, -1);
}

TEST(CommandLine, SlashBeginsAPathNotASwitch)
{
    // "/ci" comes while no switch is waiting, so it is dropped, while the path after "-cf" is
    // taken as that switch's value although it starts with a slash.
    const CCommandLineInfoEx info = Parse({u"/ci", u"-cf", u"/etc/velmora/site.cfg"});
    EXPECT_FALSE(info.m_noConfiguration);
    EXPECT_EQ(info.m_configFiles, Args{u"/etc/velmora/site.cfg"});
}

TEST(CommandLine, ValueSwitches)
{
    // "-co" comes twice: it holds a single value, so "later.cfg" replaces "out.cfg". "-U" checks
    // that value switches, too, are found in any case, while "AbC" and "Secret" must keep theirs.
    const CCommandLineInfoEx info =
        Parse({u"-co", u"out.cfg", u"-sid", u"AbC", u"-ts", u"tok", u"-U", u"Ann@x.org", u"-p", u"Secret",
               u"-i", u"imp.cfg", u"-r", u"rep.cfg", u"-res", u"/opt/VM6Res.rcc", u"-co", u"later.cfg"});
    EXPECT_EQ(info.m_configOutput, u"later.cfg");
    EXPECT_EQ(info.m_scheduleId, u"AbC");
    EXPECT_EQ(info.m_token, u"tok");
    EXPECT_EQ(info.m_user, u"Ann@x.org");
    EXPECT_EQ(info.m_password, u"Secret");
    EXPECT_EQ(info.m_importConfig, u"imp.cfg");
    EXPECT_EQ(info.m_reportConfig, u"rep.cfg");
    EXPECT_EQ(info.m_resourceLibrary, u"/opt/VM6Res.rcc");
}

TEST(CommandLine, ListSwitchesAppendInOrder)
{
    // The switches are interleaved on purpose: each list keeps the order of its own values,
    // whatever stands between them. "Key" is given twice and both lines stay, since the parser
    // does not merge setting lines.
    const CCommandLineInfoEx info =
        Parse({u"-cf", u"a.cfg", u"-cd", u"dir1", u"-cf", u"b.cfg", u"-pd", u"p1", u"-pf", u"x.so", u"-pd",
               u"p2", u"-s", u"Key = 1", u"-s", u"Key = 2", u"-cd", u"dir2"});
    EXPECT_EQ(info.m_configFiles, (Args{u"a.cfg", u"b.cfg"}));
    EXPECT_EQ(info.m_configFolders, (Args{u"dir1", u"dir2"}));
    EXPECT_EQ(info.m_pluginFolders, (Args{u"p1", u"p2"}));
    EXPECT_EQ(info.m_pluginFiles, Args{u"x.so"});
    EXPECT_EQ(info.m_settingLines, (Args{u"Key = 1", u"Key = 2"}));
}

TEST(CommandLine, RememberMe)
{
    // The leading number of the value decides: above zero gives 1, anything else 0. So "12abc"
    // reads as 12 and gives 1, while "x" has no number and gives 0. The blank in " -1" keeps it
    // from being a switch, so it arrives as a value and, being negative, gives 0.
    const std::pair<Args, int> cases[] = {
        {{}, -1},
        {{u"-reme", u"1"}, 1},
        {{u"-reme", u"0"}, 0},
        {{u"-reme", u"x"}, 0},
        {{u"-reme", u"12abc"}, 1},
        {{u"-reme", u" 3"}, 1},
        {{u"-reme", u"-1"}, -1}, // "-1" is a switch: the value never comes
        {{u"-reme", u" -1"}, 0},
        {{u"-reme"}, -1},
    };
    for (const auto& [args, expected] : cases)
        EXPECT_EQ(Parse(args).m_rememberMe, expected) << args.size();

    // "-reme" takes exactly one value. "c.cfg" then finds no switch waiting and is not taken for a
    // configuration file.
    const CCommandLineInfoEx info = Parse({u"-reme", u"1", u"c.cfg"});
    EXPECT_EQ(info.m_rememberMe, 1);
    EXPECT_TRUE(info.m_configFiles.empty());
}

TEST(CommandLine, PendingSwitchRules)
{
    // A value switch at the end gets no value.
    CCommandLineInfoEx last = Parse({u"-u"});
    EXPECT_TRUE(last.m_user.empty());
    // The waiting switch is kept without its dash.
    EXPECT_EQ(last.m_pendingSwitch, u"u");

    // Flags between a switch and its value do not interrupt it.
    const CCommandLineInfoEx flagBetween = Parse({u"-u", u"-max", u"somebody"});
    EXPECT_EQ(flagBetween.m_user, u"somebody");
    EXPECT_TRUE(flagBetween.m_maximized);

    // Another value switch takes its place; unknown switches change nothing.
    const CCommandLineInfoEx replaced =
        Parse({u"-u", u"-p", u"-unknown", u"pw", u"stray", u"-", u"also stray"});
    EXPECT_TRUE(replaced.m_user.empty());
    // "-p" pushes out "-u", "-unknown" is noted but leaves "-p" waiting, and "pw" therefore
    // becomes the password. Both stray words come when nothing waits and are dropped.
    EXPECT_EQ(replaced.m_password, u"pw");
    EXPECT_TRUE(replaced.m_pendingSwitch.empty());
    EXPECT_EQ(replaced.m_unknownSwitches, (std::vector<std::u16string>{u"-unknown", u"-"}));

    // Values keep their case and may be empty.
    const CCommandLineInfoEx empty = Parse({u"-SID", u""});
    EXPECT_TRUE(empty.m_scheduleId.empty());
    // An empty argument counts as a value: it ends the wait even though the field looks the same
    // as before.
    EXPECT_TRUE(empty.m_pendingSwitch.empty());
}

TEST(CommandLine, HelpAndVersionSwitches)
{
    // The last case sets both fields at once, so neither switch stops the parsing of the arguments
    // after it.
    const struct
    {
        std::vector<std::u16string> arguments;
        bool help;
        bool version;
    } cases[] = {
        {{u"--help"}, true, false}, {{u"-?"}, true, false},
        {{u"--HELP"}, true, false}, {{u"--version"}, false, true},
        {{u"-help"}, false, false}, {{u"-mu", u"--version", u"-?"}, true, true},
    };
    for (const auto& c : cases) {
        const CCommandLineInfoEx info = Parse(c.arguments);
        EXPECT_EQ(info.m_showHelp, c.help) << qmt_unicode_lib::WideToUtf8(c.arguments[0], false);
        EXPECT_EQ(info.m_showVersion, c.version) << qmt_unicode_lib::WideToUtf8(c.arguments[0], false);
    }
    // "-help" is no switch of the program.
    EXPECT_EQ(Parse({u"-help"}).m_unknownSwitches, (std::vector<std::u16string>{u"-help"}));
}

// The help has one line per switch, and every switch it names is known.
TEST(CommandLine, HelpNamesEverySwitch)
{
    const std::string help = CCommandLineInfoEx::HelpText();
    const char* switches[] = {"ci", "cdi", "cdui",    "cdai", "cf", "cd", "co",   "pi",  "pdi",
                              "pd", "pf",  "nologin", "u",    "p",  "ts", "reme", "nos", "sid",
                              "i",  "r",   "h",       "max",  "mu", "s",  "res"};
    for (const char* name : switches) {
        // The blank after the name keeps a short switch from matching a longer one: "-p " is not
        // found in the line of "-pd".
        const std::string line = std::string("\n  -") + name + " ";
        EXPECT_NE(help.find(line), std::string::npos) << name;
        std::u16string wide = u"-" + qmt_unicode_lib::Utf8ToWide(name);
        // A value switch without its value is left waiting, not noted as unknown, so every name
        // can be tried alone.
        EXPECT_TRUE(Parse({wide}).m_unknownSwitches.empty()) << name;
    }
    EXPECT_NE(help.find("\n  --help, -?"), std::string::npos);
    EXPECT_NE(help.find("\n  --version"), std::string::npos);
    // After the switches: what automatic runs do with their messages, and
    // the exit codes a job reads.
    const std::size_t runs = help.find("\nAutomatic runs");
    // The searches below start at this position, so the test must stop here if the heading is
    // missing.
    ASSERT_NE(runs, std::string::npos) << help;
    const auto lines = std::count(help.begin(), help.begin() + static_cast<std::ptrdiff_t>(runs) + 1, '\n');
    // The 25 names and four further lines make 29 line ends, counting the one just before the
    // heading. A switch added to the help but not to the list above therefore fails here.
    EXPECT_EQ(lines, 2 + static_cast<long>(std::size(switches)) + 2) << help;
    // The line break is part of the text searched for, so wrapping this paragraph anew means
    // changing the test too.
    EXPECT_NE(help.find("standard\nerror", runs), std::string::npos);
    for (int code : {ExitCodeDone, ExitCodeFailed, ExitCodeAutomaticRunFailed, ExitCodeAutomaticRunOutcomeUnknown,
                     ExitCodeAutomaticReportNotWhole})
        EXPECT_NE(help.find("\n  " + std::to_string(code) + "  ", runs), std::string::npos) << code;
    // The numbers themselves are what a job tests for: each its own.
    const struct
    {
        int code;
        int number;
        const char* says; // how its line in the help begins
    } codes[] = {
        {ExitCodeDone, 0, "ended normally"},
        {ExitCodeFailed, 1, "could not start"},
        {ExitCodeAutomaticRunFailed, 2, "an automatic import or report did not do its work"},
        {ExitCodeAutomaticRunOutcomeUnknown, 3, "an automatic import sent its change, but the service did not"},
        {ExitCodeAutomaticReportNotWhole, 4, "an automatic report was written, but not whole"},
    };
    // The first check pins the constant to its number, the second pins the help to the same number
    // and wording. Renumbering a code fails the first even if the help follows.
    for (const auto& c : codes) {
        EXPECT_EQ(c.code, c.number) << c.says;
        EXPECT_NE(help.find("\n  " + std::to_string(c.number) + "  " + c.says, runs), std::string::npos) << c.says;
    }
    // How long a frozen service keeps a job waiting, and how to shorten it.
    const std::size_t waits = help.find("\"ReceiveTimeout\"", runs);
    ASSERT_NE(waits, std::string::npos) << help;
    // The default must stand after the setting's name, and it is taken from the constant so that
    // the help cannot keep an old number.
    EXPECT_NE(help.find(std::to_string(DefaultServiceTimeoutMs), waits), std::string::npos) << help;
    EXPECT_NE(help.find("-s \"ReceiveTimeout=", waits), std::string::npos) << help;
}

} // namespace
