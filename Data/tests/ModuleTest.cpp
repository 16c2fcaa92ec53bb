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

class LibraryHandle
{
public:
    explicit LibraryHandle(const std::string& path) : m_handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~LibraryHandle()
    {
        if (m_handle != nullptr)
            dlclose(m_handle);
    }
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
    EXPECT_EQ(getData(), data);

    std::ifstream file("data/module_document.json", std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    const std::string text = bytes.str();
    const std::u16string document(text.begin(), text.end());
    ASSERT_TRUE(data->Load(document.c_str(), false, nullptr, nullptr));
    data->SetCurrentUser(21, false, qmt_data::RightsReadOnly);
    EXPECT_EQ(data->GetCurrentCollaboratorID(), 21);
    EXPECT_EQ(std::u16string(data->GetCurrentUser()->GetDescription()), u"Planner");
    EXPECT_EQ(data->GetWorkplaces()->GetCount(), 2);
    EXPECT_EQ(std::u16string(data->GetWorkplaces()->GetByID(3)->GetName()), u"Ward 3");
    EXPECT_EQ(std::u16string(data->GetUserSettings()->GetValue("startview", 21)), u"week");

    freeData();
    qmt_data::IData* fresh = getData();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->IsLoaded());
    EXPECT_EQ(fresh->GetWorkplaces()->GetCount(), 0);
    freeData();
}

} // namespace
