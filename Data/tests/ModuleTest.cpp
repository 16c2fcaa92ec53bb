// Loads the built VM6Data.so as the host does and reads a small document
// through the exported entry points.

#include "qmt_data.h"

#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

// Checks the shared library from outside, with no link to it: a handle opens the file, two
// exported functions are looked up by name, and the data object they hand out is then used through
// its interfaces. Both tests take the same path: find the library through VM_BINARY_DIR, get the
// object, load a JSON document, query it, free it. The handle owns the library for the length of a
// test, so nothing obtained from it may be used after the handle is destroyed.
class LibraryHandle
{
public:
    // RTLD_NOW resolves undefined functions here, so a missing one shows as a null handle and not
    // at a later call.
    explicit LibraryHandle(const std::string& path) : m_handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~LibraryHandle()
    {
        if (m_handle != nullptr)
            dlclose(m_handle);
    }
    // Test the handle first: on Linux a null handle equals RTLD_DEFAULT, and dlsym would search
    // the whole process.
    void* Symbol(const char* name) const { return dlsym(m_handle, name); }
    explicit operator bool() const { return m_handle != nullptr; }

private:
    void* m_handle;
};

TEST(Module, LoadsADocumentThroughTheExportedEntryPoints)
{
    const char* binaryDir = std::getenv("VM_BINARY_DIR");
    ASSERT_NE(binaryDir, nullptr) << "VM_BINARY_DIR is not set";
    LibraryHandle library(std::string(binaryDir) + "/VM6Data.so");
    ASSERT_TRUE(library) << dlerror();
    auto getData = reinterpret_cast<DllGetDataFunction>(library.Symbol("DllGetData"));
    auto freeData = reinterpret_cast<DllFreeDataFunction>(library.Symbol("DllFreeData"));
    ASSERT_NE(getData, nullptr);
    ASSERT_NE(freeData, nullptr);

    qmt_data::IData* data = getData();
    ASSERT_NE(data, nullptr);
    // Until DllFreeData is called, repeated calls give the same object.
    EXPECT_EQ(getData(), data);

    // The path is relative, so the test must run from the directory that holds data.
    std::ifstream file("data/module_document.json", std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    const std::string text = bytes.str();
    // Widens byte by byte without decoding UTF-8, so the document must stay plain ASCII.
    const std::u16string document(text.begin(), text.end());
    ASSERT_TRUE(data->Load(document.c_str(), false, nullptr, nullptr));
    data->SetCurrentUser(21, false, qmt_data::RightsReadOnly);
    EXPECT_EQ(data->GetCurrentCollaboratorID(), 21);
    EXPECT_EQ(std::u16string(data->GetCurrentUser()->GetDescription()), u"Planner");
    EXPECT_EQ(data->GetWorkplaces()->GetCount(), 2);
    EXPECT_EQ(std::u16string(data->GetWorkplaces()->GetByID(3)->GetName()), u"Ward 3");
    EXPECT_EQ(std::u16string(data->GetUserSettings()->GetValue("startview", 21)), u"week");

    // Ends the life of data and of what was reached through it; the next DllGetData starts empty.
    freeData();
    qmt_data::IData* fresh = getData();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->IsLoaded());
    EXPECT_EQ(fresh->GetWorkplaces()->GetCount(), 0);
    freeData();
}

TEST(Module, AnswersHoursAndLeaveThroughTheExportedEntryPoints)
{
    const char* binaryDir = std::getenv("VM_BINARY_DIR");
    ASSERT_NE(binaryDir, nullptr) << "VM_BINARY_DIR is not set";
    LibraryHandle library(std::string(binaryDir) + "/VM6Data.so");
    ASSERT_TRUE(library) << dlerror();
    auto getData = reinterpret_cast<DllGetDataFunction>(library.Symbol("DllGetData"));
    auto freeData = reinterpret_cast<DllFreeDataFunction>(library.Symbol("DllFreeData"));
    ASSERT_NE(getData, nullptr);
    ASSERT_NE(freeData, nullptr);
    qmt_data::IData* data = getData();
    ASSERT_NE(data, nullptr);

    std::ifstream file("data/hours_and_leave.json", std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    const std::string text = bytes.str();
    const std::u16string document(text.begin(), text.end());
    ASSERT_TRUE(data->Load(document.c_str(), false, nullptr, nullptr));
    // 2024-01-01 and 2024-06-30 as day numbers.
    const std::uint32_t january1 = 2460311, june30 = 2460492;
    qmt_data::IEmployee* employee = data->GetEmployees()->GetByID(3);
    ASSERT_NE(employee, nullptr);
    // 100 + 184 = 284 hours, with both end days given as day numbers 181 apart.
    EXPECT_DOUBLE_EQ(employee->GetTargetHours(january1, june30), 100.0 + 23 * 8);
    qmt_data::ILeaveType* vacation = data->GetLeaveTypes()->GetByID(1);
    qmt_data::IEmployee* second = data->GetEmployees()->GetByID(2);
    EXPECT_DOUBLE_EQ(second->GetLeaveTakenInHours(vacation, january1, june30, 0), 12.0);
    EXPECT_DOUBLE_EQ(second->GetAbsences()->GetByID(11)->GetChargedHours(), 8.0);
    EXPECT_TRUE(data->IsHoliday(january1 + 2));
    EXPECT_FALSE(data->GetShiftTypes()->GetByID(1)->IsValidOn(january1));
    EXPECT_EQ(data->GetHolidays()->GetCount(), 6u);
    // Must come before the handle's destructor, which may unload the code this call runs.
    freeData();
}

} // namespace
