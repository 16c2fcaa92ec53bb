// A data module for start-up tests: DllGetData gives an empty data object,
// or null when VM_TEST_DATA_NULL is set; every call to an export is appended
// to the file that VM_TEST_DATA_LOG names. TestDataNotify tells the object's
// listener of a change, as loading or an update would.

#include <cstdio>
#include <cstdlib>
#include <qmt_data.h>

namespace {

// Opens and closes the file for each line, so a line is written out when the call returns, even if
// the process ends abruptly later. Append mode keeps the lines of earlier calls; without the
// variable, or if the file cannot be opened, the call goes unrecorded.
void Record(const char* call)
{
    if (const char* path = std::getenv("VM_TEST_DATA_LOG")) {
        if (std::FILE* file = std::fopen(path, "a")) {
            std::fprintf(file, "%s\n", call);
            std::fclose(file);
        }
    }
}

using namespace qmt_data;

// Answers every request with null, false or a fixed value and holds no data. Its one working part
// is the listener, which Notify calls.
class CEmptyData final : public IData
{
public:
    void Clear() override {}
    bool Load(const char16_t*, bool, ProgressCallback, void*) override { return false; }
    ITransactionLog* Apply(const char16_t*, bool, ProgressCallback, void*) override { return nullptr; }
    bool LoadUtf8(const char*, std::size_t, bool, ProgressCallback, void*) override { return false; }
    ITransactionLog* ApplyUtf8(const char*, std::size_t, bool, ProgressCallback, void*) override { return nullptr; }
    IDataLoad* BeginLoadUtf8(bool, ProgressCallback, void*) override { return nullptr; }
    void SetMetaDataHandler(MetaDataHandler, void*) override {}
    void SetLoadedHandler(LoadedHandler, void*) override {}
    IUserPermits* GetUserPermits() override { return nullptr; }
    IUserSettings* GetUserSettings() override { return nullptr; }
    IGroupAccesses* GetGroupAccesses() override { return nullptr; }
    IEmployeeAccesses* GetEmployeeAccesses() override { return nullptr; }
    IHolidays* GetHolidays() override { return nullptr; }
    IWorkingTimeModels* GetWorkingTimeModels() override { return nullptr; }
    IGroups* GetGroups() override { return nullptr; }
    IEmployees* GetEmployees() override { return nullptr; }
    ILeaveTypes* GetLeaveTypes() override { return nullptr; }
    IShiftTypes* GetShiftTypes() override { return nullptr; }
    IShiftCycles* GetShiftCycles() override { return nullptr; }
    IWorkplaces* GetWorkplaces() override { return nullptr; }
    ISurchargeTypes* GetSurchargeTypes() override { return nullptr; }
    std::int32_t GetCurrentCollaboratorID() override { return -1; }
    IUserPermit* GetCurrentUser() override { return nullptr; }
    void SetCurrentUser(std::int32_t, bool, std::int32_t) override {}
    std::int32_t GetEmployeeAccessLevel(IEmployee*) override { return 0; }
    std::int32_t GetGroupAccessLevel(IGroup*) override { return -1; }
    bool IsCurrentUserReadOnly() override { return false; }
    bool IsCurrentUserFull() override { return false; }
    bool IsCurrentUserReadOnlyRights() override { return false; }
    bool IsCurrentUserRestricted() override { return false; }
    bool IsLoaded() override { return false; }
    bool IsLoading() override { return false; }
    std::int32_t GetLastErrorCode() override { return 0; }
    // Points to a string literal, so it stays valid after the object is deleted.
    const char16_t* GetLastErrorMessage() override { return u""; }
    // There is room for one listener: a second call replaces the first. The context is kept as
    // given and handed back with each notification.
    void AddListener(DataListener listener, void* context) override
    {
        Record("AddListener");
        m_listener = listener;
        m_context = context;
    }
    // Tells the listener of a change, as loading or an update would.
    void Notify(std::int32_t mode)
    {
        // A change may be signalled before a listener has been added; it is then dropped.
        if (m_listener != nullptr)
            m_listener(m_context, mode);
    }
    bool IsDataTypeChanged(const char16_t*) override { return false; }
    bool IsHoliday(std::uint32_t) override { return false; }
    const char16_t* GetAccessLevelName(std::int32_t) override { return u"none"; }

private:
    DataListener m_listener = nullptr;
    void* m_context = nullptr;
};

// The one object of the module, created by the first successful DllGetData and owned here until
// DllFreeData.
CEmptyData* g_data = nullptr;

} // namespace

// C linkage and default visibility keep the plain name in the library's symbol table, so that a
// loader can look it up by that name.
extern "C" __attribute__((visibility("default"))) qmt_data::IData* DllGetData()
{
    // Recorded before the null case is decided, so the log also shows a call that got no object.
    Record("DllGetData");
    if (std::getenv("VM_TEST_DATA_NULL"))
        return nullptr;
    // Further calls return the same object, with its listener still in place.
    if (g_data == nullptr)
        g_data = new CEmptyData;
    return g_data;
}

extern "C" __attribute__((visibility("default"))) void DllFreeData()
{
    Record("DllFreeData");
    // Deleting null does nothing, so a call without an object is harmless. Resetting the pointer
    // allows a repeated call and lets the next DllGetData build a new object, which starts without
    // a listener.
    delete g_data;
    g_data = nullptr;
}

// For the tests: a change of the data, as the module tells its listener.
extern "C" __attribute__((visibility("default"))) void TestDataNotify(std::int32_t mode)
{
    // Before the first DllGetData and after DllFreeData there is no object, and the change is
    // ignored.
    if (g_data != nullptr)
        g_data->Notify(mode);
}
