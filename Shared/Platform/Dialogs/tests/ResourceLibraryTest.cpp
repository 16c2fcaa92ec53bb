/*
 * Tests resource files from loading to the finished text. The first test loads the compiled test
 * resources and makes them current, since LoadResString and its companions take no library and
 * read from the current one; unloading ends that. The second checks that a refused file leaves its
 * reason and an unloaded library. The third needs no library, as ExpandPlaceholders works on plain
 * strings.
 */
#include "ResourceLibrary.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QtText.h>
#include <gtest/gtest.h>

using namespace qmt_platform;

TEST(ResourceLibrary, LoadsStringsAndTemplatesFromAbsolutePath)
{
    // Declared before the library, whose callback writes into it, so that it is destroyed after
    // it.
    std::vector<std::u16string> log;
    CResourceLibrary library([&](std::u16string_view line) { log.emplace_back(line); });
    std::u16string error;
    ASSERT_TRUE(library.Load(FromQString(QStringLiteral(TEST_RCC)), &error))
        << ToQString(error).toStdString();
    SetCurrentResources(&library);
    EXPECT_EQ(LoadResString(100), QStringLiteral("Plain text"));
    EXPECT_EQ(LoadResString(101), QStringLiteral("Two\nlines with a\ttab and a \\ backslash"));
    EXPECT_EQ(FormatResString(102, {QStringLiteral("x"), QStringLiteral("y")}),
              QStringLiteral("File x not found in y (100%)"));
    EXPECT_EQ(LoadResString(104), QString()) << "an empty text is a text";
    EXPECT_TRUE(QFile::exists(ResourceEntryPath("dialogs", 900, "ui")));
    // The skipped lines of the table were logged when loading.
    EXPECT_EQ(log.size(), 2u);
    // Drops the lines from loading, so the count below covers the two lookups alone.
    log.clear();
    EXPECT_EQ(LoadResString(7777), QStringLiteral("#7777"));
    EXPECT_EQ(LoadResString(7777), QStringLiteral("#7777"));
    ASSERT_EQ(log.size(), 1u) << "a missing id is logged once";
    EXPECT_NE(log[0].find(u"#7777"), std::u16string::npos);
    library.Unload();
    EXPECT_EQ(CurrentResources(), nullptr) << "unloading forgets the current module";
    EXPECT_EQ(LoadResString(100), QStringLiteral("#100"));
}

TEST(ResourceLibrary, RefusesRelativeMissingAndForeignFiles)
{
    struct Case
    {
        QString path;
        const char16_t* reason;
    };
    // The form of the path is judged before the file is looked for: a relative name gets the first
    // reason, not "file not found".
    const Case cases[] = {
        {QStringLiteral("VM6Res.rcc"), u"not an absolute path"},
        {QStringLiteral("./VM6Res.rcc"), u"not an absolute path"},
        {QStringLiteral("/nonexistent/VM6Res.rcc"), u"file not found"},
        // The test program itself: an existing file that is no resource file.
        {QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(), u"not a resource file"},
    };
    for (const Case& c : cases) {
        CResourceLibrary library;
        std::u16string error;
        EXPECT_FALSE(library.Load(FromQString(c.path), &error)) << c.path.toStdString();
        EXPECT_EQ(error, c.reason) << c.path.toStdString();
        EXPECT_FALSE(library.IsLoaded());
    }
}

TEST(ResourceLibrary, ExpandsOnlyNumberedPlaceholders)
{
    struct Case
    {
        const char* format;
        QStringList arguments;
        const char* expected;
    };
    // "%%" gives one percent sign, and a number without an argument gives nothing. The braces
    // follow the argument of their own number: with "11" and "1", "%2{row|rows}" looks at "1" and
    // gives "row". Braces left open or without a bar stay as text after the number.
    const Case cases[] = {
        {"%1 and %2", {"a", "b"}, "a and b"}, {"%2 before %1", {"a", "b"}, "b before a"},
        {"%s %d %n %%", {"a"}, "%s %d %n %"}, {"%1%1", {"%2"}, "%2%2"}, // an argument is never expanded again
        {"missing %3", {"a"}, "missing "},    {"ends with %", {}, "ends with %"},
        // The word that agrees with the count: never "1 collaborators".
        {"%1 %1{collaborator|collaborators}", {"1"}, "1 collaborator"},
        {"%1 %1{collaborator|collaborators}", {"2"}, "2 collaborators"},
        {"%1 %1{collaborator|collaborators}", {"0"}, "0 collaborators"},
        {"%2 %2{row|rows} of %1", {"11", "1"}, "1 row of 11"},
        {"%1{unclosed", {"1"}, "1{unclosed"}, {"%1{no bar}", {"1"}, "1{no bar}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandPlaceholders(QString::fromUtf8(c.format), c.arguments), QString::fromUtf8(c.expected))
            << c.format;
}
