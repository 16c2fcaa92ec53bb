/*
 * Pins down how CSettings turns configuration text into settings and back again. Single lines go
 * through ParseConfigLine, whole files through LoadFile, and SaveFile writes the marked keys, so a
 * change to quoting, tags, key rules or encodings on one side shows up as a mismatch on the other.
 * Tests look at results through ValueOf, which tells a missing key from an empty value. The save
 * tests share a fixture with a temporary folder, a log and a settings object that reports to that
 * log; a key must be set and marked before SaveFile writes it.
 */
#include "Settings.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cctype>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <random>
#include <sys/resource.h>

namespace {

// GetSetting hands back an object even for an unknown key, so Exists has to be asked before the
// value is read. An absent key becomes nullopt and a key with no text becomes an empty string,
// which lets one comparison tell the two apart. The second argument false keeps a user's own value
// out of the result.
std::optional<std::u16string> ValueOf(CSettings& settings, const char* key)
{
    qmt_settings::ISetting* setting = settings.GetSetting(key, false);
    if (!setting->Exists())
        return std::nullopt;
    return std::u16string(setting->GetValue());
}

TEST(ConfigLine, FormsOfALine)
{
    struct Case
    {
        std::u16string line;
        const char* key;
        std::optional<std::u16string> value;
    };
    // Blanks around key and value are dropped, then one outer pair of quotes. For "a" and "b" in
    // quotes only the first and last quote go, which leaves a" and "b; a single quote has no
    // partner and stays. The first equals sign splits the line, so Key = a = b gives "a = b".
    // Comment marks count only at the start of a line, and a backslash has no special meaning.
    const Case cases[] = {
        {u" Key = value ", "Key", u"value"},
        {u"Key=value", "Key", u"value"},
        {u"Key =value\r", "Key", u"value"},
        {u"Key = \"  word  \"", "Key", u"  word  "},
        {u"Key = \"\"", "Key", u""},
        {u"Key = \"", "Key", u"\""},
        {u"Key = \"a\" and \"b\"", "Key", u"a\" and \"b"},
        {u"Key = first<nl>second", "Key", u"first\nsecond"},
        {u"List = a<|>b", "List",
         u"a\xE000"
         u"b"},
        {u"Key = value ; note", "Key", u"value ; note"},
        {u"Key = a = b", "Key", u"a = b"},
        {u"Key = C:\\path\\n", "Key", u"C:\\path\\n"},
        {u"Key =", "Key", u""},
        {u"; Key = 1", "Key", std::nullopt},
        {u"# Key = 1", "Key", std::nullopt},
        {u"// Key = 1", "Key", std::nullopt},
        {u"/Key = 1", "Key", std::nullopt},
        {u"Key value", "Key", std::nullopt},
        {u"Key", "Key", std::nullopt},
        {u"Bad Key = 1", "Bad", std::nullopt},
        {u"= 1", "Key", std::nullopt},
        {u"   ", "Key", std::nullopt},
        {u"", "Key", std::nullopt},
    };
    for (const Case& c : cases) {
        // A new object for each line keeps an earlier case from supplying the key.
        CSettings settings;
        settings.ParseConfigLine(c.line);
        EXPECT_EQ(ValueOf(settings, c.key), c.value) << Q(c.line).toStdString();
        // The count catches a refused line that was stored under some other key, for instance "Bad
        // Key = 1" ending up as "Key", which the lookup of "Bad" alone would miss.
        EXPECT_EQ(settings.GetCount(), c.value ? 1 : 0) << Q(c.line).toStdString();
    }
}

TEST(ConfigLine, PlusAppendsAndMinusRemoves)
{
    CSettings settings;
    settings.ParseConfigLine(u"List = a<|>b");
    settings.ParseConfigLine(u"+List = c");
    // The literal is cut after each separator because a hex escape takes in every hex digit that
    // follows: written in one piece, \xE000b would be read as a single, larger number.
    EXPECT_EQ(ValueOf(settings, "List"), u"a\xE000"
                                         u"b\xE000"
                                         u"c");
    // Appending to a key that does not exist creates it with the bare element, without a separator
    // in front.
    settings.ParseConfigLine(u"+New = x");
    EXPECT_EQ(ValueOf(settings, "New"), u"x");

    // Removal finds the key whatever its case, and the next removal shows that text after an
    // equals sign is ignored: "-New = anything" removes New although its value is x.
    settings.ParseConfigLine(u"-list");
    EXPECT_EQ(ValueOf(settings, "List"), std::nullopt);
    settings.ParseConfigLine(u"-New = anything");
    EXPECT_EQ(ValueOf(settings, "New"), std::nullopt);
    // Removing an unknown key must neither fail nor create an entry; the count of 0 also confirms
    // that List and New are really gone.
    settings.ParseConfigLine(u"-Missing");
    EXPECT_EQ(settings.GetCount(), 0);

    // Keys are stored and looked up trimmed, so a blank after "+" or "-"
    // names the same key that a saved file would read back.
    settings.SetString("Key", u"1");
    settings.ParseConfigLine(u"+ Key = v");
    EXPECT_EQ(ValueOf(settings, "Key"), u"1\xE000v");
    settings.ParseConfigLine(u"+ Spaced = v");
    EXPECT_EQ(ValueOf(settings, "Spaced"), u"v");
    settings.ParseConfigLine(u"- Key");
    EXPECT_EQ(ValueOf(settings, "Key"), std::nullopt);
}

TEST(ConfigLine, KeysAreTrimmedAndChecked)
{
    CSettings settings;
    // A form feed or a blank at either end is not part of the key.
    settings.SetString("Key\f", u"1");
    settings.SetString(" Key", u"2");
    // Both spellings trim to the same key, so the second call replaces the value of the first
    // instead of adding a setting.
    EXPECT_EQ(settings.GetCount(), 1);
    EXPECT_EQ(ValueOf(settings, "Key"), u"2");
    // A key that a line would read as a removal, or that holds control
    // characters, is refused.
    for (const char* refused : {"-Key", " -Key", "A\x01B", "A\fB", "A\rB", "", " "})
        EXPECT_FALSE(settings.SetString(refused, u"x")->Exists()) << refused;
    EXPECT_EQ(settings.GetCount(), 1);
    // A hyphen is refused only as the first character, where a line would take it for a removal;
    // inside a key it is allowed.
    EXPECT_TRUE(settings.SetString("In-Between_2", u"x")->Exists());
}

TEST(ConfigLine, ExistingKeyKeepsItsSpelling)
{
    CSettings settings;
    settings.SetString("AppName", u"a");
    settings.ParseConfigLine(u"APPNAME = b");
    // The line spelled APPNAME changes the value but not the stored key, so a later lookup in any
    // case still reports the spelling of the first call.
    EXPECT_STREQ(settings.GetSetting("appname", false)->GetKey(), "AppName");
    EXPECT_EQ(ValueOf(settings, "AppName"), u"b");
}

TEST(ConfigFile, EncodingsAndLineEndsReadTheSame)
{
    // Each fixture holds "Key = value", "Name = Zoë ☕" and "List = a<|>b",
    // with the comment line "; comment" first.
    for (const char* name : {"utf8.cfg", "utf8-bom.cfg", "utf8-crlf.cfg", "utf16le.cfg", "utf16be.cfg",
                             "no-final-newline.cfg"}) {
        // The log is declared before the settings that get its address, so it is destroyed after
        // them.
        CMessageLogger log;
        CSettings settings(&log);
        const std::u16string path = U16(DataFile(name));
        ASSERT_TRUE(settings.LoadFile(path.c_str())) << name;
        EXPECT_EQ(ValueOf(settings, "Key"), u"value") << name;
        EXPECT_EQ(ValueOf(settings, "Name"), u"Zo\u00EB \u2615") << name;
        EXPECT_EQ(ValueOf(settings, "List"), u"a\xE000"
                                             u"b")
            << name;
        // A successful load records the path it was given under the key ConfigFiles. That is why
        // four settings are expected below although the fixture defines three.
        EXPECT_EQ(ValueOf(settings, "ConfigFiles"), path) << name;
        EXPECT_EQ(settings.GetCount(), 4) << name;
        EXPECT_TRUE(log.GetEntries().empty()) << name;
    }
}

// A zero byte is no text: the text after it would be lost in silence (as a
// whole UTF-16 file without its mark would), so the file is refused and
// the line named.
TEST(ConfigFile, AZeroByteRefusesTheFile)
{
    CMessageLogger log;
    CSettings settings(&log);
    EXPECT_FALSE(settings.LoadFile(U16(DataFile("nul.cfg")).c_str()));
    // Refusal covers the whole file: neither key may be stored, so a caller is not left with half
    // a configuration.
    EXPECT_EQ(ValueOf(settings, "Before"), std::nullopt);
    EXPECT_EQ(ValueOf(settings, "After"), std::nullopt);
    ASSERT_EQ(log.GetEntries().size(), 1u);
    EXPECT_NE(log.GetEntries().front().text.find(u"Line 2 holds a zero byte"), std::u16string::npos);
}

// What the first bytes say the file is: a letter beyond the 16-bit range is
// one letter of a UTF-16 file, not two halves to replace; a UTF-32 mark is
// refused as what it is, also with nothing after it.
TEST(ConfigFile, TheMarkSaysWhatTheFileIs)
{
    // Builds the bytes by hand, the mark first and then two bytes for each 16-bit unit, so the
    // result does not depend on the byte order of the machine. U+1F600 is the pair D83D DE00,
    // which becomes 3D D8 00 DE in little endian and D8 3D DE 00 in big endian.
    const auto utf16 = [](std::u16string_view text, bool bigEndian) {
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char16_t unit : text) {
            const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
            bytes += bigEndian ? std::string{high, low} : std::string{low, high};
        }
        return bytes;
    };
    const std::u16string beyond = u"Key = a\U0001F600b\r\n";
    struct Case
    {
        const char* what;
        std::string bytes;
        const char16_t* refusal; // a piece of it; null: read whole
    };
    // The UTF-32 marks contain zero bytes, so their length is given explicitly. Without it the
    // string would end at the first zero: the little endian mark would shrink to FF FE, which is
    // the UTF-16 mark, and the big endian one to nothing.
    const Case cases[] = {
        {"UTF-16 LE with a letter beyond U+FFFF", utf16(beyond, false), nullptr},
        {"UTF-16 BE with a letter beyond U+FFFF", utf16(beyond, true), nullptr},
        {"UTF-32 LE, its mark alone", std::string("\xFF\xFE\0\0", 4), u"is UTF-32 text"},
        {"UTF-32 BE, its mark alone", std::string("\0\0\xFE\xFF", 4), u"is UTF-32 text"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::u16string path = U16(dir.filePath(QStringLiteral("marked.cfg")));
    for (const Case& c : cases) {
        WriteBytes(Q(path), QByteArray::fromStdString(c.bytes));
        CSettings settings;
        std::vector<std::u16string> problems;
        // This form of LoadFile hands its problems to the caller's list, so the settings need no
        // log here.
        const bool read = settings.LoadFile(path.c_str(), problems);
        EXPECT_EQ(read, c.refusal == nullptr) << c.what;
        if (c.refusal == nullptr) {
            EXPECT_TRUE(problems.empty()) << c.what;
            EXPECT_EQ(ValueOf(settings, "Key"), u"a\U0001F600b") << c.what;
            continue;
        }
        // The size is asserted, not just expected, because the next line reads the first element.
        ASSERT_EQ(problems.size(), 1u) << c.what;
        EXPECT_NE(problems[0].find(c.refusal), std::u16string::npos) << c.what;
    }
}

TEST(ConfigFile, EmptyFileIsReadAndRecorded)
{
    CSettings settings;
    const std::u16string empty = U16(DataFile("empty.cfg"));
    const std::u16string other = U16(DataFile("utf8.cfg"));
    ASSERT_TRUE(settings.LoadFile(empty.c_str()));
    ASSERT_TRUE(settings.LoadFile(other.c_str()));
    // An empty file counts as a successful load, so its path is recorded like that of any other
    // file. The paths are joined with the list separator in the order in which they were loaded.
    EXPECT_EQ(ValueOf(settings, "ConfigFiles"), empty + u'\xE000' + other);
}

TEST(ConfigFile, UnreadableFilesAreLoggedAndChangeNothing)
{
    QTemporaryDir dir;
    // Three different ways to fail: a path where no file exists, a file that the fixture name says
    // holds only a mark, and a folder in place of a file. The code is kept as text because it is
    // compared as part of the message.
    const struct
    {
        std::u16string path;
        std::u16string errorCode;
    } cases[] = {
        {U16(dir.filePath(QStringLiteral("missing.cfg"))), u"2"},
        {U16(DataFile("bom-only.cfg")), u"84"},
        {U16(dir.path()), u"21"},
    };
    for (const auto& c : cases) {
        CMessageLogger log;
        CSettings settings(&log);
        EXPECT_FALSE(settings.LoadFile(c.path.c_str()));
        // Zero settings means that the failed path is not recorded under ConfigFiles either.
        EXPECT_EQ(settings.GetCount(), 0);
        ASSERT_EQ(log.GetEntries().size(), 1u);
        const std::u16string expected = u"Parsing of configuration file failed. File: \"" + c.path +
                                        u"\" - Error code: " + c.errorCode + u" - Error: ";
        // Only the fixed beginning of the message is compared. The description after it just has
        // to be present, so its exact wording may differ.
        EXPECT_EQ(log.GetEntries().front().text.substr(0, expected.size()), expected);
        EXPECT_GT(log.GetEntries().front().text.size(), expected.size());
    }
}

// Members are built in the order of their declaration and destroyed in reverse. m_log has to stay
// ahead of m_settings, which takes its address while it is being built and must not outlive it.
class SaveFileTest : public ::testing::Test
{
protected:
    QTemporaryDir m_dir;
    CMessageLogger m_log;
    CSettings m_settings{&m_log};
    std::u16string Path(const char* name) { return U16(m_dir.filePath(QString::fromUtf8(name))); }

    // The value as a file written with it reads back.
    std::optional<std::u16string> RoundTrip(const std::u16string& value)
    {
        // Writer and reader are separate objects, so the value can only come from the file. A
        // failed save, a failed load and a missing key all give nullopt, which differs from every
        // expected value, the empty one included.
        const std::u16string path = Path("roundtrip.cfg");
        CSettings writer;
        writer.SetString("Key", value.c_str());
        writer.MarkKeyToSave("Key");
        CSettings reader;
        if (!writer.SaveFile(path.c_str()) || !reader.LoadFile(path.c_str()))
            return std::nullopt;
        return ValueOf(reader, "Key");
    }
};

// Marks keep their exact spelling while lookups ignore case, so Foo and FOO are written as two
// lines with the one stored value. Capitals come before small letters in byte order, which gives
// FOO, Foo, b. Missing has no value and gets no line; AppName is not marked but its value appears
// in the header.
TEST_F(SaveFileTest, WritesHeaderAndMarkedKeysInByteOrder)
{
    m_settings.SetString("AppName", u"Velmora");
    m_settings.SetString("Foo", u"1");
    m_settings.SetString("b", u"x");
    for (const char* key : {"b", "Foo", "FOO", "Missing"})
        m_settings.MarkKeyToSave(key);
    const std::u16string path = Path("out.cfg");
    ASSERT_TRUE(m_settings.SaveFile(path.c_str()));

    const QByteArray bytes = ReadBytes(Q(path));
    const QList<QByteArray> lines = bytes.split('\n');
    // Six lines that each end in CR LF give seven pieces when split at LF: every line keeps its
    // CR, and the last piece is the empty rest after the final line end.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], "; Velmora configuration file\r");
    EXPECT_TRUE(lines[1].startsWith("; Created at ")) << lines[1].toStdString();
    // The time differs from run to run, so only its length is checked, against a sample in the
    // same format.
    EXPECT_EQ(lines[1].size(), qsizetype(std::string("; Created at 2024-01-31 09:05\r").size()));
    EXPECT_EQ(lines[2], "\r");
    EXPECT_EQ(lines[3], "FOO = 1\r");
    EXPECT_EQ(lines[4], "Foo = 1\r");
    EXPECT_EQ(lines[5], "b = x\r");
    EXPECT_EQ(lines[6], "");
}

TEST_F(SaveFileTest, ValuesReadBackUnchanged)
{
    // Each value would be altered by a plain write and read: outer blanks would be trimmed, outer
    // quotes removed, line ends would split the line, and text that looks like a tag would be
    // replaced. If the carriage return in <n\rl> were merely dropped, the rest would become the
    // tag <nl>.
    const std::u16string values[] = {
        u"  leading",
        u"trailing ",
        u"\"quoted\"",
        u"",
        u"a\nb",
        u"x\xE000y\xE000",
        u"Zo\u00EB \U0001F600",
        u"\"",
        u"a \"b\" c",
        u"\t",
        u"a\r\nb",
        u"literal <nl>",
        u"<|>",
        u"<n\rl>",
        u"<lt>",
        u"<cr><<nl>>",
        u"\r",
        u"<",
        u"a < b",
        u"\f\v",
    };
    for (const std::u16string& value : values)
        EXPECT_EQ(RoundTrip(value), value) << Q(value).toStdString();
}

// Every key that SetString takes and every value without an unpaired
// surrogate survive a save and a load, whatever characters they hold.
TEST_F(SaveFileTest, GeneratedKeysAndValuesSurviveASaveAndLoad)
{
    // The fixed seed makes the generator repeat the same numbers, so a failure can be reproduced
    // with the same library. The distribution that draws from it may give other picks with another
    // standard library.
    std::mt19937 random(20261213);
    // Blanks and control characters are included on purpose, so that some keys need trimming and
    // others are refused.
    const std::u16string keyCharacters =
        u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_ \t\f\v\r\n";
    // Pieces that the format gives a meaning to, and plain characters.
    const std::u16string pieces[] = {
        u"<",    u">",    u"nl",     u"|",      u"cr",     u"lt",         u"\"", u" ", u"\t", u"\r",
        u"\n",   u"\f",   u"\v",     u"=",      u";",      u"#",          u"/",  u"-", u"+",  u"\xE000",
        u"\x01", u"\x7F", u"\u00A0", u"\u2028", u"\u00EB", u"\U0001F600", u"a",  u"Z", u"0",  u"\\",
    };
    // Gives an index from 0 to count - 1. The count must not be 0, since the subtraction would
    // then wrap around to the largest value. The generator is captured by reference so that each
    // call moves it on.
    const auto pick = [&random](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };

    // Keys are matched without regard to the case of letters.
    std::map<std::string, std::pair<std::string, std::u16string>> expected;
    for (int i = 0; i < 400; ++i) {
        std::string key;
        // Keys get 1 to 12 characters, and values below 0 to 15 pieces, so empty values occur as
        // well. The pick runs once, when the loop starts.
        for (std::size_t n = 1 + pick(12); n > 0; --n)
            key += static_cast<char>(keyCharacters[pick(keyCharacters.size())]);
        std::u16string value;
        for (std::size_t n = pick(16); n > 0; --n)
            value += pieces[pick(std::size(pieces))];
        qmt_settings::ISetting* setting = m_settings.SetString(key.c_str(), value.c_str());
        if (!setting->Exists())
            continue; // refused keys are checked elsewhere
        // The stored key is used from here on because it is trimmed and keeps the spelling of its
        // first use, either of which may differ from the key just drawn.
        const std::string stored = setting->GetKey();
        EXPECT_NE(stored.front(), '-') << key;
        std::string folded = stored;
        // Folding to capitals makes a and A share one entry, as they do in the settings, so a
        // repeated key replaces the expected value instead of adding a second one. The cast to
        // unsigned char is needed because toupper is undefined for negative values other than EOF.
        for (char& c : folded)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        expected[folded] = {stored, value};
        m_settings.MarkKeyToSave(key.c_str());
    }
    // Guards against a run that passes because nearly all keys were refused.
    ASSERT_GT(expected.size(), 100u);

    const std::u16string path = Path("generated.cfg");
    ASSERT_TRUE(m_settings.SaveFile(path.c_str()));
    CSettings reader;
    ASSERT_TRUE(reader.LoadFile(path.c_str()));
    EXPECT_EQ(reader.GetCount(), static_cast<int>(expected.size()) + 1); // and "ConfigFiles"
    for (const auto& [folded, entry] : expected)
        EXPECT_EQ(ValueOf(reader, entry.first.c_str()), entry.second) << entry.first;
}

TEST_F(SaveFileTest, EncodedValues)
{
    // Encoding is the reverse of what a line loses when it is read. Text with outer quotes gets a
    // second pair, because reading takes one pair off; a single quote needs none. A "<" is
    // replaced by <lt> only where it begins a known tag: <nl> becomes <lt>nl>, while <x> and a
    // last "<" stay as they are.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"plain", u"plain"},
        {u"", u""},
        {u" x", u"\" x\""},
        {u"x ", u"\"x \""},
        {u"\"q\"", u"\"\"q\"\""},
        {u"\"", u"\""},
        {u"a\r\nb", u"a<cr><nl>b"},
        {u"<nl> <|> <cr> <lt> <x> <", u"<lt>nl> <lt>|> <lt>cr> <lt>lt> <x> <"},
        {u"a\xE000"
         u"b",
         u"a<|>b"},
    };
    for (const auto& [value, encoded] : cases)
        EXPECT_EQ(CSettings::EncodeConfigValue(value), encoded) << Q(value).toStdString();

    m_settings.SetString("Empty", u"");
    m_settings.MarkKeyToSave("Empty");
    const std::u16string path = Path("empty.cfg");
    ASSERT_TRUE(m_settings.SaveFile(path.c_str()));
    // The CR LF in front proves that the entry starts a line of its own, and the blank after the
    // equals sign stays even though no value follows.
    EXPECT_TRUE(ReadBytes(Q(path)).endsWith("\r\nEmpty = \r\n"));
}

TEST_F(SaveFileTest, TextThatIsNoUnicodeLeavesTheFileAlone)
{
    const std::u16string path = Path("keep.cfg");
    // A first half without its second, and a second half alone.
    const std::u16string broken[] = {{u'a', char16_t(0xD800), u'b'}, {u'a', char16_t(0xDC00), u'b'}};
    for (const std::u16string& value : broken) {
        // The old content is written again for each case, so the second one does not depend on
        // what the first left behind.
        WriteBytes(Q(path), "Old = 1\r\n");
        CMessageLogger log;
        CSettings settings(&log);
        // Setting the broken text is accepted; the failure comes only at the save, when the text
        // has to be converted to UTF-8. The number printed on failure is the lone half, which
        // could not be printed as text.
        settings.SetString("Key", value.c_str());
        settings.MarkKeyToSave("Key");
        EXPECT_FALSE(settings.SaveFile(path.c_str())) << int(value[1]);
        EXPECT_EQ(ReadBytes(Q(path)), "Old = 1\r\n") << int(value[1]);
        ASSERT_EQ(LogTexts(log).size(), 1u) << int(value[1]);
        EXPECT_EQ(
            LogTexts(log)[0],
            u"Configuration file content could not be converted to UTF-8. - Error: WideCharToMultiByte failed.")
            << int(value[1]);
    }
}

TEST_F(SaveFileTest, FailedWriteKeepsTheOldFile)
{
    const std::u16string path = Path("keep.cfg");
    WriteBytes(Q(path), "Old = 1\r\n");
    // At 100000 characters the content is far beyond the limit of 4096 bytes set below, so the
    // write must fail partway.
    m_settings.SetString("Big", std::u16string(100000, u'x').c_str());
    m_settings.MarkKeyToSave("Big");

    // A file size limit makes the write fail even for a privileged user.
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // A write beyond the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write returns an error instead, and SaveFile gets to handle it.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    // Only the soft limit is lowered. The hard limit stays, so that the process may raise the soft
    // one again without special rights.
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The result is kept and checked only after the limit and the handler are restored, because
    // the limit holds for every file the process writes, which can include the output of the test
    // run itself.
    const bool saved = m_settings.SaveFile(path.c_str());
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadBytes(Q(path)), "Old = 1\r\n");
    // The folder must hold nothing but the old file, so a partly written temporary file left
    // behind would also fail the test.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.cfg")});
    ASSERT_EQ(LogTexts(m_log).size(), 1u);
    const std::u16string expected = u"Save settings failed. File: \"" + path + u"\" - Error: ";
    EXPECT_EQ(LogTexts(m_log)[0].substr(0, expected.size()), expected);
}

TEST_F(SaveFileTest, MissingFolderIsAWriteError)
{
    const std::u16string path = Path("no/such/folder/out.cfg");
    m_settings.SetString("Key", u"1");
    m_settings.MarkKeyToSave("Key");
    // SaveFile does not create missing folders: the save fails and leaves one entry in the log.
    EXPECT_FALSE(m_settings.SaveFile(path.c_str()));
    EXPECT_EQ(LogTexts(m_log).size(), 1u);
}

} // namespace
