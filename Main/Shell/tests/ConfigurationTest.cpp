/*
 * Checks how LoadConfiguration gathers settings from folders, named files, automatic run files and
 * command line settings, and how SaveConfiguration writes them back. The fixture builds a small
 * tree in a temporary folder, and the tests turn arguments into a CCommandLineInfoEx and load
 * through it. Because later files overwrite "Source" and append to "Order", those two keys reveal
 * which files were read and in what sequence. Tests with several cases use a new store for each,
 * since appended values would otherwise pile up. The last test leaves the fixture and checks the
 * folders derived from the environment and the running program.
 */
#include "Configuration.h"

#include "CommandLineInfoEx.h"
#include "Settings.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A per-user folder, a program folder with its "Config" folder and two extra
// folders, each holding one ".cfg" file that sets "Source" and appends its
// name to "Order".
class ConfigurationTest : public ::testing::Test
{
protected:
    // Runs before each test on a new temporary folder, so a test may overwrite these files freely.
    // The folder "missing" and the program folder "nowhere" used further down are deliberately not
    // created here.
    void SetUp() override
    {
        m_folders.userFolder = Path("user/QMT/Velmora 6");
        m_folders.programFolder = Path("program");
        Write("user/QMT/Velmora 6/a.cfg", "Source = user\n+Order = user\n");
        Write("program/Config/site.cfg", "Source = program\n+Order = program\n");
        Write("extra1/x.cfg", "Source = extra1\n+Order = extra1\n");
        Write("extra2/x.cfg", "Source = extra2\n+Order = extra2\n");
        Write("named.cfg", "Source = named\n+Order = named\n");
    }

    std::u16string Path(const char* relative) const
    {
        return U16(m_dir.filePath(QString::fromUtf8(relative)));
    }
    void Write(const char* relative, const QByteArray& text) { WriteBytes(Q(Path(relative)), text); }

    // Loads into the fixture's own store and does not clear it first, so a second call in one test
    // would append to "Order" again.
    void Load(const std::vector<std::u16string>& args)
    {
        CCommandLineInfoEx commandLine;
        commandLine.ParseCommandLine(args);
        LoadConfiguration(m_settings, commandLine, m_log, m_folders);
    }

    // The text "<unset>" is the fallback for a key without a value, which lets a test tell an
    // unset key from one set to something else.
    std::u16string Value(const char* key) { return m_settings.GetSetting(key, false)->GetString(u"<unset>"); }
    // Builds a list as the store holds it, with the character U+E000 between elements: "user" and
    // "program" become one string with that character in the middle.
    std::u16string List(std::initializer_list<std::u16string> elements)
    {
        std::u16string joined;
        for (const std::u16string& element : elements)
            joined += (joined.empty() ? u"" : u"\xE000") + element;
        return joined;
    }

    QTemporaryDir m_dir;
    ConfigurationFolders m_folders;
    // The log must stay declared before the settings: the store is given its address, and members
    // are built in this order and destroyed in reverse.
    CMessageLogger m_log;
    CSettings m_settings{&m_log};
};

TEST_F(ConfigurationTest, ReadOrderOfFoldersAndFiles)
{
    // "-cf" is given first, yet "named" comes last in the order: files named one by one are read
    // after all folders, wherever their switch stands. That is why its "Source" wins.
    Load({u"-cf", Path("named.cfg"), u"-cd", Path("extra1"), u"-cd", Path("extra2")});
    EXPECT_EQ(Value("Order"), List({u"user", u"program", u"extra1", u"extra2", u"named"}));
    EXPECT_EQ(Value("Source"), u"named");
    EXPECT_EQ(Value("ConfigDirectories"),
              List({m_folders.userFolder, Path("program/Config"), Path("extra1"), Path("extra2")}));
    EXPECT_EQ(Value("ConfigFiles"), List({Path("user/QMT/Velmora 6/a.cfg"), Path("program/Config/site.cfg"),
                                          Path("extra1/x.cfg"), Path("extra2/x.cfg"), Path("named.cfg")}));
}

