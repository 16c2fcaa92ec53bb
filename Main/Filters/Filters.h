#pragma once
// CFilters: the filter store of the program, one for the whole run. It makes
// filters, lists the saved filters of the logged-in user (read and parsed
// again on every query from the user settings of the open schedule: nothing
// is cached), and owns the two working filters: the active filter, which the
// plan views apply while "ViewFilterActive" is on, and the reports dialog
// filter.
//
// A saved filter is a user setting of the open schedule: the key "Filter_"
// and 32 upper-case hexadecimal digits, the collaborator id of its user, the
// filter's JSON text as value. The store never writes one: the filter
// dialogs post their changes, and the store sees them on its next query.
//
// The store follows the data module through the application events: when
// the data are cleared both working filters are reset, after an update they
// are refreshed (a working filter that shows a saved filter takes over the
// stored version, and no list keeps an item the update freed).

#include "Filter.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qmt_app_api {
class IAppEvents;
}
namespace qmt_data {
class IData;
}

namespace vm_filters {

// What the store and its filters need of the program, handed in so that the
// rules run in tests without the application object.
struct FilterServices
{
    // The data object (null while there is none).
    std::function<qmt_data::IData*()> data;
    // A text of the resource library by id.
    std::function<std::u16string(int id)> text;
    // The program's log; may be empty.
    std::function<void(std::u16string_view line)> log;
    // A new saved-filter key; empty: "Filter_" and a random UUID's digits.
    std::function<std::string()> newKey;
};

// The prefix of the keys of saved filters.
inline constexpr char SavedFilterKeyPrefix[] = "Filter_";

// "Filter_" followed by the 32 upper-case hexadecimal digits of a new UUID
// from the program's one UUID source (39 characters); 32 zeros when no UUID
// can be made.
std::string CreateSavedFilterKey();

class CFilters final : public qmt_filters::IFilters
{
public:
    // events may be null (tests drive the reactions directly); the store
    // subscribes to "data cleared" and "data updated" and unsubscribes when
    // it goes.
    explicit CFilters(FilterServices services, qmt_app_api::IAppEvents* events = nullptr);
    ~CFilters() override;
    CFilters(const CFilters&) = delete;
    CFilters& operator=(const CFilters&) = delete;

    // A new filter without restrictions, unsaved.
    std::unique_ptr<CFilter> CreateFilter();
    // The saved filters of the logged-in user, in key order; settings whose
    // value is not a filter are skipped.
    std::vector<std::unique_ptr<CFilter>> GetFilters();
    std::size_t GetCount() { return GetFilters().size(); }
    // The saved filter with the id (null for an id of 0 or less, or when
    // there is none).
    std::unique_ptr<CFilter> FindByID(std::int32_t id);
    // The first saved filter (in key order) whose name is exactly the text.
    std::unique_ptr<CFilter> FindByName(std::u16string_view name);

    CFilter& GetActive() { return *m_active; }
    CFilter& GetReports() { return *m_reports; }

    // qmt_filters::IFilters: the plug-ins' view of the same. A filter found
    // by id or name is theirs until they call its Release.
    qmt_filters::IFilter* GetActiveFilter() override { return m_active.get(); }
    qmt_filters::IFilter* GetReportsFilter() override { return m_reports.get(); }
    qmt_filters::IFilter* GetByID(std::int32_t id) override { return FindByID(id).release(); }
    qmt_filters::IFilter* GetByName(const char16_t* name) override
    {
        return name != nullptr ? FindByName(name).release() : nullptr;
    }

    // The reactions to the data events.
    void OnDataCleared();
    void OnDataUpdated();

    // For the filters.
    qmt_data::IData* Data() const;
    std::u16string Text(int id) const;
    void Log(std::u16string_view line) const;
    std::string NewKey() const;

private:
    static void DataClearedThunk(void* user);
    static void DataUpdatedThunk(void* user);

    FilterServices m_services;
    qmt_app_api::IAppEvents* m_events;
    std::unique_ptr<CFilter> m_active;
    std::unique_ptr<CFilter> m_reports;
};

} // namespace vm_filters
