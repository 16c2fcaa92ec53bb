// The delimited-text reader: how text becomes rows and fields, how bytes
// become text, and what it refuses to read.

#include <DelimitedTextFile.h>
#include <ImportBase.h>
#include <Settings.h>
#include <Unicode.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using qmt_import::CDelimitedTextFile;
using qmt_import::ImportRow;

namespace {

using Rows = std::vector<ImportRow>;

std::string Show(const Rows& rows)
{
    std::string text;
    for (const ImportRow& row : rows) {
        text += "[";
        for (const std::u16string& field : row)
            text += "<" + qmt_unicode_lib::WideToUtf8(field, false) + ">";
        text += "]";
    }
    return text;
}

// A scratch file in the test's working folder, removed afterwards.
class ScratchFile
{
public:
    explicit ScratchFile(const std::string& bytes, const char* name = "scratch-import.txt") : m_path(name)
    {
        std::ofstream(m_path, std::ios::binary) << bytes;
    }
    ~ScratchFile() { std::filesystem::remove(m_path); }
    std::u16string Path() const { return qmt_unicode_lib::Utf8ToWide(m_path.string()); }

private:
    std::filesystem::path m_path;
};

std::string Utf16(std::u16string_view text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : text) {
        const char high = static_cast<char>(c >> 8);
        const char low = static_cast<char>(c & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

} // namespace

TEST(DelimitedTextParse, FieldsQuotingAndLineEnds)
{
    struct Case
    {
        const char16_t* text;
        Rows rows;
    };
    // Semicolon and apostrophe, as a user may configure them.
    const Case cases[] = {
        {u"x;'a;b';'c''d';'e''''f';y", {{u"x", u"a;b", u"c'd", u"e''f", u"y"}}},
        {u"'1\n2';3", {{u"1\n2", u"3"}}},
        {u"'abc'def;ab'c", {{u"abc", u"ab'c"}}},
        {u"a;b;", {{u"a", u"b"}}},
        {u"a;b;\n", {{u"a", u"b", u""}}},
        {u"a;;b\n;c", {{u"a", u"", u"b"}, {u"", u"c"}}},
        {u"a\n\nb\n", {{u"a"}, {u""}, {u"b"}}},
        {u"a\r\nb\r\n", {{u"a"}, {u"b"}}},
        {u"'x\r\ny';z\r", {{u"x\ny", u"z"}}},
        {u"a\rb", {{u"ab"}}},
        {u"''", {{u""}}},
        {u"'it''s'", {{u"it's"}}},
        {u"'q' ;r", {{u"q", u"r"}}},
        {u"", {}},
        {u"\r\r", {}},
        {u"\n", {{u""}}},
    };
    for (const Case& c : cases) {
        CDelimitedTextFile file(u';', u'\'');
        EXPECT_TRUE(file.Parse(c.text, 0)) << qmt_unicode_lib::WideToUtf8(c.text, false);
        EXPECT_EQ(Show(file.Rows()), Show(c.rows)) << qmt_unicode_lib::WideToUtf8(c.text, false);
    }
}

TEST(DelimitedTextParse, QuotingSettings)
{
    // The delimiter wins over an equal quotation character; 0 quotes nothing.
    CDelimitedTextFile same(u'\'', u'\'');
    ASSERT_TRUE(same.Parse(u"'a'b", 0));
    EXPECT_EQ(Show(same.Rows()), Show({{u"", u"a", u"b"}}));
    CDelimitedTextFile none(u'\t', 0);
    ASSERT_TRUE(none.Parse(u"\"a\tb\"", 0));
    EXPECT_EQ(Show(none.Rows()), Show({{u"\"a", u"b\""}}));
}

TEST(DelimitedTextParse, AnUnclosedQuoteIsAFileError)
{
    // It would swallow every row after it into one field.
    for (const char16_t* text : {u"a\t\"b\nc\td\ne", u"\"", u"x\n\"y\"\"", u"\"a\"\"\n"}) {
        CDelimitedTextFile file(u'\t', u'"');
        EXPECT_FALSE(file.Parse(text, 0)) << qmt_unicode_lib::WideToUtf8(text, false);
        EXPECT_TRUE(file.Rows().empty());
    }
}

TEST(DelimitedTextParse, MaxRowsStopsAfterThatManyRows)
{
    struct Case
    {
        const char16_t* text;
        std::size_t maxRows;
        Rows rows;
    };
    const Case cases[] = {
        {u"\na\nb", 1, {{u""}}},
        {u"h1\th2\na\tb\nc", 2, {{u"h1", u"h2"}, {u"a", u"b"}}},
        {u"a\nb", 5, {{u"a"}, {u"b"}}},
        {u"a\nb\nc", 0, {{u"a"}, {u"b"}, {u"c"}}},
        // The limit stops before a later unclosed quote is reached.
        {u"a\n\"b", 1, {{u"a"}}},
    };
    for (const Case& c : cases) {
        CDelimitedTextFile file(u'\t', u'"');
        EXPECT_TRUE(file.Parse(c.text, c.maxRows));
        EXPECT_EQ(Show(file.Rows()), Show(c.rows)) << c.maxRows;
    }
}

TEST(DelimitedTextLoad, TheSameContentInEveryEncodingGivesTheSameRows)
{
    const std::u16string text = u"Nr;Name;Ort\r\n7;\"Zoë \"\"Z\"\" Ørsted\";Köln\r\n8;€ 5;😀\r\n";
    const std::string utf8 = qmt_unicode_lib::WideToUtf8(text, false);
    const std::string encodings[] = {utf8, "\xEF\xBB\xBF" + utf8, Utf16(text, false), Utf16(text, true),
                                     Utf16(text, false) + "\x0A" /* odd last byte */};
    CDelimitedTextFile reference(u';', u'"');
    ASSERT_TRUE(reference.Parse(text, 0));
    ASSERT_EQ(reference.Rows().size(), 3u);
    EXPECT_EQ(reference.Rows()[1][1], u"Zoë \"Z\" Ørsted");
    for (const std::string& bytes : encodings) {
        ScratchFile scratch(bytes);
        CDelimitedTextFile file(u';', u'"');
        ASSERT_TRUE(file.Load(scratch.Path(), 0));
        EXPECT_EQ(Show(file.Rows()), Show(reference.Rows()));
    }
}

// Without a mark a file that holds any valid UTF-8 sequence of two to four
// bytes is UTF-8: each bad byte sequence is replaced alone by U+FFFD and
// its row is named. Only a file whose bytes from 0x80 up form no valid
// sequence at all is windows-1252. A file that says what it is (a mark)
// is taken at its word, its bad bytes replaced and named alike.
TEST(DelimitedTextLoad, AFileWithAnyValidSequenceIsUtf8AndItsBadBytesAreNamed)
{
    using namespace std::string_literals;
    const struct
    {
        const char* what;
        std::string bytes;
        Rows rows;
        std::vector<std::size_t> replaced; // rows, 0-based
    } cases[] = {
        {"wholly UTF-8", "M\xC3\xBCller;A1\nGar\xC3\xA7on;B2\n", {{u"Müller", u"A1"}, {u"Garçon", u"B2"}}, {}},
        {"wholly windows-1252, a spreadsheet's text export",
         "M\xFCller;\x80 12\n\x93q\x94;\xA0\n"s,
         {{u"Müller", u"€ 12"}, {u"“q”", u"\u00A0"}},
         {}},
        {"UTF-8 with one stray byte",
         "M\xC3\xBCller;A1\nGar\xC3\xA7on\xA0;B2\n",
         {{u"Müller", u"A1"}, {u"Garçon\uFFFD", u"B2"}},
         {1}},
        {"more stray bytes than sequences", "M\xC3\xBCller\xA0\xA0;A1\nx\xFF\n", {{u"Müller\uFFFD\uFFFD", u"A1"}, {u"x\uFFFD"}}, {0, 1}},
        {"windows-1252 with one pair that is valid UTF-8: named, never silent",
         "M\xFCller;\xAB\xD6\xBB\nGar\xE7on;B2\n",
         {{u"M\uFFFDller", u"\uFFFD\u05BB"}, {u"Gar\uFFFDon", u"B2"}},
         {0, 1}},
        {"an overlong line feed among UTF-8: no row ends there",
         "x\xC0\x8Ay;\xC3\xA4\xC3\xB6\xC3\xBC\n",
         {{u"x\uFFFD\uFFFDy", u"äöü"}},
         {0}},
        {"a U+FFFD the file holds is no replacement", "\xEF\xBF\xBD;\xC3\xBC\n", {{u"\uFFFD", u"ü"}}, {}},
        {"carriage returns before a bad byte", "a\r\nb\r\n\xC3\xBC\xFF\r\n", {{u"a"}, {u"b"}, {u"ü\uFFFD"}}, {2}},
        {"a quoted field over two lines",
         "\"\xC3\xBC\n\xFF\";x\ny\xFF\n",
         {{u"ü\n\uFFFD", u"x"}, {u"y\uFFFD"}},
         {0, 1}},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" "a;b\nc\xFC;d\n", {{u"a", u"b"}, {u"c\uFFFD", u"d"}}, {1}},
        {"a byte windows-1252 does not define", "a\x81;\xE9\n", {{u"a\uFFFD", u"é"}}, {0}},
        {"UTF-16 with a lone surrogate",
         Utf16(u"a;b\nc;", false) + std::string("\x00\xD8\x0A\x00", 4),
         {{u"a", u"b"}, {u"c", u"\uFFFD"}},
         {1}},
    };
    for (const auto& c : cases) {
        ScratchFile scratch(c.bytes);
        CDelimitedTextFile file(u';', u'"');
        ASSERT_TRUE(file.Load(scratch.Path(), 0)) << c.what;
        EXPECT_EQ(Show(file.Rows()), Show(c.rows)) << c.what;
        EXPECT_EQ(file.ReplacedRows(), c.replaced) << c.what;
    }

    // Parsing a text names nothing: it was never bytes.
    CDelimitedTextFile parsed(u';', u'"');
    ASSERT_TRUE(parsed.Parse(u"\uFFFD;x", 0));
    EXPECT_TRUE(parsed.ReplacedRows().empty());
}

// A long UTF-8 file with one non-ASCII letter and two stray bytes: the
// letter stays itself ("Müller-Tag", never "MÃ¼ller-Tag"), the two rows of
// the stray bytes are named.
TEST(DelimitedTextLoad, FewLettersAndTwoStrayBytesStayUtf8)
{
    std::string bytes = "Nr;Name\n";
    for (int row = 1; row <= 301; ++row) {
        std::string name = row == 7 ? "M\xC3\xBCller-Tag" : "Name " + std::to_string(row);
        if (row == 100 || row == 250)
            name += "\x96"; // a dash of windows-1252
        bytes += std::to_string(row) + ";" + name + std::string(76 - name.size(), ' ') + "\n";
    }
    ASSERT_GT(bytes.size(), 24000u);
    ScratchFile scratch(bytes);
    CDelimitedTextFile file(u';', u'"');
    ASSERT_TRUE(file.Load(scratch.Path(), 0));
    ASSERT_EQ(file.Rows().size(), 302u);
    EXPECT_EQ(file.Rows()[7][1].substr(0, 10), u"Müller-Tag");
    EXPECT_EQ(file.Rows()[100][1].substr(0, 9), u"Name 100\uFFFD");
    EXPECT_EQ(file.ReplacedRows(), (std::vector<std::size_t>{100, 250}));
}

TEST(DelimitedTextLoad, OverlongFormsAndSurrogatesAreNoUtf8)
{
    // Each would decode to a delimiter, a line feed or a surrogate if it
    // were taken as UTF-8; without a mark the file is then read in the
    // legacy code page, so no field is split and no row ended.
    struct Case
    {
        const char* what;
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"two-byte overlong comma", "a\xC0\xAC" "b", u"a\u00C0\u00ACb"},
        {"two-byte overlong quotation mark", "\xC1\xA2x", u"\u00C1\u00A2x"},
        {"three-byte overlong comma", "a\xE0\x80\xAC" "b", u"a\u00E0\u20AC\u00ACb"},
        {"four-byte overlong comma", "a\xF0\x80\x80\xAC" "b", u"a\u00F0\u20AC\u20AC\u00ACb"},
        {"three-byte overlong line feed", "a\xE0\x80\x8A" "b", u"a\u00E0\u20AC\u0160b"},
        {"high surrogate", "a\xED\xA0\x80" "b", u"a\u00ED\u00A0\u20ACb"},
        {"low surrogate", "a\xED\xBF\xBF" "b", u"a\u00ED\u00BF\u00BFb"},
        {"beyond U+10FFFF", "a\xF4\x90\x80\x80" "b", u"a\u00F4\uFFFD\u20AC\u20ACb"},
        // The values at the edges of each form stay UTF-8.
        {"U+0080", "\xC2\x80", u"\u0080"},
        {"U+0800", "\xE0\xA0\x80", u"\u0800"},
        {"U+D7FF", "\xED\x9F\xBF", u"\uD7FF"},
        {"U+E000", "\xEE\x80\x80", u"\uE000"},
        {"U+10000", "\xF0\x90\x80\x80", u"\U00010000"},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CDelimitedTextFile::Decode(c.bytes), c.text) << c.what;
        ScratchFile scratch(c.bytes + ",z");
        CDelimitedTextFile file(u',', u'"');
        ASSERT_TRUE(file.Load(scratch.Path(), 0)) << c.what;
        EXPECT_EQ(Show(file.Rows()), Show({{c.text, u"z"}})) << c.what << ": one field before the comma";
    }
    // With a UTF-8 mark the file is UTF-8 whatever it holds: the overlong
    // form is replaced, never read as a comma.
    EXPECT_EQ(CDelimitedTextFile::Decode("\xEF\xBB\xBF" "a\xC0\xAC" "b"), u"a\uFFFD\uFFFDb");
}