TEST_F(ConfigurationTest, SwitchesLeaveOutFolders)
{
    // "-cdi" leaves out both default folders, "-cdui" only the user's and "-cdai" only the
    // program's. "-ci" goes further and also ignores what "-cd" and "-cf" name.
    const std::pair<std::vector<std::u16string>, std::u16string> cases[] = {
        {{u"-cdi", u"-cd", Path("extra1"), u"-cf", Path("named.cfg")}, List({u"extra1", u"named"})},
        {{u"-cdui"}, List({u"program"})},
        {{u"-cdai"}, List({u"user"})},
        {{u"-ci", u"-cd", Path("extra1"), u"-cf", Path("named.cfg")}, u"<unset>"},
    };
    for (const auto& [args, order] : cases) {
        CSettings settings;
        CCommandLineInfoEx commandLine;
        commandLine.ParseCommandLine(args);
        LoadConfiguration(settings, commandLine, m_log, m_folders);
        EXPECT_EQ(std::u16string(settings.GetSetting("Order", false)->GetString(u"<unset>")), order);
        // With "-ci" not even the list of folders is stored.
        if (commandLine.m_noConfiguration) {
            EXPECT_FALSE(settings.Exists("ConfigDirectories", false));
        }
    }
}

TEST_F(ConfigurationTest, OnlyLowerCaseCfgFilesAreRead)
{
    Write("user/QMT/Velmora 6/upper.CFG", "Upper = 1\n");
    Write("user/QMT/Velmora 6/notes.txt", "Text = 1\n");
    Write("user/QMT/Velmora 6/b.cfg", "+Order = user-b\n");
    // A folder may carry a name that ends in ".cfg"; it must not disturb the reading of the files
    // beside it.
    QDir().mkpath(Q(Path("user/QMT/Velmora 6/folder.cfg")));
    // "-cdai" keeps the program folder out, so "Order" shows the user folder alone: a.cfg, then
    // b.cfg.
    Load({u"-cdai"});
    EXPECT_EQ(Value("Upper"), u"<unset>");
    EXPECT_EQ(Value("Text"), u"<unset>");
    EXPECT_EQ(Value("Order"), List({u"user", u"user-b"}));
}

TEST_F(ConfigurationTest, MissingFoldersAreSkipped)
{
    m_folders.userFolder.clear();
    m_folders.programFolder = Path("nowhere");
    Load({u"-cd", Path("missing")});
    EXPECT_EQ(Value("Order"), u"<unset>");
    // An empty user folder is left out of the list, but a folder that does not exist is still
    // listed. Finding nothing there is normal and logs nothing.
    EXPECT_EQ(Value("ConfigDirectories"), List({Path("nowhere/Config"), Path("missing")}));
    EXPECT_TRUE(m_log.GetEntries().empty());
    // Without a per-user folder there is no default output file.
    EXPECT_EQ(Value("ConfigFileOutput"), u"<unset>");
}

TEST_F(ConfigurationTest, AutoRunFilesAndSettingLinesApplyEvenWithoutConfiguration)
{
    Write("import.cfg", "ImportMode = 2\nSource = import\n");
    // "-ci" stops the folders but not "-i", "-r" and "-s". Setting lines are applied after the
    // files, so "Source" goes from "import" to "line". "Order" holds only "line" because no file
    // that appends to it was read.
    Load({u"-ci", u"-i", Path("import.cfg"), u"-r", Path("missing-report.cfg"), u"-s", u"Source = line",
          u"-s", u"+Order = line"});
    EXPECT_EQ(Value("ImportMode"), u"2");
    EXPECT_EQ(Value("Source"), u"line");
    EXPECT_EQ(Value("Order"), u"line");
    ASSERT_FALSE(m_log.GetEntries().empty());
    // The log keeps its newest entry at the front, so this message has to be the last one logged.
    EXPECT_EQ(m_log.GetEntries().front().text,
              u"Auto report configuration \"" + Path("missing-report.cfg") + u"\" file not found.");
}

