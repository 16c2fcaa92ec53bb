/*
 * Loads a real test module, whose path the build supplies as TEST_MODULE, and checks symbol lookup
 * by name and by address, the refusal of paths that are not absolute, and the form of the
 * program's folder path.
 */
#include "DynamicLibrary.h"

#include <Unicode.h>
#include <gtest/gtest.h>
#include <string>

using namespace qmt_platform;

namespace {

} // namespace

TEST(DynamicLibrary, LoadsByAbsolutePathAndResolvesOnlyExports)
{
    std::u16string error;
    LibraryHandle library = LoadLibraryByPath(qmt_unicode_lib::Utf8ToWide(TEST_MODULE), &error);
    ASSERT_NE(library, nullptr) << qmt_unicode_lib::WideToUtf8(error, false);
    auto visible = reinterpret_cast<int (*)()>(GetLibrarySymbol(library, "VisibleExport"));
    ASSERT_NE(visible, nullptr);
    EXPECT_EQ(visible(), 42);
    EXPECT_EQ(GetLibrarySymbol(library, "HiddenFunction"), nullptr);
    // The way back from a function's address must give the very handle that the load returned.
    EXPECT_EQ(GetLibraryOfAddress(reinterpret_cast<void*>(visible)), library);
    FreeLibraryHandle(library);
}

TEST(DynamicLibrary, RefusesRelativePathsAndReportsMissingFiles)
{
    struct Case
    {
        std::u16string path;
        std::u16string errorPart;
    };
    // The first three paths are refused for their form; the last is absolute, so its error must
    // name the file instead.
    const Case cases[] = {
        {u"vm_loader_test_module.so", u"not an absolute path"},
        {u"./vm_loader_test_module.so", u"not an absolute path"},
        {u"", u"not an absolute path"},
        {u"/nonexistent/folder/VM6X.so", u"VM6X.so"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so that text left by one case cannot satisfy the next.
        std::u16string error;
        EXPECT_EQ(LoadLibraryByPath(c.path, &error), nullptr);
        EXPECT_NE(error.find(c.errorPart), std::u16string::npos) << qmt_unicode_lib::WideToUtf8(error, false);
    }
}

TEST(DynamicLibrary, ProgramFolderEndsWithSeparator)
{
    std::u16string folder = GetProgramFolderPath();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), u'/');
    EXPECT_EQ(folder.back(), u'/');
    EXPECT_NE(GetMainProgramHandle(), nullptr);
}
