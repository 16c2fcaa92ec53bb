/*
 * Checks the lookup of version texts in the running program and in modules opened with dlopen,
 * then the two helpers that take numbers out of a version text. The lookups go through Query,
 * which supplies a marked buffer, and CModule, which keeps a module open for one test. The
 * expected values must agree with the version data that the build gives the test program and its
 * modules.
 */
#include "VersionInfo.h"

#include <Unicode.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>

namespace {

// The buffer is filled with '#', so a call that writes nothing comes back as a run of '#' and not
// as an empty text. The string's own terminator after the last '#' keeps that read within bounds.
std::u16string Query(std::u16string_view key, void* module, std::size_t capacity = 1000)
{
    std::u16string buffer(capacity, u'#');
    const char16_t* result = GetVersionInfoString(key, buffer.data(), capacity, module);
    EXPECT_EQ(result, buffer.data());
    return std::u16string(result);
}

// Loads a test module for the length of a test.
class CModule
{
public:
    // A failed dlopen leaves a null handle; the tests check Get() before use and print dlerror().
    CModule(const char* path, int flags) : m_handle(dlopen(path, flags)) {}
    ~CModule()
    {
        if (m_handle != nullptr)
            dlclose(m_handle);
    }
    // A copy would hold the same handle, and both destructors would then close it.
    CModule(const CModule&) = delete;
    CModule& operator=(const CModule&) = delete;
    void* Get() const { return m_handle; }

private:
    void* m_handle;
};

// The "fileversion" case shows that keys match without regard to case; keys without a value in the
// record give an empty text.
TEST(GetVersionInfoString, ReadsTheProgramsOwnRecord)
{
    const struct
    {
        std::u16string_view key;
        std::u16string_view value;
    } cases[] = {
        {u"FileVersion", u"6.1.2.345"},
        {u"ProductVersion", u"6.1.2.345"},
        {u"ProductName", u"Velmora 6"},
        {u"FileDescription", u"Version record tests"},
        {u"InternalName", u"vm_version_info_tests"},
        {u"OriginalFilename", u"vm_version_info_tests"},
        {u"fileversion", u"6.1.2.345"},
        {u"", u"040904B0"},
        {u"CompanyName", u""},
        {u"NoSuchKey", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Query(c.key, nullptr), c.value) << qmt_unicode_lib::WideToUtf8(c.key, false);
    }
}

TEST(GetVersionInfoString, ReadsTheRecordOfALoadedModule)
{
    CModule module(VERSIONED_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module.Get(), nullptr) << dlerror();
    EXPECT_EQ(Query(u"FileVersion", module.Get()), u"2.5.0.0");
    EXPECT_EQ(Query(u"ProductName", module.Get()), u"Velmora Test");
    // The quotes, the semicolon and the backslash must come through the build's generation of the
    // record unchanged.
    EXPECT_EQ(Query(u"FileDescription", module.Get()), u"Module with \"quoted\" description; one\\two");
    EXPECT_EQ(Query(u"OriginalFilename", module.Get()), u"vm_version_test_versioned.so");
    EXPECT_EQ(Query(u"", module.Get()), u"040904B0");
}

TEST(GetVersionInfoString, RecordsOfOtherFilesAreNeverTaken)
{
    // A globally loaded module does not answer for the program, and the
    // program does not answer for a module without a record.
    CModule versioned(VERSIONED_MODULE, RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(versioned.Get(), nullptr) << dlerror();
    EXPECT_EQ(Query(u"FileDescription", nullptr), u"Version record tests");

    CModule unversioned(UNVERSIONED_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(unversioned.Get(), nullptr) << dlerror();
    // dlsym on a handle also searches the libraries that the module depends on, so finding the
    // symbol does not yet prove that the record belongs to this module.
    EXPECT_EQ(Query(u"FileVersion", unversioned.Get()), u"");
    EXPECT_EQ(Query(u"", unversioned.Get()), u"");
}

TEST(GetVersionInfoString, AValueThatDoesNotFitIsNotProvided)
{
    EXPECT_EQ(Query(u"FileVersion", nullptr, 10), u"6.1.2.345");
    EXPECT_EQ(Query(u"FileVersion", nullptr, 9), u"");
    EXPECT_EQ(Query(u"", nullptr, 8), u"");

    char16_t untouched = u'#';
    // With capacity 0 there is no room even for the NUL, so the character must stay as it was.
    EXPECT_EQ(GetVersionInfoString(u"FileVersion", &untouched, 0, nullptr), &untouched);
    EXPECT_EQ(untouched, u'#');
    EXPECT_EQ(GetVersionInfoString(u"FileVersion", nullptr, 10, nullptr), nullptr);
}

TEST(ParseVersionNumbers, AppendsEveryDigitRun)
{
    // The 7 already there must survive: one old number and four new ones make the returned size 5.
    // "01" and "0345" give 1 and 345, as a leading zero does not mean octal.
    std::vector<std::int32_t> numbers{7};
    EXPECT_EQ(ParseVersionNumbers(u"v6.01 build 0345, rc2", numbers), 5u);
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{7, 6, 1, 345, 2}));

    numbers.clear();
    EXPECT_EQ(ParseVersionNumbers(u"no digits", numbers), 0u);
    // The first run is too large and is held at INT32_MAX; the second is exactly INT32_MAX and
    // still fits.
    EXPECT_EQ(ParseVersionNumbers(u"99999999999999999999.2147483647", numbers), 2u);
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{INT32_MAX, INT32_MAX}));
}

TEST(FormatVersion, CutsToTheFirstNumbers)
{
    // A count of -1 or one above the four numbers keeps them all, while 0 keeps none. "Version 06,
    // 01" gives "6.1" because the text is rebuilt from the parsed numbers, which drops words,
    // separators and leading zeros.
    const struct
    {
        std::u16string_view text;
        int count;
        std::u16string_view result;
    } cases[] = {
        {u"6.1.2.345", 3, u"6.1.2"},     {u"6.1.2.345", -1, u"6.1.2.345"},
        {u"6.1.2.345", 7, u"6.1.2.345"}, {u"6.1.2.345", 4, u"6.1.2.345"},
        {u"6.1.2.345", 0, u""},          {u"Version 06, 01", 2, u"6.1"},
        {u"no digits", -1, u""},         {u"", 3, u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatVersion(c.text, c.count), c.result) << c.count;
    }
}

} // namespace