// The import file is read before the report file, so the report's values win;
// each missing file leaves its own line in the log.
TEST_F(ConfigurationTest, ImportFileFirstThenReportFile)
{
    Write("import.cfg", "Source = import\n+Order = import\n");
    Write("report.cfg", "Source = report\n+Order = report\n");
    struct Case
    {
        const char* import;
        const char* report;
        std::u16string source;
        std::u16string logLine; // empty: nothing logged
    };
    // When one of the two files is missing, the other is still read and decides "Source". An empty
    // report name means that "-r" is not given at all, which logs nothing.
    const Case cases[] = {
        {"import.cfg", "report.cfg", u"report", u""},
        {"import.cfg", "", u"import", u""},
        {"missing-import.cfg", "report.cfg", u"report",
         u"Auto import configuration \"" + Path("missing-import.cfg") + u"\" file not found."},
        {"import.cfg", "missing-report.cfg", u"import",
         u"Auto report configuration \"" + Path("missing-report.cfg") + u"\" file not found."},
    };
    for (const Case& c : cases) {
        // "-ci" keeps the folders' files out, so "Source" can come only from the two run files.
        std::vector<std::u16string> args{u"-ci", u"-i", Path(c.import)};
        if (*c.report)
            args.insert(args.end(), {u"-r", Path(c.report)});
        CMessageLogger log;
        CSettings settings(&log);
        CCommandLineInfoEx commandLine;
        commandLine.ParseCommandLine(args);
        LoadConfiguration(settings, commandLine, log, m_folders);
        EXPECT_EQ(std::u16string(settings.GetSetting("Source", false)->GetString(u"")), c.source) << c.import;
        std::vector<std::u16string> lines;
        for (const auto& entry : log.GetEntries()) {
            // Only the messages about missing run files count here; whatever else the load logs is
            // passed over.
            if (entry.text.starts_with(u"Auto "))
                lines.push_back(entry.text);
        }
        EXPECT_EQ(lines, c.logLine.empty() ? std::vector<std::u16string>{}
                                           : std::vector<std::u16string>{c.logLine})
            << c.import << " " << c.report;
    }
}

TEST_F(ConfigurationTest, OutputFile)
{
    struct Case
    {
        QByteArray userFile;
        std::vector<std::u16string> args;
        std::u16string expected;
    };
    // The switch wins over the key in a file, and the key wins over the default in the user
    // folder. A key with an empty value counts as unset, so the last case falls back to the
    // default.
    const Case cases[] = {
        {"", {}, Path("user/QMT/Velmora 6/Velmora6.cfg")},
        {"ConfigFileOutput = /elsewhere/mine.cfg\n", {}, u"/elsewhere/mine.cfg"},
        {"ConfigFileOutput = /elsewhere/mine.cfg\n", {u"-co", u"/cmd/line.cfg"}, u"/cmd/line.cfg"},
        {"ConfigFileOutput =\n", {}, Path("user/QMT/Velmora 6/Velmora6.cfg")},
    };
    for (const Case& c : cases) {
        Write("user/QMT/Velmora 6/a.cfg", c.userFile);
        CSettings settings;
        CCommandLineInfoEx commandLine;
        commandLine.ParseCommandLine(c.args);
        LoadConfiguration(settings, commandLine, m_log, m_folders);
        EXPECT_EQ(std::u16string(settings.GetSetting("ConfigFileOutput", false)->GetString(u"")), c.expected);
    }
}

TEST_F(ConfigurationTest, LogMaximumFromTheConfiguration)
{
    // Without the key the maximum is 1000. Minus one lifts the limit, which shows as the largest
    // 64-bit number, and zero keeps no entries.
    const std::pair<QByteArray, std::uint64_t> cases[] = {
        {"", 1000},
        {"MessageLoggerMaxSize = 5\n", 5},
        {"MessageLoggerMaxSize = -1\n", UINT64_MAX},
        {"MessageLoggerMaxSize = 0\n", 0},
    };
    for (const auto& [text, maximum] : cases) {
        Write("user/QMT/Velmora 6/a.cfg", text);
        CMessageLogger log;
        for (int i = 0; i < 8; ++i)
            log.Log(u"early");
        CSettings settings(&log);
        CCommandLineInfoEx commandLine;
        LoadConfiguration(settings, commandLine, log, m_folders);
        EXPECT_EQ(log.GetMaximum(), maximum);
        // The new maximum also applies to entries logged before the load: with 5, three of the
        // eight early ones are dropped.
        EXPECT_EQ(log.GetEntries().size(), std::min<std::uint64_t>(8, maximum));
    }
}