TEST(DelimitedTextLoad, EmptyFilesAndFilesOfOnlyAMarkReadAlike)
{
    for (const std::string& bytes : {std::string(), std::string("\xEF\xBB\xBF"), std::string("\xFF\xFE"),
                                    std::string("\xFE\xFF"), std::string("\xFF\xFE\x0D")}) {
        ScratchFile scratch(bytes);
        CDelimitedTextFile file(u'\t', u'"');
        EXPECT_TRUE(file.Load(scratch.Path(), 0)) << bytes.size();
        EXPECT_TRUE(file.Rows().empty()) << bytes.size();
    }
}

TEST(DelimitedTextLoad, WhatCannotBeReadIsRefused)
{
    CDelimitedTextFile file(u'\t', u'"', 16);
    EXPECT_FALSE(file.Load(u"data/no-such-file.txt", 0));
    EXPECT_FALSE(file.Load(u"data", 0)) << "a folder";
    {
        ScratchFile exactly(std::string(16, 'a'));
        EXPECT_TRUE(file.Load(exactly.Path(), 0)) << "a file of the limit's size";
    }
    {
        ScratchFile larger(std::string(17, 'a'));
        EXPECT_FALSE(file.Load(larger.Path(), 0)) << "a byte above the limit";
        EXPECT_TRUE(file.Rows().empty());
    }
    ScratchFile unclosed("a\t\"b\nc\n");
    EXPECT_FALSE(file.Load(unclosed.Path(), 0));
}

TEST(DelimitedTextLoad, TheSizeLimitComesFromTheSettings)
{
    ScratchFile scratch(std::string((1 << 20) + 1, 'a'));
    CSettings settings;
    std::vector<ImportRow> rows;
    EXPECT_TRUE(qmt_import::ReadImportFile(&settings, scratch.Path(), u'\t', u'"', rows)) << "default 200 MiB";
    settings.SetInt(qmt_import::ImportFileMaxSizeKey, 1);
    EXPECT_FALSE(qmt_import::ReadImportFile(&settings, scratch.Path(), u'\t', u'"', rows));
    settings.SetInt(qmt_import::ImportFileMaxSizeKey, 2);
    EXPECT_TRUE(qmt_import::ReadImportFile(&settings, scratch.Path(), u'\t', u'"', rows));
}