TEST_F(ConfigurationTest, SaveCreatesTheFolderAndWritesMarkedKeys)
{
    std::vector<std::string> calls;
    SaveHooks hooks;
    hooks.runSaveCallbacks = [&calls](qmt_settings::ISettings* settings) {
        calls.push_back("callbacks");
        // A callback may both set a value and mark its key, and the mark must survive until the
        // file is written. This is the way a value reaches the file without standing in
        // "ConfigSaveKeys".
        settings->SetString("LastLoginEmail", u"ann@example.org");
        settings->MarkKeyToSave("LastLoginEmail");
        settings->SetString("ConfigSaveKeys", u"Extra\xE000"
                                              u"Missing");
    };
    hooks.runPluginHooks = [&calls](qmt_settings::ISettings* settings) {
        calls.push_back("plug-ins");
        // By the time the plug-ins run, the names in "ConfigSaveKeys" have joined the marked keys.
        // The cast relies on the hook receiving the CSettings that was passed to
        // SaveConfiguration.
        EXPECT_EQ(static_cast<CSettings*>(settings)->GetKeysToSave(),
                  (std::set<std::string>{"Extra", "LastLoginEmail", "Missing"}));
    };
    m_settings.SetString("Extra", u"e");
    m_settings.SetString("Unmarked", u"u");
    m_settings.MarkKeyToSave("Unmarked"); // cleared before the callbacks run

    const std::u16string path = m_folders.userFolder + u"/new/Velmora6.cfg";
    ASSERT_TRUE(SaveConfiguration(path, m_settings, m_log, hooks));
    EXPECT_EQ(calls, (std::vector<std::string>{"callbacks", "plug-ins"}));
    const QByteArray text = ReadBytes(Q(path));
    // "Missing" is marked but has no value, so it gets no line, and "Unmarked" lost its mark. The
    // keys come out sorted, after a blank line, with CR LF line ends.
    EXPECT_TRUE(text.endsWith("\r\n\r\nExtra = e\r\nLastLoginEmail = ann@example.org\r\n"))
        << text.toStdString();
}

TEST_F(ConfigurationTest, SaveFailures)
{
    // An empty path fails silently, in contrast to the path below, which cannot be written and
    // leaves exactly one entry.
    EXPECT_FALSE(SaveConfiguration(u"", m_settings, m_log));
    EXPECT_TRUE(m_log.GetEntries().empty());

    // A file stands where the folder should be.
    Write("blocker", "");
    const std::u16string path = Path("blocker/sub/out.cfg");
    EXPECT_FALSE(SaveConfiguration(path, m_settings, m_log));
    ASSERT_EQ(m_log.GetEntries().size(), 1u);
    EXPECT_EQ(m_log.GetEntries().front().text, u"SaveSettings failed for path " + path);
}

TEST(ConfigurationFolders, UserFolderFollowsXdg)
{
    // The environment belongs to the whole process, so both values are kept and put back for the
    // tests that follow. The checks between use EXPECT, because an ASSERT would leave the function
    // before the restore.
    const QByteArray savedXdg = qgetenv("XDG_CONFIG_HOME");
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("XDG_CONFIG_HOME", "/xdg/config");
    EXPECT_EQ(GetUserDataFolder(), u"/xdg/config/QMT/Velmora 6");
    // A relative path in this variable is ignored, and the folder then comes from HOME, just as
    // when the variable is unset.
    qputenv("XDG_CONFIG_HOME", "relative/ignored");
    qputenv("HOME", "/home/ann");
    EXPECT_EQ(GetUserDataFolder(), u"/home/ann/.config/QMT/Velmora 6");
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(GetUserDataFolder(), u"/home/ann/.config/QMT/Velmora 6");
    qunsetenv("HOME");
    // With neither variable there is no user folder, which is the empty case that
    // MissingFoldersAreSkipped loads with.
    EXPECT_EQ(GetUserDataFolder(), u"");
    const auto restore = [](const char* name, const QByteArray& value) {
        // qgetenv returns a null array for an unset variable and an empty one for a variable set
        // to nothing, so each is restored as it was.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("XDG_CONFIG_HOME", savedXdg);
    restore("HOME", savedHome);

    // On Linux this link leads to the running executable, so the expected folder does not depend
    // on the working directory.
    EXPECT_EQ(Q(GetProgramFolder()), QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
}

} // namespace
